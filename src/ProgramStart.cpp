#include "ProgramStart.h"

#include "AppIcon.h"
#include "controls/Application.h"
#include "uMain.h"

#include <QEvent>
#include <QFont>
#include <QTimer>

namespace {

// The window icon is decoded and, under X11, sent to the server in every size before the
// window may draw; given once the first frame is on screen it delays nothing. A window
// shown minimised draws no frame, and gets its icon at once.
class IconAfterFirstFrame : public QObject
{
public:
    explicit IconAfterFirstFrame(QWidget *form) : QObject(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool minimised =
            event->type() == QEvent::Show && static_cast<QWidget *>(watched)->isMinimized();
        if (event->type() == QEvent::Paint || minimised) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(applicationIcon());
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void ApplyProgramDefaults()
{
    // The window asks for Tahoma 8 points; as the default font too it spares loading
    // a second font for the controls created before the window's font applies.
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
}

int RunProgram(int argc, char *argv[], const std::function<void(QWidget *)> &created)
{
    TApplication Application(argc, argv);
    ApplyProgramDefaults();
    // A top-level Qt window has its own taskbar entry already; nothing else to set
    // for it.
    Application.CreateForm(frmMain);
    new IconAfterFirstFrame(frmMain);
    if (created)
        created(frmMain);
    return Application.Run();
}
