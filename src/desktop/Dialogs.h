#pragma once

#include <QString>

class QWidget;

// What every box takes from the program, as the application object tells it: the caption
// (the application's title) and the window the boxes belong to (the main form), which
// they are centred for and give the keyboard back to. Until it is told, and once the
// owner is gone, a box has the application's name as caption and belongs to no window.
// An empty caption goes back to the application's name.
void SetBoxCaption(const QString &caption);
void SetBoxOwner(QWidget *owner);

// The program's message box: modal, no icon, one "OK" button that Enter and Esc also
// press, the caption above, centred on the work area of the screen that shows its owner.
// Returns when the user closes it.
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
