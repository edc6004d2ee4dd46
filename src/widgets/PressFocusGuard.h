#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;
class QWindow;

// Qt hands the keyboard focus over for a mouse press before any widget sees the press, so
// a control with a say in where a press leaves the focus has to hear of it where it
// enters the window. One guard per window does that for every control that asks, and is
// installed on the window only while one of them does:
//
// - a control whose parts show and move it but take no focus (the list's header and
//   scroll bars) lends no click focus for a press on one of them;
// - a field that may refuse to be left is asked before a press hands the focus to another
//   control, and a refused press is dropped: nothing under it sees it.
//
// Presses on the lending parts are settled first: they move the focus nowhere, so they
// ask no field to let go.
class TPressFocusGuard : public QObject
{
    Q_OBJECT

public:
    // The guard of window, made the first time one is asked for; it lives as long as the
    // window.
    static TPressFocusGuard *of(QWindow *window);

    // A press on one of parts, or inside one, gives owner no click focus.
    void lendNoFocus(QWidget *owner, const QList<QWidget *> &parts);
    // A press that would give the focus to another control than field asks mayLeave
    // first, and is dropped when it says no.
    void askBeforeLeaving(QWidget *field, std::function<bool()> mayLeave);
    // Whatever the control asked of this guard ends.
    void release(const QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    explicit TPressFocusGuard(QWindow *window);
    void updateInstalled();
    void restoreLent();
    QWidget *topLevel() const;
    // The widget a press on under gives the click focus to, as Qt picks it: under or its
    // nearest ancestor in the window that takes click focus, through its focus proxy;
    // null when none does.
    static QWidget *clickFocusTaker(QWidget *under);

    struct Lender
    {
        QPointer<QWidget> owner;
        QList<QPointer<QWidget>> parts;
    };
    struct Field
    {
        QPointer<QWidget> field;
        std::function<bool()> mayLeave;
    };

    QWindow *FWindow;
    bool FInstalled = false;
    QList<Lender> FLenders;
    QList<Field> FFields;
    // The control whose focus policy is lent out while a press is delivered, and that
    // policy.
    QPointer<QWidget> FLentBy;
    std::optional<Qt::FocusPolicy> FLentPolicy;
};
