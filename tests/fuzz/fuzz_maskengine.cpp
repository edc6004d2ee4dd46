// Any sequence of keys, pastes, selections and program texts on the mask engine. With
// the date field's mask "!99/99/0000;1;_" the field keeps its ten positions with the
// separators in place, the user can put only digits or blanks into a position, the
// cursor stays inside the field, and a refused key or paste changes nothing. Now and
// then the input supplies a mask of its own instead, for which only the shape rules
// (lengths, cursor range, digits from the user) are checked.

#include "FuzzCheck.h"
#include "mask/MaskEngine.h"
#include "runtime/DateUtils.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <iterator>

namespace {

// The checks below treat positions 2 and 5 of this mask as the separators and the other eight as
// places for digits or blanks. Positions 6 to 9 are the year positions that FirstBlankRequired
// reports on.
const QString kDateMask = QStringLiteral("!99/99/0000;1;_");

// What a user can type or paste: digits, the separators of real locales, blanks, the
// blank character, letters, controls and the halves of a surrogate pair.
const char16_t kAlphabet[] = {u'0',  u'1',  u'2',      u'5',      u'9',      u'/',     u'.',
                              u'-',  u' ',  u'_',      u'a',      u'Z',      u'\n',    u'\r',
                              u'\t', u'\0', u'\xd83d', u'\xde00', u'\x0661', u'\xff10'};

// DateSeparator values the field may be drawn with; never a digit, a blank or the blank
// character, which no locale uses and which would make positions ambiguous.
const char16_t kSeparators[] = {u'/', u'.', u'-', u'\u060C', u'\u5e74', u'a'};

QChar charFrom(FuzzedDataProvider &in)
{
    // The range includes one index past the table, 20 for its twenty entries. That index draws an
    // arbitrary code unit from the input, so every value can turn up while the listed ones stay
    // frequent.
    const size_t i = in.ConsumeIntegralInRange<size_t>(0, std::size(kAlphabet));
    return i < std::size(kAlphabet) ? QChar(kAlphabet[i]) : QChar(in.ConsumeIntegral<char16_t>());
}

QString textFrom(FuzzedDataProvider &in, int maxLength)
{
    QString text;
    // With no bytes left the provider returns the low end, 0. The loop also stops when the input
    // runs out, so the text can be shorter than the drawn length.
    const int length = in.ConsumeIntegralInRange(0, maxLength);
    for (int i = 0; i < length && in.remaining_bytes() > 0; ++i)
        text += charFrom(in);
    return text;
}

// Only ASCII digits count; the Arabic-Indic and fullwidth digits in the alphabet are treated like
// any other character.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What the test knows of the engine between two steps.
struct Snapshot
{
    // A snapshot is taken before each step so the step's effect can be compared with it. edited is
    // kept so that userStep can tell when the edited mark was lost.
    QString content;
    int cursor = 0;
    int anchor = 0;
    bool edited = false;

    explicit Snapshot(const TMaskEngine &e)
        : content(e.Content()), cursor(e.Cursor()), anchor(e.Anchor()), edited(e.Edited())
    {
    }
    // Leaves out the edited mark: a refused key or paste only has to keep content, cursor and
    // anchor, and userStep checks the mark separately.
    bool sameAs(const TMaskEngine &e) const
    {
        return content == e.Content() && cursor == e.Cursor() && anchor == e.Anchor();
    }
};

class Checker
{
public:
    Checker(TMaskEngine &engine, bool dateMask) : FEngine(engine), FDateMask(dateMask)
    {
        // The engine's starting text counts as set by the program. It must therefore start
        // unedited, and its odd positions are recorded before any user step.
        programSet();
    }

    // Only fail reads the step list; it prints the list so the input can be replayed.
    void log(const QString &step) { FSteps += step + u'\n'; }

    // Declared noreturn, and the checks rely on that: later lines index positions that only an
    // earlier length check guarantees exist.
    [[noreturn]] void fail(const char *what) const
    {
        fuzzFail(what, QStringLiteral("mask %1\nseparator U+%2\nsteps:\n%3content %4\n"
                                      "cursor %5 anchor %6")
                           .arg(codeUnits(FEngine.EditMask()))
                           .arg(FormatSettings.DateSeparator.unicode(), 4, 16, QChar(u'0'))
                           .arg(FSteps, codeUnits(FEngine.Content()))
                           .arg(FEngine.Cursor())
                           .arg(FEngine.Anchor()));
    }

    // The program's own text may hold anything; remember which positions it filled with
    // something other than a digit or a blank, and count the field unedited.
    void programSet()
    {
        if (FEngine.Edited())
            fail("a text set by the program counts as edited");
        // fill with a size also resizes the list, so FForeign has one entry per position even
        // after a text of another length.
        FForeign.fill(false, FEngine.Content().size());
        for (qsizetype i = 0; i < FEngine.Content().size(); ++i) {
            const QChar c = FEngine.Content().at(i);
            // In the date field the separators are marked here too; checkShape skips positions 2
            // and 5 anyway.
            FForeign[i] = !isDigit(c) && c != u' ';
        }
        checkShape();
    }

    // After a step of the user's: what changed became a digit or a blank, and the field
    // counts as edited once anything changed.
    void userStep(const Snapshot &before)
    {
        const QString &now = FEngine.Content();
        // Checked first, so that indexing before.content with positions of now stays in range.
        if (now.size() != before.content.size())
            fail("the user changed the number of positions");
        for (qsizetype i = 0; i < now.size(); ++i) {
            if (now.at(i) == before.content.at(i))
                continue;
            if (!isDigit(now.at(i)) && now.at(i) != u' ')
                fail("the user put something other than a digit or a blank into a position");
            // A position the user wrote to is held to the digit-or-blank rule from now on, even if
            // the program filled it before.
            FForeign[i] = false;
        }
        if (now != before.content && !FEngine.Edited())
            fail("a change by the user left the field unedited");
        // Once the field is edited, only a program step can reset the mark; programSet then
        // demands it is unset.
        if (before.edited && !FEngine.Edited())
            fail("a step of the user's took the edited mark away");
        checkShape();
    }

    void checkShape() const
    {
        // Length is the number of positions; content and display must both have exactly that many
        // units.
        const int n = FEngine.Length();
        const QString shown = FEngine.DisplayText();
        const QString masked = FEngine.MaskedText();
        const QString editable = FEngine.EditableText();
        if (FEngine.Content().size() != n || shown.size() != n)
            fail("display and content disagree in length");
        if (FEngine.Cursor() < 0 || FEngine.Cursor() > n || FEngine.Anchor() < 0 ||
            FEngine.Anchor() > n)
            fail("cursor or anchor outside the field");
        // With no selection both ends are equal, and mid with a length of 0 gives an empty text,
        // so SelectedText must be empty too.
        if (FEngine.SelectionStart() > FEngine.SelectionEnd() ||
            FEngine.SelectedText() != shown.mid(FEngine.SelectionStart(),
                                                FEngine.SelectionEnd() - FEngine.SelectionStart()))
            fail("the selected text is not the shown text between the selection's ends");
        // An all-blank editable text must be reported empty, and so must an empty one from a mask
        // with no editable places.
        bool empty = true;
        for (const QChar c : editable)
            empty = empty && c == u' ';
        if (FEngine.IsEmpty() != empty)
            fail("IsEmpty disagrees with the editable text");
        for (int i = 0; i < n; ++i) {
            const QChar c = FEngine.Content().at(i);
            // Positions still holding the program's odd characters are exempt. For a mask from the
            // input, only the shape is checked, not the characters.
            if (FForeign.at(i))
                continue;
            if (FDateMask && (i == 2 || i == 5))
                continue;
            if (FDateMask && !isDigit(c) && c != u' ')
                fail("a position holds something other than a digit or a blank");
        }
        if (!FDateMask)
            return;

        // Read from the global setting at check time, so after a separator change (op 11) the
        // engine must show the new separator with no further step.
        const QChar sep = FormatSettings.DateSeparator;
        // Ten positions, eight of them editable once the two separators are left out.
        if (n != 10 || masked.size() != 10 || editable.size() != 8)
            fail("the date field lost its ten positions");
        if (shown.at(2) != sep || shown.at(5) != sep || masked.at(2) != sep || masked.at(5) != sep)
            fail("a separator is not in place");
        QString expectedEditable;
        for (int i = 0; i < 10; ++i) {
            if (i == 2 || i == 5)
                continue;
            const QChar c = FEngine.Content().at(i);
            expectedEditable += c;
            // The masked text shows the content as it is, while the shown text draws a blank as
            // '_'. Example: a day of '1' and a blank shows as "1_".
            if (masked.at(i) != c || shown.at(i) != (c == u' ' ? QChar(u'_') : c))
                fail("shown or masked text does not follow the content");
        }
        if (editable != expectedEditable)
            fail("the editable text does not follow the content");
        if (!FEngine.HasSelection() && (FEngine.Cursor() == 2 || FEngine.Cursor() == 5))
            fail("the cursor rests before a separator");
        // The first blank among the year positions 6 to 9, or -1 when all are filled. For content
        // "12/05/19  " it is 8.
        int firstBlank = -1;
        for (int i = 6; i < 10 && firstBlank < 0; ++i)
            if (FEngine.Content().at(i) == u' ')
                firstBlank = i;
        if (FEngine.FirstBlankRequired() != firstBlank)
            fail("the first blank year position is wrong");
    }

    // True when no position outside the date separators still holds a character the program set
    // that is neither a digit nor a blank. Only then can the field's own text paste back exactly.
    bool onlyDigitsAndBlanks() const
    {
        for (int i = 0; i < FEngine.Length(); ++i)
            if (!(FDateMask && (i == 2 || i == 5)) && FForeign.at(i))
                return false;
        return true;
    }

private:
    // A reference, so the engine must outlive the checker, as it does in LLVMFuzzerTestOneInput.
    TMaskEngine &FEngine;
    bool FDateMask;
    // One flag per position: true where the program put something other than a digit or a blank
    // and no user step has written there since.
    QList<bool> FForeign;
    QString FSteps;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // The separator is global and op 11 changes it, so each input starts again from '/' rather
    // than from whatever the last input left.
    FormatSettings.DateSeparator = u'/';
    // Seven of the eight values pick the date mask. An empty input gives 0, and so a mask made
    // from an empty text.
    const bool dateMask = in.ConsumeIntegralInRange(0, 7) != 0;
    TMaskEngine engine(dateMask ? kDateMask : textFrom(in, 24));
    Checker check(engine, dateMask);

    while (in.remaining_bytes() > 0) {
        const Snapshot before(engine);
        // Values 0 to 12 have their own cases, while 13, 14 and 15 all fall to the default. Values
        // 6 and 7 share the cursor moves, which makes those steps more frequent.
        const int op = in.ConsumeIntegralInRange(0, 15);
        switch (op) {
        case 0: {
            const QChar c = charFrom(in);
            check.log(QStringLiteral("type %1").arg(codeUnits(QString(c))));
            const bool accepted = engine.TypeChar(c);
            if (!accepted && !before.sameAs(engine))
                check.fail("a refused key changed the field");
            if (accepted && isDigit(c) && dateMask) {
                // The digit lands on the first position at or after the selection's start
                // (or the cursor); the rest of the selection is blanked, nothing else moves.
                const int start = qMin(before.anchor, before.cursor);
                const int end = qMax(before.anchor, before.cursor);
                // A selection that starts on a separator puts the digit one position further on.
                // Example: anchor 5 and cursor 8 give start 5 and at 6. Position 6 takes the
                // digit, 7 is blanked, and 8 onward keep their characters.
                const int at = start == 2 || start == 5 ? start + 1 : start;
                for (int i = 0; i < 10; ++i) {
                    if (i == 2 || i == 5)
                        continue;
                    const QChar expected = i == at                 ? c
                                           : i >= start && i < end ? QChar(u' ')
                                                                   : before.content.at(i);
                    if (engine.Content().at(i) != expected)
                        check.fail("a typed digit did not land where the cursor was");
                }
            }
            check.userStep(before);
            break;
        }
        case 1: {
            // Up to 44 units, more than four times the date field, so overlong pastes are common.
            const QString text = textFrom(in, 44);
            check.log(QStringLiteral("paste %1").arg(codeUnits(text)));
            if (!engine.Paste(text) && !before.sameAs(engine))
                check.fail("a refused paste changed the field");
            check.userStep(before);
            break;
        }
        case 2:
            check.log(QStringLiteral("backspace"));
            engine.Backspace();
            check.userStep(before);
            break;
        case 3:
            check.log(QStringLiteral("delete"));
            engine.Delete();
            check.userStep(before);
            break;
        case 4: {
            check.log(QStringLiteral("delete selection"));
            // Taken before the deletion, because the deletion may change the selection.
            const int start = engine.SelectionStart();
            const int end = engine.SelectionEnd();
            engine.DeleteSelection();
            for (int i = 0; i < engine.Length(); ++i) {
                const bool inside = i >= start && i < end;
                const QChar was = before.content.at(i);
                const QChar now = engine.Content().at(i);
                if (!inside && was != now)
                    check.fail("deleting the selection changed a position outside it");
                // Inside the selection a position either stays as it was or becomes a blank.
                if (inside && was != now && now != u' ')
                    check.fail("deleting the selection wrote something");
            }
            check.userStep(before);
            break;
        }
        case 5: {
            // Both ranges go past the ends of the ten-position field, so checkShape sees whether
            // the engine keeps the cursor and anchor inside it.
            const int anchor = in.ConsumeIntegralInRange(-3, 14);
            const int cursor = in.ConsumeIntegralInRange(-3, 14);
            check.log(QStringLiteral("select %1..%2").arg(anchor).arg(cursor));
            engine.SetSelection(anchor, cursor);
            if (engine.Content() != before.content)
                check.fail("selecting changed the content");
            check.userStep(before);
            break;
        }
        case 6:
        case 7: {
            const bool extend = in.ConsumeBool();
            const int move = in.ConsumeIntegralInRange(0, 4);
            check.log(QStringLiteral("move %1%2").arg(move).arg(extend ? " extending" : ""));
            switch (move) {
            case 0:
                engine.MoveLeft(extend);
                break;
            case 1:
                engine.MoveRight(extend);
                break;
            case 2:
                engine.MoveHome(extend);
                break;
            case 3:
                engine.MoveEnd(extend);
                break;
            // Move 4 selects the whole field.
            default:
                engine.SelectAll();
                break;
            }
            if (engine.Content() != before.content)
                check.fail("moving the cursor changed the content");
            check.userStep(before);
            break;
        }
        case 8: {
            const QString text = textFrom(in, 16);
            check.log(QStringLiteral("program text %1").arg(codeUnits(text)));
            // A program text may hold anything; programSet records its odd positions and requires
            // the field to be unedited.
            engine.SetText(text);
            check.programSet();
            break;
        }
        case 9:
            check.log(QStringLiteral("clear"));
            // Clear is a program step too, so it must leave the field unedited.
            engine.Clear();
            if (!engine.IsEmpty())
                check.fail("a cleared field is not empty");
            check.programSet();
            break;
        case 10: {
            // Esc puts back a content kept earlier; one of another length is ignored.
            QString content = in.ConsumeBool() ? before.content : textFrom(in, 12);
            check.log(QStringLiteral("restore %1").arg(codeUnits(content)));
            engine.SetContent(content);
            // A content of the field's length must be taken exactly, and any other length must
            // leave the field as it was. Example: with the date field's ten positions, a
            // twelve-unit text is ignored.
            if (content.size() == engine.Length() ? engine.Content() != content
                                                  : engine.Content() != before.content)
                check.fail("restoring a content did not give it back");
            // Only a content that was actually taken is a program step. An ignored one is checked
            // like a user step, so it must not remove the edited mark.
            if (content.size() == engine.Length())
                check.programSet();
            else
                check.userStep(before);
            break;
        }
        case 11: {
            const size_t i = in.ConsumeIntegralInRange<size_t>(0, std::size(kSeparators) - 1);
            FormatSettings.DateSeparator = QChar(kSeparators[i]);
            check.log(QStringLiteral("separator %1").arg(QChar(kSeparators[i])));
            // Changing the separator is neither a user step nor a program step, so only the shape
            // is checked.
            check.checkShape();
            break;
        }
        case 12: {
            // Copy the whole field and paste it back: a user's round trip through the
            // clipboard gives the same content.
            check.log(QStringLiteral("copy all, paste back"));
            engine.SelectAll();
            const QString copied = engine.SelectedText();
            const bool accepted = engine.Paste(copied);
            // onlyDigitsAndBlanks runs before userStep clears the foreign marks of changed
            // positions, so it judges the field as it was before the paste.
            if (dateMask && check.onlyDigitsAndBlanks() &&
                (!accepted || engine.Content() != before.content))
                check.fail("the field's own text did not paste back as it was");
            check.userStep(before);
            break;
        }
        default: {
            // Typing a digit after selecting everything starts the field over.
            const QChar digit(u'0' + in.ConsumeIntegralInRange(0, 9));
            check.log(QStringLiteral("select all, type %1").arg(digit));
            engine.SelectAll();
            const bool accepted = engine.TypeChar(digit);
            if (dateMask) {
                if (!accepted)
                    check.fail("a digit over the whole selection was refused");
                // Positions 2 and 5 are skipped below, because they hold the current separator,
                // which op 11 may have set to something other than '/'.
                QString expected = QStringLiteral("  /  /    ");
                expected[0] = digit;
                for (int i = 0; i < 10; ++i)
                    if (i != 2 && i != 5 && engine.Content().at(i) != expected.at(i))
                        check.fail("a digit over the whole selection did not start the field over");
                // After the first digit the cursor is at position 1, and the selection is gone.
                if (engine.Cursor() != 1 || engine.HasSelection())
                    check.fail("the cursor is not after the first digit");
            }
            check.userStep(before);
            break;
        }
        }
    }
    return 0;
}
