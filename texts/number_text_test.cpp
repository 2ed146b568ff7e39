/*
 * Tests the number texts: FormatDifference's shortest forms with either separator, the rounding
 * and padding of FormatFixed and FormatSignificant, FixedForFiles dropping the sign of a figure
 * that rounds to zero, and a sweep of every tenth up to 50,000 against text built from integers.
 */
#include "texts/number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "click_race/extended_arithmetic.h"

namespace texts {
namespace {

// One FormatDifference case; its name also becomes the generated test's name.
struct TextCase {
  const char* name;
  double difference;
  wchar_t separator;
  const wchar_t* text;
};
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class FormatDifferenceTest : public testing::TestWithParam<TextCase> {};

TEST_P(FormatDifferenceTest, GivesShortestText) {
  EXPECT_EQ(FormatDifference(GetParam().difference, GetParam().separator), GetParam().text);
}

// The name generator uses each case's name as the test suffix, so names must be letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Values, FormatDifferenceTest,
                         testing::Values(TextCase{"Zero", 0.0, L'.', L"0"}, TextCase{"ThreePoint2", 3.2, L'.', L"3.2"},
                                         TextCase{"Ten", 10.0, L'.', L"10"}, TextCase{"OneTenth", 0.1, L'.', L"0.1"},
                                         TextCase{"TwelvePoint3", 12.3, L'.', L"12.3"},
                                         TextCase{"DecimalComma", 3.2, L',', L"3,2"},
                                         TextCase{"NoThousandsSeparator", 123456.7, L'.', L"123456.7"},
                                         TextCase{"LargestMargin", 214748364.7, L'.', L"214748364.7"}),
                         [](const auto& info) { return info.param.name; });

TEST(NumberTextTest, FixedAndSignificantFormsTakeTheSeparator) {
  struct Case {
    const char* name;
    std::wstring text, expected;
  };
  // Each text is formatted as the array is built, before any check runs.
  const Case cases[] = {
      {"FixedRoundsDown", FormatFixed(3.2735, 2, L'.'), L"3.27"},
      {"FixedRoundsUp", FormatFixed(4.349, 2, L'.'), L"4.35"},
      {"FixedPadsWithZeros", FormatFixed(1.5, 2, L'.'), L"1.50"},
      {"FixedNegative", FormatFixed(-1.5, 2, L'.'), L"-1.50"},
      {"FixedZero", FormatFixed(0.0, 2, L'.'), L"0.00"},
      {"FixedComma", FormatFixed(3.2735, 2, L','), L"3,27"},
      {"SignificantSmall", FormatSignificant(0.000305864, 2, L'.'), L"0.00031"},
      {"SignificantWhole", FormatSignificant(1.0, 2, L'.'), L"1"},
      {"SignificantDropsZeros", FormatSignificant(0.5, 2, L'.'), L"0.5"},
      {"SignificantComma", FormatSignificant(0.000305864, 2, L','), L"0,00031"},
      {"ShortestComma", FormatDifference(12.3, L','), L"12,3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

// The saved file's and the page's figures: '.' in every locale, and a figure that rounds to zero
// has no side, however small the value's sign.
TEST(NumberTextTest, FixedForFilesNeverWritesMinusZero) {
  struct Case {
    double value;
    int decimals;
    std::string text;
  };
  // The cases near zero separate the rule: -0.004999 at two decimals becomes "0.00" and loses its
  // sign, while -0.005 rounds to "-0.01" and -0.6 at zero decimals to "-1", keeping theirs.
  const Case cases[] = {
      {-0.001, 2, "0.00"}, {-0.004999, 2, "0.00"}, {-0.0, 1, "0.0"},     {-0.04, 1, "0.0"},      {-0.0001, 3, "0.000"},
      {-0.4, 0, "0"},      {0.0, 2, "0.00"},       {-0.005, 2, "-0.01"}, {-0.6, 0, "-1"},        {-1.5, 2, "-1.50"},
      {-10.0, 1, "-10.0"}, {3.2735, 2, "3.27"},    {1.5, 2, "1.50"},     {1234.56, 1, "1234.6"},
  };
  for (const Case& c : cases) EXPECT_EQ(FixedForFiles(c.value, c.decimals), c.text) << c.value << ", " << c.decimals;
}

// Every whole tenth from 0 to 50,000.0, as the truncation produces it, against text built from
// integers; the text also parses back to the same double.
TEST(FormatDifferenceSweep, EveryTenthUpTo50000RoundTrips) {
  // ASSERT stops at the first failing k, so a broken formatter reports one case rather than up to
  // 500,001.
  for (int k = 0; k <= 500'000; ++k) {
    const double difference = click_race::TruncateToTenths(k / 10.0 + 0.01);
    // Expected text from integers alone: k = 1234 gives "123" then ".4"; k = 1230 gives "123" with
    // no fraction, since k % 10 is 0.
    std::wstring expected = std::to_wstring(k / 10);
    if (k % 10) expected += L"." + std::to_wstring(k % 10);
    const std::wstring text = FormatDifference(difference);
    ASSERT_EQ(text, expected) << k;
    // Parsing the text back must give the identical double, not merely a nearby one.
    ASSERT_EQ(std::wcstod(text.c_str(), nullptr), difference) << k;
  }
}

}  // namespace
}  // namespace texts
