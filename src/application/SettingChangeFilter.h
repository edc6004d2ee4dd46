#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// WORKAROUND(Qt 6.4, Windows): Qt hears WM_SETTINGCHANGE "intl" and tells nobody.
// Windows announces new regional settings with WM_SETTINGCHANGE "intl", which Qt 6.4
// passes on to nobody: this turns it into the LocaleChange the program already
// answers (FormatSettings rebuilt, the date field shows the new separator).
// Owned by the application object; it leaves the dispatcher when destroyed.
// Pinned by: tst_regional_settings::nextRowFollowsTheNewFormat (Windows only, run under
//     Wine)
// Qt: qtbase src/plugins/platforms/windows/qwindowscontext.cpp, QWindowsContext::windowsProc,
//     `case QtWindows::SettingChangedEvent` (only "ImmersiveColorSet" is acted on), and
//     src/widgets/kernel/qapplication.cpp, QApplication::event, whose LocaleChange case
//     stands inside `#ifndef Q_OS_WIN` (see TApplication::event); no guard: the version
//     that acts on "intl" is not known.
class TSettingChangeFilter : public QObject, public QAbstractNativeEventFilter
{
public:
    using QObject::QObject;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};
