#include "controls/Application.h"
#include "uMain.h"

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    TfrmMain form;
    frmMain = &form;
    Application.RegisterForm(frmMain);
    frmMain->show();
    return Application.exec();
}
