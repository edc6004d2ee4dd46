// The program's start-up as its main() runs it, ended after the main window's first
// paint. The program itself reads no command line, so the stop lives in this target.
#include "FirstPaint.h"
#include "ProgramStart.h"

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv, QuitAfterFirstPaint);
}
