#include "support/FormFixture.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QLocale>

// The three fields' text as an assistive tool reads it through Qt's accessibility layer:
// what a screen reader speaks of each field is built from these calls.
class tst_FieldText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void attributeRunsCoverTheWholeText_data();
    void attributeRunsCoverTheWholeText();
    void dateFieldAsRead_data();
    void dateFieldAsRead();
    void dateDescriptionFollowsTheSettings();

private:
    FormFixture f;
};

namespace {

QAccessibleInterface *accessible(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface && iface->textInterface() ? iface : nullptr;
}

} // namespace

void tst_FieldText::cleanup()
{
    f.close();
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void tst_FieldText::attributeRunsCoverTheWholeText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");

    QTest::newRow("eNome") << "eNome"
                           << "Maria Souza"
                           << "Maria Souza";
    QTest::newRow("eCPF") << "eCPF"
                          << "1234567890"
                          << "1234567890";
    QTest::newRow("meDtNasc") << "meDtNasc"
                              << "25121990"
                              << "25/12/1990";
    QTest::newRow("meDtNasc, partly typed") << "meDtNasc"
                                            << "251"
                                            << "25/1";
}

// Pins a fault: every run was of length zero, and Orca read each field one character
// short ("Maria Souz").
void tst_FieldText::attributeRunsCoverTheWholeText()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, value);
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(f.open());
    auto *w = f.form->findChild<QWidget *>(field);
    QVERIFY(w);
    if (w == f.meDtNasc)
        f.typeDate(keys);
    else
        f.typeInto(w, keys);

    QAccessibleInterface *iface = accessible(w);
    QVERIFY(iface);
    QAccessibleTextInterface *text = iface->textInterface();
    const int count = text->characterCount();
    QCOMPARE(count, value.size());
    QCOMPARE(text->text(0, count), value);
    QCOMPARE(iface->text(QAccessible::Value), value);
    for (int offset = 0; offset <= count; ++offset) {
        int start = -1;
        int end = -1;
        QCOMPARE(text->attributes(offset, &start, &end), QString());
        QCOMPARE((QList<int>{start, end}), (QList<int>{0, count}));
    }
}

void tst_FieldText::dateFieldAsRead_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("keys"); // typed after a Tab into the field; none: not entered
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QList<int>>("selected"); // start and end, in the value's offsets

    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString dayFirst = QStringLiteral("Data de nascimento, dia/mês/ano");
    QTest::newRow("empty") << br << ""
                           << "__/__/____"
                           << "" << dayFirst << QList<int>{};
    QTest::newRow("entered, nothing typed") << br << "-"
                                            << "__/__/____"
                                            << "" << dayFirst << QList<int>{};
    QTest::newRow("one digit") << br << "2"
                               << "2_/__/____"
                               << "2" << dayFirst << QList<int>{};
    QTest::newRow("day typed, separator after it") << br << "25"
                                                   << "25/__/____"
                                                   << "25/" << dayFirst << QList<int>{};
    QTest::newRow("day and month") << br << "2512"
                                   << "25/12/____"
                                   << "25/12/" << dayFirst << QList<int>{};
    QTest::newRow("part of the year") << br << "251219"
                                      << "25/12/19__"
                                      << "25/12/19" << dayFirst << QList<int>{};
    QTest::newRow("full") << br << "25121990"
                          << "25/12/1990"
                          << "25/12/1990" << dayFirst << QList<int>{};
    // All of the picture selected on screen: the tool is told of what was typed.
    QTest::newRow("all selected") << br << "2512*"
                                  << "25/12/____"
                                  << "25/12/" << dayFirst << QList<int>{0, 6};
    // A blank before the last digit is a space, not the picture's underline.
    QTest::newRow("a blank skipped with the arrow key") << br << "2>5"
                                                        << "2_/5_/____"
                                                        << "2 /5" << dayFirst << QList<int>{};
    QTest::newRow("year first, empty") << sv << ""
                                       << "____-__-__"
                                       << ""
                                       << "Data de nascimento, ano-mês-dia" << QList<int>{};
    QTest::newRow("year first, year typed") << sv << "1990"
                                            << "1990-__-__"
                                            << "1990-"
                                            << "Data de nascimento, ano-mês-dia" << QList<int>{};
    QTest::newRow("month first") << us << "12"
                                 << "12/__/____"
                                 << "12/"
                                 << "Data de nascimento, mês/dia/ano" << QList<int>{};
}

// Pins a fault: the empty field was read as its picture ("line line slash ...").
void tst_FieldText::dateFieldAsRead()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, keys);
    useLocale(locale);
    QVERIFY(f.open());
    if (!keys.isEmpty()) {
        f.eCPF->setFocus();
        QTest::keyClick(f.eCPF, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.meDtNasc);
        for (const QChar c : keys) {
            if (c == u'>')
                QTest::keyClick(f.meDtNasc, Qt::Key_Right);
            else if (c == u'*')
                QTest::keyClick(f.meDtNasc, Qt::Key_A, Qt::ControlModifier);
            else if (c != u'-')
                QTest::keyClicks(f.meDtNasc, QString(c));
        }
    }
    // What the screen shows is the picture, as before.
    QTEST(f.meDtNasc->displayText(), "shown");

    QAccessibleInterface *iface = accessible(f.meDtNasc);
    QVERIFY(iface);
    QAccessibleTextInterface *text = iface->textInterface();
    QTEST(iface->text(QAccessible::Value), "value");
    QTEST(iface->text(QAccessible::Description), "description");
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Dt. nasc."));
    // The caret and the selection count in that same text.
    const int count = text->characterCount();
    QTEST(text->text(0, count), "value");
    QVERIFY(text->cursorPosition() >= 0 && text->cursorPosition() <= count);
    QFETCH(QList<int>, selected);
    QCOMPARE(text->selectionCount(), selected.isEmpty() ? 0 : 1);
    if (!selected.isEmpty()) {
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE((QList<int>{start, end}), selected);
    }
    if (count > 0)
        QVERIFY(text->characterRect(count - 1).isValid());
    QVERIFY(!text->characterRect(count).isValid());
}

// The description follows a change of the regional settings as the picture does.
void tst_FieldText::dateDescriptionFollowsTheSettings()
{
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(f.open());
    QAccessibleInterface *iface = accessible(f.meDtNasc);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("Data de nascimento, dia/mês/ano"));
    useLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    QTRY_COMPARE(f.meDtNasc->displayText(), QStringLiteral("____-__-__"));
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("Data de nascimento, ano-mês-dia"));
}

TARVI_TEST_MAIN(tst_FieldText)
#include "tst_field_text.moc"
