// The interface language of this machine, read from the system default language each time.
#pragma once

#include <string_view>

#include "texts/language.h"

namespace texts {

std::string_view GetLanguageName();
// The interface language, from the system default language: read once when the program starts.
Language SystemLanguage();
// The user's decimal separator from the regional settings.
wchar_t DecimalSeparator();

}  // namespace texts
