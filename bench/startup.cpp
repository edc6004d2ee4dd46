// The program's start-up as its main() runs it, ended after the main window's first
// paint. The program itself reads no command line, so the stop lives in this target.
#include "AppIcon.h"
#include "FirstPaint.h"
#include "controls/Application.h"
#include "uMain.h"

#include <QFont>

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    Application.setWindowIcon(applicationIcon());
    // The window asks for Tahoma 8 points; as the default font too it spares loading
    // a second font for the controls created before the window's font applies.
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    Application.CreateForm(frmMain);
    QuitAfterFirstPaint(frmMain);
    return Application.Run();
}
