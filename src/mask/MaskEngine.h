#pragma once

#include <QChar>
#include <QList>
#include <QString>

// The rules of an edit mask, apart from any widget: what the field holds, how typing,
// deleting and pasting change it, where the cursor may rest, and when the content is
// complete. TMaskEdit feeds it the user's keys and shows what it returns.
//
// A mask reads "picture;literals;blank". In the picture, '0' is a required digit, '9'
// an optional digit, '/' the date separator (FormatSettings.DateSeparator, looked up
// each time the text is formatted, so a change of locale shows at once), '!' aligns
// text set by the program to the right, '\' takes the next character literally, and
// any other character is a literal shown in place. "literals" is "0" when the masked
// text leaves the literals out, anything else keeps them; "blank" is the character
// shown in an unfilled position ('_' when missing).
//
// The cursor is an index into the display text, 0 to Length(). With no selection it
// rests only before an editable position or at the end, never before a literal.
class TMaskEngine
{
public:
    explicit TMaskEngine(const QString &editMask = QString());

    // A new mask empties the field.
    void SetEditMask(const QString &editMask);
    const QString &EditMask() const { return FEditMask; }

    // A date picture is three runs of digit positions between '/', one of them the four
    // of the year ("!99/99/0000;1;_"). Dates are typed in the order the user writes them,
    // so such a picture is laid out by FormatSettings: the year first where dates are
    // written year first ("!0000/99/99;1;_"), last elsewhere, the other two parts in the
    // order they stand. Any other mask comes back as it is.
    static QString InDateOrder(const QString &editMask);
    bool IsDatePicture() const;
    // Lays the current date picture out again by FormatSettings, once they have changed:
    // the digits move with their parts, unread, as texts already on screen are not
    // formatted again, and the edited state stays; the cursor goes back to the start.
    // Returns false, changing nothing, for any other mask or a picture already in order.
    bool FollowDateOrder();

    int Length() const { return int(FSlots.size()); }
    // Whether the position takes a character (it is not a literal).
    bool IsEditable(int pos) const { return pos >= 0 && pos < Length() && FSlots.at(pos).editable; }

    // Every unfilled position as a space, literals in place when the mask keeps them.
    QString MaskedText() const;
    // What the field shows: unfilled positions as the blank character.
    QString DisplayText() const;
    // The editable positions only, a space for each unfilled one.
    QString EditableText() const;
    bool IsEmpty() const;
    // The character an unfilled position shows.
    QChar Blank() const { return FBlank; }

    // The program's way in: the text is fitted into the mask part by part and never
    // refused. The result counts as unedited.
    void SetText(const QString &text);
    void Clear();
    // The raw positions, to put the field back exactly as it was (Esc). SetContent
    // ignores a content of another length and counts the result as unedited.
    const QString &Content() const { return FChars; }
    void SetContent(const QString &content);
    // The editable positions in order, as EditableText gives them; a short text leaves
    // the rest blank. Counts as unedited.
    void SetEditableText(const QString &editable);

    // Takes what a display shows (DisplayText's form) as the content, leaving the edited
    // state alone; a display of another length is ignored. The memory of a separator just
    // jumped over is kept only while the content stays the same.
    void Mirror(const QString &display);
    // The same picture in QLineEdit's input mask language: every editable position an
    // optional digit, every literal escaped, the blank character after ';'. Empty for no
    // mask.
    QString LineEditMask() const;

    // The user's way in. TypeChar and Paste return false when they refuse, leaving
    // everything as it was; the caller tells the user.
    bool TypeChar(QChar c);
    bool Paste(const QString &text);
    void Backspace();
    void Delete();
    // Blanks the selected positions (the second half of a cut).
    void DeleteSelection();
    QString SelectedText() const;

    int Cursor() const { return FCursor; }
    int Anchor() const { return FAnchor; }
    bool HasSelection() const { return FAnchor != FCursor; }
    int SelectionStart() const { return qMin(FAnchor, FCursor); }
    int SelectionEnd() const { return qMax(FAnchor, FCursor); }
    // Out-of-range values are clamped; a collapsed cursor before a literal moves on
    // to the next editable position.
    void SetSelection(int anchor, int cursor);
    void SetCursor(int pos) { SetSelection(pos, pos); }
    void SelectAll();
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveHome(bool extend);
    void MoveEnd(bool extend);

    // The first required position still blank, or -1 when there is none.
    int FirstBlankRequired() const;

    // Set by any change the user makes to the content, even one undone later.
    bool Edited() const { return FEdited; }
    void SetEdited(bool edited) { FEdited = edited; }

private:
    struct Slot
    {
        bool editable = false;
        bool required = false;
        bool dateSeparator = false;
        QChar literal;
    };

    QChar literalChar(int pos) const;
    int restingPlace(int pos) const;
    int previousEditable(int pos) const;
    QString blankContent() const;
    void blankRange(QString &chars, int from, int to) const;
    void fitPart(QString &chars, const QList<int> &positions, const QString &part) const;
    bool fill(QChar c);
    bool skipPastLiteral(QChar c);
    void commit(const QString &chars);
    void moveTo(int pos, bool extend);

    QString FEditMask;
    QList<Slot> FSlots;
    bool FRightAlign = false;
    bool FKeepLiterals = true;
    QChar FBlank = u'_';

    // An editable position holds a space when blank; a literal's entry is unused.
    QString FChars;
    int FCursor = 0;
    int FAnchor = 0;
    // The literal that the last typed character made the cursor jump over, so that
    // typing that literal next ("25/") does not jump a second time. -1 when none.
    int FSkippedLiteral = -1;
    bool FEdited = false;
};
