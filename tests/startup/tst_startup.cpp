#include "controls/Application.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#ifdef TARVI_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <memory>

class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showCommandToWindowState_data();
    void showCommandToWindowState();
    void desktopCentre_data();
    void desktopCentre();
    void runShowsMainFormCentredOnTheDesktop();
    void programStartsCentredAndEndsOnClose();
};

void tst_Startup::showCommandToWindowState_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::newRow("no show command") << -1 << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("SW_HIDE") << 0 << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("SW_SHOWNORMAL") << 1 << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("SW_SHOWMINIMIZED") << 2 << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("SW_SHOWMAXIMIZED") << 3 << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("SW_SHOWNOACTIVATE") << 4 << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("SW_MINIMIZE") << 6 << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("SW_SHOWMINNOACTIVE") << 7 << Qt::WindowStates(Qt::WindowMinimized);
    QTest::newRow("SW_SHOWDEFAULT") << 10 << Qt::WindowStates(Qt::WindowNoState);
}

void tst_Startup::showCommandToWindowState()
{
    QFETCH(int, command);
    QFETCH(Qt::WindowStates, state);
    QCOMPARE(WindowStateForShowCommand(command), state);
}

void tst_Startup::desktopCentre_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("one screen") << QList<QRect>{{0, 0, 1280, 1024}} << QPoint(303, 412);
    QTest::newRow("second screen to the right")
        << QList<QRect>{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}} << QPoint(1263, 440);
    QTest::newRow("second screen to the left, negative origin")
        << QList<QRect>{{0, 0, 1280, 1024}, {-1920, 0, 1920, 1080}} << QPoint(-657, 440);
    QTest::newRow("screens stacked")
        << QList<QRect>{{0, 0, 800, 600}, {0, 600, 800, 600}} << QPoint(63, 500);
}

void tst_Startup::desktopCentre()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, topLeft);
    QCOMPARE(DesktopCenteredPosition(QSize(673, 199), screens), topLeft);
}

void tst_Startup::runShowsMainFormCentredOnTheDesktop()
{
    QWidget form;
    form.resize(673, 199);
    TApplication::Instance()->RegisterForm(&form);
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();

    QRect shown;
    QRect frame;
    QTimer::singleShot(0, &form, [&] {
        shown = form.geometry();
        frame = form.frameGeometry();
        form.close();
    });
    // Closing the main form ends the loop, and the program with status 0.
    QCOMPARE(TApplication::Instance()->Run(), 0);
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.size(), QSize(673, 199));
    // Before the first show nobody knows the frame, so the client area is centred and
    // the frame may stand off by its own margins.
    const int slack = qMax(frame.width() - shown.width(), frame.height() - shown.height()) + 1;
    QVERIFY2(qAbs(shown.center().x() - desktop.center().x()) <= slack &&
                 qAbs(shown.center().y() - desktop.center().y()) <= slack,
             qPrintable(QStringLiteral("client area centred at %1,%2; desktop %3x%4 at %5,%6")
                            .arg(shown.center().x())
                            .arg(shown.center().y())
                            .arg(desktop.width())
                            .arg(desktop.height())
                            .arg(desktop.x())
                            .arg(desktop.y())));
}

#ifdef TARVI_HAVE_XCB
namespace {

struct XcbDisconnect
{
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray windowProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1 << 20), nullptr),
        &std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The top-level window whose title is the given one, if it is mapped.
xcb_window_t findWindow(xcb_connection_t *c, xcb_window_t root, const QByteArray &title)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree)
        return XCB_WINDOW_NONE;
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (windowProperty(c, children[i], netName, utf8) != title)
            continue;
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attrs(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr),
            &std::free);
        if (attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE)
            return children[i];
    }
    return XCB_WINDOW_NONE;
}

} // namespace

void tst_Startup::programStartsCentredAndEndsOnClose()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs a real X server");

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(TARVI_PROGRAM), {});
    QVERIFY(program.waitForStarted());

    Connection c(xcb_connect(nullptr, nullptr));
    QVERIFY(c && !xcb_connection_has_error(c.get()));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    xcb_window_t window = XCB_WINDOW_NONE;
    QElapsedTimer waited;
    waited.start();
    while (window == XCB_WINDOW_NONE && waited.elapsed() < 10000) {
        QTest::qWait(20);
        window = findWindow(c.get(), root, QByteArrayLiteral("Tarvi - Quenda"));
    }
    QVERIFY2(window != XCB_WINDOW_NONE, "no window titled \"Tarvi - Quenda\" appeared");

    // The window shows the program's icon.
    const QByteArray icon =
        windowProperty(c.get(), window, atom(c.get(), "_NET_WM_ICON"), XCB_ATOM_CARDINAL);
    QVERIFY2(icon.size() > 16 * 16 * 4, "no icon on the window");

    // Centred on the whole desktop: with no window manager there is no frame, so the
    // client area itself stands in the middle.
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), window), nullptr), &std::free);
    QVERIFY(geometry);
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    const QRect shown(geometry->x, geometry->y, geometry->width, geometry->height);
    QCOMPARE(shown.size(), QSize(673, 199));
    QVERIFY2(qAbs(shown.center().x() - desktop.center().x()) <= 1 &&
                 qAbs(shown.center().y() - desktop.center().y()) <= 1,
             qPrintable(QStringLiteral("window %1,%2 on desktop %3x%4")
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(desktop.width())
                            .arg(desktop.height())));

    // The close box: the window system's polite close request.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = atom(c.get(), "WM_PROTOCOLS");
    close.data.data32[0] = atom(c.get(), "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&close));
    xcb_flush(c.get());

    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}
#else
void tst_Startup::programStartsCentredAndEndsOnClose()
{
    QSKIP("needs a real X server");
}
#endif

TARVI_TEST_MAIN(tst_Startup)
#include "tst_startup.moc"
