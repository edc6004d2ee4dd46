#include "FrameCentring.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Long past any start-up, even on a loaded machine; a window that never gets a frame
// (no window manager) is placed right from the start anyway.
constexpr int kSettleMs = 5000;
constexpr int kLookAgainMs = 50;

} // namespace

FrameCentring::FrameCentring(QWidget *widget, QRect area)
    : QObject(widget), FWindow(widget->windowHandle()), FArea(area)
{
    FWindow->installEventFilter(this);
    FSettled.setSingleShot(true);
    FSettled.setInterval(kSettleMs);
    connect(&FSettled, &QTimer::timeout, this, &FrameCentring::finish);
    FLookAgain.setInterval(kLookAgainMs);
    connect(&FLookAgain, &QTimer::timeout, this, &FrameCentring::place);
}

bool FrameCentring::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
        place();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        finish();
        break;
    default:
        break;
    }
    return false;
}

void FrameCentring::place()
{
    if (!FWindow->isExposed())
        return;
    if (!FSettled.isActive()) {
        FSettled.start();
        FLookAgain.start();
    }
    if (FWindow->windowStates() != Qt::WindowNoState) {
        finish();
        return;
    }
    const QRect frame = FWindow->frameGeometry();
    const QPoint where(FArea.left() + (FArea.width() - frame.width()) / 2,
                       FArea.top() + (FArea.height() - frame.height()) / 2);
    if (where != FWindow->framePosition())
        FWindow->setFramePosition(where);
    else if (!FWindow->frameMargins().isNull())
        finish();
}

void FrameCentring::finish()
{
    FWindow->removeEventFilter(this);
    FSettled.stop();
    FLookAgain.stop();
    deleteLater();
}
