#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// Windows announces new regional settings with WM_SETTINGCHANGE "intl", which Qt 6.4
// passes on to nobody: this turns it into the LocaleChange the program already
// answers (FormatSettings rebuilt, the date field shows the new separator).
// Owned by the application object; it leaves the dispatcher when destroyed.
class TSettingChangeFilter : public QObject, public QAbstractNativeEventFilter
{
public:
    using QObject::QObject;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};
