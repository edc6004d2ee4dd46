#pragma once

#include <QString>

// The program's message box: modal, no icon, one "OK" button that Enter and Esc also
// press, the application title as caption, centred on the work area of the screen
// that shows the main window. Returns when the user closes it.
void ShowMessage(const QString &Msg);

// The error box for an exception that left a handler: as ShowMessage, with an error
// icon, and the text given by ErrorBoxText.
void ShowErrorBox(const QString &message);

// The exception's message with "." appended when its last character comes after "."
// in character-code order.
QString ErrorBoxText(const QString &message);

// The default title: the file name without its directory, cut at its first ".", the
// first character kept and every other one in lower case.
QString ApplicationTitleFromFileName(const QString &path);
