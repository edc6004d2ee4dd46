#pragma once

#include "mask/MaskEngine.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPointer>

class TPressFocusGuard;

// The masked edit. Its text lives in QLineEdit under QLineEdit's own input mask, written
// from the picture (every position an optional digit, the literals as they are), so that
// undo and redo, the signals, the caret, read-only and the clipboard are QLineEdit's own.
// TMaskEngine keeps the rules where the platform's masked edit reads a mask such as
// "!99/99/0000;1;_" otherwise than Qt does: it fits the program's text, refuses what may
// not be typed or pasted, moves the caret for a typed separator, and tells when a required
// position is blank. With no mask the field is a plain QLineEdit.
//
// An edited field refuses to be left (Tab, Shift+Tab, Enter, a click elsewhere, or any
// other move of the focus to another control of its window, such as an assistive tool's)
// while a required position is blank; Esc puts back what the field held when the focus
// came in. Text the program sets is never checked. The window losing the activation, or
// closing, leaves the field as it is, and so does the program hiding or disabling it: the
// focus goes, no box shows, and the text and its edited state stay for the next time the
// user leaves the field.
class TMaskEditAccessible;

class TMaskEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)

public:
    explicit TMaskEdit(QWidget *parent = nullptr);
    ~TMaskEdit() override;

    QString editMask() const { return FEngine.EditMask(); }
    // Empties the field; its length becomes the number of positions. A date picture
    // (three runs of digits between "/", one of four for the year) is laid out in the
    // order of FormatSettings: "!99/99/0000" becomes "!0000/99/99" where dates are
    // written year first, and back again when the settings change.
    void setEditMask(const QString &mask);

    // Text, SetText and Clear are the program's own names, the ones its form calls; they
    // differ from QLineEdit's text(), setText() and clear(), which stay Qt's (the last two
    // through a QLineEdit pointer only) and mean otherwise, as each says.

    // The masked text: every position, the separators in place and a space for every
    // unfilled position ("  /  /    " when empty). QLineEdit's text() leaves the blanks out
    // under its mask ("//" when empty), and its displayText() shows them as "_".
    QString Text() const { return FEngine.MaskedText(); }
    // The editable positions alone, a space for every unfilled one.
    QString EditableText() const { return FEngine.EditableText(); }
    // Fits the text into the picture part by part, each part right-aligned, where
    // QLineEdit's setText puts each character in the next position from the left that
    // takes it. Never fails; the field counts as unedited, Undo does not go back past it,
    // and it tells of the change with textChanged alone, never textEdited.
    void SetText(const QString &text);
    // Brings back the empty mask, as SetText does with no text: unedited, and a point Undo
    // does not go back past. QLineEdit's clear() is an edit that Undo takes back.
    void Clear();
    // The edited state: QLineEdit's isModified(), kept set by every edit of the user's
    // (an undo among them) until the program sets a text or Esc puts the old one back.
    bool Modified() const { return isModified(); }
    // Beeps, puts the cursor on the first blank required position and shows the error
    // box when the user has edited the field and left such a position blank.
    bool ValidateEdit();

    // Through a QLineEdit pointer these are QLineEdit's own, fitted by its mask; on the
    // field itself only the names above say which way in is meant.
    void setText(const QString &) = delete;
    void clear() = delete;
    void insert(const QString &) = delete;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    friend class TMaskEditAccessible;

    bool hasMask() const { return FEngine.Length() > 0; }

    // An assistive tool's ways in, which act for the user: the range [start, end) is
    // replaced as if selected and the text pasted, by the typing rules.
    void replaceAsTyped(int start, int end, const QString &text);
    void selectAsTyped(int anchor, int cursor);
    QString accessibleValue() const;
    QString datePartWords() const;

    // Between the engine and QLineEdit, named by the way they copy. QLineEdit holds the
    // text, the caret and the selection; the engine reads them before each use of its rules
    // and gives back what its rules made of them.
    void textToEngine();
    void caretToEngine();
    void caretFromEngine();
    void editFromEngine();
    void showProgramText(bool always);
    void followLineEditMask();
    void mirror();
    void userEdited();
    void markEdited(bool edited);
    void refuse();
    void typeAsInput(const QString &text);
    bool qtMayPaste(const QString &text);
    void pasteFromMenu();
    void restoreEntryContent();
    void followDateOrder();
    void followFormatSettings();
    bool allowLeave();
    bool leaveWouldBeRefused();
    void refuseLeaveAfterTheMove();
    void watchPresses();

    // How far the field is in a visit: the focus coming in, going away and, when a leave
    // is refused after the focus has moved, coming back. It says what the next arrival of
    // the focus means. focusOutEvent, refuseLeaveAfterTheMove and focusInEvent
    // move it, each in one place.
    enum class Visit
    {
        // The field has the focus, or the focus went to another control with nothing to
        // refuse: the next arrival begins a new visit, and what the field holds then is
        // what Esc puts back.
        Open,
        // The focus left only because the window lost the activation (a box, a menu):
        // the visit is paused, and goes on when the focus comes back with the activation.
        Paused,
        // The focus moved to another control of the window while the leave is to be
        // refused; the refusal runs once the move has run its course. The focus coming and
        // going meanwhile queues no second refusal.
        RefusalQueued,
        // The refusal is bringing the focus back: when it arrives, the same visit goes on,
        // the content and its edited state as they were.
        Returning,
    };

    TMaskEngine FEngine;
    // The mask QLineEdit was last given.
    QString FLineEditMask;
    // What the field held when the focus last came in from another control.
    QString FEntryContent;
    Visit FVisit = Visit::Open;
    // The engine is being shown: what QLineEdit says meanwhile is not news for it.
    bool FShowing = false;
    // The edited state as the field keeps it; whether QLineEdit has just told of an edit
    // whose change it is about to tell of; what the field showed after the last change.
    bool FEdited = false;
    bool FEditInHand = false;
    QString FShown;
    // While the field is edited, the guard of the window whose presses could take the
    // focus from it.
    QPointer<TPressFocusGuard> FPressGuard;
};
