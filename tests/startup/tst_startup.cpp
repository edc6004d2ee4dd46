#include "application/Application.h"
#include "desktop/FrameCentring.h"
#include "support/TestMain.h"
#include "support/WindowManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#ifdef TARVI_HAVE_XCB
#include <xcb/xcb.h>
#endif

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>
#include <memory>

class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showCommandToWindowState_data();
    void showCommandToWindowState();
    void desktopCentre_data();
    void desktopCentre();
    void platformChoice_data();
    void platformChoice();
    void runShowsMainFormCentredOnTheDesktop();
    void programIgnoresItsCommandLine_data();
    void programIgnoresItsCommandLine();
    void programFrameCentredUnderWindowManager();
    void programWithoutDesktop_data();
    void programWithoutDesktop();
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
    QCOMPARE(CentredTopLeft(QSize(673, 199), DesktopRect(screens)), topLeft);
}

void tst_Startup::platformChoice_data()
{
    QTest::addColumn<QByteArray>("chosen"); // QT_QPA_PLATFORM
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("platforms"); // empty: Qt's own choice
    QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray(":0")
                                 << QByteArray();
    QTest::newRow("Wayland with XWayland")
        << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb;wayland");
    QTest::newRow("Wayland alone")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
    QTest::newRow("Wayland with XWayland, user chose wayland")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
    QTest::newRow("Wayland with XWayland, user chose offscreen")
        << QByteArray("offscreen") << QByteArray("wayland-0") << QByteArray(":1") << QByteArray();
    QTest::newRow("no display server")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray();
}

void tst_Startup::platformChoice()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, platforms);
    QCOMPARE(ToolkitPlatformChoice(chosen, waylandDisplay, display), platforms);
}

// The desktop a window on this screen is centred on: the screens that share its
// coordinate space.
static QRect desktopOf(const QScreen *screen)
{
    QRect desktop;
    for (const QScreen *sibling : screen->virtualSiblings())
        desktop |= sibling->geometry();
    return desktop;
}

void tst_Startup::runShowsMainFormCentredOnTheDesktop()
{
    QWidget form;
    form.resize(673, 199);
    TApplication::Instance()->RegisterForm(&form);
    const QRect desktop = desktopOf(QGuiApplication::primaryScreen());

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
    // The whole outer window stands in the middle of its desktop, and on it.
    QVERIFY2(frame.topLeft() == CentredTopLeft(frame.size(), desktop) && desktop.contains(frame),
             qPrintable(QStringLiteral("frame %1x%2 at %3,%4; desktop %5x%6 at %7,%8")
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(desktop.width())
                            .arg(desktop.height())
                            .arg(desktop.x())
                            .arg(desktop.y())));
}

#ifdef TARVI_HAVE_XCB
namespace {

// Every wait below ends on a clear event (a window mapped, a file written, a process
// ended); this is only the net for one that never comes, generous because a busy machine
// can take seconds to start a process.
constexpr int kNetMs = 60000;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct XcbDisconnect
{
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray windowProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1 << 20), nullptr),
        &std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The mapped window with the given title, at any depth: a window manager puts the
// program's window inside its frame.
xcb_window_t findWindow(xcb_connection_t *c, xcb_window_t parent, const QByteArray &title)
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr),
                                       &std::free);
    if (!tree)
        return XCB_WINDOW_NONE;
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attrs(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr),
            &std::free);
        if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (windowProperty(c, children[i], netName, utf8) == title)
            return children[i];
        if (const xcb_window_t inner = findWindow(c, children[i], title))
            return inner;
    }
    return XCB_WINDOW_NONE;
}

// The window's rectangle in root coordinates.
QRect rootGeometry(xcb_connection_t *c, xcb_window_t w)
{
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
    Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, rootOf(c), 0, 0),
                                        nullptr),
        &std::free);
    if (!geometry || !at)
        return {};
    return QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
}

// The outermost window around w below the root: the frame, or w itself without one.
xcb_window_t outerWindow(xcb_connection_t *c, xcb_window_t w)
{
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr),
                                           &std::free);
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return w;
        w = tree->parent;
    }
}

// What the window shows, pixel for pixel.
QByteArray windowPixels(xcb_connection_t *c, xcb_window_t w, QSize size)
{
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0,
                                          static_cast<uint16_t>(size.width()),
                                          static_cast<uint16_t>(size.height()), ~0u),
                            nullptr),
        &std::free);
    if (!image)
        return {};
    return QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(image.get())),
                      xcb_get_image_data_length(image.get()));
}

void askToClose(xcb_connection_t *c, xcb_window_t window)
{
    // The close box: the window system's polite close request.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = atom(c, "WM_PROTOCOLS");
    close.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&close));
    xcb_flush(c);
}

QString describe(QRect r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

bool centredOn(QRect r, QRect desktop)
{
    return r.topLeft() == CentredTopLeft(r.size(), desktop) && desktop.contains(r);
}

// The program, started as a process with the given arguments, up to its window.
struct ProgramRun
{
    QProcess process;
    Connection c{xcb_connect(nullptr, nullptr)};
    xcb_window_t window = XCB_WINDOW_NONE;
    // Why start() found no window.
    QString failure;

    // Waits for one of two clear events: the window is mapped, or the program has ended
    // without one.
    bool start(const QStringList &arguments)
    {
        if (!c || xcb_connection_has_error(c.get())) {
            failure = QStringLiteral("no connection to the X server");
            return false;
        }
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(TARVI_PROGRAM), arguments);
        if (!process.waitForStarted()) {
            failure = QStringLiteral("the program did not start: ") + process.errorString();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            window = findWindow(c.get(), rootOf(c.get()), QByteArrayLiteral("Tarvi - Quenda"));
            if (window != XCB_WINDOW_NONE)
                return true;
            if (process.waitForFinished(20)) {
                failure = QStringLiteral("the program ended (status %1) after %2 ms without a "
                                         "window titled \"Tarvi - Quenda\"")
                              .arg(process.exitCode())
                              .arg(waited.elapsed());
                return false;
            }
            if (waited.elapsed() > kNetMs) {
                failure = QStringLiteral("no window titled \"Tarvi - Quenda\" within a minute");
                return false;
            }
        }
    }

    // The pixels once two looks a moment apart agree: the first paint is over.
    QByteArray settledPixels()
    {
        const QSize size = rootGeometry(c.get(), window).size();
        QByteArray last = windowPixels(c.get(), window, size);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kNetMs) {
            QTest::qWait(50);
            QByteArray now = windowPixels(c.get(), window, size);
            if (now == last && !now.isEmpty())
                return now;
            last = now;
        }
        return {};
    }

    bool closeAndFinish()
    {
        askToClose(c.get(), window);
        return process.waitForFinished(kNetMs) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

} // namespace

void tst_Startup::programIgnoresItsCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("-qwindowtitle") << QStringList{"-qwindowtitle", "Foo"};
    QTest::newRow("-qwindowgeometry") << QStringList{"-qwindowgeometry", "300x100+10+10"};
    QTest::newRow("-reverse") << QStringList{"-reverse"};
    QTest::newRow("-style") << QStringList{"-style", "windows"};
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen"};
    QTest::newRow("-display") << QStringList{"-display", ":9999"};
    QTest::newRow("a file name") << QStringList{"pessoas.txt"};
}

void tst_Startup::programIgnoresItsCommandLine()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs a real X server");
    QFETCH(QStringList, arguments);

    // How the window looks when started with nothing: caption, layout, style and all.
    static QByteArray plain;
    if (plain.isEmpty() && !arguments.isEmpty()) {
        ProgramRun first;
        QVERIFY2(first.start({}), qPrintable(first.failure));
        plain = first.settledPixels();
        QVERIFY(!plain.isEmpty());
        QVERIFY(first.closeAndFinish());
    }

    ProgramRun run;
    QVERIFY2(run.start(arguments), qPrintable(run.failure));
    xcb_connection_t *c = run.c.get();

    // The window shows the program's icon, given right after its first frame.
    QTRY_VERIFY2(windowProperty(c, run.window, atom(c, "_NET_WM_ICON"), XCB_ATOM_CARDINAL).size() >
                     qsizetype(16) * 16 * 4,
                 "no icon on the window");

    // Centred on the desktop: with no window manager there is no frame, so the client
    // area itself stands in the middle.
    const QRect desktop = desktopOf(QGuiApplication::primaryScreen());
    const QRect shown = rootGeometry(c, run.window);
    QCOMPARE(shown.size(), QSize(673, 199));
    QVERIFY2(
        centredOn(shown, desktop),
        qPrintable(
            QStringLiteral("window %1 on desktop %2").arg(describe(shown), describe(desktop))));

    if (!arguments.isEmpty())
        QVERIFY2(run.settledPixels() == plain,
                 "the window does not look as it does without arguments");

    QVERIFY(run.closeAndFinish());
}

void tst_Startup::programFrameCentredUnderWindowManager()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs a real X server");
    Connection c(xcb_connect(nullptr, nullptr));
    QVERIFY(c && !xcb_connection_has_error(c.get()));
    const xcb_window_t root = rootOf(c.get());
    const xcb_atom_t wmCheck = atom(c.get(), "_NET_SUPPORTING_WM_CHECK");
    QVERIFY2(windowProperty(c.get(), root, wmCheck, XCB_ATOM_WINDOW).isEmpty(),
             "a window manager runs already");

    // A window mapped before openbox manages the screen would be placed again by it as
    // one it found.
    WindowManager wm;
    const QString notManaged = wm.start(kNetMs);
    QVERIFY2(notManaged.isEmpty(), qPrintable(notManaged));
    QVERIFY(!windowProperty(c.get(), root, wmCheck, XCB_ATOM_WINDOW).isEmpty());

    ProgramRun run;
    QVERIFY2(run.start({}), qPrintable(run.failure));
    const QRect desktop = desktopOf(QGuiApplication::primaryScreen());
    QRect frame;
    QRect client;
    // The frame comes with the mapping; the window is placed again once it is known.
    QTRY_VERIFY2_WITH_TIMEOUT(
        (frame = rootGeometry(c.get(), outerWindow(c.get(), run.window)),
         client = rootGeometry(c.get(), run.window), frame != client && centredOn(frame, desktop)),
        qPrintable(QStringLiteral("frame %1, client %2, desktop %3")
                       .arg(describe(frame), describe(client), describe(desktop))),
        kNetMs);
    QCOMPARE(client.size(), QSize(673, 199));
    QVERIFY(run.closeAndFinish());
}
#else
void tst_Startup::programIgnoresItsCommandLine_data() {}

void tst_Startup::programIgnoresItsCommandLine()
{
    QSKIP("needs a real X server");
}

void tst_Startup::programFrameCentredUnderWindowManager()
{
    QSKIP("needs a real X server");
}
#endif

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
namespace {

// An X display number no server answers on: no socket, no lock file.
QByteArray displayWithNoServer()
{
    for (int n = 9317;; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return ':' + QByteArray::number(n);
    }
}

// A socket file left behind, as a compositor that died leaves its own: the name is
// there, nobody listens on it.
bool leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof(address.sun_path))) {
        ::close(fd);
        return false;
    }
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

} // namespace
#endif

void tst_Startup::programWithoutDesktop_data()
{
    QTest::addColumn<QByteArray>("display");        // empty: DISPLAY unset
    QTest::addColumn<QByteArray>("waylandDisplay"); // empty: WAYLAND_DISPLAY unset
    QTest::addColumn<bool>("deadSocket");           // a socket file of that name nobody listens on
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QByteArray noServer = displayWithNoServer();
    QTest::newRow("no variables") << QByteArray() << QByteArray() << false;
    QTest::newRow("DISPLAY with no server") << noServer << QByteArray() << false;
    QTest::newRow("WAYLAND_DISPLAY with no compositor")
        << QByteArray() << QByteArray("tarvi-no-compositor") << false;
    QTest::newRow("WAYLAND_DISPLAY left by a compositor that died")
        << QByteArray() << QByteArray("tarvi-dead-compositor") << true;
    QTest::newRow("both, neither answering")
        << noServer << QByteArray("tarvi-no-compositor") << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << false;
#endif
}

void tst_Startup::programWithoutDesktop()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(bool, deadSocket);

    // The runtime directory is the program's own, so that no compositor of this machine
    // is found by its usual name; the working directory is where a core would be written.
    QTemporaryDir runtime;
    QTemporaryDir cwd;
    QVERIFY(runtime.isValid() && cwd.isValid());
    if (deadSocket)
        QVERIFY(leaveDeadSocket(runtime.filePath(QString::fromLatin1(waylandDisplay))));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // "Both empty" sets the two variables to nothing, as a shell's `DISPLAY= ` does.
    if (!display.isEmpty() || QTest::currentDataTag() == QByteArrayLiteral("both empty"))
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    if (!waylandDisplay.isEmpty() || QTest::currentDataTag() == QByteArrayLiteral("both empty"))
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(waylandDisplay));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(cwd.path());
    // An abort would leave a core here.
    program.setChildProcessModifier([] {
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = core.rlim_max;
        setrlimit(RLIMIT_CORE, &core);
    });
    program.start(QStringLiteral(TARVI_PROGRAM), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QVERIFY(program.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());

    QVERIFY2(program.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("the program crashed; it wrote:\n") + err));
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QDir(cwd.path()).entryList(QDir::Files), QStringList());
    // One line, in Portuguese, naming the variables and what they held.
    QVERIFY2(err.endsWith(u'\n') && err.count(u'\n') == 1, qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("sessão gráfica")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("DISPLAY")) &&
                 err.contains(QStringLiteral("WAYLAND_DISPLAY")),
             qPrintable(err));
    if (!display.isEmpty())
        QVERIFY2(err.contains(QString::fromLatin1(display)), qPrintable(err));
    if (!waylandDisplay.isEmpty())
        QVERIFY2(err.contains(QString::fromLatin1(waylandDisplay)), qPrintable(err));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
#else
    QSKIP("a Linux desktop's display variables");
#endif
}

TARVI_TEST_MAIN(tst_Startup)
#include "tst_startup.moc"
