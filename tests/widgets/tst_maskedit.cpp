/*
 * Tests a date field set in a small window between a plain line edit and a button, covering how
 * typed, pasted, dropped, input-method and assistive-tool input fills its ten-place picture, where
 * the cursor lands, and what happens when the user leaves it. Each test row gets a fresh window
 * from init(), which also sets the date separator and clears the clipboard, and cleanup() deletes
 * that window. Key events go through press() to whatever widget has the focus, so a row's keys
 * follow the focus as Tab and Backtab move it. Results are read as Text() (blanks as spaces),
 * displayText() (blanks as '_'), cursor, selection, Modified() and the error boxes seen by a
 * BoxWatcher.
 */
#include "application/Application.h"
#include "desktop/Form.h"
#include "runtime/DateUtils.h"
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormatSettingsGuard.h"
#include "support/Keys.h"
#include "support/TestMain.h"
#include "support/TextInput.h"
#include "widgets/MaskEdit.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

namespace {

using TextInput::Way;

// A ten-place picture: digits at places 0, 1, 3, 4 and 6 to 9, with the separator at 2 and 5 drawn
// as FormatSettings.DateSeparator. The rows below show blank places as spaces in Text() and as '_'
// in displayText().
const QString DateMask = QStringLiteral("!99/99/0000;1;_");

// Prebuilt one-key lists, so that rows can join them with typed keys, as in typed("2512") + Tab.
const QTestEventList Tab = key(Qt::Key_Tab);
// Qt delivers Shift+Tab as Key_Backtab with Shift held, so both are given here for the focus chain
// to treat it as moving back.
const QTestEventList Backtab = key(Qt::Key_Backtab, Qt::ShiftModifier);
const QTestEventList Enter = key(Qt::Key_Return);

// Keys go where the user's keys go: to the focus widget of the active window.
void press(QTestEventList events)
{
    // With a null widget each event in the list finds its target when it is sent, so a list that
    // tabs out and back in types into whichever widget holds the focus at that moment. The list is
    // taken by value, so joined temporaries can be passed in directly.
    events.simulate(nullptr);
}

QString focusName()
{
    // Gives an empty name when nothing has the focus, so a QTRY_COMPARE against a row's expected
    // name keeps waiting or fails with a readable value instead of dereferencing null.
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

} // namespace

// Most slots come in pairs: the _data slot builds named rows, and its partner reads them through
// QFETCH or compares against them directly with QTEST.
class tst_MaskEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around every row of every slot, so no row sees the widgets,
    // focus or clipboard of an earlier one.
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void keyboardEntrySelectsAll_data();
    void keyboardEntrySelectsAll();
    void clickPlacesCursor_data();
    void clickPlacesCursor();
    void leavingWithTheKeyboard_data();
    void leavingWithTheKeyboard();
    void leavingWithAClick_data();
    void leavingWithAClick();
    void escapeRestoresEntryContent_data();
    void escapeRestoresEntryContent();
    void programText_data();
    void programText();
    void cutAndCopy();
    void inputMethodCommitIsTyped();
    void everyWayInObeysThePicture_data();
    void everyWayInObeysThePicture();
    void accessibleCursorAndSelection();
    void localeChangeRedrawsSeparator();
    void refusedInputIsRejected_data();
    void refusedInputIsRejected();
    void escapeAfterAnUndo();
    void programHidingTheFieldShowsNoBox_data();
    void programHidingTheFieldShowsNoBox();
    void focusTakenTwiceBeforeTheRefusalShowsOneBox();

private:
    // Both helpers expect the window built by init to be active.
    void enterWithTab();
    void tabOut(bool refused);

    // Held in an optional so the guard is created in init before any setting is written and
    // dropped in cleanup after the window is gone, once per row rather than for the life of the
    // test object.
    std::optional<FormatSettingsGuard> FSettings;
    // A window of the program: its stock fields have the program's interface too.
    TForm *FForm = nullptr;
    // The three fields are children of FForm and are deleted with it. Created in this order, they
    // make the Tab chain run before → field → after.
    QLineEdit *FBefore = nullptr;
    TMaskEdit *FEdit = nullptr;
    QPushButton *FAfter = nullptr;
};

// Tab out of the field: either the leave check keeps the focus and shows its box, or
// the focus moves on and no box appears.
void tst_MaskEdit::tabOut(bool refused)
{
    // Made before the Tab so a box raised while the field is being left is recorded.
    BoxWatcher watcher;
    press(Tab);
    if (refused) {
        // QTRY because the refusal shows up only once the event loop has run after the Tab, and
        // the focus comes back to the field only after that.
        QTRY_COMPARE(watcher.texts(), QStringList{kInvalidInput});
        QTRY_COMPARE(QApplication::focusWidget(), FEdit);
    } else {
        QTRY_COMPARE(QApplication::focusWidget(), FAfter);
        // Checked only after the focus has arrived, because by then any refusal would already have
        // shown its box.
        QVERIFY(watcher.boxes().isEmpty());
    }
}

void tst_MaskEdit::init()
{
    // Created before the separator is set, so the guard exists before that setting changes.
    FSettings.emplace();
    // Every row starts with '/'; typing and programText set their own separator afterwards.
    FormatSettings.DateSeparator = u'/';
    // Cleared because typing() pastes only when its row gives a clipboard text, and a paste row
    // must not see text copied by an earlier row.
    QGuiApplication::clipboard()->clear();

    FForm = new TForm;
    auto *layout = new QVBoxLayout(FForm);
    FBefore = new QLineEdit(FForm);
    FBefore->setObjectName(QStringLiteral("before"));
    FEdit = new TMaskEdit(FForm);
    FEdit->setObjectName(QStringLiteral("meDtNasc"));
    // Set before the window is shown so the field is first drawn with its picture.
    FEdit->setEditMask(DateMask);
    FAfter = new QPushButton(QStringLiteral("after"), FForm);
    FAfter->setObjectName(QStringLiteral("after"));
    layout->addWidget(FBefore);
    layout->addWidget(FEdit);
    layout->addWidget(FAfter);
    TApplication::Instance()->RegisterForm(FForm);
    FForm->show();
    // Waiting for activation matters because press() sends keys to the focus widget of the active
    // window. Without it, keys could go nowhere.
    FForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FForm));
    // The focus starts before the field, so the first Tab is a keyboard entry into it.
    FBefore->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), FBefore);
}

void tst_MaskEdit::cleanup()
{
    // Deleting the form deletes the three fields; the pointers are left dangling until init sets
    // them again.
    delete FForm;
    FForm = nullptr;
    // Reset only after the form is gone, so no widget is still drawn with the test's settings once
    // the guard is dropped.
    FSettings.reset();
}

void tst_MaskEdit::enterWithTab()
{
    // Put back on FBefore first, because a row may have moved the focus, and the entry must come
    // by Tab for the field to select all its text.
    FBefore->setFocus();
    press(Tab);
    QTRY_COMPARE(QApplication::focusWidget(), FEdit);
}

// Each row states the separator, clipboard text and program text before entry, the keys typed
// after Tab, and the expected Text(), displayText(), cursor and selection.
void tst_MaskEdit::typing_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("selected");

    const QChar slash = u'/';
    const QString none;
    const QString full = QStringLiteral("25/12/1990");

    QTest::newRow("digits fill, cursor skips separators")
        << slash << none << none << typed("25121990") << full << full << 10 << none;
    // Traced: '3' fills place 0; '/' closes the day and leaves place 1 blank, with the cursor
    // after the separator at 3; '5' then '/' do the same to the month, and 1990 fills 6 to 9,
    // ending at 10.
    QTest::newRow("one-digit parts closed by the separator")
        << slash << none << none << typed("3/5/1990") << "3 /5 /1990"
        << "3_/5_/1990" << 10 << none;
    QTest::newRow("other characters dropped")
        << slash << none << none << typed("2a 5-x") << "25/  /    "
        << "25/__/____" << 3 << none;
    QTest::newRow("no more than the positions")
        << slash << none << none << typed("251219901") << full << full << 10 << none;
    // Traced: after "251" the cursor is at 4. The first backspace blanks place 3 ('1') and leaves
    // the cursor at 3; the second skips the separator at 2 and blanks place 1 ('5'), ending at
    // cursor 1.
    QTest::newRow("backspace keeps separators")
        << slash << none << none << typed("251") + key(Qt::Key_Backspace, {}, 2) << "2 /  /    "
        << "2_/__/____" << 1 << none;
    QTest::newRow("delete after home")
        << slash << none << none << typed("2512") + key(Qt::Key_Home) + key(Qt::Key_Delete)
        << " 5/12/    "
        << "_5/12/____" << 0 << none;
    QTest::newRow("left skips separators, digit overwrites")
        << slash << none << none << typed("2512") + key(Qt::Key_Left, {}, 3) + typed("9")
        << "29/12/    "
        << "29/12/____" << 3 << none;
    QTest::newRow("up and down do nothing")
        << slash << none << none << typed("25") + key(Qt::Key_Up) + key(Qt::Key_Down) + typed("1")
        << "25/1 /    "
        << "25/1_/____" << 4 << none;
    // All eight digits leave the cursor at 10. Two Shift+Left presses select places 8 and 9
    // ("90"); the '0' fills place 8, place 9 goes blank, and the cursor stops at 9.
    QTest::newRow("shift+left selection replaced by a digit")
        << slash << none << none
        << typed("25121990") + key(Qt::Key_Left, Qt::ShiftModifier, 2) + typed("0") << "25/12/190 "
        << "25/12/190_" << 9 << none;
    QTest::newRow("shift+home selects back to the start")
        << slash << none << none << typed("2512") + key(Qt::Key_Home, Qt::ShiftModifier)
        << "25/12/    "
        << "25/12/____" << 0 << "25/12/";
    QTest::newRow("ctrl+a then a digit")
        << slash << none << none << typed("2512") + key(Qt::Key_A, Qt::ControlModifier) + typed("7")
        << "7 /  /    "
        << "7_/__/____" << 1 << none;
    QTest::newRow("keypad digits")
        << slash << none << none
        << key(Qt::Key_1, Qt::KeypadModifier) + key(Qt::Key_2, Qt::KeypadModifier) << "12/  /    "
        << "12/__/____" << 3 << none;
    // The Tab entry selects all of the program's text, so the first digit replaces the whole of it
    // instead of one place.
    QTest::newRow("first digit after tab blanks program text")
        << slash << none << full << typed("3") << "3 /  /    "
        << "3_/__/____" << 1 << none;
    QTest::newRow("right after tab keeps program text")
        << slash << none << full << key(Qt::Key_Right) << full << full << 10 << none;
    QTest::newRow("home then digit overwrites program text")
        << slash << none << full << key(Qt::Key_Home) + typed("0") << "05/12/1990"
        << "05/12/1990" << 1 << none;
    // End puts the cursor at 10, past the last place, so the digit has nowhere to go.
    QTest::newRow("end then digit refused")
        << slash << none << full << key(Qt::Key_End) + typed("7") << full << full << 10 << none;
    QTest::newRow("dot separator typed")
        << QChar(u'.') << none << none << typed("3.5.1990") << "3 .5 .1990"
        << "3_.5_.1990" << 10 << none;
    QTest::newRow("slash refused under dot separator")
        << QChar(u'.') << none << none << typed("25/1") << "25.1 .    "
        << "25.1_.____" << 4 << none;
    QTest::newRow("ctrl+v pastes by the typing rules")
        << slash << "3/5/1990" << none << key(Qt::Key_V, Qt::ControlModifier) << "3 /5 /1990"
        << "3_/5_/1990" << 10 << none;
    QTest::newRow("shift+insert pastes")
        << slash << "25121990" << none << key(Qt::Key_Insert, Qt::ShiftModifier) << full << full
        << 10 << none;
    // The Tab entry selects the whole date. The refused paste leaves both the text and that
    // selection as they were, which is why the selected column holds the full date.
    QTest::newRow("paste with a letter refused whole")
        << slash << "1a" << full << key(Qt::Key_V, Qt::ControlModifier) << full << full << 10
        << full;
}

void tst_MaskEdit::typing()
{
    QFETCH(QChar, separator);
    QFETCH(QString, clipboard);
    QFETCH(QString, initial);
    QFETCH(QTestEventList, keys);
    // Set before SetText so the program text and the picture are drawn with the row's separator.
    FormatSettings.DateSeparator = separator;
    FEdit->SetText(initial);
    // init cleared the clipboard, so rows without one have nothing to paste.
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);

    enterWithTab();
    press(keys);
    // QTEST compares against the current row's column by name, so these four expectations need no
    // QFETCH.
    QTEST(FEdit->Text(), "masked");
    QTEST(FEdit->displayText(), "display");
    QTEST(FEdit->cursorPosition(), "cursor");
    QTEST(FEdit->selectedText(), "selected");
}

// A program's setFocus counts as a keyboard entry here and selects all. A mouse click does not
// (see clickPlacesCursor).
void tst_MaskEdit::keyboardEntrySelectsAll_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tab") << "tab";
    QTest::newRow("shift+tab") << "shift+tab";
    QTest::newRow("program's setFocus") << "program";
}

void tst_MaskEdit::keyboardEntrySelectsAll()
{
    QFETCH(QString, how);
    FEdit->SetText(QStringLiteral("25/12/1990"));
    if (how == u"tab") {
        FBefore->setFocus();
        press(Tab);
    } else if (how == u"shift+tab") {
        FAfter->setFocus();
        press(Backtab);
    } else if (how == u"program") {
        FEdit->setFocus();
    } else {
        // Catches a row whose name this chain does not know, instead of letting it pass untested.
        QFAIL(qPrintable(QStringLiteral("the way \"%1\" names nothing").arg(how)));
    }
    QTRY_COMPARE(QApplication::focusWidget(), FEdit);
    QCOMPARE(FEdit->selectedText(), QStringLiteral("25/12/1990"));

    // The typed digit replaces the selected text, proving the selection is real and not only
    // reported.
    press(typed("1"));
    QCOMPARE(FEdit->Text(), QStringLiteral("1 /  /    "));
}

// boundary is a text position between characters, turned into a point by TextInput::pointAt. The
// cursor column is where the click must leave it; a click just before a separator lands past it,
// at 3.
void tst_MaskEdit::clickPlacesCursor_data()
{
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("cursor");
    QTest::newRow("before the first digit") << 0 << 0;
    QTest::newRow("between the day digits") << 1 << 1;
    QTest::newRow("just before a separator moves past it") << 2 << 3;
    QTest::newRow("just after a separator") << 3 << 3;
    QTest::newRow("inside the year") << 8 << 8;
    QTest::newRow("after the last digit") << 10 << 10;
}

void tst_MaskEdit::clickPlacesCursor()
{
    QFETCH(int, boundary);
    QFETCH(int, cursor);
    FEdit->SetText(QStringLiteral("25/12/1990"));

    const QPoint at = TextInput::pointAt(FEdit, boundary);
    // pointAt reports a negative x when no point maps to the boundary; clicking there would test
    // the wrong place.
    QVERIFY2(at.x() >= 0, "no x maps to that boundary");
    QTest::mouseClick(FEdit, Qt::LeftButton, {}, at);

    QTRY_COMPARE(QApplication::focusWidget(), FEdit);
    // A click entry leaves nothing selected, unlike Tab or setFocus, so the typed '0' below fills
    // one place instead of replacing the date.
    QVERIFY(!FEdit->hasSelectedText());
    QCOMPARE(FEdit->cursorPosition(), cursor);
    press(typed("0"));
    // At cursor 10 no place is left, so the '0' is refused and the date must stay whole.
    if (cursor < 10)
        QCOMPARE(FEdit->Text().at(cursor), u'0');
    else
        QCOMPARE(FEdit->Text(), QStringLiteral("25/12/1990"));
}

// In these rows a leave is refused when the visit changed the field, even back to blank or by an
// undo, and the year is not whole; the cursor then goes to the year's first blank place, for
// example 9 for "25/12/199 ". Enter never moves the focus, so its rows end in the field with or
// without a box.
void tst_MaskEdit::leavingWithTheKeyboard_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QTestEventList>("leave");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("focus");

    const QString none;
    const QString me = QStringLiteral("meDtNasc");

    QTest::newRow("tab, day and month only") << none << typed("2512") << Tab << true << 6 << me;
    QTest::newRow("shift+tab, day and month only")
        << none << typed("2512") << Backtab << true << 6 << me;
    QTest::newRow("enter, day and month only") << none << typed("2512") << Enter << true << 6 << me;
    QTest::newRow("tab, three year digits") << none << typed("2512199") << Tab << true << 9 << me;
    // Traced: eight digits leave the cursor at 10, two Lefts bring it to 8, and Backspace blanks
    // place 7, giving "25/12/1 90" with the refusal's cursor at 7.
    QTest::newRow("tab, gap inside the year")
        << none << typed("25121990") + key(Qt::Key_Left, {}, 2) + key(Qt::Key_Backspace) << Tab
        << true << 7 << me;
    QTest::newRow("tab, digit typed and deleted")
        << none << typed("5") + key(Qt::Key_Backspace) << Tab << true << 6 << me;
    const QKeyCombination undo = QKeySequence(QKeySequence::Undo)[0];
    QTest::newRow("tab, digit typed and undone")
        << none << typed("5") + key(undo.key(), undo.keyboardModifiers()) << Tab << true << 6 << me;
    // The undo brings the program's full date back, so leaving is allowed even though a key was
    // typed.
    QTest::newRow("tab, program date with a digit typed and undone")
        << "25/12/1990"
        << key(Qt::Key_Home) + typed("3") + key(undo.key(), undo.keyboardModifiers()) << Tab
        << false << -1 << "after";
    QTest::newRow("tab, program date with its year deleted")
        << "25/12/1990" << key(Qt::Key_End) + key(Qt::Key_Backspace) << Tab << true << 9 << me;
    QTest::newRow("tab, complete date")
        << none << typed("25121990") << Tab << false << -1 << "after";
    QTest::newRow("shift+tab, complete date")
        << none << typed("25121990") << Backtab << false << -1 << "before";
    QTest::newRow("enter, complete date")
        << none << typed("25121990") << Enter << false << -1 << me;
    QTest::newRow("tab, year only") << none << typed("//1990") << Tab << false << -1 << "after";
    QTest::newRow("tab, nothing done") << none << QTestEventList() << Tab << false << -1 << "after";
    QTest::newRow("enter, nothing done") << none << QTestEventList() << Enter << false << -1 << me;
    QTest::newRow("tab, program text without year, cursor moved only")
        << "25/12/" << key(Qt::Key_Home) + key(Qt::Key_Right) << Tab << false << -1 << "after";
    QTest::newRow("tab, refused characters only")
        << none << typed("ab") << Tab << false << -1 << "after";
}

void tst_MaskEdit::leavingWithTheKeyboard()
{
    QFETCH(QString, initial);
    QFETCH(QTestEventList, keys);
    QFETCH(QTestEventList, leave);
    QFETCH(bool, refused);
    QFETCH(QString, focus);
    FEdit->SetText(initial);
    enterWithTab();
    press(keys);

    BoxWatcher watcher;
    press(leave);
    // QTRY because the focus, and any refusal, settle only after the event loop runs.
    QTRY_COMPARE(focusName(), focus);
    if (!refused) {
        QVERIFY(watcher.boxes().isEmpty());
        return;
    }
    QCOMPARE(watcher.texts(), QStringList{kInvalidInput});
    // texts() held exactly one entry just above, so constFirst() has a box to read.
    const SeenBox &box = watcher.boxes().constFirst();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, TApplication::Instance()->Title());
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(!FEdit->hasSelectedText());
    QTEST(FEdit->cursorPosition(), "cursor");
    // The cursor really is there for the next key.
    press(typed("7"));
    // None of the refused rows' texts holds a '7' before this key, so indexOf finds the one just
    // typed and shows where the cursor was.
    QTEST(int(FEdit->Text().indexOf(u'7')), "cursor");
}

void tst_MaskEdit::leavingWithAClick_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("refused");

    // Only the refused row types day and month alone, so its cursor lands on the year's first
    // place, 6.
    QTest::newRow("day and month only") << QString() << "2512" << true;
    QTest::newRow("complete date") << QString() << "25121990" << false;
    QTest::newRow("program text without year") << "1/1/" << QString() << false;
}

void tst_MaskEdit::leavingWithAClick()
{
    QFETCH(QString, initial);
    QFETCH(QString, keys);
    QFETCH(bool, refused);
    FEdit->SetText(initial);
    enterWithTab();
    press(typed(keys));

    BoxWatcher watcher;
    // Counting clicked shows whether the press reached the button: a refused leave must swallow
    // it, an allowed one must let it through.
    QSignalSpy clicks(FAfter, &QPushButton::clicked);
    QTest::mouseClick(FAfter, Qt::LeftButton);
    if (refused) {
        QTRY_COMPARE(watcher.texts(), QStringList{kInvalidInput});
        QTRY_COMPARE(QApplication::focusWidget(), FEdit);
        // 6 is the first blank year place of "25/12/    ".
        QCOMPARE(FEdit->cursorPosition(), 6);
        QCOMPARE(clicks.size(), 0);
    } else {
        // No QTRY here: an allowed leave has moved the focus by the time mouseClick returns.
        QCOMPARE(QApplication::focusWidget(), FAfter);
        QCOMPARE(clicks.size(), 1);
        QVERIFY(watcher.boxes().isEmpty());
    }
}

// restored is the Text() that Esc must bring back: what the field held when the current visit
// began, and not the last program text.
void tst_MaskEdit::escapeRestoresEntryContent_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("restored");

    QTest::newRow("program text") << "25/12/1990" << typed("3") << "25/12/1990";
    // "1/1/" is fitted as " 1/ 1/    ". After Esc the field is no longer edited, so the Tab at the
    // end leaves without a check even though there is no year.
    QTest::newRow("program text without year, then leaving unchecked")
        << "1/1/" << key(Qt::Key_Home) + typed("2") << " 1/ 1/    ";
    // The Tab is refused with a box and the focus stays, so Esc runs in the same visit and
    // restores the blank picture.
    QTest::newRow("empty mask after the error box")
        << QString() << typed("2512") + Tab << "  /  /    ";
    // The Tab leaves with a whole date and Backtab starts a new visit holding 01/01/1990. Typing
    // '5' over the selection edits that, and Esc goes back to it.
    QTest::newRow("what this visit began with, not the program's")
        << QString() << typed("01011990") + Tab + Backtab + typed("5") << "01/01/1990";
}

void tst_MaskEdit::escapeRestoresEntryContent()
{
    QFETCH(QString, initial);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, restored);
    FEdit->SetText(initial);
    BoxWatcher watcher;
    enterWithTab();
    press(keys);
    // In rows whose keys tab out, the focus returns only after a refused leave or the Backtab, so
    // this waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), FEdit);
    QVERIFY(FEdit->Modified());

    press(key(Qt::Key_Escape));
    QCOMPARE(FEdit->Text(), restored);
    QVERIFY(!FEdit->Modified());
    // After Esc the whole text is selected, as on a keyboard entry.
    QCOMPARE(FEdit->selectedText(), FEdit->displayText());

    // Boxes raised by the row's own keys are counted first, so only a box from this final leave
    // would change the count.
    const qsizetype boxesBefore = watcher.boxes().size();
    press(Tab);
    QTRY_COMPARE(QApplication::focusWidget(), FAfter);
    QCOMPARE(watcher.boxes().size(), boxesBefore);
}

// SetText fits the program's text part by part: a short part is padded on the left ("3" becomes "
// 3"), a long one keeps its rightmost digits ("123" gives "23", "19901" gives "9901"), and a
// non-digit leaves its place blank.
void tst_MaskEdit::programText_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<QString>("display");

    const QChar slash = u'/';
    QTest::newRow("full date") << slash << false << "25/12/1990"
                               << "25/12/1990"
                               << "25/12/1990";
    QTest::newRow("one-digit day and month") << slash << false << "3/5/1990"
                                             << " 3/ 5/1990"
                                             << "_3/_5/1990";
    QTest::newRow("over-long parts shortened from the left") << slash << false << "123/456/19901"
                                                             << "23/56/9901"
                                                             << "23/56/9901";
    QTest::newRow("no year") << slash << false << "25/12/"
                             << "25/12/    "
                             << "25/12/____";
    // Only a digit stands in a digit's place: what else is fitted there stays blank.
    QTest::newRow("letters") << slash << false << "ab/cd/ef"
                             << "  /  /    "
                             << "__/__/____";
    QTest::newRow("letters among the digits") << slash << false << "1a/2/1990"
                                              << "1 / 2/1990"
                                              << "1_/_2/1990";
    QTest::newRow("dot separator") << QChar(u'.') << false << "3.5.1990"
                                   << " 3. 5.1990"
                                   << "_3._5.1990";
    QTest::newRow("cleared") << slash << true << QString() << "  /  /    "
                             << "__/__/____";
}

void tst_MaskEdit::programText()
{
    QFETCH(QChar, separator);
    QFETCH(bool, clear);
    QFETCH(QString, text);
    FormatSettings.DateSeparator = separator;
    BoxWatcher watcher;
    enterWithTab();
    // Makes the field edited first, so the row shows that SetText and Clear drop the edited state
    // and the Tab that follows goes unchecked.
    press(typed("5"));
    QVERIFY(FEdit->Modified());

    // Set while the user is in the field, as loading a row does with the focus elsewhere.
    if (clear)
        FEdit->Clear();
    else
        FEdit->SetText(text);
    QTEST(FEdit->Text(), "masked");
    QTEST(FEdit->displayText(), "display");
    QVERIFY(!FEdit->Modified());

    press(Tab);
    QTRY_COMPARE(QApplication::focusWidget(), FAfter);
    // Even texts without a year pass, since nothing the program set counts as the user's edit.
    QVERIFY(watcher.boxes().isEmpty());
}

void tst_MaskEdit::cutAndCopy()
{
    FEdit->SetText(QStringLiteral("25/12/1990"));
    // Entering by Tab selects the whole date, which Ctrl+C then copies without editing the field.
    enterWithTab();
    QClipboard *clipboard = QGuiApplication::clipboard();

    press(key(Qt::Key_C, Qt::ControlModifier));
    QCOMPARE(clipboard->text(), QStringLiteral("25/12/1990"));
    QVERIFY(!FEdit->Modified());

    // From Home, the first Shift+Right selects place 0 and the second skips past the separator to
    // 3, so the cut takes "25/" and blanks the two digits, leaving the separator in place.
    press(key(Qt::Key_Home) + key(Qt::Key_Right, Qt::ShiftModifier, 2) +
          key(Qt::Key_X, Qt::ControlModifier));
    QCOMPARE(clipboard->text(), QStringLiteral("25/"));
    QCOMPARE(FEdit->Text(), QStringLiteral("  /12/1990"));
    QCOMPARE(FEdit->cursorPosition(), 0);
    QVERIFY(FEdit->Modified());

    // What was cut goes back in through the same rules, blanks included.
    press(key(Qt::Key_End) + key(Qt::Key_Left, Qt::ShiftModifier, 2) +
          key(Qt::Key_C, Qt::ControlModifier) + key(Qt::Key_Home) +
          key(Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(clipboard->text(), QStringLiteral("90"));
    QCOMPARE(FEdit->Text(), QStringLiteral("90/12/1990"));
}

void tst_MaskEdit::inputMethodCommitIsTyped()
{
    enterWithTab();
    // An input-method commit goes in like typing: the letter is dropped and the trailing separator
    // does nothing at cursor 3, so the result matches typing "12".
    const QString failed = TextInput::put(FEdit, Way::InputMethod, QStringLiteral("1a2/"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(FEdit->Text(), QStringLiteral("12/  /    "));
    QCOMPARE(FEdit->cursorPosition(), 3);
}

// Each row starts from program text and typed keys, puts input in through one way (with start and
// end for the accessible calls), then checks the text, the edited state, what assistive tools
// read, and whether leaving is refused.
void tst_MaskEdit::everyWayInObeysThePicture_data()
{
    QTest::addColumn<QString>("initial"); // the program's text before the focus comes in
    QTest::addColumn<QString>("keys");    // typed first, after Tab into the field
    // A TextInput::Way by its name, or one of the calls the field has beyond them: the
    // field's own Clear and SetText, and QLineEdit's clear, backspace and setText of its
    // own text, called through a QLineEdit pointer.
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("leaveRefused");
    // What a tool reads back: what was typed, up to the last digit and the separators
    // right after it, a blank before that as a space.
    QTest::addColumn<QString>("read");

    const QString none;
    const QString empty = QStringLiteral("  /  /    ");
    const QString full = QStringLiteral("25/12/1990");
    const QString hello = QStringLiteral("hello");
    const QString date = QStringLiteral("3/5/1990");
    const QString typedDate = QStringLiteral("3 /5 /1990");
    const QString fittedDate = QStringLiteral(" 3/ 5/1990");
    const QString dayAndMonth = QStringLiteral("25/12/    ");

    // Letters fill no digit place, so the field stays blank and unedited, and leaving is allowed.
    QTest::newRow("keys, letters")
        << none << none << "Keys" << 0 << 0 << hello << empty << false << false << none;
    QTest::newRow("keys, a date") << none << none << "Keys" << 0 << 0 << date << typedDate << true
                                  << false << typedDate;
    QTest::newRow("keys, day and month only")
        << none << none << "Keys" << 0 << 0 << "2512" << dayAndMonth << true << true << "25/12/";
    for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::MenuPaste}) {
        const QByteArray name = TextInput::name(way);
        QTest::addRow("%s, letters", name.constData())
            << none << none << QString::fromLatin1(name) << 0 << 0 << hello << empty << false
            << false << none;
        QTest::addRow("%s, a date", name.constData())
            << none << none << QString::fromLatin1(name) << 0 << 0 << date << typedDate << true
            << false << typedDate;
    }
    // Where the press puts the caret, with nothing selected.
    QTest::newRow("middle click at the start, a date")
        << none << none << "MiddleClick" << 0 << 0 << date << typedDate << true << false
        << typedDate;
    // QLineEdit would insert a drop past the picture; the field takes none.
    QTest::newRow("drop, a date") << none << none << "Drop" << 0 << 0 << date << empty << false
                                  << false << none;
    // A screen reader or voice control writing the value acts for the user.
    QTest::newRow("accessible value, letters refused whole (QLineEdit's would give lo/)")
        << none << none << "AccessibleValue" << 0 << 0 << hello << empty << false << false << none;
    QTest::newRow("accessible value, a date typed")
        << none << none << "AccessibleValue" << 0 << 0 << date << typedDate << true << false
        << typedDate;
    // read stops at the last digit and the separators right after it: "1 /1 /    " reads back as
    // "1 /1".
    QTest::newRow("accessible value without a year")
        << none << none << "AccessibleValue" << 0 << 0 << "1/1/"
        << "1 /1 /    " << true << true << QStringLiteral("1 /1");
    QTest::newRow("accessible insert into the month")
        << none << none << "AccessibleInsert" << 3 << 3 << "12"
        << "  /12/    " << true << true << QStringLiteral("  /12/");
    QTest::newRow("accessible insert, letters")
        << none << none << "AccessibleInsert" << 0 << 0 << hello << empty << false << false << none;
    QTest::newRow("accessible replace of the year")
        << full << none << "AccessibleReplace" << 6 << 10 << "2000"
        << "25/12/2000" << true << false << QStringLiteral("25/12/2000");
    QTest::newRow("accessible replace with a letter")
        << full << none << "AccessibleReplace" << 0 << 2 << "x1" << full << false << false << full;
    // Deleting places 1 to 7 of "25/12/1990" blanks the digits among them and keeps both
    // separators.
    QTest::newRow("accessible delete keeps the separators")
        << full << none << "AccessibleDelete" << 1 << 8 << none << "2 /  /  90" << true << true
        << QStringLiteral("2 /  /  90");

    // Pins a fault: QLineEdit's own calls (setText, clear, isModified) through a base
    // pointer went past the field's rules. A text set through one is a text set: fitted
    // by QLineEdit's mask, as in any masked QLineEdit (one change, the text it then holds),
    // unchecked, and no edit of the user's. The field's own SetText fits it part by part.
    QTest::newRow("QLineEdit setText, fitted by QLineEdit's mask")
        << none << "2512"
        << "SetText" << 0 << 0 << date << typedDate << false << false << typedDate;
    QTest::newRow("SetText") << none << "2512"
                             << "field SetText" << 0 << 0 << date << fittedDate << false << false
                             << fittedDate;
    QTest::newRow("QLineEdit setText without a year is not checked")
        << none << "2512"
        << "SetText" << 0 << 0 << "1/1/"
        << "1 /1 /    " << false << false << QStringLiteral("1 /1");
    // Only a digit stands in a digit's place.
    QTest::newRow("QLineEdit setText of letters leaves the picture blank")
        << none << "2512"
        << "SetText" << 0 << 0 << hello << empty << false << false << none;
    QTest::newRow("QLineEdit setText of its own text")
        << none << "2512"
        << "own text" << 0 << 0 << none << dayAndMonth << false << false << "25/12/";
    QTest::newRow("QLineEdit clear is Clear")
        << none << "2512"
        << "clear" << 0 << 0 << none << empty << false << false << none;
    QTest::newRow("Clear") << none << "2512"
                           << "field Clear" << 0 << 0 << none << empty << false << false << none;
    // The QLineEdit backspace blanks place 9 and counts as the user's edit, so the missing year
    // digit makes the leave refused.
    QTest::newRow("QLineEdit backspace is the user's")
        << none << "25121990"
        << "backspace" << 0 << 0 << none << "25/12/199 " << true << true << "25/12/199";
    QTest::newRow("QLineEdit insert over the selection, a date")
        << none << none << "Insert" << 0 << 0 << date << typedDate << true << false << typedDate;
    QTest::newRow("QLineEdit insert, letters")
        << none << none << "Insert" << 0 << 0 << hello << empty << false << false << none;
}

void tst_MaskEdit::everyWayInObeysThePicture()
{
    QFETCH(QString, initial);
    QFETCH(QString, keys);
    QFETCH(QString, way);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, input);
    QFETCH(QString, masked);
    QFETCH(bool, edited);
    QFETCH(bool, leaveRefused);
    // wayNamed gives nothing for the names that are not TextInput ways ("field SetText", "clear"
    // and the like), which are handled by the chain below.
    const std::optional<Way> wayIn = TextInput::wayNamed(way);
    if (wayIn)
        if (const QString reason = TextInput::unavailable(*wayIn); !reason.isEmpty())
            QSKIP(qPrintable(reason));
    FEdit->SetText(initial);
    enterWithTab();
    press(typed(keys));

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(FEdit);
    QVERIFY(iface);
    // Checked first because the read-back checks below depend on the field being exposed as
    // editable text.
    QCOMPARE(iface->role(), QAccessible::EditableText);
    // Through the base class, as a caller that takes any line edit reaches the field.
    QLineEdit *base = FEdit;

    if (wayIn) {
        const QString failed = TextInput::put(FEdit, *wayIn, input, start, end);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    } else if (way == u"field SetText") {
        FEdit->SetText(input);
    } else if (way == u"field Clear") {
        FEdit->Clear();
    } else if (way == u"clear") {
        base->clear();
    } else if (way == u"own text") {
        // Feeds the field QLineEdit's own text(), the picture with its blanks dropped, and expects
        // the day and month to stay in place.
        base->setText(base->text());
    } else if (way == u"backspace") {
        base->backspace();
    } else {
        QFAIL(qPrintable(QStringLiteral("the way \"%1\" names nothing").arg(way)));
    }
    QCOMPARE(FEdit->Text(), masked);
    // What QLineEdit's own getters give: the picture as shown, "_" in every blank place,
    // and as the text, that picture without its blanks, as of any masked QLineEdit.
    QString shown = masked;
    // The digit places of the picture; the separators at 2 and 5 are never blank. For example,
    // "25/12/    " shows as "25/12/____" and reads as "25/12/" through text().
    for (const int place : {0, 1, 3, 4, 6, 7, 8, 9})
        if (shown.at(place) == u' ')
            shown[place] = u'_';
    QCOMPARE(base->displayText(), shown);
    QCOMPARE(base->text(), QString(shown).remove(u'_'));
    QCOMPARE(FEdit->Modified(), edited);
    QCOMPARE(base->isModified(), edited);
    // The Value role and the text interface must both give the read-back form.
    QTEST(iface->text(QAccessible::Value), "read");
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    QTEST(text->text(0, text->characterCount()), "read");

    // Some ways may move the focus, such as a drop or the menu's paste, so it is put back on the
    // field before tabbing out.
    FEdit->setFocus();
    tabOut(leaveRefused);
}

void tst_MaskEdit::accessibleCursorAndSelection()
{
    FEdit->SetText(QStringLiteral("25/12/1990"));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(FEdit)->textInterface();
    QVERIFY(text);
    // Selection index 0 from 3 to 5 covers the month, "12".
    text->setSelection(0, 3, 5);
    int from = -1;
    int to = -1;
    text->selection(0, &from, &to);
    QCOMPARE(std::pair(from, to), std::pair(3, 5));
    QCOMPARE(FEdit->selectedText(), QStringLiteral("12"));

    // Before a separator the cursor moves on to the next digit, as it does for the user.
    text->setCursorPosition(2);
    QCOMPARE(text->cursorPosition(), 3);
    QCOMPARE(text->selectionCount(), 0);
    const QRect day = text->characterRect(0);
    const QRect month = text->characterRect(3);
    QVERIFY(day.isValid());
    // The month's first character must be drawn to the right of the day's, so the rects are real
    // positions and not empty placeholders.
    QVERIFY(month.left() > day.right());
    // Hitting the middle of the month's first character must map back to offset 3.
    QCOMPARE(text->offsetAtPoint(month.center()), 3);
}

void tst_MaskEdit::localeChangeRedrawsSeparator()
{
    FEdit->SetText(QStringLiteral("25/12/1990"));
    FormatSettings.DateSeparator = u'-';
    // The separator is changed first; the locale change is what prompts the field to redraw with
    // it. QTRY allows for that arriving as an event.
    FEdit->setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
    QTRY_COMPARE(FEdit->displayText(), QStringLiteral("25-12-1990"));
    QCOMPARE(FEdit->Text(), QStringLiteral("25-12-1990"));
}

void tst_MaskEdit::refusedInputIsRejected_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("input");
    // Each row puts its input into the empty field with the caret at the start and expects
    // inputRejected. A row keeps only what it names as kept.
    QTest::addColumn<QString>("masked"); // on the empty field, caret at the start

    const QString empty = QStringLiteral("  /  /    ");
    QTest::newRow("a letter typed") << "Keys"
                                    << "a" << empty;
    QTest::newRow("a digit of another script typed") << "Keys" << QStringLiteral("\u0663") << empty;
    // The digit fills place 0 and the letter is rejected, so the text changes and a rejection is
    // still reported.
    QTest::newRow("a digit and a letter typed, the digit kept") << "Keys"
                                                                << "1a"
                                                                << "1 /  /    ";
    QTest::newRow("a paste with a letter, refused whole") << "CtrlV"
                                                          << "12a" << empty;
    // Nine digits are more than the picture's eight places, so the whole paste is refused rather
    // than cut short.
    QTest::newRow("a paste longer than the picture, refused whole") << "CtrlV"
                                                                    << "251219901" << empty;
    QTest::newRow("the menu's paste with a letter") << "MenuPaste"
                                                    << "1a" << empty;
    QTest::newRow("an input method's letter") << "InputMethod"
                                              << "x" << empty;
    QTest::newRow("an assistive tool's letters") << "AccessibleValue"
                                                 << "abc" << empty;
}

void tst_MaskEdit::refusedInputIsRejected()
{
    QFETCH(QString, way);
    QFETCH(QString, input);
    enterWithTab();
    // Home clears the selection Tab made, so every way inserts at position 0 and nothing is
    // replaced.
    press(key(Qt::Key_Home));
    QSignalSpy rejected(FEdit, &QLineEdit::inputRejected);
    QSignalSpy changed(FEdit, &QLineEdit::textChanged);
    const QString failed = TextInput::put(FEdit, *TextInput::wayNamed(way), input, 0, 0);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(!rejected.isEmpty());
    QTEST(FEdit->Text(), "masked");
    // textChanged must fire exactly when the text moved off the blank picture: not for fully
    // refused input, and yes for the kept digit.
    QCOMPARE(changed.isEmpty(), FEdit->Text() == QStringLiteral("  /  /    "));
}

// Esc goes back to what the visit began with, whatever Undo and Redo did in between, and
// Undo then brings the typing back.
void tst_MaskEdit::escapeAfterAnUndo()
{
    // The platform's own Undo combination, taken from the first key of QKeySequence::Undo, so the
    // test presses whatever the platform binds to Undo.
    const QKeyCombination undo = QKeySequence(QKeySequence::Undo)[0];
    FEdit->SetText(QStringLiteral("25/12/1990"));
    enterWithTab();
    // Home then '3' gives "35/12/1990", and Undo puts back "25/12/1990" with the cursor at 0. The
    // '0' then overwrites place 0, giving "05/12/1990".
    press(key(Qt::Key_Home) + typed("3") + key(undo.key(), undo.keyboardModifiers()) + typed("0"));
    QCOMPARE(FEdit->Text(), QStringLiteral("05/12/1990"));
    press(key(Qt::Key_Escape));
    QCOMPARE(FEdit->Text(), QStringLiteral("25/12/1990"));
    QVERIFY(!FEdit->Modified());
    // Esc itself is undone like an edit: the typing comes back and the field counts as edited
    // again.
    press(key(undo.key(), undo.keyboardModifiers()));
    QCOMPARE(FEdit->Text(), QStringLiteral("05/12/1990"));
    QVERIFY(FEdit->Modified());
}

void tst_MaskEdit::programHidingTheFieldShowsNoBox_data()
{
    QTest::addColumn<bool>("disable");
    QTest::newRow("the program hides the field") << false;
    QTest::newRow("the program disables the field") << true;
}

// Pins a fault: hiding or disabling the focused, edited field showed its error box from
// inside the call. The field lets the focus go and keeps its text and its edited state;
// the user leaving it later is checked as before.
void tst_MaskEdit::programHidingTheFieldShowsNoBox()
{
    QFETCH(bool, disable);
    enterWithTab();
    press(typed("2512"));
    {
        // Scoped so it counts only boxes raised by the hide or disable and the events drained
        // after it, not the refused leave at the end.
        BoxWatcher watcher;
        if (disable)
            FEdit->setEnabled(false);
        else
            FEdit->hide();
        // Lets any queued refusal run before the check, so a box arriving late would still be
        // seen.
        BoxWatcher::drainEvents();
        QCOMPARE(watcher.texts(), QStringList());
    }
    QVERIFY(QApplication::focusWidget() != FEdit);
    QCOMPARE(FEdit->Text(), QStringLiteral("25/12/    "));
    QVERIFY(FEdit->Modified());

    FEdit->setEnabled(true);
    FEdit->show();
    // Boundary 6 is the first year place. A click entry keeps the text and the edited state, so
    // the leave after it is checked.
    QTest::mouseClick(FEdit, Qt::LeftButton, {}, TextInput::pointAt(FEdit, 6));
    QTRY_COMPARE(QApplication::focusWidget(), FEdit);
    QVERIFY(FEdit->Modified());
    QCOMPARE(FEdit->Text(), QStringLiteral("25/12/    "));
    // The year is still blank and the field still edited, so this leave is refused with one box.
    tabOut(true);
}

// The focus taken from the edited field, given back and taken again before the event loop
// has run the refusal of the first leave: the second leave queues no refusal of its own, so
// one box shows and the focus ends in the field.
void tst_MaskEdit::focusTakenTwiceBeforeTheRefusalShowsOneBox()
{
    enterWithTab();
    press(typed("2512"));
    BoxWatcher watcher;
    // All three focus changes run with no event loop in between, so the first leave's refusal is
    // still waiting when the second leave happens.
    FBefore->setFocus();
    FEdit->setFocus();
    FAfter->setFocus();
    QTRY_COMPARE(watcher.texts(), QStringList{kInvalidInput});
    // Runs anything still queued after the first box, so a second refusal would show up in
    // texts().
    BoxWatcher::drainEvents();
    QCOMPARE(watcher.texts(), QStringList{kInvalidInput});
    QCOMPARE(QApplication::focusWidget(), FEdit);
    // 6 is the first blank year place of "25/12/    ", where a refusal leaves the cursor.
    QCOMPARE(FEdit->cursorPosition(), 6);
}

TARVI_TEST_MAIN(tst_MaskEdit)

#include "tst_maskedit.moc"
