#pragma once

#include <QLocale>

// Makes the locale the user's, and announces the change as the platform does when the
// regional settings change.
void useLocale(const QLocale &locale);
