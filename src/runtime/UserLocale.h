#pragma once

#include "DateUtils.h"

// The date settings of the Windows user as Windows holds them now; Qt keeps the system
// locale it read at start-up.
TFormatSettings UserFormatSettings();
