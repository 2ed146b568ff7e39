// A local date and time to the millisecond, as the system's clock gives it: when a run started, when
// a session was saved. Files and pages name it to the second.
#pragma once

namespace click_race {

struct DateTime {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace click_race
