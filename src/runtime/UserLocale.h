#pragma once

#include <QString>

// The Windows user's date settings as Windows holds them now, word for word; Qt keeps
// the system locale it read at start-up. DateUtils makes its settings of them.
struct TUserDateSettings
{
    QString ShortDatePattern; // LOCALE_SSHORTDATE, say "dd/MM/yyyy"
    QString DateSeparator;    // LOCALE_SDATE
};

TUserDateSettings UserDateSettings();
