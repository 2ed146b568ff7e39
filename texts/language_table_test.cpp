/*
 * Checks LanguageNameOf on the first and last ids of multi-id rows and on unlisted ids at both
 * ends of the uint16_t range, then that only the two Chinese names choose the Chinese interface.
 */
#include "texts/language_table.h"

#include "texts/language.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace texts {
namespace {

TEST(LanguageNameOf, MapsEveryListedIdAndDefaultsToEnglish) {
  const struct {
    std::uint16_t id;
    const char* name;
  } cases[] = {
      {1028, "ChineseT"},    {3076, "ChineseT"}, {4100, "ChineseT"}, {2052, "ChineseS"}, {1031, "German"},
      {5127, "German"},      {1036, "FrenchF"},  {6156, "FrenchF"},  {1040, "Italian"},  {2064, "Italian"},
      {1041, "Japanese"},    {1042, "Korean"},   {1043, "Dutch"},    {2067, "Dutch"},    {1046, "PortugueseP"},
      {2070, "PortugueseP"}, {1049, "Russian"},  {1055, "Turkish"},  {2058, "Spanish"},  {3082, "Spanish"},
      {20490, "Spanish"},    {1034, "English"},  // traditional-sort Spanish is not in the Spanish row
      {5124, "English"},     {1033, "English"},  {2057, "English"},  {0, "English"},     {65535, "English"},
  };
  // The id is streamed with each failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(LanguageNameOf(c.id), c.name) << c.id;
}

TEST(UiLanguage, ChineseForOnlyTheTwoChineseNames) {
  EXPECT_EQ(UiLanguage("ChineseT"), Language::Chinese);
  EXPECT_EQ(UiLanguage("ChineseS"), Language::Chinese);
  // Near misses in case or spelling, and the empty name, all give English.
  for (const char* name : {"English", "Japanese", "Korean", "chineset", "Chinese", ""}) {
    EXPECT_EQ(UiLanguage(name), Language::English) << name;
  }
  // Chains both functions: id 4100 maps to "ChineseT", which maps to Chinese.
  EXPECT_EQ(UiLanguage(LanguageNameOf(4100)), Language::Chinese);
}

}  // namespace
}  // namespace texts
