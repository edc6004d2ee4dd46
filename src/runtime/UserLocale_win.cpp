/*
 * Reads the Windows user's current short date pattern and date separator as text.
 */
#include "UserLocale.h"

#include <iterator>

#include <windows.h>

namespace {

QString userLocaleInfo(LCTYPE type)
{
    wchar_t buffer[LOCALE_NAME_MAX_LENGTH * 2] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer,
                                       static_cast<int>(std::size(buffer)));
    // The count includes the terminating null: 0 means failure, 1 an empty value.
    if (length <= 1)
        return {};
    return QString::fromWCharArray(buffer, length - 1);
}

} // namespace

TUserDateSettings UserDateSettings()
{
    return {userLocaleInfo(LOCALE_SSHORTDATE), userLocaleInfo(LOCALE_SDATE)};
}
