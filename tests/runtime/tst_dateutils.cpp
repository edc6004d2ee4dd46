/*
 * Checks the program's date conversion against Qt's own calendar. It covers StrToDate and
 * DateToStr under hand-built settings, the day counts of EncodeDate, TryEncodeDate and DecodeDate,
 * and the settings built from Qt patterns, from locales and from the start-up environment. Most
 * checks are data-driven: each _data slot adds rows, and its partner fetches one row and compares
 * the program's result with a value QDate computes, so expected serials never come from the code
 * under test. Tests that switch the global locale through useLocale rely on cleanup restoring the
 * one initTestCase saved. The start-up test runs this executable again as a child process, once
 * per environment.
 */
#include "runtime/DateUtils.h"
#include "runtime/SysUtils.h"
#include "support/Locale.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Only the short pattern and the separator are set; every other field keeps what a
// default-constructed TFormatSettings holds.
TFormatSettings settingsOf(const QString &format, QChar separator)
{
    TFormatSettings fs;
    fs.ShortDateFormat = format;
    fs.DateSeparator = separator;
    return fs;
}

// The day count the date should have, from Qt's own calendar rather than ours.
TDateTime serialOf(int year, int month, int day)
{
    // The epoch is day 0, so 31 December 1899 is 1 and 1 January 1900 is 2, as daysTo counts whole
    // days between the two QDates.
    return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// Read again on every call, so expected years follow the clock at the moment the row is built or
// checked.
int currentYear()
{
    return QDate::currentDate().year();
}

// The only year in [current - 50, current + 49] that ends in these two digits.
int windowedYear(int twoDigits)
{
    // The window runs from current - 50 to current + 49. Any 100 consecutive years cover each
    // remainder 0 to 99 exactly once, so the loop returns for every two-digit input.
    const int first = currentYear() - 50;
    for (int year = first; year < first + 100; ++year) {
        if (year % 100 == twoDigits)
            return year;
    }
    // Reached only for an input outside 0..99.
    return -1;
}

QString twoDigits(int year)
{
    // Pads to the text a user would type: 2005 gives "05" and 1990 gives "90".
    return QString::number(year % 100).rightJustified(2, u'0');
}

// One date layout: a prefix for row names, the pattern and separator given to settingsOf, and a
// builder for the date text.
struct Order
{
    const char *name;
    QString format;
    QChar separator;
    // Builds the text of day, month and year in this order's sequence.
    QString (*text)(const QString &d, const QString &m, const QString &y);
};

// The d.m.y entry reuses the d/m/y pattern with '.' as its separator, and y-m-d pairs yyyy/mm/dd
// with '-'. The slash in a pattern stands for whatever separator the settings carry.
const Order kOrders[] = {
    {"d/m/y", QStringLiteral("dd/mm/yyyy"), u'/',
     [](const QString &d, const QString &m, const QString &y) { return d + u'/' + m + u'/' + y; }},
    {"m/d/y", QStringLiteral("mm/dd/yyyy"), u'/',
     [](const QString &d, const QString &m, const QString &y) { return m + u'/' + d + u'/' + y; }},
    {"y-m-d", QStringLiteral("yyyy/mm/dd"), u'-',
     [](const QString &d, const QString &m, const QString &y) { return y + u'-' + m + u'-' + d; }},
    {"d.m.y", QStringLiteral("dd/mm/yyyy"), u'.',
     [](const QString &d, const QString &m, const QString &y) { return d + u'.' + m + u'.' + y; }},
};

// Day 25 and month 12 as two numbers in the order's sequence.
QString twoNumbers(const Order &o)
{
    // Only day-first patterns start with 'd', so both month-first and year-first layouts get month
    // then day: "25/12" for d/m/y and "12-25" for y-m-d. This matches the rule that two numbers
    // under year first are read as month then day.
    return o.format.startsWith(u'd') ? u"25"_s + o.separator + u"12"_s
                                     : u"12"_s + o.separator + u"25"_s;
}

} // namespace

// Each private slot is run by QTest; a _data slot feeds rows to the slot of the same name without
// the suffix.
class TestDateUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void strToDateAccepts_data();
    void strToDateAccepts();
    void strToDateRejects_data();
    void strToDateRejects();
    void leapDayWithoutYearFollowsCurrentYear();

    void dateToStr_data();
    void dateToStr();
    void dayCount_data();
    void dayCount();
    void encodeDateRejects_data();
    void encodeDateRejects();
    void roundTripEveryDay_data();
    void roundTripEveryDay();

    void fromQtPattern_data();
    void fromQtPattern();
    void fromLocale_data();
    void fromLocale();
    void widenedYearKeepsCentury_data();
    void widenedYearKeepsCentury();
    void localeChangeRebuildsSettings_data();
    void localeChangeRebuildsSettings();
    void startupSettingsFollowEnvironment_data();
    void startupSettingsFollowEnvironment();

private:
    // Saved once in initTestCase and put back by cleanup, so a locale switched by one row never
    // leaks into the next.
    QLocale FStartLocale;
};

void TestDateUtils::initTestCase()
{
    // Taken before any test runs, so it is the locale the process started with.
    FStartLocale = QLocale();
}

void TestDateUtils::cleanup()
{
    // QTest calls cleanup after each row of each test function, so every row starts under the
    // start-up locale.
    useLocale(FStartLocale);
}

// Expected dates are given as year, month and day; the test turns them into a serial through
// QDate.
void TestDateUtils::strToDateAccepts_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    // Read once, so the window edges and the "this year" rows below all use the same year.
    const int now = currentYear();
    for (const Order &o : kOrders) {
        // Tags read like "d/m/y: plain".
        const auto row = [&o](const char *what, const QString &text, int y, int m, int d) {
            QTest::addRow("%s: %s", o.name, what) << o.format << o.separator << text << y << m << d;
        };
        // The year is a QString, not a literal, so the computed two-digit years from twoDigits fit
        // the same builder.
        const auto t = [&o](const char *d, const char *m, const QString &y) {
            return o.text(QLatin1String(d), QLatin1String(m), y);
        };
        const QChar s = o.separator;

        row("plain", t("25", "12", u"1990"_s), 1990, 12, 25);
        row("no leading zeros", t("5", "3", u"1990"_s), 1990, 3, 5);
        // The replace puts a space before each separator. For d/m/y, " 25/  12/   1990" becomes "
        // 25 /  12 /   1990".
        row("spaces before every number and separator",
            t(" 25", "  12", u"   1990"_s).replace(s, QString(u' ') + s), 1990, 12, 25);
        row("spaces after the last number", t("25", "12", u"1990"_s) + u"   "_s, 1990, 12, 25);
        row("leap day of a year divisible by 400", t("29", "02", u"2000"_s), 2000, 2, 29);
        row("leap day of an ordinary leap year", t("29", "2", u"1996"_s), 1996, 2, 29);
        row("last day of a 30-day month", t("30", "4", u"1990"_s), 1990, 4, 30);
        // Years 1 and 9999 bound the accepted range; encodeDateRejects shows that 0 and 10000
        // fail.
        row("first day of year 1", t("01", "01", u"0001"_s), 1, 1, 1);
        row("last day of year 9999", t("31", "12", u"9999"_s), 9999, 12, 31);
        // Only one- and two-digit years go through the window: "0090" is year 90, and "990" and
        // "050" are read as written.
        row("four-digit year 0090 taken as written", t("25", "12", u"0090"_s), 90, 12, 25);
        row("three-digit year taken as written", t("25", "12", u"990"_s), 990, 12, 25);
        row("three-digit year 050 not windowed", t("25", "12", u"050"_s), 50, 12, 25);
        // Five characters, yet accepted because its value is 1000; "12345" in the reject rows
        // shows that a five-digit value is not.
        row("year whose reading stops exactly at 1000", t("25", "12", u"01000"_s), 1000, 12, 25);
        row("leading zeros before the day", t("0000025", "12", u"1990"_s), 1990, 12, 25);

        // The same window as windowedYear: first is current - 50 and last is current + 49. Typing
        // the last two digits of first must give first, not a year a century later.
        const int first = now - 50;
        const int last = now + 49;
        row("two-digit year at the window's first year", t("25", "12", twoDigits(first)), first, 12,
            25);
        row("two-digit year at the window's last year", t("25", "12", twoDigits(last)), last, 12,
            25);
        // 00 maps to the one year in the window divisible by 100.
        row("two-digit year 00", t("25", "12", u"00"_s), windowedYear(0), 12, 25);
        row("one-digit year", t("25", "12", u"7"_s), windowedYear(7), 12, 25);
        row("two-digit year of this year", t("25", "12", twoDigits(now)), now, 12, 25);
    }

    // Only a third number may carry a trailing separator; two numbers mean this year.
    const auto row = [](const char *name, const QString &format, QChar sep, const QString &text,
                        int y, int m,
                        int d) { QTest::newRow(name) << format << sep << text << y << m << d; };
    // These rows pass the separator on its own, so dmy with '.' reads "25.12.1990.".
    const QString dmy = u"dd/mm/yyyy"_s;
    const QString mdy = u"mm/dd/yyyy"_s;
    const QString ymd = u"yyyy/mm/dd"_s;
    row("d/m/y: one trailing separator after the year", dmy, u'/', u"25/12/1990/"_s, 1990, 12, 25);
    row("d/m/y: spaces around the trailing separator", dmy, u'/', u"25/12/1990 /  "_s, 1990, 12,
        25);
    row("d.m.y: trailing separator as some locales write it", dmy, u'.', u"25.12.1990."_s, 1990, 12,
        25);
    row("y-m-d: spaces and a trailing separator", ymd, u'-', u" 1990 - 12 - 25 -"_s, 1990, 12, 25);
    // With only two numbers, the year is the current one, read when the row is built.
    row("d/m/y: two numbers are day and month of this year", dmy, u'/', u"25/12"_s, now, 12, 25);
    row("d/m/y: two numbers with spaces before and after", dmy, u'/', u" 25 / 12  "_s, now, 12, 25);
    row("d.m.y: two numbers are day and month of this year", dmy, u'.', u"25.12"_s, now, 12, 25);
    row("m/d/y: two numbers are month and day of this year", mdy, u'/', u"12/25"_s, now, 12, 25);
    row("y-m-d: two numbers are month and day of this year", ymd, u'-', u"12-25"_s, now, 12, 25);

    // The first of D, M, Y or E in the pattern, in either case, sets the order.
    row("order: upper-case D first is day first", u"DD/MM/YYYY"_s, u'/', u"2/3/2004"_s, 2004, 3, 2);
    row("order: upper-case M first is month first", u"MM/DD/YYYY"_s, u'/', u"2/3/2004"_s, 2004, 2,
        3);
    row("order: upper-case Y first is year first", u"YYYY/MM/DD"_s, u'/', u"2004/3/2"_s, 2004, 3,
        2);
    row("order: e first is year first", u"ee/mm/dd"_s, u'/', u"2004/3/2"_s, 2004, 3, 2);
    // The d of the quoted word comes before the m, so the order is day first, and "2/3/2004" is 2
    // March.
    row("order: letters before the first field count", u"'de' mm/dd/yyyy"_s, u'/', u"2/3/2004"_s,
        2004, 3, 2);
    // No D, M, Y or E at all falls back to month first, so "2/3/2004" is 3 February.
    row("order: no field letter at all is month first", u"??"_s, u'/', u"2/3/2004"_s, 2004, 2, 3);
    row("order: two numbers under year first are month then day", u"yyyy/mm/dd"_s, u'/', u"2/3"_s,
        now, 2, 3);
}

void TestDateUtils::strToDateAccepts()
{
    QFETCH(QString, format);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);

    // Both sides are whole day counts, so exact double comparison is sound.
    QCOMPARE(StrToDate(text, settingsOf(format, separator)), serialOf(year, month, day));
}

// Every row here must fail under its layout. The loop repeats the same cases for each of the four
// orders; the rows after it use d/m/y only.
void TestDateUtils::strToDateRejects_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    for (const Order &o : kOrders) {
        const auto row = [&o](const char *what, const QString &text) {
            QTest::addRow("%s: %s", o.name, what) << o.format << o.separator << text;
        };
        const auto t = [&o](const char *d, const char *m, const char *y) {
            return o.text(QString::fromUtf8(d), QString::fromUtf8(m), QString::fromUtf8(y));
        };
        const QChar s = o.separator;
        // A separator unlike the layout's own: '-' for the slash layouts, '/' for the dot and dash
        // ones.
        const QString other = s == u'/' ? u"-"_s : u"/"_s;

        row("31 February", t("31", "02", "1990"));
        row("29 February of a century not divisible by 400", t("29", "02", "1900"));
        row("29 February of a common year", t("29", "02", "1990"));
        row("31 April", t("31", "04", "1990"));
        row("day 0", t("00", "12", "1990"));
        row("month 0", t("25", "00", "1990"));
        row("month 13", t("25", "13", "1990"));
        // Year 0 is rejected however it is padded, while "0090" above is accepted.
        row("year 0 written with four digits", t("25", "12", "0000"));
        row("year 0 written with three digits", t("25", "12", "000"));
        row("five-digit year", t("25", "12", "12345"));
        // Twenty digits exceed qint64's nineteen-digit maximum, so the value cannot fit any
        // integer the reader could hold.
        row("number too long for any integer", t("25", "12", "99999999999999999999"));
        row("another separator", t("25", "12", "1990").replace(s, other));
        row("space instead of separator", t("25", "12", "1990").replace(s, u' '));
        // A trailing separator is allowed only after a third number (see the accepted
        // "25/12/1990/"), not after two.
        row("separator after two numbers", twoNumbers(o) + s);
        row("separator and spaces after two numbers", twoNumbers(o) + u' ' + s + u"  "_s);
        row("two trailing separators", t("25", "12", "1990") + s + s);
        row("a fourth number", t("25", "12", "1990") + s + u'5');
        row("one number", u"25"_s);
        row("one number and a separator", u"25"_s + s);
        row("month left empty", t("25", "", "1990"));
        row("leading separator", s + t("25", "12", "1990"));
        // Blanks where a mask leaves its digit places empty.
        row("empty mask text", t("  ", "  ", "    "));
        row("letters after the date", t("25", "12", "1990") + u" x"_s);
        row("space inside a number", t("25", "12", "19 90"));
        // Only plain spaces count as padding: tab and no-break space, here and in the next rows,
        // are rejected.
        row("tab before the first number", u'\t' + t("25", "12", "1990"));
        row("tab after the last number", t("25", "12", "1990") + u'\t');
        row("tab before a separator", t("25", "12", "1990").replace(s, QString(u'\t') + s));
        row("no-break space before a number", QChar(0x00a0) + t("25", "12", "1990"));
        row("sign before a number", t("25", "+12", "1990"));
        row("full-width digits", t("２５", "12", "1990"));
    }

    const auto row = [](const char *name, const QString &text) {
        QTest::newRow(name) << u"dd/mm/yyyy"_s << QChar(u'/') << text;
    };
    row("empty text", QString());
    row("spaces only", u"   "_s);
    row("Arabic-Indic digits",
        QString::fromUtf8("\xd9\xa2\xd9\xa5/\xd9\xa1\xd9\xa2/\xd9\xa1\xd9\xa9\xd9\xa9\xd9\xa0"));
    // The text holds Qt-style placeholders; the row passes only if the message repeats them
    // unchanged.
    row("percent sign kept verbatim in the message", u"%1/%2"_s);
}

// Each rejection must throw EConvertError whose message puts the text between two pairs of
// apostrophes, as in ''25/13/1990'' is not a valid date. Any other outcome fails the row.
void TestDateUtils::strToDateRejects()
{
    QFETCH(QString, format);
    QFETCH(QChar, separator);
    QFETCH(QString, text);

    try {
        StrToDate(text, settingsOf(format, separator));
        // Reached only when StrToDate returned instead of throwing.
        QFAIL("the text was accepted");
    } catch (const EConvertError &e) {
        QCOMPARE(e.Message(), u"''"_s + text + u"'' is not a valid date"_s);
    }
}

// The outcome depends on the year the test runs in: a leap year accepts 29/02 as this year's day,
// any other year must throw.
void TestDateUtils::leapDayWithoutYearFollowsCurrentYear()
{
    const TFormatSettings fs = settingsOf(u"dd/mm/yyyy"_s, u'/');
    const int now = currentYear();
    if (QDate::isLeapYear(now))
        QCOMPARE(StrToDate(u"29/02"_s, fs), serialOf(now, 2, 29));
    else
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToDate(u"29/02"_s, fs));
}

void TestDateUtils::dateToStr_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<TDateTime>("date");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, const char *format, QChar sep, TDateTime date,
                        const char *expected) {
        QTest::newRow(name) << QString::fromLatin1(format) << sep << date
                            << QString::fromLatin1(expected);
    };
    const TDateTime feb5 = serialOf(1990, 2, 5);
    const TDateTime christmas = serialOf(1990, 12, 25);

    row("dd and mm pad to two digits", "dd/mm/yyyy", u'/', feb5, "05/02/1990");
    row("d and m print no leading zero", "d/m/yyyy", u'/', feb5, "5/2/1990");
    row("d and m keep both digits of a two-digit value", "d/m/yyyy", u'/', christmas, "25/12/1990");
    row("month first", "mm/dd/yyyy", u'/', christmas, "12/25/1990");
    row("year first with the separator", "yyyy/mm/dd", u'-', christmas, "1990-12-25");
    row("slash prints the separator", "dd/mm/yyyy", u'.', christmas, "25.12.1990");
    // yy is two digits of year mod 100: 1990 gives "90" and 2005 gives "05".
    row("yy is the year modulo 100", "dd/mm/yy", u'/', christmas, "25/12/90");
    row("yy pads a small remainder", "dd/mm/yy", u'/', serialOf(2005, 12, 25), "25/12/05");
    row("yy of a century year", "dd/mm/yy", u'/', serialOf(2000, 12, 25), "25/12/00");
    row("single y is two digits too", "d/m/y", u'/', serialOf(2005, 12, 25), "25/12/05");
    // Three y's print the whole year, and five still print four digits, so year 5 becomes "0005".
    row("yyy is the full year", "dd/mm/yyy", u'/', christmas, "25/12/1990");
    row("yyyy pads a small year to four digits", "dd/mm/yyyy", u'/', serialOf(90, 12, 25),
        "25/12/0090");
    row("yyyyy is still four digits", "dd/mm/yyyyy", u'/', serialOf(5, 1, 2), "02/01/0005");
    row("upper case letters", "DD/MM/YYYY", u'/', feb5, "05/02/1990");
    row("mixed case letters", "Dd/mM/yYyY", u'/', feb5, "05/02/1990");
    row("upper case single letters", "D/M/YY", u'/', feb5, "5/2/90");
    // The fraction of a day is dropped, so 0.75 days later prints the same date.
    row("time of day is ignored", "dd/mm/yyyy", u'/', christmas + 0.75, "25/12/1990");
    // -1.75 prints 29 December, day -1. The day is the integer part toward zero, not the floor,
    // which would be -2, 28 December.
    row("time of day before the epoch is ignored", "dd/mm/yyyy", u'/', -1.75, "29/12/1899");
    row("day zero is 30 December 1899", "dd/mm/yyyy", u'/', 0.0, "30/12/1899");
}

void TestDateUtils::dateToStr()
{
    QFETCH(QString, format);
    QFETCH(QChar, separator);
    QFETCH(TDateTime, date);
    QFETCH(QString, expected);

    QCOMPARE(DateToStr(date, settingsOf(format, separator)), expected);
}

void TestDateUtils::dayCount_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<TDateTime>("serial");

    QTest::newRow("30 December 1899 is day 0") << 1899 << 12 << 30 << 0.0;
    QTest::newRow("29 December 1899 is day -1") << 1899 << 12 << 29 << -1.0;
    QTest::newRow("1 March 1900 follows 28 February") << 1900 << 3 << 1 << 61.0;
    QTest::newRow("1 January 2000") << 2000 << 1 << 1 << 36526.0;
    // The first and last rows span the whole range EncodeDate accepts, from year 1 to year 9999.
    QTest::newRow("1 January of year 1") << 1 << 1 << 1 << -693593.0;
    QTest::newRow("31 December 9999") << 9999 << 12 << 31 << 2958465.0;
}

// The literal serial is checked three ways: EncodeDate must produce it, the QDate-based serialOf
// must agree, and DecodeDate must give back the same parts.
void TestDateUtils::dayCount()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(TDateTime, serial);

    QCOMPARE(EncodeDate(year, month, day), serial);
    QCOMPARE(serialOf(year, month, day), serial);

    // Zeroed so that a part DecodeDate leaves unwritten makes an invalid QDate and fails the
    // comparison.
    int y = 0, m = 0, d = 0;
    DecodeDate(serial, y, m, d);
    QCOMPARE(QDate(y, m, d), QDate(year, month, day));
}

void TestDateUtils::encodeDateRejects_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    QTest::newRow("year 0") << 0 << 1 << 1;
    QTest::newRow("year 10000") << 10000 << 1 << 1;
    QTest::newRow("29 February 1900") << 1900 << 2 << 29;
    QTest::newRow("29 February 2001") << 2001 << 2 << 29;
    QTest::newRow("31 April") << 1990 << 4 << 31;
    QTest::newRow("month 0") << 1990 << 0 << 1;
    QTest::newRow("month 13") << 1990 << 13 << 1;
    QTest::newRow("day 0") << 1990 << 1 << 0;
    QTest::newRow("32 January") << 1990 << 1 << 32;
    // The calendar's day and month are one byte each: these would wrap round to 1.
    QTest::newRow("day 257") << 1990 << 1 << 257;
    QTest::newRow("month 257") << 1990 << 257 << 1;
}

// A rejected date leaves TryEncodeDate's output untouched: 123.0 must survive the call. EncodeDate
// on the same input must throw EConvertError.
void TestDateUtils::encodeDateRejects()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);

    TDateTime untouched = 123.0;
    QVERIFY(!TryEncodeDate(year, month, day, untouched));
    QCOMPARE(untouched, 123.0);
    QVERIFY_THROWS_EXCEPTION(EConvertError, EncodeDate(year, month, day));
}

// qtPattern is the same layout in QDate::toString letters, with MM for the month and the separator
// written literally. Comparing against it checks DateToStr's padding and order for every day.
void TestDateUtils::roundTripEveryDay_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("qtPattern");

    QTest::newRow("dd/mm/yyyy with /") << u"dd/mm/yyyy"_s << QChar(u'/') << u"dd/MM/yyyy"_s;
    QTest::newRow("d/m/yyyy with .") << u"d/m/yyyy"_s << QChar(u'.') << u"d.M.yyyy"_s;
    QTest::newRow("mm/dd/yyyy with /") << u"mm/dd/yyyy"_s << QChar(u'/') << u"MM/dd/yyyy"_s;
    QTest::newRow("m/d/yyyy with -") << u"m/d/yyyy"_s << QChar(u'-') << u"M-d-yyyy"_s;
    QTest::newRow("yyyy/mm/dd with -") << u"yyyy/mm/dd"_s << QChar(u'-') << u"yyyy-MM-dd"_s;
    QTest::newRow("yyyy/m/d with /") << u"yyyy/m/d"_s << QChar(u'/') << u"yyyy/M/d"_s;
}

// 1896 to 2105 crosses the common century years 1900 and 2100 and the leap year 2000.
void TestDateUtils::roundTripEveryDay()
{
    QFETCH(QString, format);
    QFETCH(QChar, separator);
    QFETCH(QString, qtPattern);

    // The loop covers about 76,700 days per row, each formatted and then parsed back.
    const TFormatSettings fs = settingsOf(format, separator);
    const QDate epoch(1899, 12, 30);
    const QDate last(2105, 12, 31);
    for (QDate day(1896, 1, 1); day <= last; day = day.addDays(1)) {
        const auto serial = static_cast<TDateTime>(epoch.daysTo(day));
        const QString text = DateToStr(serial, fs);
        // -1e9 lies far outside any valid serial, so a throw caught below leaves a value that
        // fails the comparison instead of stopping the loop.
        TDateTime back = -1e9;
        try {
            back = StrToDate(text, fs);
        } catch (const EConvertError &) {
        }
        // The text must match Qt's rendering and must read back to the same serial. QFAIL ends the
        // row at the first day that fails either check.
        if (text != day.toString(qtPattern) || back != serial)
            QFAIL(qPrintable(u"%1 became \"%2\" and read back as %3"_s.arg(
                day.toString(Qt::ISODate), text, QString::number(back))));
    }
}

// The program's pattern keeps only d, m and y fields in lower case, with a two-digit or one-letter
// year widened to yyyy. The first separator character becomes DateSeparator. Patterns without
// exactly one day field fall back to mm/dd/yyyy with '/'.
void TestDateUtils::fromQtPattern_data()
{
    QTest::addColumn<QString>("qtPattern");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");

    const auto row = [](const char *name, const QString &qt, const char *format, QChar sep) {
        QTest::newRow(name) << qt << QString::fromLatin1(format) << sep;
    };
    row("day month four-digit year", u"dd/MM/yyyy"_s, "dd/mm/yyyy", u'/');
    row("two-digit year is widened", u"M/d/yy"_s, "m/d/yyyy", u'/');
    row("single-letter year is widened", u"y-M-d"_s, "yyyy/m/d", u'-');
    row("dot separator, two-digit year", u"dd.MM.yy"_s, "dd/mm/yyyy", u'.');
    row("year first with slash", u"yyyy/MM/dd"_s, "yyyy/mm/dd", u'/');
    row("year first with dash", u"yyyy-MM-dd"_s, "yyyy/mm/dd", u'-');
    row("two-digit year first", u"yy/M/d"_s, "yyyy/m/d", u'/');
    row("spaces after the separators", u"d. M. yyyy."_s, "d/m/yyyy", u'.');
    row("quoted word dropped", u"d.MM.yy 'г'."_s, "d/mm/yyyy", u'.');
    // The right-to-left marks sit between field and separator; the expected '/' shows they are
    // skipped when the separator is picked.
    row("right-to-left marks are not the separator", u"d\u200f/M\u200f/yyyy"_s, "d/m/yyyy", u'/');
    row("second separator a space", u"dd/MM yyyy"_s, "dd/mm/yyyy", u'/');
    // MMMM becomes mm, so the month name turns into a number, while the weekday dddd is dropped.
    row("month name kept as a number, weekday dropped", u"dddd, d MMMM yyyy"_s, "d/mm/yyyy", u'/');
    row("no day field gives the default", u"MMMM yyyy"_s, "mm/dd/yyyy", u'/');
    row("two day fields give the default", u"dd/MM/yyyy dd"_s, "mm/dd/yyyy", u'/');
    row("empty pattern gives the default", QString(), "mm/dd/yyyy", u'/');
}

void TestDateUtils::fromQtPattern()
{
    QFETCH(QString, qtPattern);
    QFETCH(QString, format);
    QFETCH(QChar, separator);

    // The window is 50 whatever the pattern, so all three fields are checked on every row.
    const TFormatSettings fs = FormatSettingsFromQtPattern(qtPattern);
    QCOMPARE(fs.ShortDateFormat, format);
    QCOMPARE(fs.DateSeparator, separator);
    QCOMPARE(fs.TwoDigitYearCenturyWindow, 50);
}

// Expected values follow Qt's locale data for each name: en_US keeps unpadded m/d, while C falls
// back to the padded mm/dd/yyyy default.
void TestDateUtils::fromLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");

    const auto row = [](const char *locale, const char *format, QChar sep) {
        QTest::newRow(locale) << QString::fromLatin1(locale) << QString::fromLatin1(format) << sep;
    };
    row("pt_BR", "dd/mm/yyyy", u'/');
    row("en_US", "m/d/yyyy", u'/');
    row("de_DE", "dd/mm/yyyy", u'.');
    row("ja_JP", "yyyy/mm/dd", u'/');
    row("sv_SE", "yyyy/mm/dd", u'-');
    row("hr_HR", "dd/mm/yyyy", u'.');
    row("ar_EG", "d/m/yyyy", u'/');
    row("C", "mm/dd/yyyy", u'/');
}

void TestDateUtils::fromLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QFETCH(QChar, separator);

    const TFormatSettings fs = FormatSettingsFromLocale(QLocale(locale));
    QCOMPARE(fs.ShortDateFormat, format);
    QCOMPARE(fs.DateSeparator, separator);
    QCOMPARE(fs.TwoDigitYearCenturyWindow, 50);
}

void TestDateUtils::widenedYearKeepsCentury_data()
{
    QTest::addColumn<QString>("locale");

    // Each writes the year with two digits in Qt's own short pattern.
    for (const char *name : {"en_US", "de_DE", "eu_ES", "ko_KR", "en_NZ"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A birth year more than 50 years back would come back a century late if the saved
// text kept only two year digits.
void TestDateUtils::widenedYearKeepsCentury()
{
    QFETCH(QString, locale);
    // Guards the premise: if Qt's pattern for the locale already had a long year, the widening
    // would not be under test.
    QVERIFY(!QLocale(locale).dateFormat(QLocale::ShortFormat).contains(u"yyy"_s));

    const TFormatSettings fs = FormatSettingsFromLocale(QLocale(locale));
    // Eighty years back lies outside the 50-year window, so text with two year digits would read
    // back a century later. The full year in the text shows the widening.
    const int year = currentYear() - 80;
    const TDateTime birth = serialOf(year, 12, 25);
    const QString text = DateToStr(birth, fs);
    QVERIFY2(text.contains(QString::number(year)), qPrintable(text));
    QCOMPARE(StrToDate(text, fs), birth);
}

void TestDateUtils::localeChangeRebuildsSettings_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("christmas1990");

    QTest::newRow("pt_BR") << u"pt_BR"_s << u"25/12/1990"_s;
    QTest::newRow("en_US") << u"en_US"_s << u"12/25/1990"_s;
    QTest::newRow("de_DE") << u"de_DE"_s << u"25.12.1990"_s;
    QTest::newRow("ja_JP") << u"ja_JP"_s << u"1990/12/25"_s;
    QTest::newRow("sv_SE") << u"sv_SE"_s << u"1990-12-25"_s;
    QTest::newRow("C") << u"C"_s << u"12/25/1990"_s;
}

void TestDateUtils::localeChangeRebuildsSettings()
{
    QFETCH(QString, locale);
    QFETCH(QString, christmas1990);

    // Start from a locale unlike every row, so that a missed rebuild shows.
    useLocale(QLocale(u"ko_KR"_s));
    // ko_KR must give "1990.12.25" first, proving the switch to it took effect before the row's
    // own locale is applied.
    QCOMPARE(DateToStr(serialOf(1990, 12, 25), FormatSettings), u"1990.12.25"_s);

    useLocale(QLocale(locale));

    const TDateTime christmas = serialOf(1990, 12, 25);
    // FormatSettings is the global settings that useLocale must rebuild. The row checks it prints,
    // reads and windows under the new locale.
    QCOMPARE(DateToStr(christmas, FormatSettings), christmas1990);
    QCOMPARE(StrToDate(christmas1990, FormatSettings), christmas);
    QCOMPARE(FormatSettings.TwoDigitYearCenturyWindow, 50);
}

// The rows show the order of precedence: LC_ALL over LC_TIME, and LC_TIME over LANG. The default
// applies with none set.
void TestDateUtils::startupSettingsFollowEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");

    const auto row = [](const char *name, const QStringList &env, const char *format, QChar sep) {
        QTest::newRow(name) << env << QString::fromLatin1(format) << sep;
    };
    row("LANG pt_BR", {u"LANG=pt_BR.UTF-8"_s}, "dd/mm/yyyy", u'/');
    row("LANG C.UTF-8", {u"LANG=C.UTF-8"_s}, "mm/dd/yyyy", u'/');
    row("no locale variable at all", {}, "mm/dd/yyyy", u'/');
    row("LC_TIME de_DE alone", {u"LC_TIME=de_DE.UTF-8"_s}, "dd/mm/yyyy", u'.');
    row("LC_TIME de_DE under LANG C", {u"LANG=C"_s, u"LC_TIME=de_DE.UTF-8"_s}, "dd/mm/yyyy", u'.');
    row("LC_TIME C under LANG en_US", {u"LANG=en_US.UTF-8"_s, u"LC_TIME=C"_s}, "mm/dd/yyyy", u'/');
    row("LC_ALL en_US over LANG pt_BR", {u"LANG=pt_BR.UTF-8"_s, u"LC_ALL=en_US.UTF-8"_s},
        "m/d/yyyy", u'/');
    row("LC_ALL C over LC_TIME de_DE", {u"LC_TIME=de_DE.UTF-8"_s, u"LC_ALL=C"_s}, "mm/dd/yyyy",
        u'/');
}

// The settings are built when the application object is, so each environment needs a
// process of its own: this test runs itself again, limited to the one row, in that
// environment, and the child checks what its start-up built.
void TestDateUtils::startupSettingsFollowEnvironment()
{
#ifdef Q_OS_WIN
    // QSKIP ends the function here on Windows, so no child is started.
    QSKIP("Windows takes the date format from the user's regional settings, not from "
          "LANG or LC_*; tst_regional_settings covers that");
#endif
    QFETCH(QStringList, environment);
    QFETCH(QString, format);
    QFETCH(QChar, separator);

    // Marks the rerun as the child; the parent never sets it on itself.
    static const QString childMark = u"TARVI_STARTUP_SETTINGS_CHILD"_s;
    // In the child, only compare what start-up built; the row's environment was set up by the
    // parent.
    if (qEnvironmentVariableIsSet(qPrintable(childMark))) {
        QCOMPARE(FormatSettings.ShortDateFormat, format);
        QCOMPARE(FormatSettings.DateSeparator, separator);
        return;
    }

    // Starts from the parent's environment with LANG, LANGUAGE and every LC_ variable removed, so
    // only the row's own assignments decide the locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys()) {
        if (key == u"LANG" || key == u"LANGUAGE" || key.startsWith(u"LC_"))
            env.remove(key);
    }
    // Splits at the first '=': "LANG=pt_BR.UTF-8" gives key "LANG" and value "pt_BR.UTF-8", and
    // section(u'=', 1) keeps any later '=' in the value.
    for (const QString &assignment : environment)
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    env.insert(childMark, u"1"_s);
    // The offscreen platform lets the child create its application object without a display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The "function:tag" argument limits the child run to this one function and row.
    child.start(
        QCoreApplication::applicationFilePath(),
        {u"startupSettingsFollowEnvironment:"_s + QString::fromUtf8(QTest::currentDataTag())});
    // Waits up to 60 seconds; a child still running by then fails the row.
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    // A zero exit alone is not enough: the output must show this function's row passing, so a run
    // that checked nothing still fails.
    QVERIFY2(output.contains("PASS   : TestDateUtils::startupSettingsFollowEnvironment("),
             output.constData());
}

TARVI_TEST_MAIN(TestDateUtils)
#include "tst_dateutils.moc"
