#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// An openbox for one test, on the X server the test runs on, stopped when this goes.
// openbox runs its start-up command once it manages the screen, so every window mapped
// after start() returns is one it frames, not one it found.
class WindowManager
{
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // Empty once openbox manages the screen, else why it does not. The wait is only a
    // net for a window manager that never gets going.
    QString start(int netMs = 60000);

private:
    QProcess FProcess;
    QTemporaryDir FDir;
};
