// A row keeps its date only as text and reads it back when selected, so under a
// pattern of day, month and year numbers a date must survive DateToStr then StrToDate.
// Two ways in: a day picked from the whole range 0001-01-01 .. 9999-12-31, or any text
// that StrToDate accepts (rendered and read again). A two-digit year keeps the day and
// month and lands in the hundred-year window instead.

#include "FuzzCheck.h"
#include "runtime/DateUtils.h"
#include "runtime/SysUtils.h"
#include "support/ReferenceRules.h"

#include <QDate>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

namespace {

QString patternFrom(FuzzedDataProvider &in, int &yearLetters)
{
    const auto letters = [&in](char16_t letter, int count) {
        QString run;
        for (int i = 0; i < count; ++i)
            run += in.ConsumeBool() ? QChar(letter).toUpper() : QChar(letter);
        return run;
    };
    const QString day = letters(u'd', in.ConsumeIntegralInRange(1, 2));
    const QString month = letters(u'm', in.ConsumeIntegralInRange(1, 2));
    yearLetters = in.ConsumeIntegralInRange(1, 5);
    const QString year = letters(u'y', yearLetters);
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return day + u'/' + month + u'/' + year;
    case 1:
        return month + u'/' + day + u'/' + year;
    default:
        return year + u'/' + month + u'/' + day;
    }
}

// Any code unit but a digit or a blank: a locale's separator is punctuation or a symbol,
// and those two would make a date text ambiguous by the reading rules themselves.
QChar separatorFrom(FuzzedDataProvider &in)
{
    const auto unit = in.ConsumeIntegral<char16_t>();
    if (unit == u' ' || (unit >= u'0' && unit <= u'9'))
        return u'/';
    return QChar(unit);
}

ref::Ymd decoded(TDateTime date)
{
    ref::Ymd d;
    DecodeDate(date, d.year, d.month, d.day);
    return d;
}

QString describe(ref::Ymd d)
{
    return QStringLiteral("%1-%2-%3").arg(d.year).arg(d.month).arg(d.day);
}

// Renders the date, checks the text against the reference rendering, reads it back.
void roundTrip(TDateTime date, const TFormatSettings &fs, int yearLetters)
{
    const ref::Ymd day = decoded(date);
    const QString text = DateToStr(date, fs);
    const QString context = QStringLiteral("date %1 (%2)\npattern \"%3\" separator U+%4\ntext %5")
                                .arg(date, 0, 'f', 1)
                                .arg(describe(day), fs.ShortDateFormat)
                                .arg(fs.DateSeparator.unicode(), 4, 16, QChar(u'0'))
                                .arg(codeUnits(text));
    if (text != ref::dateToStr(day, fs.ShortDateFormat, fs.DateSeparator))
        fuzzFail("rendering differs from the pattern",
                 context + u'\n' + ref::dateToStr(day, fs.ShortDateFormat, fs.DateSeparator));
    const int currentYear = QDate::currentDate().year();
    TDateTime back = 0;
    try {
        back = StrToDate(text, fs);
    } catch (const EConvertError &e) {
        fuzzFail("a rendered date does not read back", context + u'\n' + e.Message());
    }
    if (yearLetters >= 3) {
        if (back != date)
            fuzzFail("read back as another day", context + u'\n' + describe(decoded(back)));
        return;
    }
    const ref::Ymd got = decoded(back);
    if (got.month != day.month || got.day != day.day || got.year % 100 != day.year % 100 ||
        got.year < currentYear - 50 || got.year > currentYear + 49)
        fuzzFail("two-digit year outside its window", context + u'\n' + describe(got));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    TFormatSettings fs;
    int yearLetters = 4;
    fs.ShortDateFormat = patternFrom(in, yearLetters);
    fs.DateSeparator = separatorFrom(in);

    if (in.ConsumeBool()) {
        static const TDateTime first = EncodeDate(1, 1, 1);
        static const TDateTime last = EncodeDate(9999, 12, 31);
        const auto day = in.ConsumeIntegralInRange<std::int64_t>(static_cast<std::int64_t>(first),
                                                                 static_cast<std::int64_t>(last));
        roundTrip(static_cast<TDateTime>(day), fs, yearLetters);
        return 0;
    }

    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    TDateTime date = 0;
    try {
        date = StrToDate(text, fs);
    } catch (const EConvertError &) {
        return 0;
    }
    roundTrip(date, fs, yearLetters);
    return 0;
}
