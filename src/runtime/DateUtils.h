#pragma once

#include <QChar>
#include <QString>

class QLocale;

// Days counted from 30 December 1899; the integral part is the date.
using TDateTime = double;

// How dates become text and back. The pattern uses d/dd, m/mm, yy/yyyy (any case)
// and "/" for the separator, which prints as DateSeparator.
struct TFormatSettings
{
    QChar DateSeparator = u'/';
    QString ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    int TwoDigitYearCenturyWindow = 50;
};

// Process-wide settings, taken from the user's locale at start-up and again whenever
// the application is told the locale changed.
extern TFormatSettings FormatSettings;

TFormatSettings FormatSettingsFromLocale(const QLocale &locale);
// Translates a Qt short date pattern; a one- or two-digit year is widened to four
// digits so that a saved date reads back as the same century. A pattern without
// exactly one day, one month and one year field gives the month-first default.
TFormatSettings FormatSettingsFromQtPattern(const QString &qtPattern);
// From Windows' user settings: the short date pattern (LOCALE_SSHORTDATE, whose letters
// are Qt's) and the date separator (LOCALE_SDATE), which wins over the pattern's own
// when it is one character.
TFormatSettings FormatSettingsFromWindows(const QString &shortDatePattern,
                                          const QString &dateSeparator);
void RefreshFormatSettings();
// Whether dates under these settings are written and read year first (the order
// StrToDate takes from the pattern).
bool IsYearFirst(const TFormatSettings &settings);
// Whether they are day first (day, month, year).
bool IsDayFirst(const TFormatSettings &settings);

// 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime &result);
// Raises EConvertError for a day that does not exist.
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime date, int &year, int &month, int &day);

QString DateToStr(TDateTime date, const TFormatSettings &settings);
// Raises EConvertError("''text'' is not a valid date") on any failure.
TDateTime StrToDate(const QString &text, const TFormatSettings &settings);
