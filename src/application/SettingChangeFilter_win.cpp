#include "SettingChangeFilter.h"

#include <QCoreApplication>
#include <QEvent>

#include <cwchar>

#include <windows.h>

bool TSettingChangeFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_SETTINGCHANGE || !msg->lParam)
        return false;
    if (std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"intl") != 0)
        return false;
    // A broadcast reaches every top-level window of the process; one event is enough.
    // Posted, so that Windows' own handling of the message is not held up.
    QCoreApplication::removePostedEvents(qApp, QEvent::LocaleChange);
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::LocaleChange));
    // Qt still sees the message for its own uses (the theme).
    return false;
}
