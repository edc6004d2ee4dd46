#include "DateUtils.h"

#include "runtime/SysUtils.h"
#ifdef Q_OS_WIN
#include "runtime/UserLocale.h"
#endif

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

TFormatSettings FormatSettings;

namespace {

namespace chrono = std::chrono;

// Day 0 of TDateTime, 30 December 1899, in the calendar's own day count.
constexpr chrono::sys_days kDayZero = chrono::sys_days(chrono::year(1899) / 12 / 30);

enum class DateOrder
{
    DMY,
    MDY,
    YMD
};

DateOrder dateOrderOf(const QString &pattern)
{
    for (const QChar c : pattern) {
        switch (c.toUpper().unicode()) {
        case 'D':
            return DateOrder::DMY;
        case 'M':
            return DateOrder::MDY;
        case 'Y':
        case 'E':
            return DateOrder::YMD;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

void appendNumber(QString &out, int value, int width)
{
    out += QString::number(value).rightJustified(width, u'0');
}

[[noreturn]] void invalidDate(const QString &text)
{
    throw EConvertError(QStringLiteral("''%1'' is not a valid date").arg(text));
}

} // namespace

int DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    const chrono::year_month_day_last last(
        chrono::year(year), chrono::month_day_last(chrono::month(static_cast<unsigned>(month))));
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    // Checked before the calendar's types see them: a month or day beyond what those
    // hold would wrap round to a valid one.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    const chrono::year_month_day date(chrono::year(year),
                                      chrono::month(static_cast<unsigned>(month)),
                                      chrono::day(static_cast<unsigned>(day)));
    result = static_cast<TDateTime>((chrono::sys_days(date) - kDayZero).count());
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

void DecodeDate(TDateTime date, int &year, int &month, int &day)
{
    const chrono::year_month_day ymd(kDayZero +
                                     chrono::days(static_cast<std::int64_t>(std::trunc(date))));
    year = static_cast<int>(ymd.year());
    month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

QString DateToStr(TDateTime date, const TFormatSettings &settings)
{
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(date, year, month, day);

    const QString &pattern = settings.ShortDateFormat;
    QString out;
    out.reserve(pattern.size() + 4);
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const char16_t lower = c.toLower().unicode();
        if (lower == u'd' || lower == u'm' || lower == u'y') {
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern.at(i + run).toLower().unicode() == lower)
                ++run;
            i += run;
            if (lower == u'd')
                appendNumber(out, day, run >= 2 ? 2 : 1);
            else if (lower == u'm')
                appendNumber(out, month, run >= 2 ? 2 : 1);
            else if (run <= 2)
                appendNumber(out, year % 100, 2);
            else
                appendNumber(out, year, 4);
        } else if (c == u'/') {
            out += settings.DateSeparator;
            ++i;
        } else if (c == u'\'' || c == u'"') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += QStringView(pattern).mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

TDateTime StrToDate(const QString &text, const TFormatSettings &settings)
{
    const qsizetype n = text.size();
    const QChar separator = settings.DateSeparator;
    qsizetype pos = 0;

    auto skipSpaces = [&] {
        while (pos < n && text.at(pos) == u' ')
            ++pos;
    };
    // Reads at most until the value reaches 1000, so an over-long number leaves digits
    // behind and the text fails on what follows.
    auto readNumber = [&](int &value, int &digits) {
        skipSpaces();
        const qsizetype start = pos;
        value = 0;
        while (pos < n && value < 1000) {
            const char16_t ch = text.at(pos).unicode();
            if (ch < u'0' || ch > u'9')
                break;
            value = value * 10 + (ch - u'0');
            ++pos;
        }
        digits = static_cast<int>(pos - start);
        return digits > 0;
    };
    auto readSeparator = [&] {
        skipSpaces();
        if (pos < n && text.at(pos) == separator) {
            ++pos;
            return true;
        }
        return false;
    };

    int n1 = 0, n2 = 0, n3 = 0;
    int d1 = 0, d2 = 0, d3 = 0;
    if (!readNumber(n1, d1) || !readSeparator() || !readNumber(n2, d2))
        invalidDate(text);

    bool three = false;
    skipSpaces();
    if (pos < n) {
        if (text.at(pos) != separator)
            invalidDate(text);
        ++pos;
        if (!readNumber(n3, d3))
            invalidDate(text);
        three = true;
        skipSpaces();
        if (pos < n && text.at(pos) == separator)
            ++pos;
        skipSpaces();
        if (pos < n)
            invalidDate(text);
    }

    const DateOrder order = dateOrderOf(settings.ShortDateFormat);
    const int currentYear = QDate::currentDate().year();
    int year = currentYear;
    int month = 0;
    int day = 0;
    int yearDigits = 4;
    if (!three) {
        if (order == DateOrder::DMY) {
            day = n1;
            month = n2;
        } else {
            month = n1;
            day = n2;
        }
    } else {
        switch (order) {
        case DateOrder::DMY:
            day = n1, month = n2, year = n3, yearDigits = d3;
            break;
        case DateOrder::MDY:
            month = n1, day = n2, year = n3, yearDigits = d3;
            break;
        case DateOrder::YMD:
            year = n1, month = n2, day = n3, yearDigits = d1;
            break;
        }
        if (yearDigits <= 2) {
            const int window = settings.TwoDigitYearCenturyWindow;
            const int base = currentYear - window;
            year += base / 100 * 100;
            if (window > 0 && year < base)
                year += 100;
        }
    }

    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        invalidDate(text);
    return result;
}

TFormatSettings FormatSettingsFromQtPattern(const QString &qtPattern)
{
    TFormatSettings fs;
    QStringList fields;
    QChar separator;
    for (qsizetype i = 0; i < qtPattern.size();) {
        const QChar c = qtPattern.at(i);
        if (c == u'\'') {
            // Quoted words carry no date field; skip them ("''" is a literal quote).
            const qsizetype close = qtPattern.indexOf(u'\'', i + 1);
            i = close < 0 ? qtPattern.size() : close + 1;
            continue;
        }
        if (c == u'd' || c == u'M' || c == u'y') {
            qsizetype run = 1;
            while (i + run < qtPattern.size() && qtPattern.at(i + run) == c)
                ++run;
            i += run;
            if (c == u'd' && run <= 2)
                fields << (run == 1 ? QStringLiteral("d") : QStringLiteral("dd"));
            else if (c == u'M')
                // A month written as a name is kept as a number.
                fields << (run == 1 ? QStringLiteral("m") : QStringLiteral("mm"));
            else if (c == u'y')
                fields << QStringLiteral("yyyy");
            continue;
        }
        // Only punctuation or a symbol can separate: Arabic patterns put a right-to-left
        // mark before each "/", and that invisible mark must not become the separator.
        if (!fields.isEmpty() && separator.isNull() && (c.isPunct() || c.isSymbol()))
            separator = c;
        ++i;
    }
    // A date text the register cannot read back is worse than a foreign order.
    const auto countOf = [&fields](QChar letter) {
        return std::count_if(fields.cbegin(), fields.cend(),
                             [letter](const QString &f) { return f.front() == letter; });
    };
    if (fields.size() != 3 || countOf(u'd') != 1 || countOf(u'm') != 1 || countOf(u'y') != 1)
        return fs;
    fs.DateSeparator = separator.isNull() ? QChar(u'/') : separator;
    fs.ShortDateFormat = fields.join(u'/');
    return fs;
}

TFormatSettings FormatSettingsFromLocale(const QLocale &locale)
{
    // The C locale's short pattern spells the month out; a C program writes dates
    // month first with "/". Judged by the pattern, not the language: on Linux the
    // language follows LANG while the pattern follows LC_TIME, so LC_TIME=de_DE alone
    // reports the C language with a German pattern, and LC_TIME=C under LANG=en_US
    // the other way round.
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    if (pattern == QLocale::c().dateFormat(QLocale::ShortFormat))
        return TFormatSettings{};
    return FormatSettingsFromQtPattern(pattern);
}

bool IsYearFirst(const TFormatSettings &settings)
{
    return dateOrderOf(settings.ShortDateFormat) == DateOrder::YMD;
}

bool IsDayFirst(const TFormatSettings &settings)
{
    return dateOrderOf(settings.ShortDateFormat) == DateOrder::DMY;
}

TFormatSettings FormatSettingsFromWindows(const QString &shortDatePattern,
                                          const QString &dateSeparator)
{
    TFormatSettings fs = FormatSettingsFromQtPattern(shortDatePattern);
    const QString separator = dateSeparator.trimmed();
    if (separator.size() == 1 && !separator.front().isLetterOrNumber())
        fs.DateSeparator = separator.front();
    return fs;
}

void RefreshFormatSettings()
{
#ifdef Q_OS_WIN
    // The program's own user settings, read from Windows as it announces them; a
    // locale set inside the process (QLocale::setDefault) still goes through Qt.
    if (QLocale() == QLocale::system()) {
        const TUserDateSettings user = UserDateSettings();
        FormatSettings = FormatSettingsFromWindows(user.ShortDatePattern, user.DateSeparator);
        return;
    }
#endif
    FormatSettings = FormatSettingsFromLocale(QLocale());
}
