#include "controls/Edit.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <string_view>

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
    void pasteThroughMenu();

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
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");

    const QString ten = QStringLiteral("1234567890");
    const QString nine = QStringLiteral("123456789");
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    const QString mixed = QString::fromUtf16(u"a\U0001F600b");
    const QString fifteen = QStringLiteral("123.456.789-01X");

    for (const char *way : {"keys", "ctrl+v", "menu paste", "input method"}) {
        QTest::addRow("%s: emoji at the eleventh place refused whole", way)
            << way << ten << emoji << ten;
        QTest::addRow("%s: emoji in the last two places fits", way)
            << way << nine << emoji << nine + emoji;
        // Keys come one at a time: the one after the refused emoji still fits.
        QTest::addRow("%s: stops before the character that does not fit", way)
            << way << nine << mixed
            << (way == std::string_view("keys") ? nine + QStringLiteral("ab") : nine + u'a');
    }
    QTest::newRow("program's setText, kept whole") << "setText" << QString() << fifteen << fifteen;
    QTest::newRow("program's insert, kept whole") << "insert" << ten << emoji << ten + emoji;
}

// Pins a fault: the typing limit kept the first half of a surrogate pair.
void tst_Edit::regressionLimitSplitACharacter()
{
    QFETCH(QString, way);
    QFETCH(QString, initial);
    QFETCH(QString, input);
    FEdit->setText(initial);
    FEdit->end(false);

    if (way == u"keys") {
        // A code point at a time, as a keyboard layout delivers an emoji.
        for (qsizetype i = 0; i < input.size(); ++i) {
            const qsizetype n = input.at(i).isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, FEdit, Qt::Key_unknown, input.mid(i, n),
                                Qt::NoModifier);
            i += n - 1;
        }
    } else if (way == u"ctrl+v") {
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(FEdit, Qt::Key_V, Qt::ControlModifier);
    } else if (way == u"menu paste") {
        QGuiApplication::clipboard()->setText(input);
        pasteThroughMenu();
    } else if (way == u"input method") {
        QInputMethodEvent commit;
        commit.setCommitString(input);
        QCoreApplication::sendEvent(FEdit, &commit);
    } else if (way == u"setText") {
        FEdit->setText(input);
    } else if (way == u"insert") {
        FEdit->insert(input);
    }
    QTEST(FEdit->text(), "result");
}

void tst_Edit::pasteThroughMenu()
{
    const QPoint at = FEdit->mapTo(FForm, FEdit->rect().center());
    QTest::mouseClick(FForm->windowHandle(), Qt::RightButton, {}, at);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QAction *paste = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Paste")))
            paste = action;
    QVERIFY(paste);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void tst_Edit::undoAfterTheLimit_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("typed"); // typed first, key by key
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("undone"); // after one Ctrl+Z

    const QString eleven = QStringLiteral("12345678901");
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    QTest::newRow("ctrl+v cut to the limit") << "ctrl+v"
                                             << "123"
                                             << "ABCDEFGHIJ"
                                             << "123ABCDEFGH"
                                             << "123";
    QTest::newRow("menu paste cut to the limit") << "menu paste"
                                                 << "123"
                                                 << "ABCDEFGHIJ"
                                                 << "123ABCDEFGH"
                                                 << "123";
    QTest::newRow("ctrl+v over a selection, cut") << "select all, ctrl+v"
                                                  << "12345"
                                                  << "ABCDEFGHIJKLMNO"
                                                  << "ABCDEFGHIJK"
                                                  << "12345";
    QTest::newRow("ctrl+v that fits") << "ctrl+v"
                                      << "123"
                                      << "45"
                                      << "12345"
                                      << "123";
    // Typing is one undo step, as in any line edit; the refused key is no step at all.
    QTest::newRow("a twelfth typed character refused") << "keys" << eleven << "2" << eleven << "";
    QTest::newRow("an emoji refused at the eleventh place")
        << "keys" << eleven.left(10) << emoji << eleven.left(10) << "";
}

// Pins a fault: a paste cut to the limit, or a refused character, left nothing to undo.
void tst_Edit::undoAfterTheLimit()
{
    QFETCH(QString, way);
    QFETCH(QString, typed);
    QFETCH(QString, input);
    QFETCH(QString, shown);

    QTest::keyClicks(FEdit, typed);
    QCOMPARE(FEdit->text(), typed);
    if (way == u"keys") {
        QTest::sendKeyEvent(QTest::Click, FEdit, Qt::Key_unknown, input, Qt::NoModifier);
    } else {
        QGuiApplication::clipboard()->setText(input);
        if (way.startsWith(u"select all"))
            QTest::keyClick(FEdit, Qt::Key_A, Qt::ControlModifier);
        if (way.endsWith(u"menu paste"))
            pasteThroughMenu();
        else
            QTest::keyClick(FEdit, Qt::Key_V, Qt::ControlModifier);
    }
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
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const QString eleven = QStringLiteral("12345678901");
    const QString loaded = QStringLiteral("123.456.789-01X");
    const QString emoji = QString::fromUtf16(u"\U0001F600");

    QTest::newRow("value past the limit") << false << ""
                                          << "value" << 0 << 0 << twenty << twenty.left(11);
    QTest::newRow("value at the limit") << false << "9"
                                        << "value" << 0 << 0 << eleven << eleven;
    QTest::newRow("value with an emoji at the eleventh place")
        << false << ""
        << "value" << 0 << 0 << eleven.left(10) + emoji << eleven.left(10);
    QTest::newRow("insert at the end, cut")
        << false << "123"
        << "insert" << 3 << 3 << twenty << "123" + twenty.left(8);
    QTest::newRow("insert in the middle, cut")
        << false << "123"
        << "insert" << 1 << 1 << twenty << "1" + twenty.left(8) + "23";
    QTest::newRow("insert into a full field")
        << false << eleven << "insert" << 11 << 11 << "X" << eleven;
    QTest::newRow("replace, cut") << false << eleven << "replace" << 0 << 2 << "ABCD"
                                  << "AB345678901";
    QTest::newRow("delete from a loaded text past the limit")
        << false << loaded << "delete" << 0 << 1 << "" << loaded.mid(1);
    QTest::newRow("insert into a loaded text past the limit")
        << false << loaded << "insert" << 0 << 0 << "9" << loaded;
    QTest::newRow("the name has no limit")
        << true << ""
        << "value" << 0 << 0 << twenty + twenty << twenty + twenty;
    QTest::newRow("the name, insert") << true << "Ana"
                                      << "insert" << 3 << 3 << twenty << "Ana" + twenty;
}

// Pins a fault: an assistive tool's write left all of its text in the CPF field.
void tst_Edit::assistiveWritesMeetTheLimit()
{
    QFETCH(bool, plain);
    QFETCH(QString, initial);
    QFETCH(QString, way);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);

    QLineEdit *edit = plain ? FPlain : static_cast<QLineEdit *>(FEdit);
    edit->setText(initial); // the program's text, kept whole
    QCOMPARE(edit->text(), initial);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(iface);
    QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
    QVERIFY(editable);
    if (way == u"value")
        iface->setText(QAccessible::Value, text);
    else if (way == u"insert")
        editable->insertText(start, text);
    else if (way == u"replace")
        editable->replaceText(start, end, text);
    else if (way == u"delete")
        editable->deleteText(start, end);
    QTEST(edit->text(), "result");
    QTEST(iface->text(QAccessible::Value), "result");
    QCOMPARE(iface->textInterface()->characterCount(), edit->text().size());
}

TARVI_TEST_MAIN(tst_Edit)

#include "tst_edit.moc"
