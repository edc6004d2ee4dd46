/*
 * Checks two runtime helpers with data-driven rows. Trim rows fix which characters count as blanks
 * at the ends of a string, and IntToStr rows show that numbers print the same under any default
 * locale. intToStr sets a Swedish default locale for each row, and cleanup puts back the one
 * captured when the object was built.
 */
#include "runtime/SysUtils.h"
#include "support/TestMain.h"

#include <QLocale>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

class TestSysUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void trim_data();
    void trim();
    void intToStr_data();
    void intToStr();

private:
    // Captured when the test object is built, before any row changes Qt's default locale.
    QLocale FStartLocale = QLocale();
};

void TestSysUtils::cleanup()
{
    // Runs after every row, so the default locale set in intToStr never reaches a later test.
    QLocale::setDefault(FStartLocale);
}

void TestSysUtils::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("nothing to trim") << u"Ana"_s << u"Ana"_s;
    QTest::newRow("spaces at both ends") << u"  Ana Maria  "_s << u"Ana Maria"_s;
    QTest::newRow("inner blanks kept") << u"Ana  \t Maria"_s << u"Ana  \t Maria"_s;
    QTest::newRow("tab, newline and return") << u"\t\r\nAna\n\t"_s << u"Ana"_s;
    // Trim cuts every character up to and including the space: controls 0x01 to 0x1f here and NUL
    // in the next row. The '!' row shows 0x21 is the first character kept.
    QTest::newRow("every control character") << u"\x01\x1f Ana \x1f\x01"_s << u"Ana"_s;
    // The _s literal takes its length from the literal, so the embedded NULs stay in the string.
    QTest::newRow("NUL at the ends") << u"\0Ana\0"_s << u"Ana"_s;
    QTest::newRow("only blanks") << u" \t \x1f "_s << QString();
    QTest::newRow("! is the first character kept") << u"!Ana!"_s << u"!Ana!"_s;
    QTest::newRow("no-break space is kept") << u"\u00a0Ana\u00a0"_s << u"\u00a0Ana\u00a0"_s;
    // The literal is split because 'A' is a hex digit: written together, "\x7fAna" would read as
    // one escape.
    QTest::newRow("DEL is kept") << u"\x7f"
                                    "Ana"_s
                                 << u"\x7f"
                                    "Ana"_s;
}

void TestSysUtils::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(Trim(text), expected);
}

void TestSysUtils::intToStr_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << qint64(0) << u"0"_s;
    QTest::newRow("one") << qint64(1) << u"1"_s;
    QTest::newRow("negative") << qint64(-7) << u"-7"_s;
    QTest::newRow("no digit grouping") << qint64(1234567) << u"1234567"_s;
    QTest::newRow("largest 32-bit")
        << qint64(std::numeric_limits<qint32>::max()) << u"2147483647"_s;
    // The one qint64 whose magnitude has no positive qint64 counterpart.
    QTest::newRow("smallest 64-bit")
        << std::numeric_limits<qint64>::min() << u"-9223372036854775808"_s;
}

// Row codes must not change with the user's locale, so the test runs under one that
// groups digits and writes its own minus sign.
void TestSysUtils::intToStr()
{
    QFETCH(qint64, value);
    QFETCH(QString, expected);

    // Set inside each row because cleanup resets the default after every row.
    QLocale::setDefault(QLocale(u"sv_SE"_s));
    QCOMPARE(IntToStr(value), expected);
}

TARVI_TEST_MAIN(TestSysUtils)
#include "tst_sysutils.moc"
