/*
 * Tests CompareTicksToMs against hand-computed cases: tick counts at the edge of a threshold for a
 * frequency that is not a multiple of 1000 Hz, exact and zero thresholds, the extremes of int64
 * ticks and frequency, and the inputs that always answer greater. Each case carries a name so that
 * a failure reports which one broke.
 */
#include "click_race/counter_span.h"

#include <gtest/gtest.h>

#include <limits>

namespace click_race {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(CounterSpan, ComparesExactlyWhereAProductWouldOverflow) {
  struct Case {
    const char* name;
    std::int64_t ticks, frequency, ms;
    std::strong_ordering expected;
  };
  // Worked case: 3,579,545 splits into 3,579 thousands and 545 rest, so 16 ms gives 57,264 whole
  // ticks. 57,272 ticks leave 8 beyond, and 8,000 < 16 × 545 = 8,720 gives less. With 57,273
  // ticks, 9,000 > 8,720 gives greater.
  const Case cases[] = {
      {"a third of a tick short", 57'272, 3'579'545, 16, std::strong_ordering::less},  // 57,272,000 < 57,272,720
      {"a tick beyond", 57'273, 3'579'545, 16, std::strong_ordering::greater},
      {"exactly", 16'000, 1'000'000, 16, std::strong_ordering::equal},
      {"zero ms", 0, 1'000'000, 0, std::strong_ordering::equal},
      {"no span", 0, 1'000'000, 16, std::strong_ordering::less},
      {"a span backwards", kMin, 24'000'000, 16, std::strong_ordering::less},
      {"the longest span", kMax, 24'000'000, 50, std::strong_ordering::greater},
      {"the fastest counter, a tick short of a second", kMax - 1, kMax, 1000, std::strong_ordering::less},
      {"the fastest counter, a second", kMax, kMax, 1000, std::strong_ordering::equal},
      {"a stopped counter", 1, 0, 16, std::strong_ordering::greater},
      {"a counter running backwards", kMin, -1, 16, std::strong_ordering::greater},
      {"a threshold beyond a second", 1, 1'000'000, 1001, std::strong_ordering::greater},
      {"a threshold before zero", kMin, 1'000'000, -1, std::strong_ordering::greater},
  };
  // kMin ticks fall below any non-negative whole-tick count and give less. kMax ticks at 50 ms go
  // more than 50 ticks beyond it and give greater.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(CompareTicksToMs(c.ticks, c.frequency, c.ms) == c.expected);
  }
}

}  // namespace
}  // namespace click_race
