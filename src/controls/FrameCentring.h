#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;
class QWindow;

// Under X11, centres a window's frame on an area once the window manager has framed it
// (elsewhere the frame is known before the window shows, and the first placement is
// final). The frame comes with the mapping, and on a busy machine its size may be learnt
// only after the window is on screen, with no event to say so: the placement is looked at
// again, briefly, until the frame is known and the window centred by it, the user acts on
// the window, or start-up has long settled. Owned by the widget; ends itself.
class FrameCentring : public QObject
{
public:
    FrameCentring(QWidget *widget, QRect area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void finish();

    QWindow *FWindow;
    QRect FArea;
    QTimer FSettled;
    QTimer FLookAgain;
};
