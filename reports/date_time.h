// A local date and time to the millisecond, as the system's clock gives it: when a run started, when
// a session was saved. Files and pages name it to the second.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace reports {

struct DateTime {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// "2026-12-12 15:04:05" to the second, `timeSeparator` between the time's parts: a file's name
// takes '-' (no name holds ':'), a page ':'.
std::wstring DateTimeText(const DateTime& t, wchar_t timeSeparator);

// The date and time of a text DateTimeText gives with `timeSeparator`, exactly as it gives it (4
// digits of the year, 2 of every other part, a date and time that can be); nothing for any other.
std::optional<DateTime> ParseDateTimeText(std::wstring_view text, wchar_t timeSeparator);

}  // namespace reports
