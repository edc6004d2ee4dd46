#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken invariant ends the run the way a sanitizer report does: libFuzzer sees the
// abort, keeps the input as a crash artifact and exits non-zero.
[[noreturn]] inline void fuzzFail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "broken invariant: %s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

// Code units spelled out, so that blanks, controls and lone surrogates are visible.
inline QString codeUnits(const QString &s)
{
    QString out = QStringLiteral("\"") + s + QStringLiteral("\" [");
    for (const QChar c : s)
        out += QString::number(c.unicode(), 16).rightJustified(4, u'0') + u' ';
    return out.trimmed() + u']';
}
