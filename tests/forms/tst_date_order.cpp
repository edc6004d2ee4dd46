/*
 * Checks that the date field's picture follows the short date order of the current locale. It
 * covers the locale being set before the window opens and changed while it is open. A date is
 * typed in the locale's order, saved, loaded back and saved again, and the list must show the same
 * day both times. Further tests, under the year-first sv_SE locale, check where the cursor waits
 * after a refused leave, which dates a save takes, and what a locale change does to digits already
 * typed. Each test sets its locale before opening the fixture.
 */
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"

#include <QLocale>

// The date field under the orders in which locales write dates: the picture follows the
// short date pattern, so a user types the date in the order the locale writes it and
// the row reads back as the same day.
class tst_DateOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void regressionYearFirstDateSavedAsAnotherYear_data();
    void regressionYearFirstDateSavedAsAnotherYear();
    void leaveWithIncompleteYear_data();
    void leaveWithIncompleteYear();
    void saveChecksYearFirst_data();
    void saveChecksYearFirst();
    void changeKeepsDigitsWithTheirParts();

private:
    FormFixture f;
};

namespace {

// These are the two pictures editMask() must report. Day-first is for pt_BR, en_US and de_DE, and
// year-first for sv_SE, ja_JP, hu_HU and zh_CN.
const QString kDayFirst = QStringLiteral("!99/99/0000;1;_");
const QString kYearFirst = QStringLiteral("!0000/99/99;1;_");

QLocale locale(const char *name)
{
    return QLocale(QString::fromLatin1(name));
}

} // namespace

void tst_DateOrder::cleanup()
{
    // The fixture is closed after every row, because each test opens it again under its own
    // locale.
    f.close();
}

void tst_DateOrder::regressionYearFirstDateSavedAsAnotherYear_data()
{
    QTest::addColumn<QLocale>("locale");
    // The window opened under pt_BR and the regional settings changed afterwards.
    QTest::addColumn<bool>("changedLater");
    QTest::addColumn<QString>("picture");
    // What a user of that locale types for 3 May 1950.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("rowDate");
    // The masked text once the row is loaded back.
    QTest::addColumn<QString>("loaded");

    QTest::newRow("pt_BR") << locale("pt_BR") << false << kDayFirst << "03051950"
                           << "03/05/1950"
                           << "03/05/1950";
    // The keys are typed in the picture's order, while rowDate follows the locale's own format.
    // Here en_US writes "5/3/1950", and loading it back pads each one-digit part with a blank: "
    // 5/ 3/1950".
    QTest::newRow("en_US, two-digit year widened")
        << locale("en_US") << false << kDayFirst << "05031950"
        << "5/3/1950"
        << " 5/ 3/1950";
    QTest::newRow("de_DE, two-digit year widened")
        << locale("de_DE") << false << kDayFirst << "03051950"
        << "03.05.1950"
        << "03.05.1950";
    QTest::newRow("sv_SE") << locale("sv_SE") << false << kYearFirst << "19500503"
                           << "1950-05-03"
                           << "1950-05-03";
    QTest::newRow("ja_JP") << locale("ja_JP") << false << kYearFirst << "19500503"
                           << "1950/05/03"
                           << "1950/05/03";
    QTest::newRow("hu_HU, trailing literal dropped")
        << locale("hu_HU") << false << kYearFirst << "19500503"
        << "1950.05.03"
        << "1950.05.03";
    QTest::newRow("zh_CN, one-digit parts") << locale("zh_CN") << false << kYearFirst << "19500503"
                                            << "1950/5/3"
                                            << "1950/ 5/ 3";
    // For these rows the window first opens under a locale with the other picture, and the locale
    // changes afterwards.
    QTest::newRow("pt_BR, then sv_SE") << locale("sv_SE") << true << kYearFirst << "19500503"
                                       << "1950-05-03"
                                       << "1950-05-03";
    QTest::newRow("sv_SE, then en_US") << locale("en_US") << true << kDayFirst << "05031950"
                                       << "5/3/1950"
                                       << " 5/ 3/1950";
}

// Pins a fault: where dates are written year first, the day-first picture made the year
// typed into it another year.
void tst_DateOrder::regressionYearFirstDateSavedAsAnotherYear()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, changedLater);
    QFETCH(QString, picture);
    QFETCH(QString, keys);
    QFETCH(QString, rowDate);
    QFETCH(QString, loaded);

    // The starting locale is chosen to give the other picture: pt_BR before a year-first target,
    // sv_SE before a day-first one. That way the QCOMPARE_NE proves the picture really changes.
    const QLocale first =
        picture == kYearFirst ? QLocale(QStringLiteral("pt_BR")) : QLocale(QStringLiteral("sv_SE"));
    useLocale(changedLater ? first : locale);
    QVERIFY(f.open());
    if (changedLater) {
        QCOMPARE_NE(f.meDtNasc->editMask(), picture);
        useLocale(locale);
    }
    // QTRY waits because the new picture may arrive only after events are handled.
    QTRY_COMPARE(f.meDtNasc->editMask(), picture);

    BoxWatcher watcher;
    f.save(QStringLiteral("Ana"), QStringLiteral("123"), keys);
    QCOMPARE(watcher.texts(), QStringList{kSaved});
    QCOMPARE(f.rowTexts(0).at(3), rowDate);

    // Loading the row must leave the field unmodified. Saving it again adds a second row with the
    // same date, so the watcher holds two kSaved.
    f.clickRow(0);
    QCOMPARE(f.meDtNasc->Text(), loaded);
    QVERIFY(!f.meDtNasc->Modified());

    f.click(f.btnSalvar);
    QCOMPARE(watcher.texts(), QStringList(2, kSaved));
    QCOMPARE(f.rowTexts(1).at(3), rowDate);
}

void tst_DateOrder::leaveWithIncompleteYear_data()
{
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<int>("cursor");

    // Under sv_SE, "195" stops at year position 3. Typing month and day leaves the whole year
    // blank, so the cursor waits at 0. Home, Right and Delete remove the second year digit,
    // leaving the gap at 1.
    QTest::newRow("three year digits") << typed("195") << 3;
    QTest::newRow("month and day only") << typed("-05-03") << 0;
    QTest::newRow("gap inside the year")
        << typed("19500503") + key(Qt::Key_Home) + key(Qt::Key_Right) + key(Qt::Key_Delete) << 1;
}

void tst_DateOrder::leaveWithIncompleteYear()
{
    QFETCH(QTestEventList, keys);
    QFETCH(int, cursor);
    useLocale(locale("sv_SE"));
    QVERIFY(f.open());

    f.typeInto(f.eNome, QStringLiteral("Ana"));
    f.typeInto(f.eCPF, QStringLiteral("123"));
    f.typeDate(QString());
    keys.simulate(f.meDtNasc);

    BoxWatcher watcher;
    QTest::keyClick(f.meDtNasc, Qt::Key_Tab);
    QTRY_COMPARE(watcher.texts(), QStringList{kInvalidInput});
    QTRY_COMPARE(QApplication::focusWidget(), f.meDtNasc);
    // The cursor must stand on the first blank with nothing selected, so the 7 typed next lands
    // exactly there.
    QVERIFY(!f.meDtNasc->hasSelectedText());
    QCOMPARE(f.meDtNasc->cursorPosition(), cursor);
    QTest::keyClick(f.meDtNasc, Qt::Key_7);
    QCOMPARE(f.meDtNasc->Text().indexOf(u'7'), cursor);
}

void tst_DateOrder::saveChecksYearFirst_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("rowDate");

    QTest::newRow("untouched field is empty")
        << QString() << QStringList{kNoBirthDate} << QString();
    QTest::newRow("year only") << "1950" << QStringList{kBadBirthDate} << QString();
    QTest::newRow("impossible day") << "19500230" << QStringList{kBadBirthDate} << QString();
    // A typed separator closes a part after one digit, and the saved row pads it to two:
    // "1950-05-03".
    QTest::newRow("one-digit month and day closed by the separator")
        << "1950-5-3" << QStringList{kSaved} << "1950-05-03";
    // Year 0001 is saved as it was typed.
    QTest::newRow("a year no window could give")
        << "00010101" << QStringList{kSaved} << "0001-01-01";
}

void tst_DateOrder::saveChecksYearFirst()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, boxes);
    QFETCH(QString, rowDate);
    useLocale(locale("sv_SE"));
    QVERIFY(f.open());

    BoxWatcher watcher;
    f.save(QStringLiteral("Ana"), QStringLiteral("123"), keys);
    QCOMPARE(watcher.texts(), boxes);
    // A row whose rowDate is empty expects no row to be saved.
    QCOMPARE(f.lvConsulta->model()->rowCount(), rowDate.isEmpty() ? 0 : 1);
    if (!rowDate.isEmpty())
        QCOMPARE(f.rowTexts(0).at(3), rowDate);
}

void tst_DateOrder::changeKeepsDigitsWithTheirParts()
{
    useLocale(locale("pt_BR"));
    QVERIFY(f.open());
    f.typeInto(f.eNome, QStringLiteral("Ana"));
    f.typeDate(QStringLiteral("03051950"));

    // The locale changes while the field still holds typed digits. The field must take the
    // year-first picture and stay modified.
    useLocale(locale("sv_SE"));
    QTRY_COMPARE(f.meDtNasc->editMask(), kYearFirst);
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("1950-03-05"));
    QVERIFY(f.meDtNasc->Modified());

    // Esc still goes back to what the field held when the focus came in: the empty mask.
    QTest::keyClick(f.meDtNasc, Qt::Key_Escape);
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("    -  -  "));
}

TARVI_TEST_MAIN(tst_DateOrder)

#include "tst_date_order.moc"
