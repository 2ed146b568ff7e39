// Breaking label texts into lines, measured by a fixed-pitch width: a Latin character 1 unit, a
// CJK character 2.
#include "forms/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forms {
namespace {

// Every code unit at or above 0x2E80 counts 2 and all others count 1. Surrogate halves fall in
// that upper span, so a pair measures 4 and never fits width 1, yet it still gets its own line.
int FixedPitch(std::wstring_view text) {
  int width = 0;
  for (const wchar_t c : text) width += c >= 0x2E80 ? 2 : 1;
  return width;
}

struct Case {
  const char* name;
  std::wstring text;
  int width;
  std::vector<std::wstring> lines;
};

// gtest prints a failing parameter by its case name rather than by its fields.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class BreakIntoLinesTest : public testing::TestWithParam<Case> {};

TEST_P(BreakIntoLinesTest, GivesLinesThatFitAndKeepEveryCharacter) {
  const Case& c = GetParam();
  const std::vector<std::wstring> lines = BreakIntoLines(c.text, c.width, FixedPitch);
  EXPECT_EQ(lines, c.lines);
  // Only a line of one character (a surrogate pair is one) may be wider than the box.
  for (const std::wstring& line : lines) {
    const bool oneCharacter = line.size() == 1 || (line.size() == 2 && line[0] >= 0xD800 && line[0] <= 0xDBFF);
    if (!oneCharacter) {
      EXPECT_LE(FixedPitch(line), c.width) << testing::PrintToString(line);
    }
  }
}

// In the closing-mark case, width 8 holds four CJK characters. The first four fit, but the fifth
// is a closing mark, which may not start a line, so the break moves back one character and the
// third character ends the first line.
INSTANTIATE_TEST_SUITE_P(
    Texts, BreakIntoLinesTest,
    testing::Values(
        Case{"empty", L"", 10, {}}, Case{"fits", L"Disk full", 10, {L"Disk full"}},
        Case{"at the last space that fits",
             L"Mice not switched to test mode",
             12,
             {L"Mice not", L"switched to", L"test mode"}},
        Case{"spaces at the break go", L"one   two", 4, {L"one", L"two"}},
        Case{"a word wider than the line is cut",
             L"C:\\Users\\someone\\Documents",
             10,
             {L"C:\\Users\\s", L"omeone\\Doc", L"uments"}},
        Case{"a line feed always breaks", L"not started.\nAccess denied", 40, {L"not started.", L"Access denied"}},
        Case{"Chinese breaks between characters", L"滑鼠未切換到測試模式", 8, {L"滑鼠未切", L"換到測試", L"模式"}},
        Case{"no line starts with a closing mark", L"遺失五筆，視窗處理不及", 8, {L"遺失五", L"筆，視窗", L"處理不及"}},
        Case{"Chinese beside digits", L"漏接 12345 次按鍵", 9, {L"漏接", L"12345 次", L"按鍵"}},
        Case{"too narrow for one character", L"ab", 0, {L"a", L"b"}},
        Case{"a surrogate pair stays whole",
             L"a\xD83D\xDE00"
             L"b",
             1,
             {L"a", L"\xD83D\xDE00", L"b"}}));

}  // namespace
}  // namespace forms
