/*
 * Implements TMaskEngine: SetEditMask turns the picture into one Slot per position and reads the
 * two trailing fields, then empties the content. FChars holds one character per slot, a space for
 * an unfilled editable position, and the masked, display and editable texts are all derived from
 * it on each call. User operations build a changed copy of FChars and pass it to commit, which
 * alone sets FEdited; the program's entry points reset the cursor and the edited state. Date
 * pictures are recognised by readDatePicture and rearranged by FormatSettings through
 * datePartOrder and arrangedMask.
 */
#include "mask/MaskEngine.h"

#include "runtime/DateUtils.h"

#include <QStringList>

#include <optional>

namespace {

// ASCII digits only; any other character, other scripts' digits included, is treated as a literal
// to skip to.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// lead is "!" or empty, parts the three runs between '/', rest the tail from the first ';' on, and
// year the index of the four-long part.
struct DatePicture
{
    QString lead;
    QStringList parts;
    QString rest;
    int year = -1;
};

std::optional<DatePicture> readDatePicture(const QString &mask)
{
    DatePicture p;
    const qsizetype end = mask.indexOf(u';');
    QString picture = end < 0 ? mask : mask.left(end);
    p.rest = end < 0 ? QString() : mask.mid(end);
    // Only a leading '!' is accepted; one anywhere else makes its part fail the digit test.
    if (picture.startsWith(u'!')) {
        p.lead = QStringLiteral("!");
        picture.remove(0, 1);
    }
    p.parts = picture.split(u'/');
    if (p.parts.size() != 3)
        return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        const QString &part = p.parts.at(i);
        // "!99/99/0000;1;_" gives parts "99", "99" and "0000" with year 2; an escape or any other
        // literal fails here.
        if (part.isEmpty() || part.count(u'0') + part.count(u'9') != part.size())
            return std::nullopt;
        if (part.size() == 4) {
            // Two four-long parts leave the year ambiguous, so the mask is not treated as a date.
            if (p.year >= 0)
                return std::nullopt;
            p.year = i;
        }
    }
    if (p.year < 0)
        return std::nullopt;
    return p;
}

// The parts in the order the user's dates take.
QList<int> datePartOrder(const DatePicture &p)
{
    QList<int> order;
    for (int i = 0; i < 3; ++i)
        if (i != p.year)
            order << i;
    // With year 2 the other parts give {0,1}: year first makes it {2,0,1}, otherwise {0,1,2}; with
    // year 0 and year last it is {1,2,0}.
    if (IsYearFirst(FormatSettings))
        order.prepend(p.year);
    else
        order.append(p.year);
    return order;
}

QString arrangedMask(const DatePicture &p, const QList<int> &order)
{
    QStringList parts;
    for (const int i : order)
        parts << p.parts.at(i);
    // Parts "99","99","0000" in order {2,0,1} give "!0000/99/99" followed by the unchanged tail.
    return p.lead + parts.join(u'/') + p.rest;
}

} // namespace

TMaskEngine::TMaskEngine(const QString &editMask)
{
    SetEditMask(editMask);
}

void TMaskEngine::SetEditMask(const QString &editMask)
{
    // All settings return to their defaults first, so nothing of the previous mask survives.
    FEditMask = editMask;
    FSlots.clear();
    FRightAlign = false;
    FKeepLiterals = true;
    FBlank = u'_';

    qsizetype i = 0;
    // The ';' test sees only unescaped characters: in "\;" the ';' is consumed by the escape case
    // and becomes a literal.
    for (; i < editMask.size() && editMask.at(i) != u';'; ++i) {
        QChar c = editMask.at(i);
        Slot slot;
        switch (c.unicode()) {
        case u'!':
            FRightAlign = true;
            // '!' takes no position, so it never counts toward Length.
            continue;
        case u'0':
            slot.editable = true;
            slot.required = true;
            break;
        case u'9':
            slot.editable = true;
            break;
        case u'/':
            slot.dateSeparator = true;
            break;
        case u'\\':
            // A trailing '\' has nothing to escape and becomes a literal backslash itself.
            if (i + 1 < editMask.size())
                c = editMask.at(++i);
            slot.literal = c;
            break;
        default:
            slot.literal = c;
            break;
        }
        FSlots.append(slot);
    }

    // The two fields after the picture; the blank may itself be a ';'.
    if (i < editMask.size()) {
        const QString rest = editMask.mid(i + 1);
        const qsizetype split = rest.indexOf(u';');
        const QString keep = split < 0 ? rest : rest.left(split);
        // For "0;*" the keep field is "0", so literals are left out, and the blank is '*'; an
        // empty keep field keeps them, and a missing blank keeps '_'.
        FKeepLiterals = !keep.startsWith(u'0');
        if (split >= 0 && split + 1 < rest.size())
            FBlank = rest.at(split + 1);
    }
    // Must follow the slot rebuild, since Clear sizes FChars by the new Length.
    Clear();
}

QString TMaskEngine::InDateOrder(const QString &editMask)
{
    const std::optional<DatePicture> picture = readDatePicture(editMask);
    return picture ? arrangedMask(*picture, datePartOrder(*picture)) : editMask;
}

bool TMaskEngine::IsDatePicture() const
{
    return readDatePicture(FEditMask).has_value();
}

bool TMaskEngine::FollowDateOrder()
{
    const std::optional<DatePicture> picture = readDatePicture(FEditMask);
    if (!picture)
        return false;
    const QList<int> order = datePartOrder(*picture);
    // {0,1,2} means the picture already stands in the order the settings ask for.
    if (order == QList<int>{0, 1, 2})
        return false;
    const QString editable = EditableText();
    QStringList parts;
    qsizetype at = 0;
    for (const QString &part : picture->parts) {
        // EditableText "12312024" cut by widths 2, 2, 4 gives "12", "31", "2024"; order {2,0,1}
        // joins them to "20241231".
        parts << editable.mid(at, part.size());
        at += part.size();
    }
    QString moved;
    for (const int i : order)
        moved += parts.at(i);
    // SetEditMask and SetEditableText both reset the edited state, so it is saved here and
    // restored after them.
    const bool edited = FEdited;
    SetEditMask(arrangedMask(*picture, order));
    SetEditableText(moved);
    FEdited = edited;
    return true;
}

QChar TMaskEngine::literalChar(int pos) const
{
    const Slot &slot = FSlots.at(pos);
    return slot.dateSeparator ? FormatSettings.DateSeparator : slot.literal;
}

// For "99/99", restingPlace(2) is 3 and restingPlace(5) is 5, the end.
int TMaskEngine::restingPlace(int pos) const
{
    pos = qBound(0, pos, Length());
    while (pos < Length() && !FSlots.at(pos).editable)
        ++pos;
    return pos;
}

int TMaskEngine::previousEditable(int pos) const
{
    // Searches strictly before pos: for "99/99", previousEditable(3) is 1; -1 when nothing
    // editable lies before.
    for (int i = qMin(pos, Length()) - 1; i >= 0; --i)
        if (FSlots.at(i).editable)
            return i;
    return -1;
}

QString TMaskEngine::blankContent() const
{
    // Literal positions get a space too; their entries are never read.
    return QString(Length(), u' ');
}

void TMaskEngine::blankRange(QString &chars, int from, int to) const
{
    for (int i = from; i < to; ++i)
        if (FSlots.at(i).editable)
            chars[i] = u' ';
}

QString TMaskEngine::MaskedText() const
{
    QString out;
    out.reserve(Length());
    for (int i = 0; i < Length(); ++i) {
        if (FSlots.at(i).editable)
            out += FChars.at(i);
        else if (FKeepLiterals)
            out += literalChar(i);
    }
    return out;
}

QString TMaskEngine::DisplayText() const
{
    QString out;
    out.reserve(Length());
    for (int i = 0; i < Length(); ++i) {
        if (!FSlots.at(i).editable)
            out += literalChar(i);
        else
            out += FChars.at(i) == u' ' ? FBlank : FChars.at(i);
    }
    return out;
}

QString TMaskEngine::EditableText() const
{
    QString out;
    for (int i = 0; i < Length(); ++i)
        if (FSlots.at(i).editable)
            out += FChars.at(i);
    return out;
}

bool TMaskEngine::IsEmpty() const
{
    for (int i = 0; i < Length(); ++i)
        if (FSlots.at(i).editable && FChars.at(i) != u' ')
            return false;
    return true;
}

void TMaskEngine::fitPart(QString &chars, const QList<int> &positions, const QString &part) const
{
    const qsizetype width = positions.size();
    QString fitted;
    // Width 2: "5" becomes " 5" right-aligned or "5 " left-aligned; "123" becomes "23" or "12".
    if (part.size() >= width) {
        fitted = FRightAlign ? part.right(width) : part.left(width);
    } else {
        const QString pad(width - part.size(), u' ');
        fitted = FRightAlign ? pad + part : part + pad;
    }
    for (qsizetype k = 0; k < width; ++k) {
        const QChar c = fitted.at(k);
        chars[positions.at(k)] = c == FBlank ? QChar(u' ') : c;
    }
}

void TMaskEngine::SetText(const QString &text)
{
    QString chars = blankContent();
    const int n = Length();
    if (!FKeepLiterals) {
        // Such a text carries no literals to split at: one part spans every position.
        QList<int> all;
        for (int pos = 0; pos < n; ++pos)
            if (FSlots.at(pos).editable)
                all.append(pos);
        fitPart(chars, all, text);
    } else {
        qsizetype t = 0;
        int pos = 0;
        QList<int> part;
        while (pos < n) {
            if (!FSlots.at(pos).editable) {
                // A literal the text lacks is passed over without consuming text, so "12" still
                // fills the first run of "99/99".
                if (t < text.size() && text.at(t) == literalChar(pos))
                    ++t;
                ++pos;
                continue;
            }
            part.clear();
            while (pos < n && FSlots.at(pos).editable)
                part.append(pos++);
            // The last part takes whatever text is left, separators and all.
            qsizetype end = text.size();
            if (pos < n) {
                // With '/' as the date separator, "1/2/2024" in "99/99/0000" cuts "1" at the first
                // '/', then "2", then "2024" for the last run.
                const qsizetype found = text.indexOf(literalChar(pos), t);
                if (found >= 0)
                    end = found;
            }
            fitPart(chars, part, text.mid(t, end - t));
            t = end;
        }
    }
    FChars = chars;
    // The cursor goes to the first editable position, not to 0, when the mask begins with a
    // literal.
    FAnchor = FCursor = restingPlace(0);
    FSkippedLiteral = -1;
    FEdited = false;
}

void TMaskEngine::Clear()
{
    SetText(QString());
}

void TMaskEngine::SetContent(const QString &content)
{
    // The characters themselves are not checked, only the length.
    if (content.size() != Length())
        return;
    FChars = content;
    FAnchor = FCursor = restingPlace(0);
    FSkippedLiteral = -1;
    FEdited = false;
}

void TMaskEngine::Mirror(const QString &display)
{
    if (display.size() != Length())
        return;
    QString chars = FChars;
    for (int i = 0; i < Length(); ++i)
        if (FSlots.at(i).editable)
            chars[i] = display.at(i) == FBlank ? QChar(u' ') : display.at(i);
    if (chars != FChars) {
        FChars = chars;
        FSkippedLiteral = -1;
    }
}

QString TMaskEngine::LineEditMask() const
{
    if (Length() == 0)
        return QString();
    QString mask;
    for (int i = 0; i < Length(); ++i) {
        if (FSlots.at(i).editable)
            mask += u'0';
        else
            mask += u'\\' + QString(literalChar(i));
    }
    return mask + u';' + FBlank;
}

void TMaskEngine::SetEditableText(const QString &editable)
{
    QString chars = blankContent();
    qsizetype k = 0;
    for (int i = 0; i < Length() && k < editable.size(); ++i)
        if (FSlots.at(i).editable)
            chars[i] = editable.at(k++);
    SetContent(chars);
}

void TMaskEngine::commit(const QString &chars)
{
    // Writing the same character over itself is no change and leaves FEdited alone.
    if (chars != FChars) {
        FChars = chars;
        FEdited = true;
    }
}

bool TMaskEngine::fill(QChar c)
{
    QString chars = FChars;
    int from = FCursor;
    if (HasSelection()) {
        blankRange(chars, SelectionStart(), SelectionEnd());
        from = SelectionStart();
    }
    const int pos = restingPlace(from);
    // A full cursor at the end refuses the digit.
    if (pos >= Length())
        return false;
    chars[pos] = c;
    commit(chars);
    const int next = restingPlace(pos + 1);
    FAnchor = FCursor = next;
    // For "99/99" with the cursor at 1, typing '5' fills 1, jumps to 3 and remembers 2, so a '/'
    // typed next is absorbed instead of jumping again.
    FSkippedLiteral = next > pos + 1 ? pos + 1 : -1;
    return true;
}

bool TMaskEngine::skipPastLiteral(QChar c)
{
    if (!HasSelection() && FSkippedLiteral >= 0 && literalChar(FSkippedLiteral) == c) {
        FSkippedLiteral = -1;
        return true;
    }
    // Otherwise the first matching literal at or after the selection start moves the cursor just
    // past it, content unchanged; no match refuses the character.
    for (int pos = SelectionStart(); pos < Length(); ++pos) {
        if (!FSlots.at(pos).editable && literalChar(pos) == c) {
            FAnchor = FCursor = restingPlace(pos + 1);
            FSkippedLiteral = -1;
            return true;
        }
    }
    return false;
}

bool TMaskEngine::TypeChar(QChar c)
{
    return isDigit(c) ? fill(c) : skipPastLiteral(c);
}

bool TMaskEngine::Paste(const QString &text)
{
    QString clean = text;
    while (clean.endsWith(u'\n') || clean.endsWith(u'\r'))
        clean.chop(1);
    // Applied to a copy, so that a refused character leaves the field untouched.
    TMaskEngine work = *this;
    for (const QChar c : clean) {
        // A blank comes back in when a copied field is pasted: it empties its position.
        const bool accepted = c == FBlank || c == u' ' ? work.fill(u' ') : work.TypeChar(c);
        if (!accepted)
            return false;
    }
    *this = work;
    return true;
}

void TMaskEngine::DeleteSelection()
{
    if (!HasSelection())
        return;
    QString chars = FChars;
    const int start = SelectionStart();
    blankRange(chars, start, SelectionEnd());
    commit(chars);
    FAnchor = FCursor = restingPlace(start);
    FSkippedLiteral = -1;
}

void TMaskEngine::Backspace()
{
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    FSkippedLiteral = -1;
    // Literals are stepped over: in "99/99" with the cursor at 3, position 1 is blanked and the
    // cursor moves there.
    const int pos = previousEditable(FCursor);
    if (pos < 0)
        return;
    QString chars = FChars;
    chars[pos] = u' ';
    commit(chars);
    FAnchor = FCursor = pos;
}

void TMaskEngine::Delete()
{
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    FSkippedLiteral = -1;
    if (FCursor >= Length())
        return;
    QString chars = FChars;
    // The cursor stays put, so repeated Delete blanks the same position.
    chars[FCursor] = u' ';
    commit(chars);
}

QString TMaskEngine::SelectedText() const
{
    // Taken from the display, so unfilled positions show as the blank character and literals are
    // included.
    return DisplayText().mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TMaskEngine::SetSelection(int anchor, int cursor)
{
    anchor = qBound(0, anchor, Length());
    cursor = qBound(0, cursor, Length());
    if (anchor == cursor)
        anchor = cursor = restingPlace(cursor);
    // Any real move forgets the jumped literal, so typing it later searches afresh.
    if (anchor != FAnchor || cursor != FCursor)
        FSkippedLiteral = -1;
    FAnchor = anchor;
    FCursor = cursor;
}

void TMaskEngine::SelectAll()
{
    SetSelection(0, Length());
}

void TMaskEngine::moveTo(int pos, bool extend)
{
    SetSelection(extend ? FAnchor : pos, pos);
}

void TMaskEngine::MoveLeft(bool extend)
{
    if (!extend && HasSelection()) {
        SetCursor(SelectionStart());
        return;
    }
    const int pos = previousEditable(FCursor);
    moveTo(pos < 0 ? FCursor : pos, extend);
}

void TMaskEngine::MoveRight(bool extend)
{
    if (!extend && HasSelection()) {
        SetCursor(SelectionEnd());
        return;
    }
    // In "99/99" from 1 the cursor goes to 3, past the separator; at the end it stays.
    moveTo(FCursor < Length() ? restingPlace(FCursor + 1) : FCursor, extend);
}

void TMaskEngine::MoveHome(bool extend)
{
    moveTo(0, extend);
}

void TMaskEngine::MoveEnd(bool extend)
{
    moveTo(Length(), extend);
}

int TMaskEngine::FirstBlankRequired() const
{
    // Only '0' positions are required; '9' positions may stay blank.
    for (int i = 0; i < Length(); ++i)
        if (FSlots.at(i).required && FChars.at(i) == u' ')
            return i;
    return -1;
}
