/*
 * Keeps, for one window, the controls that lend no click focus and the fields that may refuse to
 * be left, and filters the window's mouse presses only while either list holds a live entry. of()
 * finds or makes the guard as a direct child of the window. lendNoFocus, askBeforeLeaving and
 * release edit the lists, and each ends in updateInstalled, which adds or removes the filter. A
 * press first lowers a lender's policy while it is delivered, then finds the widget Qt would give
 * the click focus to and asks every other field before letting the press through.
 */
#include "widgets/PressFocusGuard.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

TPressFocusGuard::TPressFocusGuard(QWindow *window) : QObject(window), FWindow(window) {}

TPressFocusGuard *TPressFocusGuard::of(QWindow *window)
{
    if (!window)
        return nullptr;
    auto *guard = window->findChild<TPressFocusGuard *>(QString(), Qt::FindDirectChildrenOnly);
    // The guard is made only here and always as a direct child of its window, so this search finds
    // it. The window, as its parent, deletes it.
    return guard ? guard : new TPressFocusGuard(window);
}

void TPressFocusGuard::lendNoFocus(QWidget *owner, const QList<QWidget *> &parts)
{
    // Releasing first makes a second call for the same owner replace its entry rather than add
    // another.
    release(owner);
    Lender lender{owner, {}};
    for (QWidget *part : parts)
        lender.parts << part;
    FLenders << lender;
    updateInstalled();
}

void TPressFocusGuard::askBeforeLeaving(QWidget *field, std::function<bool()> mayLeave)
{
    release(field);
    FFields << Field{field, std::move(mayLeave)};
    updateInstalled();
}

void TPressFocusGuard::release(const QWidget *control)
{
    // Entries whose widget has been destroyed, now a null QPointer, are dropped on every release
    // too.
    FLenders.removeIf([control](const Lender &l) { return !l.owner || l.owner == control; });
    FFields.removeIf([control](const Field &f) { return !f.field || f.field == control; });
    if (FLentBy == control)
        restoreLent();
    updateInstalled();
}

void TPressFocusGuard::updateInstalled()
{
    const bool needed = !FLenders.isEmpty() || !FFields.isEmpty();
    // Only a change in need touches the window's filter list, so the filter is never installed
    // twice.
    if (needed == FInstalled)
        return;
    FInstalled = needed;
    if (needed)
        FWindow->installEventFilter(this);
    else
        FWindow->removeEventFilter(this);
}

QWidget *TPressFocusGuard::clickFocusTaker(QWidget *under)
{
    for (QWidget *w = under; w; w = w->parentWidget()) {
        QWidget *target = w;
        // Follows the chain of focus proxies to its end, the widget that would really take the
        // focus.
        while (target->focusProxy())
            target = target->focusProxy();
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus &&
            (target->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return target;
        // The walk stops at the window and never reaches into a parent window.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void TPressFocusGuard::restoreLent()
{
    if (FLentBy && FLentPolicy)
        FLentBy->setFocusPolicy(*FLentPolicy);
    FLentBy = nullptr;
    FLentPolicy.reset();
}

bool TPressFocusGuard::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != FWindow)
        return QObject::eventFilter(watched, e);
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    // The press that lent a policy has been delivered by the time the next press or
    // release comes; the queued call below gives it back sooner.
    restoreLent();
    const auto *mouse = static_cast<QMouseEvent *>(e);
    // The second press of a double click reaches the widgets as the double click only.
    if (type == QEvent::MouseButtonRelease ||
        (type == QEvent::MouseButtonPress && (mouse->flags() & Qt::MouseEventCreatedDoubleClick)))
        return false;
    QWidget *top = topLevel();
    // A press on the top-level widget itself, off every child, finds nothing under it and passes
    // unchecked.
    QWidget *under = top ? top->childAt(mouse->position().toPoint()) : nullptr;
    if (!under)
        return false;
    for (const Lender &lender : std::as_const(FLenders)) {
        const bool onPart =
            lender.owner && std::any_of(lender.parts.begin(), lender.parts.end(),
                                        [under](const QPointer<QWidget> &part) {
                                            return part &&
                                                   (under == part || part->isAncestorOf(under));
                                        });
        if (!onPart)
            continue;
        FLentBy = lender.owner;
        FLentPolicy = lender.owner->focusPolicy();
        // Tab focus is kept so Tab still reaches the owner. Qt::StrongFocus (Tab and Click)
        // becomes Qt::TabFocus, and Qt::ClickFocus alone becomes Qt::NoFocus.
        lender.owner->setFocusPolicy(*FLentPolicy & Qt::TabFocus ? Qt::TabFocus : Qt::NoFocus);
        // Queued, so the policy comes back only after the event loop has delivered this press.
        QMetaObject::invokeMethod(this, &TPressFocusGuard::restoreLent, Qt::QueuedConnection);
        break;
    }
    // This runs after any lender's policy is lowered, so a lowered owner no longer counts as the
    // taker.
    QWidget *taker = clickFocusTaker(under);
    if (!taker)
        return false;
    // A field's check may show a box, and whatever runs while it is open may change who
    // asks; the press is judged by those who asked when it came.
    const QList<Field> fields = FFields;
    for (const Field &f : fields)
        if (f.field && taker != f.field && !f.mayLeave())
            return true;
    return false;
}

QWidget *TPressFocusGuard::topLevel() const
{
    // Every entry belongs to this guard's window, so the first live one gives its top-level
    // widget.
    for (const Field &f : FFields)
        if (f.field)
            return f.field->window();
    for (const Lender &l : FLenders)
        if (l.owner)
            return l.owner->window();
    return nullptr;
}
