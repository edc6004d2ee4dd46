#include "AppIcon.h"
#include "controls/Application.h"
#include "uMain.h"

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    Application.setWindowIcon(applicationIcon());
    // A top-level Qt window has its own taskbar entry already; nothing else to set
    // for it.
    Application.CreateForm(frmMain);
    return Application.Run();
}
