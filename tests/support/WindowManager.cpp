#include "WindowManager.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

WindowManager::WindowManager()
{
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.setStandardOutputFile(QProcess::nullDevice());
}

WindowManager::~WindowManager()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished();
    }
}

QString WindowManager::start(int netMs)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return QStringLiteral("openbox is needed (scripts/deps.sh installs it)");
    if (!FDir.isValid())
        return QStringLiteral("no temporary folder for openbox's start-up mark");
    const QString ready = FDir.filePath(QStringLiteral("ready"));
    FProcess.start(openbox, {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    if (!FProcess.waitForStarted())
        return QStringLiteral("openbox did not start: ") + FProcess.errorString();
    if (!QTest::qWaitFor([&ready] { return QFile::exists(ready); }, netMs))
        return QStringLiteral("openbox did not manage the screen within %1 ms").arg(netMs);
    return QString();
}
