/*
 * Computes a stroke's margin in mouse A's favour from the raw stamps; it is positive when A
 * pressed first.
 */
#include "click_race/stroke_row.h"

#include "click_race/extended_arithmetic.h"

namespace click_race {

double MarginOfAMs(std::int64_t leftStamp, std::int64_t rightStamp, bool aRight, std::int64_t frequency) {
  const std::int64_t aStamp = aRight ? rightStamp : leftStamp;
  const std::int64_t bStamp = aRight ? leftStamp : rightStamp;
  // In unsigned arithmetic: stamps 2^63 or more apart must not wrap round.
  const bool aFirst = bStamp >= aStamp;
  // The distance between any two int64 stamps fits in uint64. For example, A at 1000 and B at 4000
  // give a 3000-tick gap, kept positive since A came first.
  const std::uint64_t gap = aFirst ? static_cast<std::uint64_t>(bStamp) - static_cast<std::uint64_t>(aStamp)
                                   : static_cast<std::uint64_t>(aStamp) - static_cast<std::uint64_t>(bStamp);
  const double ms = TicksToMilliseconds(gap, static_cast<double>(frequency));
  return aFirst ? ms : -ms;
}

std::optional<double> MarginOfA(const StrokeRow& row) {
  // Rows without aRight are read with A on the left.
  if (row.counted != Counted::Yes || row.frequency <= 0) return std::nullopt;
  return MarginOfAMs(row.leftStamp, row.rightStamp, row.aRight.value_or(false), row.frequency);
}

}  // namespace click_race
