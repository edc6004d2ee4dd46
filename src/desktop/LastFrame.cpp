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
    // An expose does not end the wait: the compositor sends one whenever it changes the
    // window's state (its activation, when a box closes over it), while the answer to the
    // last frame may still be on its way. The program turns Qt's frame time-out off
    // (Application.cpp), so the answer always comes as the update; where a user turned it
    // on again, the net below ends the wait.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QObject::eventFilter(watched, event);
        // Qt delivers a requested update only once no frame is outstanding.
        updateDelivered = true;
        FLoop->quit();
        return true;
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
