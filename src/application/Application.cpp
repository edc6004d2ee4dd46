#include "Application.h"

#include "accessibility/AccessibleFactory.h"
#include "desktop/Dialogs.h"
#include "desktop/FrameCentring.h"
#include "runtime/DateUtils.h"
#include "runtime/SysUtils.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include "application/SettingChangeFilter.h"

#include <windows.h>
#endif

namespace {

// The program reads no command line, so the toolkit sees none either: Qt's own options
// (-qwindowtitle, -qwindowgeometry, -reverse, -style, -platform...) would otherwise change
// the window. Qt keeps referring to the count and the vector for the application's
// life, hence the static storage. Its only argument is the platform list below.
int programArgc = 1;
char noName[] = "";
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
char platformOption[] = "-platform";
char xcbThenWayland[] = "xcb;wayland";
#endif
char *programArgv[] = {noName, nullptr, nullptr, nullptr};

int &programNameOnly(int argc, char **argv)
{
    programArgv[0] = argc > 0 && argv[0] ? argv[0] : noName;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // On Wayland a window is hidden only once the compositor has answered its last frame
    // (LastFrame.h). Qt's frame time-out turns an answer slower than 100 ms into an
    // expose, after which nothing lets the program wait for Qt's frame-event thread to
    // be done with the window; without it the answer always comes as an update request.
    // A program of widgets loses nothing by it: the time-out only stops drawing into a
    // window the compositor stopped answering.
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"))
        qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", "0");
    // Qt settles its platform while the QApplication base is being built, before this
    // object's constructor body runs, so the choice can only be handed over here, with
    // the arguments the base is built from.
    if (!ToolkitPlatformChoice(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                               qgetenv("DISPLAY"))
             .isEmpty()) {
        programArgv[1] = platformOption;
        programArgv[2] = xcbThenWayland;
        programArgc = 3;
    }
#endif
    return programArgc;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(programNameOnly(argc, argv), programArgv)
{
    // The title comes from the executable's own name, as the platform gives it; no
    // display name is set, since Qt would then append it to every window caption.
    FTitle = ApplicationTitleFromFileName(QApplication::applicationFilePath());
    SetBoxCaption(FTitle);
    RefreshFormatSettings();
    InstallAccessibleFactories();
    // The layout is the same in every language: a right-to-left translation of Qt's texts
    // would otherwise mirror the window.
    setLayoutDirection(Qt::LeftToRight);
    LoadPlatformTexts();
#ifdef Q_OS_WIN
    installNativeEventFilter(new TSettingChangeFilter(this));
#endif
    // Where Tahoma is missing, the closest in width of the common free fonts, so that the
    // captions fit the places laid out for them.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
}

TApplication::~TApplication()
{
    SetBoxOwner(nullptr);
    SetBoxCaption(QString());
}

void TApplication::LoadPlatformTexts()
{
    // The program's own texts have no translation in Qt's catalogue, so only the
    // platform's texts change with the language.
    removeTranslator(&FPlatformTexts);
    if (FPlatformTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&FPlatformTexts);
}

TApplication *TApplication::Instance()
{
    return static_cast<TApplication *>(QCoreApplication::instance());
}

void TApplication::RegisterForm(QWidget *form)
{
    if (FMainForm)
        return;
    FMainForm = form;
    SetBoxOwner(form);
}

int TApplication::Run()
{
    QWidget *form = FMainForm;
    if (!form)
        return 0;
    // The desktop is what the window's screen shares one coordinate space with: all
    // monitors of one X screen or of Windows, but not a separate X screen beside it.
    QList<QRect> desktop;
    for (const QScreen *screen : form->screen()->virtualSiblings())
        desktop << screen->geometry();
    // Placed before the first show by the whole outer window, where the frame is known
    // by then. Under X11 it is not, and asking would keep a frame of nothing until the
    // window manager's next configure; the window is placed again once it is mapped.
    form->winId();
    const bool framedWhenMapped = QGuiApplication::platformName() == QLatin1String("xcb");
    const QSize outer = framedWhenMapped ? form->size() : form->frameGeometry().size();
    form->move(DesktopCenteredPosition(outer, desktop));
    if (framedWhenMapped) {
        QRect whole;
        for (const QRect &screen : desktop)
            whole |= screen;
        new FrameCentring(form, whole);
    }
    const Qt::WindowStates state = WindowStateForShowCommand(LaunchShowCommand());
    if (state & Qt::WindowMaximized)
        form->showMaximized();
    else if (state & Qt::WindowMinimized)
        form->showMinimized();
    else
        form->show();
    return exec();
}

int EndProcess(int status)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

QByteArray ToolkitPlatformChoice(const QByteArray &chosen, const QByteArray &waylandDisplay,
                                 const QByteArray &display)
{
    // Wayland lets a program neither place its windows nor have them framed by the
    // compositor (GNOME's draws no frames for Wayland windows); on XWayland the window is
    // centred, its boxes stand on the work area, and both get the desktop's own frame.
    // Should that X server be gone, the program still starts, on Wayland.
    if (chosen.isEmpty() && !waylandDisplay.isEmpty() && !display.isEmpty())
        return QByteArrayLiteral("xcb;wayland");
    return {};
}

QString ApplicationTitleFromFileName(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

Qt::WindowStates WindowStateForShowCommand(int showCommand)
{
    // The values of SW_SHOWMAXIMIZED and SW_SHOWMINNOACTIVE.
    switch (showCommand) {
    case 3:
        return Qt::WindowMaximized;
    case 7:
        return Qt::WindowMinimized;
    default:
        return Qt::WindowNoState;
    }
}

int LaunchShowCommand()
{
#ifdef Q_OS_WIN
    STARTUPINFOW info{};
    info.cb = sizeof(info);
    GetStartupInfoW(&info);
    if (info.dwFlags & STARTF_USESHOWWINDOW)
        return info.wShowWindow;
#endif
    return -1;
}

QPoint DesktopCenteredPosition(QSize frameSize, const QList<QRect> &screens)
{
    QRect desktop;
    for (const QRect &screen : screens)
        desktop |= screen;
    return {desktop.left() + (desktop.width() - frameSize.width()) / 2,
            desktop.top() + (desktop.height() - frameSize.height()) / 2};
}

void TApplication::HandleException(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        // The silent abort: the command already told the user what was wrong.
    } catch (const Exception &e) {
        ShowErrorBox(e.Message());
    } catch (const std::exception &e) {
        ShowErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Unknown exception"));
    }
}

bool TApplication::event(QEvent *event)
{
    // Regional settings changed: dates typed or saved from now on follow them; texts
    // already on screen keep their old form.
    if (event->type() == QEvent::LocaleChange) {
        RefreshFormatSettings();
        LoadPlatformTexts();
#ifdef Q_OS_WIN
        // Elsewhere Qt passes the news on to every widget that follows the default
        // locale; on Windows it leaves that to its handling of the system's message,
        // which in this Qt does not do it. The date field reorders its parts on it.
        for (QWidget *widget : allWidgets()) {
            if (!widget->testAttribute(Qt::WA_SetLocale)) {
                QEvent changed(QEvent::LocaleChange);
                sendEvent(widget, &changed);
            }
        }
#endif
    }
    return QApplication::event(event);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // The last net: nothing may unwind out of the event loop. HandleEvent wraps the
    // handlers' bodies; what reaches here is thrown by an event function itself (a
    // widget's press or paint, a filter) or by the toolkit's own work.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}
