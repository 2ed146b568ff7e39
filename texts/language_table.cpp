/*
 * Maps Windows language ids to short names through a fixed table, and picks the interface language
 * from those names.
 */
#include "texts/language_table.h"

#include "texts/language.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace texts {
namespace {

struct LanguageRow {
  std::string_view name;
  std::initializer_list<std::uint16_t> ids;
};

// No id appears in two rows, so the row order never changes a result.
const std::array<LanguageRow, 12> kLanguages{{
    {"ChineseT", {1028, 3076, 4100}},
    {"ChineseS", {2052}},
    {"German", {1031, 2055, 3079, 4103, 5127}},
    {"FrenchF", {1036, 2060, 3084, 4108, 5132, 6156}},
    {"Italian", {1040, 2064}},
    {"Japanese", {1041}},
    {"Korean", {1042}},
    {"Dutch", {1043, 2067}},
    {"PortugueseP", {1046, 2070}},
    {"Russian", {1049}},
    {"Turkish", {1055}},
    {"Spanish",
     {2058, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322, 14346, 15370, 16394, 17418, 18442,
      19466, 20490}},
}};

}  // namespace

// A linear search over every row; any id in no row, 0 included, falls back to "English".
std::string_view LanguageNameOf(std::uint16_t languageId) {
  for (const LanguageRow& row : kLanguages) {
    if (std::ranges::find(row.ids, languageId) != row.ids.end()) return row.name;
  }
  return "English";
}

// Exact, case-sensitive comparison: "chineset" or "Chinese" gives English.
Language UiLanguage(std::string_view languageName) {
  return languageName == "ChineseT" || languageName == "ChineseS" ? Language::Chinese : Language::English;
}

}  // namespace texts
