#include "click_race/counter_span.h"

namespace click_race {

std::strong_ordering CompareTicksToMs(std::int64_t ticks, std::int64_t frequency, std::int64_t ms) {
  if (frequency <= 0 || ms < 0 || ms > 1000) return std::strong_ordering::greater;
  // frequency = thousands × 1000 + rest: ms × thousands whole ticks, and ms × rest / 1000 of a tick.
  const std::int64_t thousands = frequency / 1000, rest = frequency % 1000;
  const std::int64_t wholeTicks = ms * thousands;  // at most 1000 × (INT64_MAX / 1000)
  if (ticks < wholeTicks) return std::strong_ordering::less;
  const std::int64_t beyond = ticks - wholeTicks;  // no overflow: wholeTicks ≥ 0
  // The fraction ms × rest / 1000 is below ms ticks.
  if (beyond > ms) return std::strong_ordering::greater;
  return beyond * 1000 <=> ms * rest;
}

}  // namespace click_race
