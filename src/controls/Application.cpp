#include "Application.h"

#include "Dialogs.h"
#include "runtime/DateUtils.h"

#include <QFont>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include "SettingChangeFilter.h"

#include <windows.h>
#endif

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The title comes from the executable's own name, as the platform gives it; no
    // display name is set, since Qt would then append it to every window caption.
    FTitle = ApplicationTitleFromFileName(QApplication::applicationFilePath());
    RefreshFormatSettings();
#ifdef Q_OS_WIN
    installNativeEventFilter(new TSettingChangeFilter(this));
#endif
    // Where Tahoma is missing, the closest in width of the common free fonts, so that the
    // captions fit the places laid out for them.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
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

int TApplication::Run()
{
    QWidget *form = FMainForm;
    if (!form)
        return 0;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->geometry();
    // Placed once, before the first show; the window manager knows the frame only once
    // the window is mapped, so the client area is what is centred.
    QSize outer = form->size();
#ifdef Q_OS_WIN
    // Windows knows the frame before the window is shown, so there the whole window is
    // centred, frame included.
    form->winId();
    if (const QWindow *window = form->windowHandle())
        outer = outer.grownBy(window->frameMargins());
#endif
    form->move(DesktopCenteredPosition(outer, screens));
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
    if (event->type() == QEvent::LocaleChange)
        RefreshFormatSettings();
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

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // The last net: nothing may unwind out of the event loop. Handlers catch their own
    // exceptions, so this only sees failures of the toolkit's own work.
    try {
        if (focusLeaveRefused(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}
