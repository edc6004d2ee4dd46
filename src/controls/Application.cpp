#include "Application.h"

#include "runtime/DateUtils.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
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

// Under X11, centres the window's frame once the window manager has framed it (elsewhere
// the frame is known before the window shows, and the first placement is final). The
// frame comes with the mapping, and on a busy machine its size may be learnt only after
// the window is on screen, with no event to say so: the placement is looked at again,
// briefly, until the frame is known and the window centred by it, the user acts on the
// window, or start-up has long settled.
class FrameCentring : public QObject
{
public:
    FrameCentring(QWidget *form, const QList<QRect> &desktop)
        : QObject(form), FWindow(form->windowHandle()), FDesktop(desktop)
    {
        FWindow->installEventFilter(this);
        FSettled.setSingleShot(true);
        FSettled.setInterval(kSettleMs);
        connect(&FSettled, &QTimer::timeout, this, &FrameCentring::finish);
        FLookAgain.setInterval(kLookAgainMs);
        connect(&FLookAgain, &QTimer::timeout, this, &FrameCentring::place);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            place();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Long past any start-up, even on a loaded machine; a window that never gets a frame
    // (no window manager) is placed right from the start anyway.
    static constexpr int kSettleMs = 5000;
    static constexpr int kLookAgainMs = 50;

    void place()
    {
        if (!FWindow->isExposed())
            return;
        if (!FSettled.isActive()) {
            FSettled.start();
            FLookAgain.start();
        }
        if (FWindow->windowStates() != Qt::WindowNoState) {
            finish();
            return;
        }
        const QPoint where = DesktopCenteredPosition(FWindow->frameGeometry().size(), FDesktop);
        if (where != FWindow->framePosition())
            FWindow->setFramePosition(where);
        else if (!FWindow->frameMargins().isNull())
            finish();
    }

    void finish()
    {
        FWindow->removeEventFilter(this);
        FSettled.stop();
        FLookAgain.stop();
        deleteLater();
    }

    QWindow *FWindow;
    QList<QRect> FDesktop;
    QTimer FSettled;
    QTimer FLookAgain;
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
    const bool framedWhenMapped = QGuiApplication::platformName() == QLatin1String("xcb");
    const QSize outer = framedWhenMapped ? form->size() : form->frameGeometry().size();
    form->move(DesktopCenteredPosition(outer, desktop));
    if (framedWhenMapped)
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
    // The last net: nothing may unwind out of the event loop. Handlers catch their own
    // exceptions, so this only sees failures of the toolkit's own work.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}
