/*
 * Keeps moving a window's frame to the centre of a given area while the frame's size may still
 * change after the window is mapped. Qt's expose, move and resize events call place directly;
 * under X11, once the frame-extents atom is known, X events about this window call placeSoon,
 * which defers place until Qt has processed the event. The first exposed place starts the settle
 * timer, and finish ends it all: both filters removed, the timer stopped, the object deleted
 * later. FDone keeps a placement queued before finish from acting afterwards.
 */
#include "FrameCentring.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef TARVI_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

// Long past any start-up, even on a loaded machine; a window that never gets a frame
// (no window manager) is placed right from the start anyway.
constexpr int kSettleMs = 5000;

#ifdef TARVI_HAVE_XCB
// Null without a QGuiApplication or when the platform is not X11, so every X-only step below can
// check for it.
xcb_connection_t *xConnection()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Asked of the X server once, a round trip, for the main window and every box after it:
// an atom stands for the life of the connection.
xcb_atom_t frameExtentsAtom()
{
    // The lambda runs once per process; an atom of XCB_ATOM_NONE, when the first call found no
    // connection, stays cached too.
    static const xcb_atom_t atom = [] {
        xcb_connection_t *connection = xConnection();
        if (!connection)
            return xcb_atom_t(XCB_ATOM_NONE);
        static const char name[] = "_NET_FRAME_EXTENTS";
        // With only_if_exists 0 the server creates the atom if missing; the reply is allocated by
        // XCB and must be released with free, which also accepts null.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t interned = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return interned;
    }();
    return atom;
}
#endif

} // namespace

// The widget must already have a QWindow, which is dereferenced at once; as the widget's child
// this object is deleted with it at the latest.
FrameCentring::FrameCentring(QWidget *widget, QRect area)
    : QObject(widget), FWindow(widget->windowHandle()), FArea(area)
{
    FWindow->installEventFilter(this);
    FSettled.setSingleShot(true);
    FSettled.setInterval(kSettleMs);
    connect(&FSettled, &QTimer::timeout, this, &FrameCentring::finish);
#ifdef TARVI_HAVE_XCB
    FXWindow = FWindow->winId();
    FFrameExtents = frameExtentsAtom();
    // Without the atom, only Qt's own window events drive placement.
    if (FFrameExtents != XCB_ATOM_NONE)
        QCoreApplication::instance()->installNativeEventFilter(this);
#endif
}

bool FrameCentring::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef TARVI_HAVE_XCB
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const auto window = static_cast<xcb_window_t>(FXWindow);
    // The high bit only marks an event sent by another client, so it is masked off to match both
    // kinds.
    switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
        const auto *changed = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        // Other properties, and other windows' events, pass by untouched.
        if (changed->window == window && changed->atom == FFrameExtents)
            placeSoon();
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        if (reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == window)
            placeSoon();
        break;
    default:
        break;
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}

bool FrameCentring::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
        place();
        break;
    // A click or key ends centring, so the window never jumps away from a user who is already
    // working in it.
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        finish();
        break;
    default:
        break;
    }
    return false;
}

void FrameCentring::placeSoon()
{
    // The filter sees the X event before Qt does: the frame is read once Qt has taken the
    // news in.
    if (FPlacePending)
        return;
    // Several X events before the queued call runs give one placement.
    FPlacePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FPlacePending = false;
            place();
        },
        Qt::QueuedConnection);
}

void FrameCentring::place()
{
    if (FDone || !FWindow->isExposed())
        return;
    // The timer starts at the first exposed placement, not at construction, and is not restarted
    // by later ones.
    if (!FSettled.isActive())
        FSettled.start();
    // A maximized, minimized or full-screen window is left where the window manager put it.
    if (FWindow->windowStates() != Qt::WindowNoState) {
        finish();
        return;
    }
    const QRect frame = FWindow->frameGeometry();
    // An area at (0,0) sized 1920x1080 and a frame of 800x600 give (560,240); a frame wider than
    // the area gives a negative x, e.g. 2000 wide gives -40.
    const QPoint where(FArea.left() + (FArea.width() - frame.width()) / 2,
                       FArea.top() + (FArea.height() - frame.height()) / 2);
    // At the target with zero margins, the frame may not be known yet, so centring keeps waiting
    // for the next event or the timer.
    if (where != FWindow->framePosition())
        FWindow->setFramePosition(where);
    else if (!FWindow->frameMargins().isNull())
        finish();
}

void FrameCentring::finish()
{
    FDone = true;
    FWindow->removeEventFilter(this);
    QCoreApplication::instance()->removeNativeEventFilter(this);
    FSettled.stop();
    // Deferred, because finish runs inside this object's own filter or timer slot.
    deleteLater();
}
