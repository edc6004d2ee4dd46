#pragma once

#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <QWidget>

#include <exception>
#include <memory>
#include <utility>

// The application object: start-up, the default title, and the rule for exceptions
// that leave an event handler (EAbort is silent, anything else goes to the error box).
class TApplication : public QApplication
{
    Q_OBJECT

public:
    // Only the program's name is taken from the arguments; the rest is ignored.
    TApplication(int &argc, char **argv);
    // The boxes are told to go back to the application's name and no owner.
    ~TApplication() override;

    static TApplication *Instance();

    // The caption of every message and error box; the main window's own caption is
    // never used for them.
    const QString &Title() const { return FTitle; }

    // The window the boxes belong to: they are centred for its screen and give it back
    // the keyboard when they close.
    QWidget *MainForm() const { return FMainForm; }
    // Only the first form handed in becomes the main form.
    void RegisterForm(QWidget *form);

    // Creates the program's one form, owned by the application and released when the
    // application is, as the main form.
    template <typename Form> void CreateForm(Form *&reference);
    // Shows the main form, placed and sized as the launch asked, and runs the message
    // loop until it closes.
    int Run();

    // The place where an event handler is entered. Qt must not see an exception
    // unwind through its signal machinery, so every handler body runs in here.
    template <typename Handler> static void HandleEvent(Handler &&handler);
    static void HandleException(const std::exception_ptr &error);

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    void LoadPlatformTexts();

    QString FTitle;
    // Qt's own texts (the edits' menus) in the user's language.
    QTranslator FPlatformTexts;
    QPointer<QWidget> FMainForm;
    std::unique_ptr<QWidget> FOwnedForm;
};

// The status main returns once the application is done with. On Wayland the process ends
// here instead, without Qt's teardown of its connection: Qt 6.4's QWaylandDisplay
// destructor destroys its frame event queue after wl_display_disconnect() has freed the
// display whose lock that destruction takes, a use after free at every exit (valgrind
// shows it) that can crash or hang a process whose work is done. Nothing outlives the
// process, so nothing is lost; the output is flushed first.
int EndProcess(int status);

// The platform list the toolkit is given on a Linux desktop, from QT_QPA_PLATFORM,
// WAYLAND_DISPLAY and DISPLAY: on a Wayland session that keeps an X server, X11 first and
// Wayland if that server cannot be reached; empty where Qt's own choice stands (always
// when the user chose a platform).
QByteArray ToolkitPlatformChoice(const QByteArray &chosen, const QByteArray &waylandDisplay,
                                 const QByteArray &display);

// The default title: the file name without its directory, cut at its first ".", the
// first character kept and every other one in lower case.
QString ApplicationTitleFromFileName(const QString &path);

// How the launcher asked the window to be shown (Windows' show command); where the
// platform tells nothing, the normal state.
Qt::WindowStates WindowStateForShowCommand(int showCommand);
int LaunchShowCommand();

// Where a window of the given outer size stands when centred on the desktop, the union
// of the screens that make it up rather than the primary one.
QPoint DesktopCenteredPosition(QSize frameSize, const QList<QRect> &screens);

template <typename Form> void TApplication::CreateForm(Form *&reference)
{
    Q_ASSERT_X(!FOwnedForm, "TApplication::CreateForm", "the program has one form");
    auto form = std::make_unique<Form>();
    reference = form.get();
    RegisterForm(reference);
    FOwnedForm = std::move(form);
}

template <typename Handler> void TApplication::HandleEvent(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}
