#include "Application.h"

#include "Dialogs.h"
#include "runtime/DateUtils.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QWidget>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The title comes from the executable's own name, as the platform gives it; no
    // display name is set, since Qt would then append it to every window caption.
    FTitle = ApplicationTitleFromFileName(QApplication::applicationFilePath());
    RefreshFormatSettings();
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
    QWidget *focus = QApplication::focusWidget();
    auto *guard = dynamic_cast<FocusLeaveGuard *>(focus);
    if (!guard)
        return false;
    QWidget *target = focusTargetOfPress(static_cast<QWidget *>(receiver));
    if (!target || target == focus || target->window() != focus->window())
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
