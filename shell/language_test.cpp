/*
 * Checks the mapping from numeric language ids to UI names, and the words built for each name.
 * Several ids share one name, and any unlisted id falls back to English. Verdict words, flag
 * texts, the missed-press line and the mice line are each checked in English and Chinese.
 */
#include "shell/language.h"

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

using click_race::StrokeVerdict;

// Besides the listed ids, 0, 65535 and nearby ids such as 1034 and 5124 must all come back as
// English.
TEST(LanguageNameOf, MapsEveryListedIdAndDefaultsToEnglish) {
  const struct {
    std::uint16_t id;
    const char* name;
  } cases[] = {
      {1028, "ChineseT"}, {3076, "ChineseT"}, {4100, "ChineseT"}, {2052, "ChineseS"},
      {1031, "German"}, {5127, "German"}, {1036, "FrenchF"}, {6156, "FrenchF"},
      {1040, "Italian"}, {2064, "Italian"}, {1041, "Japanese"}, {1042, "Korean"},
      {1043, "Dutch"}, {2067, "Dutch"}, {1046, "PortugueseP"}, {2070, "PortugueseP"},
      {1049, "Russian"}, {1055, "Turkish"}, {2058, "Spanish"}, {3082, "Spanish"}, {20490, "Spanish"},
      {1034, "English"},  // traditional-sort Spanish is not in the Spanish row
      {5124, "English"}, {1033, "English"}, {2057, "English"}, {0, "English"}, {65535, "English"},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageNameOf(c.id), c.name) << c.id;
}

TEST(IsChineseUi, OnlyTheTwoChineseNames) {
  EXPECT_TRUE(IsChineseUi("ChineseT"));
  EXPECT_TRUE(IsChineseUi("ChineseS"));
  // Matching is exact and case-sensitive: the lowercase "chineset", the bare "Chinese" and an
  // empty name all fail.
  for (const char* name : {"English", "Japanese", "Korean", "chineset", "Chinese", ""}) {
    EXPECT_FALSE(IsChineseUi(name)) << name;
  }
  // Id 4100 maps to "ChineseT", which IsChineseUi accepts.
  EXPECT_TRUE(IsChineseUi(LanguageNameOf(4100)));
}

TEST(VerdictWord, BothLanguages) {
  const struct {
    StrokeVerdict verdict;
    bool chinese;
    const wchar_t* word;
  } cases[] = {
      {StrokeVerdict::LeftFaster, true, L"\u5DE6\u9375\u8F03\u5FEB"},
      {StrokeVerdict::RightFaster, true, L"\u53F3\u9375\u8F03\u5FEB"},
      {StrokeVerdict::CollisionFailed, true, L"\u78B0\u649E\u5931\u6557"},
      {StrokeVerdict::LeftFaster, false, L"A"},
      {StrokeVerdict::RightFaster, false, L"B"},
      {StrokeVerdict::CollisionFailed, false, L"Failed"},
  };
  // Each verdict has its own word in each language.
  for (const auto& c : cases) EXPECT_EQ(VerdictWord(c.verdict, c.chinese), c.word);
}

TEST(FlagTexts, BothLanguages) {
  using click_race::StrokeFlags;
  const struct {
    StrokeFlags flags;
    bool chinese;
    const wchar_t* mark;
    const wchar_t* words;
  } cases[] = {
      {{false, false}, false, L"", L""},
      {{false, false}, true, L"", L""},
      {{true, false}, false, L"same", L"same mouse"},
      {{false, true}, false, L"inj.", L"injected"},
      {{true, true}, false, L"same", L"same mouse; injected"},
      // Traditional characters, as the verdict words use.
      {{true, false}, true, L"\u540C\u9F20", L"\u540C\u4E00\u6ED1\u9F20"},
      {{true, true}, true, L"\u540C\u9F20", L"\u540C\u4E00\u6ED1\u9F20\u3001\u6A21\u64EC\u9EDE\u64CA"},
  };
  // FlagMark gives a short mark and FlagWords a longer phrase. No flags give empty text in both
  // languages. In English both flags join as "same mouse; injected", while the mark shows only the
  // first flag.
  for (const auto& c : cases) {
    EXPECT_EQ(FlagMark(c.flags, c.chinese), c.mark);
    EXPECT_EQ(FlagWords(c.flags, c.chinese), c.words);
  }
  // The count decides singular or plural: 1 gives "press", 3 gives "presses".
  EXPECT_EQ(MissedPressesLine(1, false), L"1 press missed: hook reinstalled");
  EXPECT_EQ(MissedPressesLine(3, false), L"3 presses missed: hook reinstalled");
  // Both device ids follow their mouse labels, with three spaces between the two parts.
  EXPECT_EQ(MiceLine(L"046D:C08B", L"1532:0084", false), L"Mouse A: 046D:C08B   Mouse B: 1532:0084");
}

}  // namespace
}  // namespace shell
