// The program's start-up as its main() runs it, ended after the main window's first
// paint. The program itself reads no command line, so the stop lives in this target.
#include "AppIcon.h"
#include "FirstPaint.h"
#include "controls/Application.h"
#include "uMain.h"

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    Application.setWindowIcon(applicationIcon());
    Application.CreateForm(frmMain);
    QuitAfterFirstPaint(frmMain);
    return Application.Run();
}
