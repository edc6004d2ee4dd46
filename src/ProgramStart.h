#pragma once

#include <functional>

class QWidget;

// What the program sets on the application object before it makes any window.
void ApplyProgramDefaults();

// The program's start-up: the application object, the main window, and the message loop
// until that window closes. `created` sees the main window before it is shown (the
// start-up benchmark ends the loop after its first frame from there). Returns the exit
// code.
int RunProgram(int argc, char *argv[], const std::function<void(QWidget *)> &created = {});
