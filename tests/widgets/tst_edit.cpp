#include "desktop/Form.h"
#include "support/TestMain.h"
#include "support/TextInput.h"
#include "widgets/Edit.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using TextInput::Way;

namespace {

// Every way a user's text comes in, and the pastes among them that are an undo step of
// their own: QLineEdit joins a drop to the typing before it, limit or none.
constexpr Way kUsersWays[] = {Way::Keys,        Way::CtrlV, Way::ShiftInsert, Way::MenuPaste,
                              Way::MiddleClick, Way::Drop,  Way::InputMethod};
constexpr Way kPastes[] = {Way::CtrlV, Way::ShiftInsert, Way::MenuPaste, Way::MiddleClick};

// What a field tells of one edit, recorded from the moment it is made.
struct EditSignals
{
    explicit EditSignals(QLineEdit *edit)
        : changed(edit, &QLineEdit::textChanged), edited(edit, &QLineEdit::textEdited),
          rejected(edit, &QLineEdit::inputRejected),
          caretMoves(edit, &QLineEdit::cursorPositionChanged),
          finished(edit, &QLineEdit::editingFinished)
    {
    }
    QSignalSpy changed;
    QSignalSpy edited;
    QSignalSpy rejected;
    QSignalSpy caretMoves;
    QSignalSpy finished;
};

// The caret moves an assistive tool is told of, for one field while it is recorded.
QObject *gCaretWatched = nullptr;
int gAccessibleCaretMoves = 0;

void countAccessibleCaretMoves(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TextCaretMoved && event->object() == gCaretWatched)
        ++gAccessibleCaretMoves;
}

// Qt tells a tool of anything only while its accessibility bridge is on, as in the run
// inside an accessibility session (tst_edit_atspi).
struct AccessibleCaretWatch
{
    explicit AccessibleCaretWatch(QObject *field)
    {
        gCaretWatched = field;
        gAccessibleCaretMoves = 0;
        FPrevious = QAccessible::installUpdateHandler(countAccessibleCaretMoves);
    }
    ~AccessibleCaretWatch()
    {
        QAccessible::installUpdateHandler(FPrevious);
        gCaretWatched = nullptr;
    }
    AccessibleCaretWatch(const AccessibleCaretWatch &) = delete;
    AccessibleCaretWatch &operator=(const AccessibleCaretWatch &) = delete;

private:
    QAccessible::UpdateHandler FPrevious = nullptr;
};

// A right click on the field and a click on the context menu's entry whose text starts
// so; empty when it was clicked, otherwise what stood in the way.
QString clickMenuEntry(QLineEdit *edit, const QString &entry)
{
    QWidget *window = edit->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                      edit->mapTo(window, edit->rect().center()));
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&menu] {
            return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
        }))
        return QStringLiteral("no context menu opened");
    for (QAction *action : menu->actions()) {
        if (!action->text().startsWith(entry))
            continue;
        if (!action->isEnabled()) {
            menu->close();
            return QStringLiteral("disabled");
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; })
                   ? QString()
                   : QStringLiteral("the context menu stayed open");
    }
    menu->close();
    return QStringLiteral("the menu has no ") + entry;
}

} // namespace

// The CPF's kind of edit: every way the user puts text in meets the limit in whole
// characters; the program's own calls are kept whole.
class tst_Edit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void regressionLimitSplitACharacter_data();
    void regressionLimitSplitACharacter();
    void undoAfterTheLimit_data();
    void undoAfterTheLimit();
    void assistiveWritesMeetTheLimit_data();
    void assistiveWritesMeetTheLimit();
    void readOnlyRefusesEveryWay_data();
    void readOnlyRefusesEveryWay();
    void oneSignalOfEachKindPerEdit_data();
    void oneSignalOfEachKindPerEdit();
    void editingFinishedAsQt_data();
    void editingFinishedAsQt();

private:
    // The CPF's edit, or beside it the stock edit with Qt's own limit, which pins what a
    // line edit does.
    QLineEdit *field(bool stock) const { return stock ? FStock : static_cast<QLineEdit *>(FEdit); }

    // A window of the program: its stock fields have the program's interface too.
    TForm *FForm = nullptr;
    TEdit *FEdit = nullptr;
    QLineEdit *FPlain = nullptr;
    QLineEdit *FStock = nullptr;
};

void tst_Edit::initTestCase()
{
    // In an accessibility session the bridge is on, and what a tool hears is checked too.
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        QAccessible::setActive(true);
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            QFAIL("the accessibility bridge did not come on");
    }
}

void tst_Edit::init()
{
    QGuiApplication::clipboard()->clear();
    FForm = new TForm;
    auto *layout = new QVBoxLayout(FForm);
    FEdit = new TEdit(FForm);
    FEdit->setTypingLimit(11);
    layout->addWidget(FEdit);
    FPlain = new QLineEdit(FForm);
    layout->addWidget(FPlain);
    FStock = new QLineEdit(FForm);
    FStock->setMaxLength(11);
    layout->addWidget(FStock);
    FForm->show();
    FForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FForm));
    FEdit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), FEdit);
}

void tst_Edit::cleanup()
{
    delete FForm;
    FForm = nullptr;
}

void tst_Edit::regressionLimitSplitACharacter_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");

    const QString ten = QStringLiteral("1234567890");
    const QString nine = QStringLiteral("123456789");
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    const QString mixed = QString::fromUtf16(u"a\U0001F600b");
    const QString fifteen = QStringLiteral("123.456.789-01X");

    for (const Way way : kUsersWays) {
        const QByteArray name = TextInput::name(way);
        QTest::addRow("%s: emoji at the eleventh place refused whole", name.constData())
            << way << ten << emoji << ten;
        QTest::addRow("%s: emoji in the last two places fits", name.constData())
            << way << nine << emoji << nine + emoji;
        // Keys come one at a time: the one after the refused emoji still fits.
        QTest::addRow("%s: stops before the character that does not fit", name.constData())
            << way << nine << mixed
            << (way == Way::Keys ? nine + QStringLiteral("ab") : nine + u'a');
    }
    QTest::newRow("program's setText, kept whole")
        << Way::SetText << QString() << fifteen << fifteen;
    QTest::newRow("program's insert, kept whole") << Way::Insert << ten << emoji << ten + emoji;
}

// Pins a fault: the typing limit kept the first half of a surrogate pair.
void tst_Edit::regressionLimitSplitACharacter()
{
    QFETCH(Way, way);
    QFETCH(QString, initial);
    QFETCH(QString, input);
    if (const QString reason = TextInput::unavailable(way); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    FEdit->setText(initial);
    FEdit->end(false);

    const QString failed = TextInput::put(FEdit, way, input);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTEST(FEdit->text(), "result");
}

void tst_Edit::undoAfterTheLimit_data()
{
    QTest::addColumn<QString>("typed");  // typed first, key by key
    QTest::addColumn<bool>("selectAll"); // then Ctrl+A
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("undone"); // after one Ctrl+Z

    const QString eleven = QStringLiteral("12345678901");
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    for (const Way way : kPastes) {
        const QByteArray name = TextInput::name(way);
        QTest::addRow("%s cut to the limit", name.constData())
            << "123" << false << way << "ABCDEFGHIJ"
            << "123ABCDEFGH"
            << "123";
        QTest::addRow("%s that fits", name.constData()) << "123" << false << way << "45"
                                                        << "12345"
                                                        << "123";
    }
    QTest::newRow("ctrl+v over a selection, cut")
        << "12345" << true << Way::CtrlV << "ABCDEFGHIJKLMNO"
        << "ABCDEFGHIJK"
        << "12345";
    // Typing is one undo step, as in any line edit; the refused key is no step at all.
    QTest::newRow("a twelfth typed character refused")
        << eleven << false << Way::Keys << "2" << eleven << "";
    QTest::newRow("an emoji refused at the eleventh place")
        << eleven.left(10) << false << Way::Keys << emoji << eleven.left(10) << "";
}

// Pins a fault: a paste cut to the limit, or a refused character, left nothing to undo.
void tst_Edit::undoAfterTheLimit()
{
    QFETCH(QString, typed);
    QFETCH(bool, selectAll);
    QFETCH(Way, way);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    if (const QString reason = TextInput::unavailable(way); !reason.isEmpty())
        QSKIP(qPrintable(reason));

    QTest::keyClicks(FEdit, typed);
    QCOMPARE(FEdit->text(), typed);
    if (selectAll)
        QTest::keyClick(FEdit, Qt::Key_A, Qt::ControlModifier);
    const QString failed = TextInput::put(FEdit, way, input);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(FEdit->text(), shown);

    QTest::keySequence(FEdit, QKeySequence::Undo);
    QTEST(FEdit->text(), "undone");
    if (shown != typed) {
        QTest::keySequence(FEdit, QKeySequence::Redo);
        QCOMPARE(FEdit->text(), shown);
    }
}

void tst_Edit::assistiveWritesMeetTheLimit_data()
{
    QTest::addColumn<bool>("plain"); // the name's stock edit instead of the CPF's
    QTest::addColumn<QString>("initial");
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const QString eleven = QStringLiteral("12345678901");
    const QString loaded = QStringLiteral("123.456.789-01X");
    const QString emoji = QString::fromUtf16(u"\U0001F600");

    QTest::newRow("value past the limit")
        << false << "" << Way::AccessibleValue << 0 << 0 << twenty << twenty.left(11);
    QTest::newRow("value at the limit")
        << false << "9" << Way::AccessibleValue << 0 << 0 << eleven << eleven;
    QTest::newRow("value with an emoji at the eleventh place")
        << false << "" << Way::AccessibleValue << 0 << 0 << eleven.left(10) + emoji
        << eleven.left(10);
    QTest::newRow("insert at the end, cut")
        << false << "123" << Way::AccessibleInsert << 3 << 3 << twenty << "123" + twenty.left(8);
    QTest::newRow("insert in the middle, cut") << false << "123" << Way::AccessibleInsert << 1 << 1
                                               << twenty << "1" + twenty.left(8) + "23";
    QTest::newRow("insert into a full field")
        << false << eleven << Way::AccessibleInsert << 11 << 11 << "X" << eleven;
    QTest::newRow("replace, cut") << false << eleven << Way::AccessibleReplace << 0 << 2 << "ABCD"
                                  << "AB345678901";
    QTest::newRow("delete from a loaded text past the limit")
        << false << loaded << Way::AccessibleDelete << 0 << 1 << "" << loaded.mid(1);
    QTest::newRow("insert into a loaded text past the limit")
        << false << loaded << Way::AccessibleInsert << 0 << 0 << "9" << loaded;
    QTest::newRow("the name has no limit")
        << true << "" << Way::AccessibleValue << 0 << 0 << twenty + twenty << twenty + twenty;
    QTest::newRow("the name, insert")
        << true << "Ana" << Way::AccessibleInsert << 3 << 3 << twenty << "Ana" + twenty;
}

// Pins a fault: an assistive tool's write left all of its text in the CPF field.
void tst_Edit::assistiveWritesMeetTheLimit()
{
    QFETCH(bool, plain);
    QFETCH(QString, initial);
    QFETCH(Way, way);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);

    QLineEdit *edit = plain ? FPlain : static_cast<QLineEdit *>(FEdit);
    edit->setText(initial); // the program's text, kept whole
    QCOMPARE(edit->text(), initial);
    const QString failed = TextInput::put(edit, way, text, start, end);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(iface);
    QTEST(edit->text(), "result");
    QTEST(iface->text(QAccessible::Value), "result");
    QCOMPARE(iface->textInterface()->characterCount(), edit->text().size());
}

void tst_Edit::readOnlyRefusesEveryWay_data()
{
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("way"); // a TextInput way, or a deletion

    const QStringList ways = {QStringLiteral("Keys"),
                              QStringLiteral("CtrlV"),
                              QStringLiteral("ShiftInsert"),
                              QStringLiteral("MenuPaste"),
                              QStringLiteral("MiddleClick"),
                              QStringLiteral("Drop"),
                              QStringLiteral("InputMethod"),
                              QStringLiteral("AccessibleValue"),
                              QStringLiteral("AccessibleInsert"),
                              QStringLiteral("AccessibleReplace"),
                              QStringLiteral("AccessibleDelete"),
                              QStringLiteral("Backspace"),
                              QStringLiteral("Delete"),
                              QStringLiteral("CtrlX"),
                              QStringLiteral("MenuCut"),
                              QStringLiteral("Undo")};
    for (const bool stock : {false, true})
        for (const QString &way : ways)
            QTest::addRow("%s: %s", stock ? "stock" : "TEdit", qPrintable(way)) << stock << way;
}

// Every way in, on a read-only field holding a text with a selection in it; the text
// must stay and nothing may say it changed.
void tst_Edit::readOnlyRefusesEveryWay()
{
    QFETCH(bool, stock);
    QFETCH(QString, way);
    const std::optional<Way> textWay = TextInput::wayNamed(way);
    if (textWay) {
        if (const QString reason = TextInput::unavailable(*textWay); !reason.isEmpty())
            QSKIP(qPrintable(reason));
    }
    QLineEdit *edit = field(stock);
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    const QString held = QStringLiteral("12345");
    edit->setText(held);
    // An edit before, so that Undo would have something to take back.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_6);
    QCOMPARE(edit->text(), held + u'6');
    edit->setReadOnly(true);
    edit->setSelection(1, 2);
    EditSignals seen(edit);

    QString failed;
    if (textWay == Way::InputMethod) {
        // Qt keeps input methods away from a read-only field; the stock edit takes a
        // commit sent past that, the CPF's edit refuses it as well.
        QVERIFY(!edit->testAttribute(Qt::WA_InputMethodEnabled));
        if (stock)
            return;
    }
    if (textWay) {
        failed = TextInput::put(edit, *textWay, QStringLiteral("ABCDEFGHIJKLMNOP"), 1, 3);
    } else if (way == QLatin1String("Backspace")) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (way == QLatin1String("Delete")) {
        QTest::keyClick(edit, Qt::Key_Delete);
    } else if (way == QLatin1String("CtrlX")) {
        QTest::keySequence(edit, QKeySequence::Cut);
    } else if (way == QLatin1String("MenuCut")) {
        failed = clickMenuEntry(edit, QStringLiteral("Cu&t"));
    } else {
        QTest::keySequence(edit, QKeySequence::Undo);
    }
    // A read-only field's menu offers no Paste or Cut to click.
    if (failed == QLatin1String("disabled") || failed.startsWith(QLatin1String("the menu has no")))
        failed.clear();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(edit->text(), held + u'6');
    QCOMPARE(seen.changed.size(), 0);
    QCOMPARE(seen.edited.size(), 0);
}

void tst_Edit::oneSignalOfEachKindPerEdit_data()
{
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("initial"); // set by the program, caret at its end
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("rejected");
    QTest::addColumn<int>("caretMoves");

    const QString eleven = QStringLiteral("12345678901");
    const QString ten = eleven.left(10);
    for (const bool stock : {false, true}) {
        const char *f = stock ? "stock" : "TEdit";
        QTest::addRow("%s: a key that fits", f) << stock << "123" << Way::Keys << "4"
                                                << "1234" << 1 << 1 << 0 << 1;
        QTest::addRow("%s: a twelfth key", f)
            << stock << eleven << Way::Keys << "2" << eleven << 0 << 0 << 1 << 0;
        QTest::addRow("%s: two keys, the second one too many", f)
            << stock << ten << Way::Keys << "23" << ten + u'2' << 1 << 1 << 1 << 1;
        for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::MenuPaste, Way::MiddleClick,
                              Way::Drop, Way::InputMethod}) {
            const QByteArray name = TextInput::name(way);
            QTest::addRow("%s: %s that fits", f, name.constData()) << stock << "123" << way << "45"
                                                                   << "12345" << 1 << 1 << 0 << 1;
            QTest::addRow("%s: %s cut at the limit", f, name.constData())
                << stock << "123" << way << "ABCDEFGHIJ"
                << "123ABCDEFGH" << 1 << 1 << 1 << 1;
            QTest::addRow("%s: %s into a full field", f, name.constData())
                << stock << eleven << way << "AB" << eleven << 0 << 0 << 1 << 0;
        }
        // A tool's write is a new text, as Qt's own interface makes it; the CPF's edit also
        // tells what it cut, as it does for a paste.
        QTest::addRow("%s: an assistive write that fits", f)
            << stock << "123" << Way::AccessibleValue << "4567"
            << "4567" << 1 << 0 << 0 << 1;
        QTest::addRow("%s: an assistive write cut at the limit", f)
            << stock << "123" << Way::AccessibleValue << "ABCDEFGHIJKLM"
            << "ABCDEFGHIJK" << 1 << 0 << (stock ? 0 : 1) << 1;
        QTest::addRow("%s: the program's setText", f) << stock << "123" << Way::SetText << "45"
                                                      << "45" << 1 << 0 << 0 << 1;
    }
}

// Pins faults: a key or a paste cut at the limit was not told by inputRejected, and a cut
// paste moved the caret five times.
void tst_Edit::oneSignalOfEachKindPerEdit()
{
    QFETCH(bool, stock);
    QFETCH(QString, initial);
    QFETCH(Way, way);
    QFETCH(QString, input);
    if (const QString reason = TextInput::unavailable(way); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QLineEdit *edit = field(stock);
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    edit->setText(initial);
    edit->end(false);
    EditSignals seen(edit);
    QString failed;
    int accessibleCaretMoves = 0;
    {
        const AccessibleCaretWatch watch(edit);
        failed = TextInput::put(edit, way, input);
        accessibleCaretMoves = gAccessibleCaretMoves;
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTEST(edit->text(), "text");
    if (QAccessible::isActive())
        QTEST(accessibleCaretMoves, "caretMoves");
    QTEST(int(seen.changed.size()), "changed");
    QTEST(int(seen.edited.size()), "edited");
    QTEST(int(seen.caretMoves.size()), "caretMoves");
    QTEST(int(seen.rejected.size()), "rejected");
    // Each signal carries the text the field holds once it is done.
    if (!seen.changed.isEmpty())
        QCOMPARE(seen.changed.last().at(0).toString(), edit->text());
    if (!seen.edited.isEmpty())
        QCOMPARE(seen.edited.last().at(0).toString(), edit->text());
}

void tst_Edit::editingFinishedAsQt_data()
{
    QTest::addColumn<bool>("stock");
    QTest::addColumn<bool>("edit");  // a key typed after the focus came in
    QTest::addColumn<bool>("leave"); // Tab out of the field, or else Return in it
    QTest::addColumn<int>("finished");

    for (const bool stock : {false, true}) {
        const char *f = stock ? "stock" : "TEdit";
        QTest::addRow("%s: Return after an edit", f) << stock << true << false << 1;
        QTest::addRow("%s: Return with no edit", f) << stock << false << false << 1;
        QTest::addRow("%s: Tab out after an edit", f) << stock << true << true << 1;
        QTest::addRow("%s: Tab out with no edit", f) << stock << false << true << 0;
    }
}

void tst_Edit::editingFinishedAsQt()
{
    QFETCH(bool, stock);
    QFETCH(bool, edit);
    QFETCH(bool, leave);
    QLineEdit *field = this->field(stock);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    EditSignals seen(field);
    if (edit)
        QTest::keyClick(field, Qt::Key_1);
    if (leave) {
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != field);
    } else {
        QTest::keyClick(field, Qt::Key_Return);
    }
    QTEST(int(seen.finished.size()), "finished");
}

TARVI_TEST_MAIN(tst_Edit)

#include "tst_edit.moc"
