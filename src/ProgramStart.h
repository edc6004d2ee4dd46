#pragma once

#include <QString>

#include <functional>

class QWidget;

// On a Linux desktop where neither DISPLAY nor WAYLAND_DISPLAY leads to a display server
// that answers, and the user chose no platform: the line that tells the user so.
// Empty where the program can open its window (always on Windows).
QString MissingDesktopMessage();

// What the program sets on the application object before it makes any window.
void ApplyProgramDefaults();

// The program's start-up: the application object, the main window, and the message loop
// until that window closes. `created` sees the main window before it is shown (the
// start-up benchmark ends the loop after its first frame from there). Returns the exit
// code; 1, with MissingDesktopMessage() on standard error, where there is no desktop.
int RunProgram(int argc, char *argv[], const std::function<void(QWidget *)> &created = {});
