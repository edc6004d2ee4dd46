#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class QLineEdit;

// The ways text reaches a line edit, as the mode column of a table: a test puts the same
// text in by each way and expects the field's rule to hold for all of them.
namespace TextInput {
Q_NAMESPACE

enum class Way
{
    Keys,              // a key event per code point, as a keyboard layout delivers them
    CtrlV,             // the clipboard, pasted with Ctrl+V
    ShiftInsert,       // the clipboard, pasted with Shift+Insert
    MenuPaste,         // the clipboard, by the context menu's Paste after a right click
    MiddleClick,       // the selection clipboard, by a middle click
    Drop,              // dragged in from elsewhere and dropped
    InputMethod,       // committed by an input method
    AccessibleValue,   // an assistive tool writing the whole value for the user
    AccessibleInsert,  // ... inserting at start
    AccessibleReplace, // ... replacing from start to end
    AccessibleDelete,  // ... deleting from start to end
    SetText,           // QLineEdit::setText, as any caller holding a QLineEdit
    Insert,            // QLineEdit::insert, likewise
};
Q_ENUM_NS(Way)

// The way's name in the enum, for row names, and the way of that name.
QByteArray name(Way way);
std::optional<Way> wayNamed(const QString &name);

// Where in the edit a click puts the caret at position (-1: the caret's): the middle of
// the run of x positions that map to it; (-1, -1) when none does.
QPoint pointAt(QLineEdit *edit, int position);

// Why this platform cannot put text in that way (the selection clipboard is X11's),
// or empty when it can.
QString unavailable(Way way);

// Puts text into the edit the given way. The edit is expected to have the focus where a
// user's way needs it. start and end are the assistive tool's positions; for a drop or a
// middle click, start is the position the pointer is put at (-1: the caret's). Returns
// empty when the text was given to the edit (whether it took it is the test's question),
// otherwise what went wrong, for the test to fail with; a way that names nothing fails.
[[nodiscard]] QString put(QLineEdit *edit, Way way, const QString &text, int start = -1,
                          int end = -1);

} // namespace TextInput
