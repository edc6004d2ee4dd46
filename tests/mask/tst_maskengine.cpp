/*
 * Data-driven Qt tests for TMaskEngine, the model behind a masked edit field. Each test builds an
 * engine from a mask string and loads text with SetText. It may then play a keystroke script
 * through play() or paste text, and it compares the masked, display and editable texts, caret,
 * selection and Edited flag with the expected values in each row. init and cleanup wrap every test
 * in a FormatSettingsGuard with '/' as the date separator. The later tests change FormatSettings
 * themselves to check that the engine reads the separator and the short date order when it formats
 * or reorders.
 */
#include "mask/MaskEngine.h"
#include "runtime/DateUtils.h"
#include "support/FormatSettingsGuard.h"
#include "support/TestMain.h"

#include <QTest>

#include <optional>

namespace {

// The mask most rows use. As the rows below show, a leading '!' right-aligns short parts, ';1'
// keeps the separators in MaskedText, and '_' is the blank DisplayText shows.
const QString DateMask = QStringLiteral("!99/99/0000;1;_");

// Plays a script on the engine: "[x]" is a command, any other character is typed.
//   [L] [R] [H] [E]  Left, Right, Home, End; [<] [>] [h] [e] the same with Shift
//   [A] select all   [B] Backspace   [D] Delete
// Returns how many typed characters the engine refused.
int play(TMaskEngine &engine, const QString &script)
{
    int refused = 0;
    for (qsizetype i = 0; i < script.size(); ++i) {
        // A command is only recognised when a ']' stands two places on; any other '[' is typed as
        // an ordinary character.
        if (script.at(i) == u'[' && i + 2 < script.size() && script.at(i + 2) == u']') {
            switch (script.at(i + 1).unicode()) {
            case u'L':
                engine.MoveLeft(false);
                break;
            case u'R':
                engine.MoveRight(false);
                break;
            case u'H':
                engine.MoveHome(false);
                break;
            case u'E':
                engine.MoveEnd(false);
                break;
            case u'<':
                engine.MoveLeft(true);
                break;
            case u'>':
                engine.MoveRight(true);
                break;
            case u'h':
                engine.MoveHome(true);
                break;
            case u'e':
                engine.MoveEnd(true);
                break;
            case u'A':
                engine.SelectAll();
                break;
            case u'B':
                engine.Backspace();
                break;
            case u'D':
                engine.Delete();
                break;
            default:
                // An unknown command letter aborts the whole run, so a mistyped data row fails
                // loudly instead of testing something else.
                qFatal("unknown script command");
            }
            // This moves onto the closing ']', and the loop's ++i then steps past it.
            i += 2;
        } else if (!engine.TypeChar(script.at(i))) {
            ++refused;
        }
    }
    return refused;
}

} // namespace

// The tests group into mask parsing, program text, user edits, paste, required blanks, separator
// changes and date-order rearrangement.
class tst_MaskEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void parsesMask_data();
    void parsesMask();
    void fitsProgramText_data();
    void fitsProgramText();
    void editsLikeTheUser_data();
    void editsLikeTheUser();
    void pastes_data();
    void pastes();
    void firstBlankRequired_data();
    void firstBlankRequired();
    void separatorIsReadWhenFormatting();
    void programTextClearsEdited();
    void datePictureInTheUsersOrder_data();
    void datePictureInTheUsersOrder();
    void followsANewDateOrder_data();
    void followsANewDateOrder();

private:
    // Held in std::optional so that a fresh guard can be built in init and destroyed in cleanup
    // around each test.
    std::optional<FormatSettingsGuard> FSettings;
};

void tst_MaskEngine::init()
{
    FSettings.emplace();
    // The separator is set after the guard exists, so every test starts from '/', whatever the
    // machine's settings.
    FormatSettings.DateSeparator = u'/';
}

void tst_MaskEngine::cleanup()
{
    FSettings.reset();
}

void tst_MaskEngine::parsesMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<QString>("display");
    // firstBlankRequired is the masked-text position of the first blank in a '0' place; blanks in
    // '9' places don't count, and -1 means no such blank.
    QTest::addColumn<int>("firstBlankRequired");

    // Empty text leaves every place blank: spaces in the masked text, '_' in the display, and the
    // first year place (6) is the first required blank.
    QTest::newRow("date mask, empty") << DateMask << QString() << "  /  /    "
                                      << "__/__/____" << 6;
    // With '!' a short part is padded on the left, so "3" becomes " 3".
    QTest::newRow("date mask, set") << DateMask << "3/5/1990"
                                    << " 3/ 5/1990"
                                    << "_3/_5/1990" << -1;
    // Without '!' a short part is filled from the left, so "3" becomes "3 ".
    QTest::newRow("no alignment: parts fill from the left") << "99/99/0000;1;_"
                                                            << "3/5/1990"
                                                            << "3 /5 /1990"
                                                            << "3_/5_/1990" << -1;
    // Without '!' an over-long part is cut on the right: "123" gives "12" and "19901" gives
    // "1990".
    QTest::newRow("no alignment: long parts cut on the right") << "99/99/0000;1;_"
                                                               << "123/456/19901"
                                                               << "12/45/1990"
                                                               << "12/45/1990" << -1;
    // With ';0' the separators are left out, so the masked text holds only the eight places, "
    // 5121990", while the display still shows them.
    QTest::newRow("literals left out of the masked text") << "!99/99/0000;0;_"
                                                          << "5121990"
                                                          << " 5121990"
                                                          << "_5/12/1990" << -1;
    // The third field sets the blank shown on the display; the masked text still uses spaces.
    QTest::newRow("another blank character") << "!99/99/0000;1;*"
                                             << "1/1/"
                                             << " 1/ 1/    "
                                             << "*1/*1/****" << 6;
    // With no third field the display blank falls back to '_'.
    QTest::newRow("blank field missing") << "!99/99/0000;1" << QString() << "  /  /    "
                                         << "__/__/____" << 6;
    // With no ';' fields, "7-" fills from the left, and place 1 is the first blank '0' place.
    QTest::newRow("picture alone") << "00-00"
                                   << "7-"
                                   << "7 -  "
                                   << "7_-__" << 1;
    // "\\0" in C++ is "\0" in the mask, so the 0 is a literal; only optional '9' places remain,
    // hence -1.
    QTest::newRow("escaped mask character is a literal") << "\\099;1;_"
                                                         << "0"
                                                         << "0  "
                                                         << "0__" << -1;
    // An empty mask produces empty masked and display texts whatever the text.
    QTest::newRow("no mask") << QString() << "25/12/1990"
                             << ""
                             << "" << -1;
}

void tst_MaskEngine::parsesMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    TMaskEngine engine(mask);
    engine.SetText(text);
    QTEST(engine.MaskedText(), "masked");
    QTEST(engine.DisplayText(), "display");
    QTEST(engine.FirstBlankRequired(), "firstBlankRequired");
}

// Each row here uses DateMask. editable is the masked text without its separators.
void tst_MaskEngine::fitsProgramText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<QString>("editable");

    QTest::newRow("full date") << "25/12/1990"
                               << "25/12/1990"
                               << "25121990";
    // One-digit parts are right-aligned under '!': "3/5" gives " 3/ 5".
    QTest::newRow("one-digit day and month right-aligned") << "3/5/1990"
                                                           << " 3/ 5/1990"
                                                           << " 3 51990";
    QTest::newRow("short year right-aligned") << "1/1/90"
                                              << " 1/ 1/  90"
                                              << " 1 1  90";
    // With '!' over-long parts lose their left end: "123" gives "23" and "19901" gives "9901".
    QTest::newRow("over-long parts cut from the left") << "123/456/19901"
                                                       << "23/56/9901"
                                                       << "23569901";
    QTest::newRow("empty") << QString() << "  /  /    "
                           << "        ";
    // Masked text fed back to SetText comes out unchanged.
    QTest::newRow("empty masked text") << "  /  /    "
                                       << "  /  /    "
                                       << "        ";
    // '_' in program text is read as a blank place.
    QTest::newRow("blank characters read as blanks") << "_5/__/19_0"
                                                     << " 5/  /19 0"
                                                     << " 5  19 0";
    QTest::newRow("empty parts") << "//"
                                 << "  /  /    "
                                 << "        ";
    // With no separator, all the text goes to the day part and is cut from the left to its last
    // two characters, "90".
    QTest::newRow("no separator: everything is the first part") << "25121990"
                                                                << "90/  /    "
                                                                << "90      ";
    // '-' is not the current separator, so it is treated as text.
    QTest::newRow("foreign separator is text") << "25-12-1990"
                                               << "90/  /    "
                                               << "90      ";
    // Only the first two separators split; the year part keeps "3/4" as given.
    QTest::newRow("extra separator stays in the last part") << "1/2/3/4"
                                                            << " 1/ 2/ 3/4"
                                                            << " 1 2 3/4";
    // SetText keeps letters, although typing refuses them.
    QTest::newRow("letters kept as given") << "ab/cd/efgh"
                                           << "ab/cd/efgh"
                                           << "abcdefgh";
    // The trailing space counts as a character of the year part: "1990 " is five long and is cut
    // to "990 ".
    QTest::newRow("trailing blank counts in the last part") << "1/2/1990 "
                                                            << " 1/ 2/990 "
                                                            << " 1 2990 ";
}

void tst_MaskEngine::fitsProgramText()
{
    QFETCH(QString, text);
    QFETCH(QString, editable);
    TMaskEngine engine(DateMask);
    engine.SetText(text);
    QTEST(engine.MaskedText(), "masked");
    QCOMPARE(engine.EditableText(), editable);
    // IsEmpty must hold exactly when every editable place is blank.
    QCOMPARE(engine.IsEmpty(), editable.trimmed().isEmpty());
    // Program text never counts as a user edit.
    QCOMPARE(engine.Edited(), false);
}

void tst_MaskEngine::editsLikeTheUser_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("masked");
    // anchor and cursor are positions in the 10-character masked text; they are equal when nothing
    // is selected.
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("refused");
    QTest::addColumn<bool>("edited");

    const QString full = QStringLiteral("25/12/1990");
    const QString empty;

    // typing
    QTest::newRow("digits fill and skip separators") << empty << "25121990"
                                                     << "25/12/1990" << 10 << 10 << 0 << true;
    // The ninth digit finds no place left: it is counted as refused and the caret stays at 10.
    QTest::newRow("ninth digit refused") << empty << "251219901"
                                         << "25/12/1990" << 10 << 10 << 1 << true;
    // Only the '2' is accepted; '-' is refused because it is not the current separator.
    QTest::newRow("letters, blanks and signs refused") << empty << "a 2_-x"
                                                       << "2 /  /    " << 1 << 1 << 5 << true;
    // After a full part the caret has already skipped the separator, so a typed '/' is absorbed,
    // not refused.
    QTest::newRow("separator after a full part is absorbed")
        << empty << "25/12/1990"
        << "25/12/1990" << 10 << 10 << 0 << true;
    // '/' after one digit leaves the rest of the part blank and jumps to the next part, so the
    // parts end up left-filled.
    QTest::newRow("separator after one digit moves on") << empty << "3/5/1990"
                                                        << "3 /5 /1990" << 10 << 10 << 0 << true;
    QTest::newRow("separator on an empty field goes to the month")
        << empty << "/5"
        << "  /5 /    " << 4 << 4 << 0 << true;
    QTest::newRow("two separators go to the year") << empty << "//1990"
                                                   << "  /  /1990" << 10 << 10 << 0 << true;
    // The third '/' is refused because no part follows the year; the caret stays at 7.
    QTest::newRow("separator in the year refused") << empty << "1/2/1/"
                                                   << "1 /2 /1   " << 7 << 7 << 1 << true;
    // The caret jumps to 3 but no place changed, so Edited stays false.
    QTest::newRow("separator alone is no edit") << empty << "/"
                                                << "  /  /    " << 3 << 3 << 0 << false;
    // After "25" the caret is at 3; [L] goes to 1 and [R] back to 3, so the '/' is no longer
    // absorbed and jumps on to the year at 6.
    QTest::newRow("separator absorbed only right after the jump")
        << empty << "25[L][R]/"
        << "25/  /    " << 6 << 6 << 0 << true;
    QTest::newRow("digit overwrites program text") << full << "[H]3"
                                                   << "35/12/1990" << 1 << 1 << 0 << true;
    // Edited stays false when the typed digit equals the one it overwrites.
    QTest::newRow("same digit over itself is no edit") << full << "[H]2"
                                                       << "25/12/1990" << 1 << 1 << 0 << false;

    // selections
    QTest::newRow("all selected: first digit blanks the picture")
        << full << "[A]7"
        << "7 /  /    " << 1 << 1 << 0 << true;
    // [H][R][>][>] selects 1..4, which is "5/1". Its digits are blanked to "2 / 2/1990", the 9
    // lands at 1, and the caret skips the separator to 3.
    QTest::newRow("partial selection blanked, digit lands at its start")
        << full << "[H][R][>][>]9"
        << "29/ 2/1990" << 3 << 3 << 0 << true;
    // [E][<][<] selects 8..10. "90" is blanked and the 0 lands at 8, leaving the caret at 9.
    QTest::newRow("selection made leftwards") << full << "[E][<][<]0"
                                              << "25/12/190 " << 9 << 9 << 0 << true;
    QTest::newRow("refused character keeps selection and content")
        << full << "[A]x" << full << 0 << 10 << 1 << false;
    // '/' with all selected only moves the caret to the month part at 3; nothing is blanked.
    QTest::newRow("separator with everything selected only moves")
        << full << "[A]/" << full << 3 << 3 << 0 << false;
    // From 4 ([H] then [R] three times: 0, 1, 3, 4), Shift+Home keeps the anchor at 4.
    QTest::newRow("shift+home selects back to the start")
        << full << "[H][R][R][R][h]" << full << 4 << 0 << 0 << false;
    QTest::newRow("shift+end selects to the end")
        << full << "[H][R][e]" << full << 1 << 10 << 0 << false;
    QTest::newRow("shift+right over the separator")
        << full << "[H][R][>]" << full << 1 << 3 << 0 << false;
    QTest::newRow("selection shrunk back to nothing rests on a position")
        << full << "[H][R][>][<]" << full << 1 << 1 << 0 << false;

    // deleting
    QTest::newRow("backspace blanks backwards and keeps separators")
        << full << "[E][B][B][B][B][B]"
        << "25/1 /    " << 4 << 4 << 0 << true;
    QTest::newRow("backspace at the start does nothing")
        << full << "[H][B]" << full << 0 << 0 << 0 << false;
    QTest::newRow("delete blanks at the cursor, which stays")
        << full << "[H][R][D]"
        << "2 /12/1990" << 1 << 1 << 0 << true;
    QTest::newRow("delete at the end does nothing")
        << full << "[E][D]" << full << 10 << 10 << 0 << false;
    QTest::newRow("delete with everything selected") << full << "[A][D]"
                                                     << "  /  /    " << 0 << 0 << 0 << true;
    // The selection 0..4 is "25/1"; Backspace blanks its digits, keeps the '/' and puts the caret
    // at its start.
    QTest::newRow("backspace with a selection blanks only it")
        << full << "[H][>][>][>][B]"
        << "  / 2/1990" << 0 << 0 << 0 << true;
    // The text ends as it began, yet Edited is true: the flag records that a change happened, not
    // that the text differs.
    QTest::newRow("digit typed and deleted again counts as an edit")
        << empty << "5[B]"
        << "  /  /    " << 0 << 0 << 0 << true;
    // [E][B][B] moves from 10 to 8 over blank places and changes nothing.
    QTest::newRow("backspace on a blank field is no edit") << empty << "[E][B][B]"
                                                           << "  /  /    " << 8 << 8 << 0 << false;

    // moving
    QTest::newRow("right skips the separator")
        << full << "[H][R][R]" << full << 3 << 3 << 0 << false;
    QTest::newRow("left skips the separator")
        << full << "[H][R][R][L]" << full << 1 << 1 << 0 << false;
    QTest::newRow("left stops at the start") << full << "[H][L]" << full << 0 << 0 << 0 << false;
    QTest::newRow("right stops at the end") << full << "[E][R]" << full << 10 << 10 << 0 << false;
    QTest::newRow("left collapses a selection to its start")
        << full << "[A][L]" << full << 0 << 0 << 0 << false;
    // [H][>][>] selects 0..3, and Right collapses to its end without moving further.
    QTest::newRow("right collapses a selection to its end")
        << full << "[H][>][>][R]" << full << 3 << 3 << 0 << false;
}

void tst_MaskEngine::editsLikeTheUser()
{
    QFETCH(QString, initial);
    QFETCH(QString, script);
    TMaskEngine engine(DateMask);
    // SetText runs before the script, so editing starts from program text with the caret at 0.
    engine.SetText(initial);
    QTEST(play(engine, script), "refused");
    QTEST(engine.MaskedText(), "masked");
    QTEST(engine.Anchor(), "anchor");
    QTEST(engine.Cursor(), "cursor");
    QTEST(engine.Edited(), "edited");
}

void tst_MaskEngine::pastes_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("edited");

    const QString full = QStringLiteral("25/12/1990");
    const QString empty;

    // Separators in pasted text act like typed ones, so parts are left-filled ("3 /5 ") rather
    // than right-aligned as SetText does them.
    QTest::newRow("date over everything selected")
        << full << "[A]"
        << "3/5/1991" << true << "3 /5 /1991" << 10 << true;
    QTest::newRow("digits only") << empty << ""
                                 << "25121990" << true << full << 10 << true;
    // Pasted '_' is read as a blank, so copied display text comes back as the same date.
    QTest::newRow("copied display text comes back")
        << empty << ""
        << "25/__/1990" << true << "25/  /1990" << 10 << true;
    QTest::newRow("masked text comes back") << empty << ""
                                            << " 3/ 5/1990" << true << " 3/ 5/1990" << 10 << true;
    // The paste overwrites from the caret at 4; the caret ends past the separator at 6.
    QTest::newRow("at the cursor, overwriting from there")
        << full << "[H][R][R][R]"
        << "7" << true << "25/17/1990" << 6 << true;
    QTest::newRow("separator completes what was typed") << empty << "25"
                                                        << "/12/1990" << true << full << 10 << true;
    // A trailing CR LF is dropped before the paste is checked.
    QTest::newRow("line break at the end ignored") << empty << ""
                                                   << "25121990\r\n"
                                                   << true << full << 10 << true;
    // A single bad character refuses the whole paste, and the content, selection end and Edited
    // flag stay as they were.
    QTest::newRow("letter refuses the whole paste") << full << "[A]"
                                                    << "12a" << false << full << 10 << false;
    QTest::newRow("more than the positions refuses the whole paste")
        << full << "[A]"
        << "251219901" << false << full << 10 << false;
    QTest::newRow("separator of another locale refused")
        << empty << ""
        << "25.12.1990" << false << "  /  /    " << 0 << false;
    // An empty paste is accepted but changes nothing, so Edited stays false.
    QTest::newRow("nothing to paste") << full << "[H]"
                                      << "" << true << full << 0 << false;
}

void tst_MaskEngine::pastes()
{
    QFETCH(QString, initial);
    QFETCH(QString, script);
    QFETCH(QString, clipboard);
    TMaskEngine engine(DateMask);
    engine.SetText(initial);
    // The setup script must not refuse anything, so the paste is the only thing under test.
    QCOMPARE(play(engine, script), 0);
    QTEST(engine.Paste(clipboard), "accepted");
    QTEST(engine.MaskedText(), "masked");
    QTEST(engine.Cursor(), "cursor");
    QTEST(engine.Edited(), "edited");
}

// Day and month are '9' places, so only blank year places count; in "25/12/____" the first is 6.
void tst_MaskEngine::firstBlankRequired_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("position");

    QTest::newRow("nothing typed") << "" << 6;
    QTest::newRow("day and month only") << "2512" << 6;
    QTest::newRow("three year digits") << "2512199" << 9;
    // The caret goes from 10 to 8 and Backspace blanks place 7, the first blank of the year.
    QTest::newRow("gap inside the year") << "25121990[L][L][B]" << 7;
    QTest::newRow("complete date") << "25121990" << -1;
    QTest::newRow("year alone is enough") << "//1990" << -1;
}

void tst_MaskEngine::firstBlankRequired()
{
    QFETCH(QString, script);
    TMaskEngine engine(DateMask);
    QCOMPARE(play(engine, script), 0);
    QTEST(engine.FirstBlankRequired(), "position");
}

// The separator is read when the text is formatted, not stored at SetText, so changing it
// afterwards changes both outputs.
void tst_MaskEngine::separatorIsReadWhenFormatting()
{
    TMaskEngine engine(DateMask);
    engine.SetText(QStringLiteral("25/12/1990"));
    FormatSettings.DateSeparator = u'.';
    QCOMPARE(engine.MaskedText(), QStringLiteral("25.12.1990"));
    QCOMPARE(engine.DisplayText(), QStringLiteral("25.12.1990"));

    engine.Clear();
    // Under '.', the '/' is refused (the one refused character) and '.' acts as the separator.
    QCOMPARE(play(engine, QStringLiteral("3/.5.")), 1);
    QCOMPARE(engine.MaskedText(), QStringLiteral("3 .5 .    "));
    // SetText now splits at '.' and right-aligns as before.
    engine.SetText(QStringLiteral("1.2.2000"));
    QCOMPARE(engine.MaskedText(), QStringLiteral(" 1. 2.2000"));
}

// Both SetText and Clear reset Edited; SetText also puts the caret back at 0.
void tst_MaskEngine::programTextClearsEdited()
{
    TMaskEngine engine(DateMask);
    QCOMPARE(play(engine, QStringLiteral("25")), 0);
    QVERIFY(engine.Edited());
    engine.SetText(QStringLiteral("1/1/"));
    QVERIFY(!engine.Edited());
    QCOMPARE(engine.Cursor(), 0);

    QCOMPARE(play(engine, QStringLiteral("[H][R][D]")), 0);
    QVERIFY(engine.Edited());
    engine.Clear();
    QVERIFY(!engine.Edited());
    QVERIFY(engine.IsEmpty());
}

namespace {

// Short date formats assigned to FormatSettings.ShortDateFormat; only where the year stands in
// them changes how masks are rearranged.
const QString DayFirst = QStringLiteral("dd/mm/yyyy");
const QString MonthFirst = QStringLiteral("mm/dd/yyyy");
const QString YearFirst = QStringLiteral("yyyy/mm/dd");

} // namespace

// InDateOrder moves the four-'0' year part to the front for year-first formats and to the end
// otherwise, keeping the order of the other two parts and any fields after the picture. Masks the
// rows reject come back unchanged.
void tst_MaskEngine::datePictureInTheUsersOrder_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("arranged");
    QTest::addColumn<bool>("picture");

    QTest::newRow("day first: as it stands") << DateMask << DayFirst << DateMask << true;
    QTest::newRow("month first: as it stands") << DateMask << MonthFirst << DateMask << true;
    QTest::newRow("year first: the year to the front")
        << DateMask << YearFirst << "!0000/99/99;1;_" << true;
    QTest::newRow("year first already")
        << "!0000/99/99;1;_" << YearFirst << "!0000/99/99;1;_" << true;
    QTest::newRow("year-first picture, day first: the year to the end")
        << "!0000/99/99;1;_" << DayFirst << DateMask << true;
    // The two non-year parts keep their relative order: "99" then "09".
    QTest::newRow("the other two keep their order")
        << "!99/0000/09;1;_" << YearFirst << "!0000/99/09;1;_" << true;
    QTest::newRow("no alignment, no fields after the picture")
        << "99/99/0000" << YearFirst << "0000/99/99" << true;
    // A '/' used as the blank character in the fields is not taken for a part separator.
    QTest::newRow("the fields after the picture stay, a '/' blank too")
        << "!99/99/0000;0;/" << YearFirst << "!0000/99/99;0;/" << true;

    // No date picture: left as it is, whatever the order.
    QTest::newRow("empty") << QString() << YearFirst << QString() << false;
    QTest::newRow("two parts") << "99/0000" << YearFirst << "99/0000" << false;
    QTest::newRow("four parts") << "99/99/99/0000" << YearFirst << "99/99/99/0000" << false;
    QTest::newRow("no year") << "99/99/99" << YearFirst << "99/99/99" << false;
    QTest::newRow("a year of five") << "99/99/00000" << YearFirst << "99/99/00000" << false;
    QTest::newRow("two years") << "0000/99/0000" << YearFirst << "0000/99/0000" << false;
    QTest::newRow("an empty part") << "99//0000" << YearFirst << "99//0000" << false;
    QTest::newRow("a literal in a part") << "99/9a/0000" << YearFirst << "99/9a/0000" << false;
    QTest::newRow("a separator taken literally")
        << "99\\/99/0000" << YearFirst << "99\\/99/0000" << false;
    QTest::newRow("another separator") << "99-99-0000" << YearFirst << "99-99-0000" << false;
}

void tst_MaskEngine::datePictureInTheUsersOrder()
{
    QFETCH(QString, mask);
    QFETCH(QString, format);
    QFETCH(QString, arranged);
    QFETCH(bool, picture);
    FormatSettings.ShortDateFormat = format;
    QCOMPARE(TMaskEngine::InDateOrder(mask), arranged);
    // Both the original mask and its rearrangement must agree on whether they are a date picture.
    QCOMPARE(TMaskEngine(mask).IsDatePicture(), picture);
    QCOMPARE(TMaskEngine(arranged).IsDatePicture(), picture);
}

void tst_MaskEngine::followsANewDateOrder_data()
{
    // The engine is set up under "before": a program text, then the user's script; the
    // settings then change to "after".
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("editMask");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("cursor");

    // The digits move with their parts: "25121990", typed day first, shows as "1990/25/12" when
    // the year goes first.
    QTest::newRow("typed, to year first: the digits go with their parts")
        << DateMask << DayFirst << QString() << "25121990" << YearFirst << true << "!0000/99/99;1;_"
        << "1990/25/12" << true << 0;
    QTest::newRow("half typed: the blanks move too")
        << DateMask << DayFirst << QString() << "2512" << YearFirst << true << "!0000/99/99;1;_"
        << "____/25/12" << true << 0;
    // Moving the parts leaves an unedited engine unedited.
    QTest::newRow("the program's text stays unedited")
        << DateMask << MonthFirst << "12/25/1990" << QString() << YearFirst << true
        << "!0000/99/99;1;_"
        << "1990/12/25" << false << 0;
    // Going back only moves the year to the end; "12" and "25" keep their order and are not read
    // again as day and month.
    QTest::newRow("back from year first: the digits are not read again")
        << "!0000/99/99;1;_" << YearFirst << "1990/12/25" << QString() << DayFirst << true
        << DateMask << "12/25/1990" << false << 0;
    QTest::newRow("empty") << DateMask << DayFirst << QString() << QString() << YearFirst << true
                           << "!0000/99/99;1;_"
                           << "____/__/__" << false << 0;
    // Nothing changes, the caret included.
    QTest::newRow("day first to month first")
        << DateMask << DayFirst << QString() << "25" << MonthFirst << false << DateMask
        << "25/__/____" << true << 3;
    QTest::newRow("no date picture")
        << "99:99;1;_" << DayFirst << QString() << "12" << YearFirst << false << "99:99;1;_"
        << "12:__" << true << 3;
}

void tst_MaskEngine::followsANewDateOrder()
{
    QFETCH(QString, mask);
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QString, script);
    QFETCH(QString, after);
    // The "before" order is set before the engine is built, so the mask is laid out under it.
    FormatSettings.ShortDateFormat = before;
    TMaskEngine engine(mask);
    if (!text.isNull())
        engine.SetText(text);
    QCOMPARE(play(engine, script), 0);

    FormatSettings.ShortDateFormat = after;
    // FollowDateOrder reports whether the parts moved; the rows show the caret at 0 after a move.
    QTEST(engine.FollowDateOrder(), "moved");
    QTEST(engine.EditMask(), "editMask");
    QTEST(engine.DisplayText(), "display");
    QTEST(engine.Edited(), "edited");
    QTEST(engine.Cursor(), "cursor");
    QVERIFY(!engine.HasSelection());
    // Laid out once, the picture stays so.
    QVERIFY(!engine.FollowDateOrder());
}

TARVI_TEST_MAIN(tst_MaskEngine)

#include "tst_maskengine.moc"
