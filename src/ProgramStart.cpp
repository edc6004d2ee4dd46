#include "ProgramStart.h"

#include "AppIcon.h"
#include "application/Application.h"
#include "uMain.h"

#include <QEvent>
#include <QFont>
#include <QTimer>

#include <cstdio>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#ifdef TARVI_HAVE_XCB
#include <xcb/xcb.h>
#endif
#endif

namespace {

// The window icon is decoded and, under X11, sent to the server in every size before the
// window may draw; given once the first frame is on screen it delays nothing. A window
// shown minimised draws no frame, and gets its icon at once.
class IconAfterFirstFrame : public QObject
{
public:
    explicit IconAfterFirstFrame(QWidget *form) : QObject(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool minimised =
            event->type() == QEvent::Show && static_cast<QWidget *>(watched)->isMinimized();
        if (event->type() == QEvent::Paint || minimised) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(applicationIcon());
                deleteLater();
            });
        }
        return false;
    }
};

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
bool xServerAnswers(const QByteArray &display)
{
#ifdef TARVI_HAVE_XCB
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
#else
    return !display.isEmpty();
#endif
}

// Where libwayland looks for the compositor: a name in the runtime directory, or a path.
bool compositorAnswers(const QByteArray &waylandDisplay)
{
    QByteArray path = waylandDisplay;
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A socket file is left behind by a compositor that died; only a connection tells.
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answers;
}

// What a variable held, as the message tells it.
QString described(const char *name, const QByteArray &value, const QString &noAnswer)
{
    const QString variable = QString::fromLatin1(name);
    if (!qEnvironmentVariableIsSet(name))
        return variable + QStringLiteral(" não definida");
    if (value.isEmpty())
        return variable + QStringLiteral(" vazia");
    return variable + u'=' + QString::fromLocal8Bit(value) + QStringLiteral(", ") + noAnswer;
}
#endif

} // namespace

QString MissingDesktopMessage()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Without this, Qt aborts with its own advice to reinstall the program, which sends the
    // user the wrong way: nothing is missing from the installation, the session is.
    // A platform the user chose is Qt's to open, and a socket handed over by the
    // compositor (WAYLAND_SOCKET) is used once only, by Qt.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    if ((!display.isEmpty() && xServerAnswers(display)) ||
        (!waylandDisplay.isEmpty() && compositorAnswers(waylandDisplay)))
        return {};
    return QStringLiteral("Tarvi - Quenda precisa de uma sessão gráfica (X11 ou Wayland) e não "
                          "encontrou nenhuma: %1; %2.")
        .arg(described("DISPLAY", display, QStringLiteral("nenhum servidor X responde")),
             described("WAYLAND_DISPLAY", waylandDisplay,
                       QStringLiteral("nenhum compositor responde")));
#else
    return {};
#endif
}

void ApplyProgramDefaults()
{
    // The window asks for Tahoma 8 points; as the default font too it spares loading
    // a second font for the controls created before the window's font applies.
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
}

int RunProgram(int argc, char *argv[], const std::function<void(QWidget *)> &created)
{
    const QString missingDesktop = MissingDesktopMessage();
    if (!missingDesktop.isEmpty()) {
        std::fputs((missingDesktop + u'\n').toLocal8Bit().constData(), stderr);
        return 1;
    }
    TApplication Application(argc, argv);
    ApplyProgramDefaults();
    // A top-level Qt window has its own taskbar entry already; nothing else to set
    // for it.
    Application.CreateForm(frmMain);
    new IconAfterFirstFrame(frmMain);
    if (created)
        created(frmMain);
    return EndProcess(Application.Run());
}
