#pragma once

#include "runtime/DateUtils.h"

// Gives the process's date settings back, as they were when it was made, when it goes.
// A suite whose tests change them holds one from init() to cleanup(), in a std::optional
// member that init() emplaces and cleanup() resets, so that no test starts from what the
// last one left; a test that changes them alone holds one on its stack.
class FormatSettingsGuard
{
public:
    FormatSettingsGuard() : FSaved(FormatSettings) {}
    ~FormatSettingsGuard() { FormatSettings = FSaved; }
    FormatSettingsGuard(const FormatSettingsGuard &) = delete;
    FormatSettingsGuard &operator=(const FormatSettingsGuard &) = delete;

private:
    const TFormatSettings FSaved;
};
