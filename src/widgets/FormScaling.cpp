#include "FormScaling.h"

#include "widgets/ListView.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

int scaled(int pixels, qreal factor)
{
    return qRound(pixels * factor);
}

// A limit of none (a minimum of 0, a maximum of QWIDGETSIZE_MAX) stays none.
int scaledLimit(int pixels, qreal factor)
{
    if (pixels <= 0 || pixels >= QWIDGETSIZE_MAX)
        return pixels;
    return std::min(scaled(pixels, factor), QWIDGETSIZE_MAX - 1);
}

QSize scaledLimits(QSize size, qreal factor)
{
    return QSize(scaledLimit(size.width(), factor), scaledLimit(size.height(), factor));
}

// The widths of controls laid side by side from `left`, scaled by their edges.
QList<int> scaledRun(int left, const QList<int> &widths, qreal factor)
{
    QList<int> out;
    int scaledLeft = scaled(left, factor);
    for (const int width : widths) {
        left += width;
        const int scaledRight = scaled(left, factor);
        out << scaledRight - scaledLeft;
        scaledLeft = scaledRight;
    }
    return out;
}

QRect scaledEdges(QRect rect, qreal factor)
{
    const int left = scaled(rect.x(), factor);
    const int top = scaled(rect.y(), factor);
    return QRect(left, top, scaled(rect.x() + rect.width(), factor) - left,
                 scaled(rect.y() + rect.height(), factor) - top);
}

bool places(const QLayout *layout, const QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        if (const QLayout *inner = item->layout(); inner && places(inner, widget))
            return true;
    }
    return false;
}

void scaleLayout(QLayout *layout, qreal factor)
{
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(scaled(m.left(), factor), scaled(m.top(), factor),
                               scaled(m.right(), factor), scaled(m.bottom(), factor));
    // A spacing of -1 is the style's, which follows the font already.
    if (layout->spacing() > 0)
        layout->setSpacing(scaled(layout->spacing(), factor));
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layout->itemAt(i)->layout())
            scaleLayout(inner, factor);
    }
}

// What a layout description holds other controls in; the children of anything else are
// its own parts.
bool holdsControls(const QWidget *widget)
{
    return qobject_cast<const QGroupBox *>(widget) ||
           widget->metaObject() == &QWidget::staticMetaObject ||
           widget->metaObject() == &QFrame::staticMetaObject;
}

void scaleChildren(QWidget *parent, qreal factor);

void scaleControl(QWidget *control, bool laidOut, qreal factor)
{
    // The limits are moved apart before they are moved together, so that a minimum never
    // passes its maximum on the way.
    const QSize minimum = scaledLimits(control->minimumSize(), factor);
    const QSize maximum = scaledLimits(control->maximumSize(), factor);
    if (factor > 1) {
        control->setMaximumSize(maximum);
        control->setMinimumSize(minimum);
    } else {
        control->setMinimumSize(minimum);
        control->setMaximumSize(maximum);
    }
    if (!laidOut)
        control->setGeometry(scaledEdges(control->geometry(), factor));
    if (auto *list = qobject_cast<TListView *>(control)) {
        QList<int> widths;
        for (const QString &width : list->columnWidths())
            widths << width.toInt();
        QStringList out;
        for (const int width : scaledRun(0, widths, factor))
            out << QString::number(width);
        list->setColumnWidths(out);
    }
    if (holdsControls(control))
        scaleChildren(control, factor);
}

void scaleChildren(QWidget *parent, qreal factor)
{
    const QLayout *layout = parent->layout();
    for (QObject *child : parent->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (control && !control->isWindow())
            scaleControl(control, layout && places(layout, control), factor);
    }
    if (parent->layout())
        scaleLayout(parent->layout(), factor);
}

// A maximised or full-screen window has the size the window system gives it.
bool sizedByWindowSystem(const QWidget *form)
{
    return form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

} // namespace

qreal LayoutScale(const QWidget *widget)
{
    // A widget with no screen at all reports 72 pixels per inch; there is nothing to draw
    // on then, and nothing to scale for.
    if (!widget->screen())
        return 1;
    return widget->logicalDpiY() / qreal(96);
}

void ScaleControls(QWidget *form, qreal factor)
{
    if (factor != 1 && factor > 0)
        scaleChildren(form, factor);
}

TFormScaling::TFormScaling(QWidget *form, std::function<void()> fitted)
    : QObject(form), FForm(form), FFitted(std::move(fitted))
{
    if (form->screen())
        FDpi = form->logicalDpiY();
    if (const qreal factor = LayoutScale(form); factor != 1) {
        form->resize(scaled(form->width(), factor), scaled(form->height(), factor));
        ScaleControls(form, factor);
    }
    if (FFitted)
        FFitted();
    form->installEventFilter(this);
}

bool TFormScaling::eventFilter(QObject *watched, QEvent *event)
{
    // The form's window exists once it has a native id; its screen is followed from then.
    if (watched == FForm && event->type() == QEvent::WinIdChange &&
        FForm->windowHandle() != FWindow) {
        if (FWindow)
            disconnect(FWindow, nullptr, this, nullptr);
        FWindow = FForm->windowHandle();
        if (FWindow)
            connect(FWindow, &QWindow::screenChanged, this, &TFormScaling::screenChanged);
    }
    return false;
}

void TFormScaling::screenChanged()
{
    // The change comes in the middle of a move, and on Windows before the window system
    // gives the window its size for the new screen: the scaling waits until both are done.
    if (FFollowPending)
        return;
    FFollowPending = true;
    FSizeBefore = FForm->size();
    QMetaObject::invokeMethod(this, &TFormScaling::follow, Qt::QueuedConnection);
}

void TFormScaling::follow()
{
    FFollowPending = false;
    if (!FForm->screen())
        return;
    const int dpi = FForm->logicalDpiY();
    if (dpi == FDpi)
        return;
    const qreal factor = qreal(dpi) / FDpi;
    FDpi = dpi;
    if (FForm->size() == FSizeBefore && !sizedByWindowSystem(FForm)) {
        const QSize size(scaled(FSizeBefore.width(), factor), scaled(FSizeBefore.height(), factor));
        const QPoint shift((FSizeBefore.width() - size.width()) / 2,
                           (FSizeBefore.height() - size.height()) / 2);
        FForm->resize(size);
        FForm->move(FForm->pos() + shift);
    }
    ScaleControls(FForm, factor);
    if (FFitted)
        FFitted();
}
