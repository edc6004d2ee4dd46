#include "Application.h"

#include "runtime/DateUtils.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#ifdef Q_OS_WIN
#include "SettingChangeFilter.h"

#include <windows.h>
#endif

namespace {

// The program reads no command line, so the toolkit sees none either: Qt's own options
// (-qwindowtitle, -qwindowgeometry, -reverse, -style, -platform...) would otherwise change
// the window. Qt keeps referring to the count and the vector for the application's
// life, hence the static storage.
int programArgc = 1;
char noName[] = "";
char *programArgv[] = {noName, nullptr};

int &programNameOnly(int argc, char **argv)
{
    programArgv[0] = argc > 0 && argv[0] ? argv[0] : noName;
    return programArgc;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(programNameOnly(argc, argv), programArgv)
{
    // The title comes from the executable's own name, as the platform gives it; no
    // display name is set, since Qt would then append it to every window caption.
    FTitle = ApplicationTitleFromFileName(QApplication::applicationFilePath());
    RefreshFormatSettings();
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
    if (!FMainForm)
        FMainForm = form;
}

namespace {

// Centres the window's frame once the window manager has framed it. Where the frame is
// known before the window shows (Windows, offscreen) the first placement is already
// right and this moves nothing; under X11 the frame comes only with the mapping.
class FrameCentring : public QObject
{
public:
    FrameCentring(QWidget *form, const QList<QRect> &desktop)
        : QObject(form), FForm(form), FDesktop(desktop)
    {
        form->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && FForm->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            if (FForm->windowState() == Qt::WindowNoState) {
                const QPoint place =
                    DesktopCenteredPosition(FForm->frameGeometry().size(), FDesktop);
                if (place != FForm->pos())
                    FForm->move(place);
            }
            deleteLater();
        }
        return false;
    }

private:
    QWidget *FForm;
    QList<QRect> FDesktop;
};

} // namespace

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
    const QSize outer = QGuiApplication::platformName() != QLatin1String("xcb")
                            ? form->frameGeometry().size()
                            : form->size();
    form->move(DesktopCenteredPosition(outer, desktop));
    new FrameCentring(form, desktop);
    const Qt::WindowStates state = WindowStateForShowCommand(LaunchShowCommand());
    if (state & Qt::WindowMaximized)
        form->showMaximized();
    else if (state & Qt::WindowMinimized)
        form->showMinimized();
    else
        form->show();
    return exec();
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

QPoint DesktopCenteredPosition(const QSize &frameSize, const QList<QRect> &screens)
{
    QRect desktop;
    for (const QRect &screen : screens)
        desktop |= screen;
    return {desktop.left() + (desktop.width() - frameSize.width()) / 2,
            desktop.top() + (desktop.height() - frameSize.height()) / 2};
}

void TApplication::HandleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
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
    }
    return QApplication::event(event);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // The last net: nothing may unwind out of the event loop. Handlers catch their own
    // exceptions, so this only sees failures of the toolkit's own work.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}
