#include "reports/date_time.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

// The date and time as a file's name and a page write it, to the second, and read back.
TEST(DateTimeText, ToTheSecondAndReadBack) {
  struct Case {
    DateTime when;
    wchar_t timeSeparator;
    std::wstring text;
  };
  const Case cases[] = {
      {{2026, 12, 12, 15, 4, 5}, L'-', L"2026-12-12 15-04-05"},
      {{2026, 12, 12, 15, 4, 5}, L':', L"2026-12-12 15:04:05"},
      {{2026, 12, 3, 9, 4, 5, 999}, L'-', L"2026-12-03 09-04-05"},  // no milliseconds
      {{2026, 1, 3, 0, 0, 0}, L'-', L"2026-01-03 00-00-00"},
      {{999, 12, 31, 23, 59, 59}, L'-', L"0999-12-31 23-59-59"},
      {{2027, 7, 9, 9, 9, 9}, L':', L"2027-07-09 09:09:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(DateTimeText(c.when, c.timeSeparator), c.text);
    DateTime toTheSecond = c.when;
    toTheSecond.millisecond = 0;
    EXPECT_EQ(ParseDateTimeText(c.text, c.timeSeparator), toTheSecond);
  }
}

// Texts that only look like one it writes are read as none.
TEST(DateTimeText, OnlyAsItIsWritten) {
  struct Case {
    std::wstring_view text;
    wchar_t timeSeparator;
  };
  const Case cases[] = {
      {L"2026-12-12 15-04-5", L'-'},
      {L"26-12-12 15-04-05", L'-'},
      {L"2026-12-12_15-04-05", L'-'},
      {L"2026-12-12 15:04:05", L'-'},
      {L"2026-12-12 15-04-05", L':'},
      {L"2026-13-12 15-04-05", L'-'},
      {L"2026-00-12 15-04-05", L'-'},
      {L"2026-12-00 15-04-05", L'-'},
      {L"2026-12-32 15-04-05", L'-'},
      {L"2026-12-12 24-00-00", L'-'},
      {L"2026-12-12 15-60-05", L'-'},
      {L"2026-12-12 15-04-60", L'-'},
      {L"\uFF12\uFF10\uFF12\uFF16-12-12 15-04-05", L'-'},  // full-width digits
      {L"2026-12-12 15-04-05 ", L'-'},
      {L" 2026-12-12 15-04-05", L'-'},
      {L"2026-12-12", L'-'},
      {L"", L'-'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDateTimeText(c.text, c.timeSeparator), std::nullopt) << std::string(c.text.begin(), c.text.end());
  }
}

}  // namespace
}  // namespace reports
