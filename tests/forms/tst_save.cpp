/*
 * Drives the form's save button through a FormFixture opened fresh for each test and closed after
 * it, under a Brazilian Portuguese locale set once for the whole run. For refused input, each row
 * types into the name, CPF and date fields and clicks save. The test then checks that exactly one
 * box text appeared, which widget has the focus, and that the fields and list are unchanged. For
 * accepted input, it checks the one list row added and the emptied fields. A BoxWatcher is created
 * just before the click so its texts() hold only what that click raised.
 */
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"

#include "application/Application.h"
#include "runtime/DateUtils.h"

#include <QLocale>

class tst_Save : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refusedInput_data();
    void refusedInput();
    void savesAsTyped_data();
    void savesAsTyped();
    void savingTwiceGivesTwoRows();

private:
    FormFixture f;
};

void tst_Save::initTestCase()
{
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Every expected date in this file is written day/month/year; a failure here fails
    // initTestCase, so no test runs under a different short format.
    QCOMPARE(FormatSettings.ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
}

void tst_Save::init()
{
    QVERIFY(f.open());
}

void tst_Save::cleanup()
{
    f.close();
}

void tst_Save::refusedInput_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cpf");
    // No keys: the date field is left untouched.
    QTest::addColumn<QTestEventList>("dateKeys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Rows with several bad fields show which check wins: the name is reported before the CPF, and
    // the CPF before the date, each time with the focus moved to the reported field.
    QTest::newRow("all empty: only the name is reported")
        << ""
        << "" << QTestEventList() << kNoName << "eNome";
    QTest::newRow("name of blanks") << "   "
                                    << "123" << typed("25121990") << kNoName << "eNome";
    QTest::newRow("name empty, rest filled") << ""
                                             << "123" << typed("25121990") << kNoName << "eNome";
    QTest::newRow("cpf empty") << "Ana"
                               << "" << typed("25121990") << kNoCpf << "eCPF";
    QTest::newRow("cpf of blanks") << "Ana"
                                   << "    " << QTestEventList() << kNoCpf << "eCPF";
    // With no keys the test never tabs into the date field, so the date counts as missing rather
    // than as bad.
    QTest::newRow("date untouched") << "Ana"
                                    << "123" << QTestEventList() << kNoBirthDate << "meDtNasc";
    // Impossible calendar dates, a 29 February in 1900 (not a leap year) and year zero all give
    // the bad-date text, not the missing-date one.
    QTest::newRow("31 February") << "Ana"
                                 << "123" << typed("31021990") << kBadBirthDate << "meDtNasc";
    QTest::newRow("month 13") << "Ana"
                              << "123" << typed("01131990") << kBadBirthDate << "meDtNasc";
    QTest::newRow("day zero") << "Ana"
                              << "123" << typed("00121990") << kBadBirthDate << "meDtNasc";
    QTest::newRow("29 February of 1900")
        << "Ana"
        << "123" << typed("29021900") << kBadBirthDate << "meDtNasc";
    QTest::newRow("year 0000") << "Ana"
                               << "123" << typed("01010000") << kBadBirthDate << "meDtNasc";
    // Home, then past both separators: only the year is filled.
    QTest::newRow("year only") << "Ana"
                               << "123"
                               << key(Qt::Key_Home) + typed("/") + key(Qt::Key_Right) +
                                      typed("/1990")
                               << kBadBirthDate << "meDtNasc";
}

void tst_Save::refusedInput()
{
    QFETCH(QString, nome);
    QFETCH(QString, cpf);
    QFETCH(QTestEventList, dateKeys);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    f.typeInto(f.eNome, nome);
    f.typeInto(f.eCPF, cpf);
    // Tabbing from the CPF field moves the focus into the date field so the recorded keys land
    // there; rows without keys skip this and leave the date field unfocused.
    if (!dateKeys.isEmpty()) {
        QTest::keyClick(f.eCPF, Qt::Key_Tab);
        dateKeys.simulate(f.meDtNasc);
    }
    // Taken after typing, so the last check shows that a refused save leaves even a half-filled
    // date exactly as it was.
    const QString dateBefore = f.meDtNasc->Text();

    BoxWatcher watcher;
    f.click(f.btnSalvar);

    // A single text: the first failing check ends the save, so no second message follows it.
    QCOMPARE(watcher.texts(), QStringList{message});
    QCOMPARE(watcher.boxes().first().icon, QMessageBox::NoIcon);
    QCOMPARE(f.lvConsulta->model()->rowCount(), 0);
    // QTRY_VERIFY polls until some widget holds the focus, since it need not be set at the instant
    // the click returns.
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(f.eNome->text(), nome);
    QCOMPARE(f.eCPF->text(), cpf);
    QCOMPARE(f.meDtNasc->Text(), dateBefore);
}

void tst_Save::savesAsTyped_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QTestEventList>("dateKeys");
    QTest::addColumn<QString>("dateShown");

    QTest::newRow("plain") << "Ana Souza"
                           << "12345678901" << typed("25121990") << "25/12/1990";
    QTest::newRow("blanks kept in name and cpf") << " Ana "
                                                 << " 1 " << typed("25121990") << "25/12/1990";
    // The CPF is saved without any check on its length or characters, and 1900 is a valid year
    // here even though 29 February 1900 is refused above.
    QTest::newRow("short cpf with letters") << "Bia"
                                            << "abc" << typed("01011900") << "01/01/1900";
    QTest::newRow("leap day 2000") << "Caio"
                                   << "1" << typed("29022000") << "29/02/2000";
    QTest::newRow("year 0001") << "Davi"
                               << "1" << typed("01010001") << "01/01/0001";
    // Both ways of entering a single digit for day and month end as the same zero-padded
    // 03/05/1990 in the list.
    QTest::newRow("one-digit day and month, second positions")
        << "Eva"
        << "1"
        << key(Qt::Key_Home) + key(Qt::Key_Right) + typed("3") + key(Qt::Key_Right) + typed("51990")
        << "03/05/1990";
    QTest::newRow("one-digit day and month, first positions")
        << "Eva"
        << "1" << key(Qt::Key_Home) + typed("3/5/1990") << "03/05/1990";
}

void tst_Save::savesAsTyped()
{
    QFETCH(QString, nome);
    QFETCH(QString, cpf);
    QFETCH(QTestEventList, dateKeys);
    QFETCH(QString, dateShown);

    f.typeInto(f.eNome, nome);
    f.typeInto(f.eCPF, cpf);
    // Every row here sets a date, so the focus always tabs into the date field before the keys are
    // replayed.
    QTest::keyClick(f.eCPF, Qt::Key_Tab);
    dateKeys.simulate(f.meDtNasc);

    BoxWatcher watcher;
    QStringList fieldsWhileBoxOpen;
    // Runs while each box is shown, capturing the name and CPF as they are at that moment.
    watcher.onBox = [&](QMessageBox *) { fieldsWhileBoxOpen << f.eNome->text() << f.eCPF->text(); };
    f.click(f.btnSalvar);

    QCOMPARE(watcher.texts(), QStringList{kSaved});
    // The fields are emptied only after the box is closed.
    QCOMPARE(fieldsWhileBoxOpen, (QStringList{nome, cpf}));
    // The first save into an empty list gets code 1, and name and CPF appear exactly as typed,
    // blanks included.
    QCOMPARE(f.rows(), (QList<QStringList>{{QStringLiteral("1"), nome, cpf, dateShown}}));
    QCOMPARE(f.eNome->text(), QString());
    QCOMPARE(f.eCPF->text(), QString());
    // Text() keeps the blanks of the empty mask while displayText() shows its placeholders, so
    // both are compared.
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("  /  /    "));
    QCOMPARE(f.meDtNasc->displayText(), QStringLiteral("__/__/____"));
    // A save neither selects nor needs a selection.
    QCOMPARE(f.lvConsulta->SelectedIndex(), -1);
}

void tst_Save::savingTwiceGivesTwoRows()
{
    BoxWatcher watcher;
    // Identical input is not treated as a duplicate: the second save adds a row with the next
    // code.
    f.save(QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("25121990"));
    f.save(QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("25121990"));
    QCOMPARE(f.rows(), (QList<QStringList>{{"1", "Ana", "1", "25/12/1990"},
                                           {"2", "Ana", "1", "25/12/1990"}}));
}

TARVI_TEST_MAIN(tst_Save)
#include "tst_save.moc"
