/*
 * Builds the exception family's messages, raises the silent EAbort, and provides trimming and
 * number-to-text helpers.
 */
#include "SysUtils.h"

#include <utility>

// FMessage is declared first, so FUtf8 copies it and what() returns bytes the exception owns.
Exception::Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

void Abort()
{
    throw EAbort();
}

QString Trim(const QString &s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first).unicode() <= 32)
        ++first;
    while (last > first && s.at(last - 1).unicode() <= 32)
        --last;
    return s.mid(first, last - first);
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}
