#pragma once

// The register's date rules as the tests know them, written apart from the program so
// that the model test and the fuzzers have something independent to compare against.
// Only Qt's string types and the standard library's calendar are used; nothing here
// calls the program's own code.

#include <QChar>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace ref {

struct Ymd
{
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(Ymd, Ymd) = default;
};

enum class Order
{
    DayMonthYear,
    MonthDayYear,
    YearMonthDay
};

// The calendar is the standard library's; the year range is the register's. A month or
// day beyond what its type holds would wrap round, so those are kept out first.
inline bool isValid(Ymd d)
{
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= 31 &&
           std::chrono::year_month_day(std::chrono::year(d.year),
                                       std::chrono::month(static_cast<unsigned>(d.month)),
                                       std::chrono::day(static_cast<unsigned>(d.day)))
               .ok();
}

// The letter of D, M, Y or E (any case) that comes first in the pattern decides: each
// letter is looked for on its own and the earliest wins. None of them means month first.
inline Order orderOf(const QString &pattern)
{
    struct Lead
    {
        QChar letter;
        Order order;
    };
    const Lead leads[] = {{u'd', Order::DayMonthYear},
                          {u'm', Order::MonthDayYear},
                          {u'y', Order::YearMonthDay},
                          {u'e', Order::YearMonthDay}};
    Order order = Order::MonthDayYear;
    qsizetype earliest = pattern.size();
    for (const Lead &lead : leads) {
        const qsizetype at = pattern.indexOf(lead.letter, 0, Qt::CaseInsensitive);
        if (at >= 0 && at < earliest) {
            earliest = at;
            order = lead.order;
        }
    }
    return order;
}

// A one- or two-digit year lands in the hundred years from currentYear - 50 to
// currentYear + 49.
inline int widenYear(int twoDigits, int currentYear)
{
    const int low = currentYear - 50;
    int year = low - ((low % 100) + 100) % 100 + twoDigits;
    if (year < low)
        year += 100;
    return year;
}

// StrToDate: two or three numbers split by the separator; blanks (code 32) before any
// number or separator; after the third number one more separator may follow; blanks at
// the end. A number stops being read once its value reaches 1000.
inline std::optional<Ymd> strToDate(const QString &text, QChar separator, Order order,
                                    int currentYear)
{
    struct Token
    {
        bool number = false;
        int value = 0;
        int digits = 0;
    };
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u' ') {
            ++i;
        } else if (c >= u'0' && c <= u'9') {
            Token t{true, 0, 0};
            while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9' && t.value < 1000) {
                t.value = t.value * 10 + (text.at(i).unicode() - u'0');
                ++t.digits;
                ++i;
            }
            tokens.append(t);
        } else if (c == separator) {
            tokens.append(Token{});
            ++i;
        } else {
            return std::nullopt;
        }
    }

    const auto shapeIs = [&tokens](const char *shape) {
        qsizetype k = 0;
        for (; shape[k]; ++k)
            if (k >= tokens.size() || tokens.at(k).number != (shape[k] == 'n'))
                return false;
        return k == tokens.size();
    };
    Ymd d;
    if (shapeIs("nsn")) {
        d.year = currentYear;
        const int a = tokens.at(0).value;
        const int b = tokens.at(2).value;
        if (order == Order::DayMonthYear) {
            d.day = a;
            d.month = b;
        } else {
            d.month = a;
            d.day = b;
        }
    } else if (shapeIs("nsnsn") || shapeIs("nsnsns")) {
        const Token &a = tokens.at(0);
        const Token &b = tokens.at(2);
        const Token &c = tokens.at(4);
        const Token *year = &c;
        switch (order) {
        case Order::DayMonthYear:
            d.day = a.value;
            d.month = b.value;
            break;
        case Order::MonthDayYear:
            d.month = a.value;
            d.day = b.value;
            break;
        case Order::YearMonthDay:
            year = &a;
            d.month = b.value;
            d.day = c.value;
            break;
        }
        d.year = year->digits <= 2 ? widenYear(year->value, currentYear) : year->value;
    } else {
        return std::nullopt;
    }
    if (!isValid(d))
        return std::nullopt;
    return d;
}

// DateToStr for patterns made of d, dd, m, mm, a run of y and "/" (any case): one or two
// y give the year modulo 100 in two digits, three or more the year in four.
inline QString dateToStr(Ymd d, const QString &pattern, QChar separator)
{
    const auto padded = [](int value, int width) {
        QString s = QString::number(value);
        while (s.size() < width)
            s.prepend(u'0');
        return s;
    };
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const char16_t u = pattern.at(i).toLower().unicode();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower().unicode() == u)
            ++run;
        if (u == u'd') {
            out += padded(d.day, run >= 2 ? 2 : 1);
        } else if (u == u'm') {
            out += padded(d.month, run >= 2 ? 2 : 1);
        } else if (u == u'y') {
            out += run <= 2 ? padded(d.year % 100, 2) : padded(d.year, 4);
        } else {
            run = 1;
            out += u == u'/' ? separator : pattern.at(i);
        }
        i += run;
    }
    return out;
}

// The date field: eight digit places in three parts between two separators, the four
// places of the year last ("!99/99/0000", parts of 2, 2, 4) or, where dates are written
// year first, first ("!0000/99/99", parts of 4, 2, 2). A text the program sets is split
// at the separators, the last part taking the rest; each part is aligned right in its
// places, cut from the left when too long; "_" reads as a blank.
inline QList<int> dateWidths(bool yearFirst)
{
    return yearFirst ? QList<int>{4, 2, 2} : QList<int>{2, 2, 4};
}

inline QString fitDateField(const QString &text, QChar separator, bool yearFirst)
{
    const QList<int> widths = dateWidths(yearFirst);
    QString places;
    qsizetype from = 0;
    for (int part = 0; part < 3; ++part) {
        qsizetype to = text.size();
        if (part < 2) {
            const qsizetype found = from < text.size() ? text.indexOf(separator, from) : -1;
            if (found >= 0)
                to = found;
        }
        QString piece = from < text.size() ? text.mid(from, to - from) : QString();
        piece.replace(u'_', u' ');
        if (piece.size() > widths.at(part))
            piece = piece.right(widths.at(part));
        places += QString(widths.at(part) - piece.size(), u' ') + piece;
        from = to < text.size() ? to + 1 : to;
    }
    return places;
}

// Where each of the eight places stands in the field's ten positions.
inline int datePosition(int place, bool yearFirst)
{
    const QList<int> widths = dateWidths(yearFirst);
    const int first = widths.at(0);
    const int second = first + widths.at(1);
    return place < first ? place : place < second ? place + 1 : place + 2;
}

// The masked text of the date field for its eight places.
inline QString maskedDate(const QString &places, QChar separator, bool yearFirst)
{
    const QList<int> widths = dateWidths(yearFirst);
    return places.left(widths.at(0)) + separator + places.mid(widths.at(0), widths.at(1)) +
           separator + places.mid(widths.at(0) + widths.at(1));
}

// What the field shows: "_" in every blank place.
inline QString shownDate(const QString &places, QChar separator, bool yearFirst)
{
    QString shown = maskedDate(places, separator, yearFirst);
    for (int place = 0; place < 8; ++place)
        if (shown.at(datePosition(place, yearFirst)) == u' ')
            shown[datePosition(place, yearFirst)] = u'_';
    return shown;
}

// Trim as the required-field check applies it: every code of 32 or below at both ends.
inline QString trimmed(const QString &s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s.at(a).unicode() <= 32)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

} // namespace ref
