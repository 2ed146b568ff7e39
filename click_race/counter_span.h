// Spans of performance-counter ticks against whole milliseconds, compared exactly in integers: a
// threshold converted to ticks first loses the fraction of a tick at every frequency that is not
// a multiple of 1000 Hz (3,579,545 Hz, 14,318,180 Hz), and a span at the edge falls on the wrong side.
#pragma once

#include <compare>
#include <cstdint>

namespace click_race {

// `ticks` × 1000 against `ms` × `frequency`, without overflow for any ticks and any positive
// frequency: less when the span is shorter than ms, equal when it is ms exactly. ms runs from 0 to
// 1000; outside that, or for a counter that does not run (frequency ≤ 0), the answer is greater:
// no span is shorter than such a threshold.
std::strong_ordering CompareTicksToMs(std::int64_t ticks, std::int64_t frequency, std::int64_t ms);

}  // namespace click_race
