#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>

// What a user sees of one modal box.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QRect geometry;      // with the window frame
    QString focusBefore; // object name of the focus widget when the box opened
};

// Watches for modal message boxes while a test drives the program, records each one
// and closes it the way a user would (by default with Enter). With closeKey 0 the box
// is left to onBox to close.
class BoxWatcher : public QObject
{
    Q_OBJECT

public:
    explicit BoxWatcher(int closeKey = Qt::Key_Return, QObject *parent = nullptr);

    const QList<SeenBox> &boxes() const { return FBoxes; }
    QStringList texts() const;
    void clear() { FBoxes.clear(); }
    // Runs once for each box while it is open, before it is closed.
    std::function<void(QMessageBox *)> onBox;

    // Runs the event loop until what is already queued has been handled, twice over (the
    // first round may queue more): a box that the last input was going to open has then
    // been opened, seen and closed. What "no box appeared" is checked after; a fixed
    // wait proves little on a busy machine.
    static void drainEvents();

private:
    void poll();

    int FCloseKey;
    QTimer FTimer;
    QList<SeenBox> FBoxes;
    QPointer<QMessageBox> FLast;
};
