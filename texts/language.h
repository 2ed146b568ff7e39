// The interface language: decided once when the program starts, from the system's language, and
// handed to every function that words something.
#pragma once

#include <string_view>

namespace texts {

enum class Language { English, Chinese };

// The language of a Windows language's short name (LanguageNameOf): Chinese for "ChineseT" and
// "ChineseS" only, English for every other.
Language UiLanguage(std::string_view languageName);

}  // namespace texts
