// The interface language's table: Windows language ids to short names, and which names are Chinese.
#pragma once

#include <cstdint>
#include <string_view>

namespace texts {

// Short name of a Windows language id ("ChineseT", "German", ...); "English" for any id not listed.
std::string_view LanguageNameOf(std::uint16_t languageId);

}  // namespace texts
