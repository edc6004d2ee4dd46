#include "AppIcon.h"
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
    // A top-level Qt window has its own taskbar entry already; nothing else to set
    // for it.
    Application.CreateForm(frmMain);
    return Application.Run();
}
