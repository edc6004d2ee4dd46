/*
 * Checks that the masked date field behaves as a QLineEdit does by running each data row on a
 * TMaskEdit and on a stock QLineEdit with a Qt input mask, and comparing both against the same
 * expected values. Each test builds a fresh window through make, with a line edit before the field
 * and a button after it. It moves focus into the field with Tab, drives it with keys, menu clicks
 * or TextInput ways, and then checks the display text, the signals recorded by QSignalSpy, or the
 * focus. init and cleanup bracket each row: init installs the format settings guard and clears the
 * clipboard, and cleanup deletes the window and drops the guard.
 */
#include "application/Application.h"
#include "desktop/Form.h"
#include "runtime/DateUtils.h"
#include "support/FormatSettingsGuard.h"
#include "support/Keys.h"
#include "support/TestMain.h"
#include "support/TextInput.h"
#include "widgets/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

// The date field is a QLineEdit to everything around it. Every row here runs twice: on the
// date field, and on a stock QLineEdit with Qt's own date mask doing the same steps; the
// stock row is what a line edit does, and the field must do the same.
namespace {

using TextInput::Way;

// The field's mask and the stock line edit's Qt input mask; both rows of a test expect the same
// display, so both must lay out two digits, two digits and four digits with '_' blanks, as the
// empty display "__/__/____" in the rows shows.
const QString DateMask = QStringLiteral("!99/99/0000;1;_");
const QString StockMask = QStringLiteral("99/99/0000;_");
// A whole date used as the program's text in many rows; it fills every blank, so no further digit
// fits.
const QString Full = QStringLiteral("25/12/1990");

// The first binding of a standard key on this platform, as one key press.
QTestEventList standard(QKeySequence::StandardKey which)
{
    // Only the first key combination of the first binding is taken, so a binding of several chords
    // is cut to its first.
    const QKeyCombination first = QKeySequence(which)[0];
    return key(first.key(), first.keyboardModifiers());
}

// Single key presses shared by the data rows and joined to other event lists with +.
const QTestEventList Home = key(Qt::Key_Home);
const QTestEventList End = key(Qt::Key_End);
const QTestEventList Tab = key(Qt::Key_Tab);

QByteArray kindName(bool stock)
{
    // Prefix of each row name, so a failing row tells which of the two widgets it ran on.
    return stock ? QByteArrayLiteral("QLineEdit") : QByteArrayLiteral("TMaskEdit");
}

// The moves of the caret as "from>to" words, in order.
QString moves(const QSignalSpy &spy)
{
    QStringList words;
    // Each cursorPositionChanged carries the old position, then the new one; moves from 0 to 1 and
    // then from 1 to 3 give "0>1 1>3", and no move gives an empty string.
    for (const QList<QVariant> &args : spy)
        words << QStringLiteral("%1>%2").arg(args.at(0).toInt()).arg(args.at(1).toInt());
    return words.join(u' ');
}

QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    // The first argument of each textChanged or textEdited emission, so the list has one entry per
    // signal and a doubled signal shows as two entries.
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

} // namespace

class tst_MaskEditLineEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void undoAndRedo_data();
    void undoAndRedo();
    void undoAndRedoFromTheMenu_data();
    void undoAndRedoFromTheMenu();
    void readOnlyRefusesEveryWayIn_data();
    void readOnlyRefusesEveryWayIn();
    void oneSignalAndOneCaretMovePerEdit_data();
    void oneSignalAndOneCaretMovePerEdit();
    void textSetThroughQLineEditSignalsOnce_data();
    void textSetThroughQLineEditSignalsOnce();
    void editingFinishedAsQtEmitsIt_data();
    void editingFinishedAsQtEmitsIt();
    void withoutAMaskAPlainLineEdit_data();
    void withoutAMaskAPlainLineEdit();

private:
    // The field of the row, in a window between a line edit and a button, the focus
    // in the line edit before it.
    QLineEdit *make(bool stock, bool masked = true);
    void setProgramText(const QString &text);
    void enterWithTab();
    // Opens the context menu with a right click, as a user does, and clicks the entry
    // whose text begins with prefix when it is enabled; tells whether it was.
    bool chooseFromMenu(const QString &prefix);

    // Held in an optional so init can build a fresh guard for each row and cleanup can end it
    // before the next row.
    std::optional<FormatSettingsGuard> FSettings;
    // A window of the program: its stock fields have the program's interface too.
    TForm *FForm = nullptr;
    // The widgets of the current window; make replaces all of them, and the form parents them, so
    // deleting FForm frees them.
    QLineEdit *FBefore = nullptr;
    QLineEdit *FField = nullptr;
    QPushButton *FAfter = nullptr;
};

void tst_MaskEditLineEdit::init()
{
    // Every row starts with '/' as the date separator, which the expected display strings spell.
    FSettings.emplace();
    FormatSettings.DateSeparator = u'/';
    // Paste rows that set no clipboard text must find nothing left by an earlier row.
    QGuiApplication::clipboard()->clear();
}

void tst_MaskEditLineEdit::cleanup()
{
    // Deleting the form also deletes the field and both of its neighbours.
    delete FForm;
    FForm = nullptr;
    FField = nullptr;
    FSettings.reset();
}

QLineEdit *tst_MaskEditLineEdit::make(bool stock, bool masked)
{
    FForm = new TForm;
    auto *layout = new QVBoxLayout(FForm);
    FBefore = new QLineEdit(FForm);
    FBefore->setObjectName(QStringLiteral("before"));
    if (stock) {
        FField = new QLineEdit(FForm);
        if (masked)
            FField->setInputMask(StockMask);
    } else {
        auto *field = new TMaskEdit(FForm);
        if (masked)
            field->setEditMask(DateMask);
        FField = field;
    }
    FField->setObjectName(QStringLiteral("field"));
    FAfter = new QPushButton(QStringLiteral("after"), FForm);
    FAfter->setObjectName(QStringLiteral("after"));
    layout->addWidget(FBefore);
    layout->addWidget(FField);
    layout->addWidget(FAfter);
    TApplication::Instance()->RegisterForm(FForm);
    FForm->show();
    FForm->activateWindow();
    // Key clicks and focus checks need an active window; if it never becomes active, the null
    // return fails QVERIFY(make(...)) in the caller.
    if (!QTest::qWaitForWindowActive(FForm))
        return nullptr;
    // Focus starts in the line edit before the field, so enterWithTab reaches the field by Tab, as
    // a user would.
    FBefore->setFocus();
    return FField;
}

void tst_MaskEditLineEdit::setProgramText(const QString &text)
{
    // The field gets its text through TMaskEdit's SetText, the program's interface, and the stock
    // line edit through setText, so each gets it by its own route.
    if (auto *field = qobject_cast<TMaskEdit *>(FField))
        field->SetText(text);
    else
        FField->setText(text);
}

void tst_MaskEditLineEdit::enterWithTab()
{
    // Focus is put back on the line edit before the field, since a row may have left it elsewhere;
    // the Tab then moves it forward into the field.
    FBefore->setFocus();
    QTest::keyClick(FBefore, Qt::Key_Tab);
}

bool tst_MaskEditLineEdit::chooseFromMenu(const QString &prefix)
{
    // The click goes to the window at the field's centre, mapped into form coordinates, so the
    // event takes the path a real right click takes.
    const QPoint at = FField->mapTo(FForm, FField->rect().center());
    QTest::mouseClick(FForm->windowHandle(), Qt::RightButton, {}, at);
    QMenu *menu = nullptr;
    // Returns false when no popup appears before qWaitFor times out.
    if (!QTest::qWaitFor([&menu] {
            return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
        }))
        return false;
    QAction *chosen = nullptr;
    // Prefixes carry the '&' of the entry's mnemonic, as in "&Undo"; when several entries match,
    // the last one wins.
    for (QAction *action : menu->actions())
        if (action->text().startsWith(prefix))
            chosen = action;
    // A missing or disabled entry closes the menu without a click, so the row ends with no popup
    // open and the call reports false.
    const bool enabled = chosen && chosen->isEnabled();
    if (enabled)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    else
        menu->close();
    const bool closed =
        QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; });
    // True only if the entry was clicked and the popup then went away.
    return enabled && closed;
}

void tst_MaskEditLineEdit::undoAndRedo_data()
{
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("program"); // the program's text before the focus comes in
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("keys"); // after Tab into the field
    QTest::addColumn<QString>("display");

    // An empty value leaves the clipboard untouched; as the program's text, it is still set,
    // leaving the field empty.
    const QString none;
    const QString empty = QStringLiteral("__/__/____");
    const QTestEventList undo = standard(QKeySequence::Undo);
    const QTestEventList redo = standard(QKeySequence::Redo);
    const QTestEventList paste = key(Qt::Key_V, Qt::ControlModifier);
    const QTestEventList cut = key(Qt::Key_X, Qt::ControlModifier);

    for (const bool stock : {false, true}) {
        const QByteArray kind = kindName(stock);
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", kind.constData(), name) << stock;
        };
        // Typing 5 at Home and undoing it returns to the empty mask; redoing it brings back
        // "5_/__/____".
        row("a digit undone") << none << none << Home + typed("5") + undo << empty;
        row("a digit undone and redone")
            << none << none << Home + typed("5") + undo + redo << "5_/__/____";
        // Typing 7 after the undo drops the redo step, so Redo does nothing and 7 stays in the
        // first place.
        row("typing after an undo leaves nothing to redo")
            << none << none << Home + typed("5") + undo + typed("7") + redo << "7_/__/____";
        row("a backspace undone") << none << none
                                  << Home + typed("25") + key(Qt::Key_Backspace) + undo
                                  << "25/__/____";
        row("a delete undone") << Full << none << Home + key(Qt::Key_Delete) + undo << Full;
        // With 2512 typed, the display is "25/12/____"; pasting 1990 fills the year, and undo
        // removes only the paste.
        row("a paste undone, the typing before it kept")
            << none << "1990" << Home + typed("2512") + paste + undo << "25/12/____";
        row("a paste undone and redone")
            << none << "1990" << Home + typed("2512") + paste + undo + redo << Full;
        row("a cut undone") << Full << none
                            << Home + key(Qt::Key_Right, Qt::ShiftModifier, 2) + cut + undo << Full;
        // The second undo has nothing left to undo, since the history starts at the program's
        // text.
        row("undo stops at the program's text")
            << Full << none << Home + typed("3") + undo + undo << Full;
        row("nothing to undo in the program's text") << Full << none << undo << Full;
    }
}

void tst_MaskEditLineEdit::undoAndRedo()
{
    QFETCH(bool, stock);
    QFETCH(QString, program);
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, keys);
    QVERIFY(make(stock));
    // The program's text is set while focus is still before the field, so it is not an edit that
    // undo can reach.
    setProgramText(program);
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);
    enterWithTab();
    // QTRY_COMPARE waits, as focus arrives through the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), FField);
    keys.simulate(FField);
    // displayText includes the blanks and separators, unlike text().
    QTEST(FField->displayText(), "display");
}

void tst_MaskEditLineEdit::undoAndRedoFromTheMenu_data()
{
    QTest::addColumn<bool>("stock");
    QTest::addColumn<bool>("redo");
    QTest::addColumn<QString>("display");
    for (const bool stock : {false, true}) {
        QTest::addRow("%s: Undo", kindName(stock).constData())
            << stock << false << QStringLiteral("__/__/____");
        QTest::addRow("%s: Undo, then Redo", kindName(stock).constData())
            << stock << true << QStringLiteral("5_/__/____");
    }
}

void tst_MaskEditLineEdit::undoAndRedoFromTheMenu()
{
    QFETCH(bool, stock);
    QFETCH(bool, redo);
    QVERIFY(make(stock));
    enterWithTab();
    QTRY_COMPARE(QApplication::focusWidget(), FField);
    // One digit typed at Home gives one undo step, so Undo returns the empty mask and Redo gives
    // "5_/__/____".
    QTest::keyClick(FField, Qt::Key_Home);
    QTest::keyClicks(FField, QStringLiteral("5"));
    // chooseFromMenu fails the row when the entry is missing or disabled.
    QVERIFY(chooseFromMenu(QStringLiteral("&Undo")));
    if (redo)
        QVERIFY(chooseFromMenu(QStringLiteral("&Redo")));
    QTEST(FField->displayText(), "display");
}

void tst_MaskEditLineEdit::readOnlyRefusesEveryWayIn_data()
{
    QTest::addColumn<bool>("stock");
    // A TextInput::Way by its name, or a key or a menu entry that edits.
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("refused");

    const QStringList ways{
        QStringLiteral("Keys"),
        QStringLiteral("Backspace"),
        QStringLiteral("Delete"),
        QStringLiteral("CtrlV"),
        QStringLiteral("ShiftInsert"),
        QStringLiteral("CtrlX"),
        QStringLiteral("Undo"),
        QStringLiteral("menu &Paste"),
        QStringLiteral("menu Cu&t"),
        QStringLiteral("menu Delete"),
        QStringLiteral("menu &Undo"),
        QStringLiteral("MiddleClick"),
        QStringLiteral("Drop"),
        QStringLiteral("InputMethod"),
        QStringLiteral("AccessibleValue"),
        QStringLiteral("AccessibleInsert"),
        QStringLiteral("AccessibleReplace"),
        QStringLiteral("AccessibleDelete"),
    };
    // Every way is expected to be refused, except the input method on the stock line edit, which
    // takes a commit while read-only.
    for (const bool stock : {false, true})
        for (const QString &way : ways)
            // Qt 6.4's QLineEdit takes an input method's commit while read-only.
            QTest::addRow("%s: %s", kindName(stock).constData(), qPrintable(way))
                << stock << way << !(stock && way == u"InputMethod");
}

void tst_MaskEditLineEdit::readOnlyRefusesEveryWayIn()
{
    QFETCH(bool, stock);
    QFETCH(QString, way);
    // Ways named by TextInput go through TextInput::put, and other strings fall to the keys and
    // menu entries handled below; a way this platform cannot drive skips the row with its reason.
    const std::optional<Way> wayIn = TextInput::wayNamed(way);
    if (wayIn)
        if (const QString reason = TextInput::unavailable(*wayIn); !reason.isEmpty())
            QSKIP(qPrintable(reason));
    QVERIFY(make(stock));
    setProgramText(Full);
    enterWithTab();
    QTRY_COMPARE(QApplication::focusWidget(), FField);
    // An edit made before the field became read-only, for Undo to find.
    QTest::keyClick(FField, Qt::Key_End);
    QTest::keyClick(FField, Qt::Key_Backspace);
    QTest::keyClicks(FField, QStringLiteral("0"));
    const QString before = FField->displayText();
    QCOMPARE(before, Full);
    FField->setReadOnly(true);
    // Ctrl+A still selects in read-only mode; with everything selected, an accepted edit would
    // replace the whole date, so any change shows.
    QTest::keyClick(FField, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(FField->selectedText(), Full);
    // The spy starts only now, so the edits above are not counted.
    QSignalSpy changed(FField, &QLineEdit::textChanged);

    if (wayIn) {
        const QString failed = TextInput::put(FField, *wayIn, QStringLiteral("0101"), 0, 5);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    } else if (way == u"Backspace") {
        QTest::keyClick(FField, Qt::Key_Backspace);
    } else if (way == u"Delete") {
        QTest::keyClick(FField, Qt::Key_Delete);
    } else if (way == u"CtrlX") {
        QTest::keyClick(FField, Qt::Key_X, Qt::ControlModifier);
    } else if (way == u"Undo") {
        standard(QKeySequence::Undo).simulate(FField);
    } else if (way.startsWith(u"menu ")) {
        // The clipboard holds text, so an enabled menu Paste would have something to insert.
        QGuiApplication::clipboard()->setText(QStringLiteral("0101"));
        // mid(5) drops "menu " to leave the entry's prefix; the result is ignored, because a
        // disabled entry is itself a refusal and the comparisons below decide.
        chooseFromMenu(way.mid(5));
    } else {
        QFAIL(qPrintable(QStringLiteral("the way \"%1\" names nothing").arg(way)));
    }
    QFETCH(bool, refused);
    // Refused means both an unchanged display and no textChanged; accepted means both differ.
    QCOMPARE(FField->displayText() == before, refused);
    QCOMPARE(changed.isEmpty(), refused);
}

void tst_MaskEditLineEdit::oneSignalAndOneCaretMovePerEdit_data()
{
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("before"); // not watched
    QTest::addColumn<QTestEventList>("keys");   // watched
    QTest::addColumn<QStringList>("changed");   // textChanged, in order
    QTest::addColumn<QStringList>("edited");    // textEdited, in order
    QTest::addColumn<QString>("moves");         // cursorPositionChanged, "from>to"
    QTest::addColumn<int>("rejected");          // inputRejected

    const QString none;
    const QStringList nothing;
    const QTestEventList undo = standard(QKeySequence::Undo);
    for (const bool stock : {false, true}) {
        const QByteArray kind = kindName(stock);
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", kind.constData(), name) << stock;
        };
        // QLineEdit's text() leaves a mask's blanks out.
        const QStringList five{QStringLiteral("5//")};
        row("a digit") << none << none << Home << typed("5") << five << five << "0>1" << 0;
        const QStringList twentyFive{QStringLiteral("25//")};
        // After 2 at Home the caret is at 1; typing 5 fills that place, and the caret jumps over
        // the separator to 3 in one move, "1>3".
        row("a digit before a separator") << none << none << Home + typed("2") << typed("5")
                                          << twentyFive << twentyFive << "1>3" << 0;
        const QStringList two{QStringLiteral("2//")};
        // After 25 the caret is at 3; one Backspace clears the 5 and moves the caret straight to
        // 1.
        row("backspace") << none << none << Home + typed("25") << key(Qt::Key_Backspace) << two
                         << two << "3>1" << 0;
        const QStringList deleted{QStringLiteral("5/12/1990")};
        // Delete at Home clears the first digit without moving the caret, so no move is expected
        // and text() reads "5/12/1990".
        row("delete") << Full << none << Home << key(Qt::Key_Delete) << deleted << deleted << none
                      << 0;
        const QStringList pasted{Full};
        // Typing 2512 leaves the caret at 6, after the second separator; pasting 1990 fills the
        // year and moves the caret to 10 in one step.
        row("a paste") << none << "1990" << Home + typed("2512")
                       << key(Qt::Key_V, Qt::ControlModifier) << pasted << pasted << "6>10" << 0;
        const QStringList cut{QStringLiteral("/12/1990")};
        row("a cut") << Full << none << Home + key(Qt::Key_Right, Qt::ShiftModifier, 2)
                     << key(Qt::Key_X, Qt::ControlModifier) << cut << cut << "3>0" << 0;
        const QStringList undone{QStringLiteral("//")};
        // Undoing the single digit returns text() to the bare separators and the caret from 1 to
        // 0.
        row("an undo") << none << none << Home + typed("5") << undo << undone << undone << "1>0"
                       << 0;
        // Qt's mask reports a refused key as a change to the same text; the field, which
        // refuses it before any change, reports none.
        const QStringList unchanged = stock ? QStringList{QStringLiteral("//")} : nothing;
        row("a letter refused") << none << none << Home << typed("a") << unchanged << unchanged
                                << none << 1;
        const QStringList full = stock ? QStringList{Full} : nothing;
        // With every blank filled and the caret at the end, a 7 has nowhere to go and raises
        // inputRejected once.
        row("a digit past the end refused")
            << Full << none << End << typed("7") << full << full << none << 1;
        // A caret move alone changes no text, so no text signal is expected, only one move.
        row("a move only") << Full << none << Home << key(Qt::Key_Right) << nothing << nothing
                           << "0>1" << 0;
    }
}

void tst_MaskEditLineEdit::oneSignalAndOneCaretMovePerEdit()
{
    QFETCH(bool, stock);
    QFETCH(QString, program);
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, before);
    QFETCH(QTestEventList, keys);
    QVERIFY(make(stock));
    setProgramText(program);
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);
    enterWithTab();
    QTRY_COMPARE(QApplication::focusWidget(), FField);
    // The before keys run ahead of the spies, so only the signals of the watched keys are
    // recorded.
    before.simulate(FField);

    QSignalSpy changed(FField, &QLineEdit::textChanged);
    QSignalSpy edited(FField, &QLineEdit::textEdited);
    QSignalSpy moved(FField, &QLineEdit::cursorPositionChanged);
    QSignalSpy rejected(FField, &QLineEdit::inputRejected);
    keys.simulate(FField);
    QTEST(texts(changed), "changed");
    QTEST(texts(edited), "edited");
    QTEST(moves(moved), "moves");
    QTEST(int(rejected.size()), "rejected");
    // What each signal carried is what the field then holds.
    if (!changed.isEmpty())
        QCOMPARE(texts(changed).constLast(), FField->text());
}

void tst_MaskEditLineEdit::textSetThroughQLineEditSignalsOnce_data()
{
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("text");
    for (const bool stock : {false, true}) {
        const QByteArray kind = kindName(stock);
        // Some of these texts fit the mask and some do not; whatever each ends up as, the signal
        // count must match the stock line edit.
        for (const char *text : {"25/12/1990", "3/5/1990", "2512", "abc", ""})
            QTest::addRow("%s: \"%s\"", kind.constData(), text)
                << stock << QString::fromLatin1(text);
    }
}

// Pins a fault: a text set through a QLineEdit pointer came out twice, the last signal
// carrying the unfitted text.
void tst_MaskEditLineEdit::textSetThroughQLineEditSignalsOnce()
{
    QFETCH(bool, stock);
    QFETCH(QString, text);
    QVERIFY(make(stock));
    enterWithTab();
    QTRY_COMPARE(QApplication::focusWidget(), FField);
    QTest::keyClick(FField, Qt::Key_Home);
    // Typing 1 first makes text() "1//" and marks the field modified, so held differs from most of
    // the set texts and the modified flag has something to clear.
    QTest::keyClicks(FField, QStringLiteral("1"));
    const QString held = FField->text();
    QSignalSpy changed(FField, &QLineEdit::textChanged);
    QSignalSpy edited(FField, &QLineEdit::textEdited);

    // QLineEdit::setText is not virtual, so the call through a QLineEdit pointer reaches
    // QLineEdit's own setText on both widgets, not any TMaskEdit member.
    QLineEdit *base = FField;
    base->setText(text);
    // One textChanged carrying the final text is expected when the text changed, and none when it
    // equals held; setText is not a user edit, so textEdited stays empty and isModified ends
    // false.
    const QStringList expected =
        FField->text() == held ? QStringList() : QStringList{FField->text()};
    QCOMPARE(texts(changed), expected);
    QCOMPARE(texts(edited), QStringList());
    QVERIFY(!FField->isModified());
}

void tst_MaskEditLineEdit::editingFinishedAsQtEmitsIt_data()
{
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QTestEventList>("keys"); // after Tab into the field
    QTest::addColumn<int>("finished");

    const QString none;
    const QTestEventList enter = key(Qt::Key_Return);
    for (const bool stock : {false, true}) {
        const QByteArray kind = kindName(stock);
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", kind.constData(), name) << stock;
        };
        // A row counts editingFinished from Return or focus loss only after a change: leaving the
        // field untouched gives 0, and Return, then Tab, gives 1, since no change follows the
        // Return.
        row("a new field left with no edit") << none << Tab << 0;
        row("a date typed, then Tab") << none << Home + typed("25121990") + Tab << 1;
        row("a date typed, then Return") << none << Home + typed("25121990") + enter << 1;
        row("Return, then Tab") << none << Home + typed("25121990") + enter + Tab << 1;
        row("the caret moved only, then Tab") << Full << Home + key(Qt::Key_Right) + Tab << 0;
    }
}

void tst_MaskEditLineEdit::editingFinishedAsQtEmitsIt()
{
    QFETCH(bool, stock);
    QFETCH(QString, program);
    QFETCH(QTestEventList, keys);
    QVERIFY(make(stock));
    if (!program.isEmpty()) {
        // A text set before the window shows, as a form loads its fields.
        setProgramText(program);
        // Tabbing through the field and on to the button gives the field a first visit before the
        // spy starts, so the counted visit is not the first focus it sees.
        QTest::keyClick(FBefore, Qt::Key_Tab);
        QTest::keyClick(FField, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), FAfter);
    }
    QSignalSpy finished(FField, &QLineEdit::editingFinished);
    enterWithTab();
    QTRY_COMPARE(QApplication::focusWidget(), FField);
    keys.simulate(FField);
    QTEST(int(finished.size()), "finished");
}

void tst_MaskEditLineEdit::withoutAMaskAPlainLineEdit_data()
{
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");

    // Accented letters, a comma and a date-like part, which a field with no mask must keep exactly
    // as given.
    const QString hello = QStringLiteral("Olá, 25/12!");
    for (const bool stock : {false, true}) {
        const QByteArray kind = kindName(stock);
        for (const Way way : {Way::Keys, Way::CtrlV, Way::MenuPaste, Way::Drop, Way::InputMethod,
                              Way::AccessibleValue, Way::SetText, Way::Insert})
            QTest::addRow("%s: %s", kind.constData(), TextInput::name(way).constData())
                << stock << QString::fromLatin1(TextInput::name(way)) << hello << hello;
        // Undo is not a TextInput way here; this row types the text, then undoes it, and expects
        // an empty field.
        QTest::addRow("%s: typed, then undone", kind.constData())
            << stock << QStringLiteral("Undo") << hello << QString();
    }
}

void tst_MaskEditLineEdit::withoutAMaskAPlainLineEdit()
{
    QFETCH(bool, stock);
    QFETCH(QString, way);
    QFETCH(QString, input);
    // With masked false, both fields are built with no mask at all.
    QVERIFY(make(stock, false));
    enterWithTab();
    QTRY_COMPARE(QApplication::focusWidget(), FField);
    if (const std::optional<Way> wayIn = TextInput::wayNamed(way)) {
        const QString failed = TextInput::put(FField, *wayIn, input);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    } else if (way == u"Undo") {
        const QString failed = TextInput::put(FField, Way::Keys, input);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The typed text must arrive in full before the undo, or the empty result below would
        // prove nothing.
        QCOMPARE(FField->text(), input);
        standard(QKeySequence::Undo).simulate(FField);
    } else {
        QFAIL(qPrintable(QStringLiteral("the way \"%1\" names nothing").arg(way)));
    }
    // Without a mask, text() and displayText() must both equal the input, as there are no blanks
    // to drop.
    QTEST(FField->text(), "text");
    QTEST(FField->displayText(), "text");
}

TARVI_TEST_MAIN(tst_MaskEditLineEdit)

#include "tst_maskedit_lineedit.moc"
