#include "base/numbered_name.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace base {
namespace {

// Each name with its number, written and read back as it was written, in both widths.
TEST(NumberedName, TheNumberGoesBeforeTheLastDotAndReadsBack) {
  struct Case {
    std::wstring name;
    unsigned n;
    std::wstring numbered;
  };
  const Case cases[] = {
      {L"s.csv", 1, L"s.csv"},
      {L"s.csv", 2, L"s (2).csv"},
      {L"s.csv", 3, L"s (3).csv"},
      {L"Click race 2026-12-12 15-04-05.csv", 2, L"Click race 2026-12-12 15-04-05 (2).csv"},
      {L"Run 2026-01-03 00-00-00.csv", 10, L"Run 2026-01-03 00-00-00 (10).csv"},
      {L"Run 2027-07-09 09-09-09.csv", 123456789, L"Run 2027-07-09 09-09-09 (123456789).csv"},
      {L"run.page.html", 99, L"run.page (99).html"},
      {L"no extension", 2, L"no extension (2)"},
      {L".hidden", 2, L" (2).hidden"},
      {L"", 2, L" (2)"},
      {L"\u78b0\u649e.csv", 2, L"\u78b0\u649e (2).csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.numbered.begin(), c.numbered.end()));
    EXPECT_EQ(NumberedName(c.name, c.n), c.numbered);
    EXPECT_EQ(NameAndNumberOf(c.numbered), (NameAndNumber{c.name, c.n}));
    if (std::all_of(c.name.begin(), c.name.end(), [](wchar_t ch) { return ch < 0x80; })) {
      EXPECT_EQ(NumberedName(std::string(c.name.begin(), c.name.end()), c.n),
                std::string(c.numbered.begin(), c.numbered.end()));
    }
  }
}

// Names that only look numbered are the first of their own: read back, they keep every character.
TEST(NumberedName, ANumberNotAsItIsWrittenIsPartOfTheName) {
  const std::wstring_view names[] = {
      L"s (1).csv",  // the first has no number
      L"s (0).csv",
      L"s (02).csv",
      L"s ().csv",
      L"s (x).csv",
      L"s (-2).csv",
      L"s (1234567890).csv",  // beyond 9 digits
      L"s(2).csv",
      L"s (2) .csv",
      L"s (2.csv",
      L"s 2).csv",
      L"s (2).b.csv",
      L"s (\uFF12).csv",  // a full-width digit
      L"s.csv",
      L"",
  };
  for (const std::wstring_view name : names) {
    EXPECT_EQ(NameAndNumberOf(name), (NameAndNumber{std::wstring(name), 1})) << std::string(name.begin(), name.end());
  }
}

}  // namespace
}  // namespace base
