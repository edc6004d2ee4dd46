#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The program's exception family. Handlers raise these; the dispatch boundary in
// application/Application decides how each reaches the user.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// The silent exception: ends a command without telling the user anything.
class EAbort : public Exception
{
public:
    EAbort();
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

[[noreturn]] void Abort();

// Removes every character of code 32 or below from both ends.
QString Trim(const QString &s);

QString IntToStr(qint64 value);
