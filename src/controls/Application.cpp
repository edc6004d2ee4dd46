#include "Application.h"

#include "Dialogs.h"
#include "runtime/DateUtils.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

// Mirrors how Qt picks the widget a mouse press gives the focus to: the receiver or
// the nearest ancestor that takes click focus, through its focus proxy.
static QWidget *focusTargetOfPress(QWidget *w)
{
    while (w) {
        QWidget *proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus &&
            (proxy->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return proxy;
        if (w->isWindow())
            return nullptr;
        w = w->parentWidget();
    }
    return nullptr;
}

bool TApplication::focusLeaveRefused(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    if (!receiver->isWidgetType())
        return false;
    // The window's own focus widget, not the application's: right after a box closes
    // the window may not be active again yet, and a quick click must still be refused.
    QWidget *focus = static_cast<QWidget *>(receiver)->window()->focusWidget();
    auto *guard = dynamic_cast<FocusLeaveGuard *>(focus);
    if (!guard)
        return false;
    QWidget *target = focusTargetOfPress(static_cast<QWidget *>(receiver));
    if (!target || target == focus)
        return false;
    return !guard->AllowFocusLeave();
}

bool TApplication::deliverWithoutFocus(QObject *receiver, QEvent *event, bool &result)
{
    if ((event->type() != QEvent::MouseButtonPress &&
         event->type() != QEvent::MouseButtonDblClick) ||
        !event->spontaneous() || !receiver->isWidgetType())
        return false;
    bool marked = false;
    for (QWidget *w = static_cast<QWidget *>(receiver); w && !marked; w = w->parentWidget()) {
        marked = w->property(kPressTakesNoFocus).toBool();
        if (w->isWindow())
            break;
    }
    if (!marked)
        return false;
    // Qt hands the focus over only for a press that came from the window system; the
    // same press, not marked as such, goes to the widget alone.
    const auto *press = static_cast<const QMouseEvent *>(event);
    QMouseEvent copy(press->type(), press->position(), press->scenePosition(),
                     press->globalPosition(), press->button(), press->buttons(), press->modifiers(),
                     press->pointingDevice());
    copy.setTimestamp(press->timestamp());
    result = QApplication::notify(receiver, &copy);
    event->setAccepted(copy.isAccepted());
    return true;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // The last net: nothing may unwind out of the event loop. Handlers catch their own
    // exceptions, so this only sees failures of the toolkit's own work.
    try {
        bool delivered = false;
        if (deliverWithoutFocus(receiver, event, delivered))
            return delivered;
        if (focusLeaveRefused(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}
