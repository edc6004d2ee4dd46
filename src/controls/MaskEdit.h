#pragma once

#include "controls/MaskEngine.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPointer>

class TPressFocusGuard;

// The masked edit. Every key, paste, input-method commit and assistive tool's edit goes
// through TMaskEngine by the typing rules; QLineEdit only draws the display text, keeps
// the caret and the selection, and turns mouse positions into text positions. Qt's own
// input mask is not used: it reads a mask such as "!99/99/0000;1;_" by other rules.
//
// An edited field refuses to be left (Tab, Shift+Tab, Enter, a click elsewhere, or any
// other move of the focus to another control of its window, such as an assistive tool's)
// while a required position is blank; Esc puts back what the field held when the focus
// came in. Text the program sets is never checked. The window losing the activation, or
// closing, leaves the field as it is.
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
    // Fits the text into the mask; never fails, and counts as unedited.
    void SetText(const QString &text);
    // Brings back the empty mask, unedited.
    void Clear();
    // The edited state, which QLineEdit's isModified() tells as well; setModified through
    // a base pointer sets it.
    bool Modified() const { return isModified(); }
    // Beeps, puts the cursor on the first blank required position and shows the error
    // box when the user has edited the field and left such a position blank.
    bool ValidateEdit();

    // Called through a QLineEdit pointer, setText is SetText and clear is Clear; on the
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
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    friend class TMaskEditAccessible;

    // An assistive tool's ways in, which act for the user: the range [start, end) is
    // replaced as if selected and the text pasted, by the typing rules.
    void replaceAsTyped(int start, int end, const QString &text);
    void selectAsTyped(int anchor, int cursor);
    QString accessibleValue() const;
    QString datePartWords() const;

    void takeSelection();
    void render();
    void typeText(const QString &text);
    void pasteFrom(QClipboard::Mode mode);
    void copySelection();
    void cutSelection();
    void textChangedOutside(const QString &text);
    void textEditedOutside(const QString &text);
    void followDateOrder();
    bool allowLeave();
    bool leaveWouldBeRefused();
    void refuseLeaveAfterTheMove();
    void watchPresses();

    TMaskEngine FEngine;
    // What the field held when the focus last came in from another control.
    QString FEntryContent;
    // The focus left only because the window lost activation (a box, a menu).
    bool FVisitGoesOn = false;
    // A leave refused after the focus had already moved: the focus is on its way back,
    // and the visit goes on when it arrives.
    bool FRefusalQueued = false;
    bool FReturning = false;
    bool FRendering = false;
    // The textChanged that follows a textEdited already handled.
    bool FEditHandled = false;
    // While the field is edited, the guard of the window whose presses could take the
    // focus from it.
    QPointer<TPressFocusGuard> FPressGuard;
};
