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
// insert and Undo goes back over it as over any edit. What the limit refuses or cuts is
// told by inputRejected, as QLineEdit's own limit tells it; a paste that loses its end
// also rings the bell, since the user did not see what was lost go.
//
// With cpfPaste, a paste that would be cut and that holds a CPF as it is written
// (ddd.ddd.ddd-dd, or its 11 digits, with blanks or line breaks around) goes in as its
// 11 digits: what spreadsheets and documents put on the clipboard keeps its check digits.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int typingLimit READ typingLimit WRITE setTypingLimit)
    Q_PROPERTY(bool cpfPaste READ cpfPaste WRITE setCpfPaste)

public:
    explicit TEdit(QWidget *parent = nullptr);

    int typingLimit() const { return FTypingLimit; }
    void setTypingLimit(int length);
    bool cpfPaste() const { return FCpfPaste; }
    void setCpfPaste(bool on) { FCpfPaste = on; }

    // The 11 digits of a CPF in one of its written forms, or empty when the text is none.
    static QString CpfDigits(const QString &text);

protected:
    bool event(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    friend class TEditAccessible; // an assistive tool writes as the user

    // What of the input fits when kept characters of the text stay: its longest head of
    // whole characters within the limit.
    QString fitted(const QString &input, qsizetype kept) const;
    // What of a paste would go in: a CPF's digits where cpfPaste takes them, else the
    // text; fitted() then holds it to the limit.
    QString pasteWanted(const QString &input, qsizetype kept) const;
    // A user's paste that does not go in as it was given: inserted as an undo step of
    // its own, and, where some of it is lost, the user told.
    void insertPaste(const QString &wanted, qsizetype kept);
    void refused(bool bell);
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
    bool FCpfPaste = false;
};
