#pragma once

class QWidget;

// Hides a window of the program only once the compositor has answered its last frame.
//
// Qt 6.4's Wayland platform races with itself when a window is hidden or destroyed while
// the compositor's answer to its last frame (the wl_surface frame callback) is on its
// way: QWaylandWindow::reset() destroys the callback without taking the lock under which
// Qt's frame-event thread handles that same callback. The process then aborts in
// libwayland (wl_proxy_unref: "proxy->refcount > 0") or that thread runs on the freed
// window (a SIGSEGV in QCoreApplication::postEvent, after "QMutex: destroying locked
// mutex"). Once no frame is outstanding there is nothing to race with: while this object
// lives the window draws nothing, and it is made only after Qt has delivered an update
// request to the window, which Qt holds back until the callback has come.
//
// Use it around the hide: `{ const LastFrameWait settled(window); window->hide(); }`.
// Elsewhere than on Wayland, and for a window not shown, it does nothing.
class LastFrameWait
{
public:
    explicit LastFrameWait(QWidget *window);
    ~LastFrameWait();
    LastFrameWait(const LastFrameWait &) = delete;
    LastFrameWait &operator=(const LastFrameWait &) = delete;

private:
    QWidget *FWindow = nullptr;
};
