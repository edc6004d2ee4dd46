#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;
class QWindow;

// Where a window of the given outer size stands when centred on an area: the room the
// area leaves beside the window is split in whole pixels, and an odd one goes to the right
// or below. The split depends on that room alone, not on the parity of either size nor on
// the area's coordinates (a monitor left of or above the primary one has negative ones),
// so the same window on the same area always lands on the same pixel, whoever places it.
// A window larger than the area overhangs both of its sides, the odd pixel again on the
// right or below.
QPoint CentredTopLeft(QSize outer, QRect area);

// Centres a window on the area, by the rule above, as it is about to be mapped: the whole
// outer window where its frame is known by then; under X11, where the window manager
// frames it only once it is mapped, by its client area first and again by its frame once
// that is known (FrameCentring). Asking an X11 window for its frame before the window
// manager has framed it would keep a frame of nothing until the manager's next configure.
void PlaceCentred(QWidget *window, QRect area);

// Under X11, centres a window's frame on an area once the window manager has framed it
// (elsewhere the frame is known before the window shows, and the first placement is
// final). The frame comes with the mapping, and on a busy machine its size may be learnt
// only after the window is on screen: Qt then hears of it from the window manager (the
// frame extents property, or a configure notify of the window) and sends the window no
// event, so those two are watched for here as they arrive from the X server. The window
// is placed again at each until the frame is known and the window centred by it, the user
// acts on the window, or start-up has long settled. Owned by the widget; ends itself.
class FrameCentring : public QObject, public QAbstractNativeEventFilter
{
public:
    FrameCentring(QWidget *widget, QRect area);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void placeSoon();
    void finish();

    QWindow *FWindow;
    QRect FArea;
    QTimer FSettled;
    // The window's X id, and the X atom of _NET_FRAME_EXTENTS (0 without an X connection).
    quintptr FXWindow = 0;
    quint32 FFrameExtents = 0;
    bool FPlacePending = false;
    bool FDone = false;
};
