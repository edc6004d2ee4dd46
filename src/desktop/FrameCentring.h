#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;
class QWindow;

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
