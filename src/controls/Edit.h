#pragma once

#include <QLineEdit>

// The plain edit whose typing limit is the platform's: MaxLength caps what the user
// types, pastes or drops, counted in UTF-16 units as the text type counts them, but a
// character that does not fit whole is refused whole, and a text the program sets
// (setText, insert) is kept as it is, however long. QLineEdit's own maxLength would cut
// the program's text and split a surrogate pair, so it stays at its default and this
// class's property of the same name takes its place.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)

public:
    explicit TEdit(QWidget *parent = nullptr);

    int maxLength() const { return FMaxLength; }
    void setMaxLength(int length);

protected:
    bool event(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    class Limit;
    friend class Limit;

    int FMaxLength = 32767;
    // The text before the change being checked.
    QString FBefore;
    // Set while a user's input is applied; only such a change is held to the limit.
    bool FUserInput = false;
};
