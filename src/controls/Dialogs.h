#pragma once

#include <QString>

class QWidget;

// The program's message box: modal, no icon, one "OK" button that Enter and Esc also
// press, the application title as caption, centred on the work area of the screen
// that shows the main window. Returns when the user closes it. Without the program's
// application object, the box has the application's name as caption and belongs to no
// window.
void ShowMessage(const QString &Msg);

// The error box for an exception that left a handler: as ShowMessage, with an error
// icon, and the text given by ErrorBoxText.
void ShowErrorBox(const QString &message);

// The program's own move of the keyboard focus to a control, as a command makes it
// after its box has told the user what to mend there: the control is entered as Tab
// enters it, an edit's whole content selected. The box returns before its window has
// the activation back, and the focus then arrives only with the activation, for the same
// reason as when the user comes back from another program, which keeps the cursor and
// the selection where they were; so the entry is completed when the focus reaches the
// control, whichever way it comes.
void FocusControl(QWidget *control);

// The exception's message with "." appended when its last character comes after "."
// in character-code order.
QString ErrorBoxText(const QString &message);
