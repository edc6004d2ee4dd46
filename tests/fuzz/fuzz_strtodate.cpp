// StrToDate on any text under the settings a locale can produce (and a few it cannot),
// compared with the reference rules: the same texts are accepted, they give the same
// day, and a refusal is the conversion error with the whole text in its message.

#include "FuzzCheck.h"
#include "runtime/DateUtils.h"
#include "runtime/SysUtils.h"
#include "support/ReferenceRules.h"

#include <QDate>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

namespace {

// The first eight are shapes FormatSettingsFromQtPattern gives; the rest only steer the
// order rule (first of D, M, Y, E in any case, month first without any).
const char16_t *const kPatterns[] = {
    u"dd/mm/yyyy", u"mm/dd/yyyy", u"yyyy/mm/dd", u"d/m/yyyy",   u"m/d/yyyy",
    u"yyyy/m/d",   u"d/mm/yyyy",  u"dd/mm/yy",   u"DD/MM/YYYY", u"e/m/d",
    u"",           u"hh:nn",      u"'ano' y",    u"MMMM d",
};

// Separators of real locales, then ones that collide with the other rules: a blank, a
// digit, NUL, a quote, a letter of the patterns; and any code unit the input gives.
const char16_t kSeparators[] = {u'/', u'.', u'-', u'\u060C', u' ', u'0', u'\0', u'\'', u'd'};

QString textFrom(FuzzedDataProvider &in)
{
    const bool utf16 = in.ConsumeBool();
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    if (!utf16)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    TFormatSettings fs;
    fs.ShortDateFormat = QString::fromUtf16(
        kPatterns[in.ConsumeIntegralInRange<size_t>(0, std::size(kPatterns) - 1)]);
    const size_t sep = in.ConsumeIntegralInRange<size_t>(0, std::size(kSeparators));
    fs.DateSeparator = sep < std::size(kSeparators) ? QChar(kSeparators[sep])
                                                    : QChar(in.ConsumeIntegral<char16_t>());
    const QString text = textFrom(in);

    const int yearBefore = QDate::currentDate().year();
    std::optional<TDateTime> got;
    QString refusal;
    try {
        got = StrToDate(text, fs);
    } catch (const EConvertError &e) {
        refusal = e.Message();
    }
    const int year = QDate::currentDate().year();
    if (year != yearBefore)
        return 0; // New Year's midnight between the two readings of the clock.

    const QString context = QStringLiteral("text %1\npattern \"%2\" separator U+%3")
                                .arg(codeUnits(text), fs.ShortDateFormat)
                                .arg(fs.DateSeparator.unicode(), 4, 16, QChar(u'0'));
    ref::Ymd decoded;
    if (got) {
        if (*got != std::floor(*got))
            fuzzFail("a date with a time of day", context);
        DecodeDate(*got, decoded.year, decoded.month, decoded.day);
        if (!ref::isValid(decoded))
            fuzzFail("a date outside the calendar", context);
    }
    // A digit as separator makes "numbers separated by the separator" ambiguous; no locale
    // has one, so such settings only have to be survived.
    if (fs.DateSeparator >= u'0' && fs.DateSeparator <= u'9')
        return 0;

    const std::optional<ref::Ymd> expected =
        ref::strToDate(text, fs.DateSeparator, ref::orderOf(fs.ShortDateFormat), year);
    if (!expected) {
        if (got)
            fuzzFail("accepted a text the rules refuse", context);
        if (refusal != QStringLiteral("''%1'' is not a valid date").arg(text))
            fuzzFail("refusal without the conversion message", context + u'\n' + refusal);
        return 0;
    }
    if (!got)
        fuzzFail("refused a text the rules accept", context + u'\n' + refusal);
    if (decoded != *expected)
        fuzzFail("another day than the rules give",
                 context + QStringLiteral("\ngot %1-%2-%3, expected %4-%5-%6")
                               .arg(decoded.year)
                               .arg(decoded.month)
                               .arg(decoded.day)
                               .arg(expected->year)
                               .arg(expected->month)
                               .arg(expected->day));
    return 0;
}
