#include "controls/Edit.h"
#include "support/TestMain.h"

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

private:
    QWidget *FForm = nullptr;
    TEdit *FEdit = nullptr;
};

void tst_Edit::init()
{
    QGuiApplication::clipboard()->clear();
    FForm = new QWidget;
    auto *layout = new QVBoxLayout(FForm);
    FEdit = new TEdit(FForm);
    FEdit->setMaxLength(11);
    layout->addWidget(FEdit);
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

TARVI_TEST_MAIN(tst_Edit)

#include "tst_edit.moc"
