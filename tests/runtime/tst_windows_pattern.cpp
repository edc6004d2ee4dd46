// How Windows' own short date pattern and date separator become FormatSettings. The
// translation is plain text work, so it is checked on every platform; reading the values
// from Windows is checked under Windows by tst_regional_settings.
#include "runtime/DateUtils.h"

#include <QTest>

// Each row gives a Windows pattern and separator, the settings expected from them, and 25 December
// 1990 as text in that layout. This way every row also prints and reads a real date.
class tst_WindowsPattern : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void translates_data();
    void translates();
};

void tst_WindowsPattern::translates_data()
{
    QTest::addColumn<QString>("pattern");
    // The separator text the user chose, which may be empty or longer than one character.
    QTest::addColumn<QString>("sDate");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("christmas1990");

    QTest::newRow("pt-BR") << "dd/MM/yyyy"
                           << "/"
                           << "dd/mm/yyyy" << QChar(u'/') << "25/12/1990";
    QTest::newRow("en-US, no leading zeros") << "M/d/yyyy"
                                             << "/"
                                             << "m/d/yyyy" << QChar(u'/') << "12/25/1990";
    QTest::newRow("de-DE") << "dd.MM.yyyy"
                           << "."
                           << "dd/mm/yyyy" << QChar(u'.') << "25.12.1990";
    QTest::newRow("ISO, year first") << "yyyy-MM-dd"
                                     << "-"
                                     << "yyyy/mm/dd" << QChar(u'-') << "1990-12-25";
    QTest::newRow("two-digit year widened") << "dd/MM/yy"
                                            << "/"
                                            << "dd/mm/yyyy" << QChar(u'/') << "25/12/1990";
    QTest::newRow("month name kept as a number") << "dd-MMM-yyyy"
                                                 << "-"
                                                 << "dd/mm/yyyy" << QChar(u'-') << "25-12-1990";
    // The quoted word and the era letters gg leave no trace in the pattern.
    QTest::newRow("era and quoted words skipped") << "'Dia' d/M/yyyy gg"
                                                  << "/"
                                                  << "d/m/yyyy" << QChar(u'/') << "25/12/1990";
    // A usable user separator overrides the pattern's own, so dd/MM/yyyy with "-" prints
    // "25-12-1990".
    QTest::newRow("the user's separator wins") << "dd/MM/yyyy"
                                               << "-"
                                               << "dd/mm/yyyy" << QChar(u'-') << "25-12-1990";
    // The user separator is used only when it is exactly one non-digit character. In this row and
    // the next two it is not, so the pattern's '.' is kept.
    QTest::newRow("no separator given: the pattern's")
        << "dd.MM.yyyy"
        << ""
        << "dd/mm/yyyy" << QChar(u'.') << "25.12.1990";
    QTest::newRow("a separator of two characters: the pattern's")
        << "dd.MM.yyyy"
        << ". "
        << "dd/mm/yyyy" << QChar(u'.') << "25.12.1990";
    QTest::newRow("a digit cannot separate") << "dd.MM.yyyy"
                                             << "1"
                                             << "dd/mm/yyyy" << QChar(u'.') << "25.12.1990";
    // A weekday alone gives no day field, so the pattern falls back to month first; the user's '.'
    // still applies.
    QTest::newRow("no usable pattern: month first") << "dddd"
                                                    << "."
                                                    << "mm/dd/yyyy" << QChar(u'.') << "12.25.1990";
}

void tst_WindowsPattern::translates()
{
    QFETCH(QString, pattern);
    QFETCH(QString, sDate);
    QFETCH(QString, format);
    QFETCH(QChar, separator);
    QFETCH(QString, christmas1990);

    const TFormatSettings fs = FormatSettingsFromWindows(pattern, sDate);
    QCOMPARE(fs.ShortDateFormat, format);
    QCOMPARE(fs.DateSeparator, separator);
    QCOMPARE(fs.TwoDigitYearCenturyWindow, 50);
    // EncodeDate supplies the serial here, so the round trip checks printing and reading against
    // the program's own day count.
    const TDateTime christmas = EncodeDate(1990, 12, 25);
    QCOMPARE(DateToStr(christmas, fs), christmas1990);
    QCOMPARE(StrToDate(christmas1990, fs), christmas);
}

// QTEST_GUILESS_MAIN builds a non-GUI application object, since these checks only work on text.
QTEST_GUILESS_MAIN(tst_WindowsPattern)
#include "tst_windows_pattern.moc"
