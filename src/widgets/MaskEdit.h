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

    // The masked text: a space for every unfilled position.
    QString Text() const { return FEngine.MaskedText(); }
    // The editable positions alone, a space for every unfilled one.
    QString EditableText() const { return FEngine.EditableText(); }
    // Fits the text into the mask; never fails, counts as unedited, and is a point that
    // Undo does not go back past.
    void SetText(const QString &text);
    // Brings back the empty mask, unedited.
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

    void takeSelection();
    void showSelection();
    void showEngine();
    void showProgramText(bool always);
    void followLineEditMask();
    void syncEngine();
    void mirror();
    void userEdited();
    void markEdited(bool edited);
    void refuse();
    void typeAsInput(const QString &text);
    bool qtMayPaste(const QString &text);
    void pasteFromMenu();
    void restoreEntryContent();
    void followDateOrder();
    bool allowLeave();
    bool leaveWouldBeRefused();
    void refuseLeaveAfterTheMove();
    void watchPresses();

    TMaskEngine FEngine;
    // The mask QLineEdit was last given.
    QString FLineEditMask;
    // What the field held when the focus last came in from another control.
    QString FEntryContent;
    // The focus left only because the window lost activation (a box, a menu).
    bool FVisitGoesOn = false;
    // A leave refused after the focus had already moved: the focus is on its way back,
    // and the visit goes on when it arrives.
    bool FRefusalQueued = false;
    bool FReturning = false;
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
