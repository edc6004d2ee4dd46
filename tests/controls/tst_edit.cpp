#include "controls/Edit.h"
#include "support/TestMain.h"
#include "support/TextInput.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>

using TextInput::Way;

namespace {

// Every way a user's text comes in, and the pastes among them that are an undo step of
// their own: QLineEdit joins a drop to the typing before it, limit or none.
constexpr Way kUsersWays[] = {Way::Keys,        Way::CtrlV, Way::ShiftInsert, Way::MenuPaste,
                              Way::MiddleClick, Way::Drop,  Way::InputMethod};
constexpr Way kPastes[] = {Way::CtrlV, Way::ShiftInsert, Way::MenuPaste, Way::MiddleClick};

} // namespace

// The CPF's kind of edit: every way the user puts text in meets the limit in whole
// characters; the program's own calls are kept whole.
class tst_Edit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void regressionLimitSplitACharacter_data();
    void regressionLimitSplitACharacter();
    void undoAfterTheLimit_data();
    void undoAfterTheLimit();
    void assistiveWritesMeetTheLimit_data();
    void assistiveWritesMeetTheLimit();

private:
    QWidget *FForm = nullptr;
    TEdit *FEdit = nullptr;
    QLineEdit *FPlain = nullptr;
};

void tst_Edit::init()
{
    QGuiApplication::clipboard()->clear();
    FForm = new QWidget;
    auto *layout = new QVBoxLayout(FForm);
    FEdit = new TEdit(FForm);
    FEdit->setTypingLimit(11);
    layout->addWidget(FEdit);
    FPlain = new QLineEdit(FForm);
    layout->addWidget(FPlain);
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

TARVI_TEST_MAIN(tst_Edit)

#include "tst_edit.moc"
