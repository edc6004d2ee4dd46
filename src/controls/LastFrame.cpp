#include "LastFrame.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A compositor answers within a frame or two; a busy machine can take much longer, and
// one that hides the window may not answer at all, when the window goes on regardless.
constexpr int kAnswerNetMs = 2000;

// Tells when Qt has heard the compositor's answer to the window's last frame, and keeps
// the window from drawing (and so from sending another frame) meanwhile.
class AnswerSeen : public QObject
{
public:
    explicit AnswerSeen(QEventLoop *loop) : FLoop(loop) {}

    bool updateDelivered = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::UpdateRequest:
            // Qt delivers a requested update only once no frame is outstanding.
            updateDelivered = true;
            FLoop->quit();
            return true;
        case QEvent::Expose:
            // An answer slower than Qt's frame time-out (100 ms) marks the window hidden
            // meanwhile; it comes back as an expose, and the update is not delivered.
            if (static_cast<QWindow *>(watched)->isExposed())
                FLoop->quit();
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QEventLoop *FLoop;
};

} // namespace

LastFrameWait::LastFrameWait(QWidget *window)
{
    if (!window || !window->isVisible() ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QWindow *handle = window->windowHandle();
    if (!handle || !handle->handle() || !window->updatesEnabled())
        return;
    FWindow = window;
    window->setUpdatesEnabled(false);
    QEventLoop loop;
    AnswerSeen seen(&loop);
    handle->installEventFilter(&seen);
    QTimer::singleShot(kAnswerNetMs, &loop, &QEventLoop::quit);
    handle->requestUpdate();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The frame-event thread hands the answer over before it lets go of the window's
    // frame lock; asking for an update again takes that lock, so the thread is done with
    // the window when this returns. That update comes to a hidden window, which draws
    // nothing.
    if (seen.updateDelivered)
        handle->requestUpdate();
    handle->removeEventFilter(&seen);
}

LastFrameWait::~LastFrameWait()
{
    if (FWindow)
        FWindow->setUpdatesEnabled(true);
}
