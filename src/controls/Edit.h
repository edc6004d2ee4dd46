#pragma once

#include <QClipboard>
#include <QLineEdit>

// The plain edit whose typing limit is the platform's: typingLimit caps what the user
// types, pastes or drops, and what an assistive tool writes for the user, counted in
// UTF-16 units as the text type counts them, but a character that does not fit whole is
// refused whole, and a text the program sets (setText, insert) is kept as it is, however
// long. QLineEdit's own maxLength would cut the program's text and split a surrogate
// pair, so it stays at its default; the typing limit has a name of its own, so that the
// field read as a QLineEdit does not seem to have it.
//
// The input is cut before QLineEdit applies it, so that the change is QLineEdit's own
// insert and Undo goes back over it as over any edit.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int typingLimit READ typingLimit WRITE setTypingLimit)

public:
    explicit TEdit(QWidget *parent = nullptr);

    int typingLimit() const { return FTypingLimit; }
    void setTypingLimit(int length);

protected:
    bool event(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    friend class TEditAccessible; // an assistive tool writes as the user

    // What of the input fits when kept characters of the text stay: its longest head of
    // whole characters within the limit.
    QString fitted(const QString &input, qsizetype kept) const;
    qsizetype keptBySelection() const;
    bool keyInserts(const QKeyEvent *key) const;
    bool keyPress(QKeyEvent *key);
    bool inputMethod(QInputMethodEvent *e);
    bool drop(QDropEvent *e);
    bool middleRelease(QMouseEvent *e);
    void pasteFrom(QClipboard::Mode mode);
    void insertAsOneStep(const QString &text);
    void startUndoStep();
    // An assistive tool's write: [start, end) replaced by text, held to the limit.
    void replaceAsTyped(int start, int end, const QString &text);

    int FTypingLimit = 32767;
};
