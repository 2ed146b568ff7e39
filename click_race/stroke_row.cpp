#include "click_race/stroke_row.h"

#include <cstdint>

#include "click_race/extended_arithmetic.h"

namespace click_race {

std::optional<double> MarginOfA(const StrokeRow& row) {
  if (row.counted != Counted::Yes || row.frequency <= 0) return std::nullopt;
  const bool aRight = row.aRight.value_or(false);
  const std::int64_t aStamp = aRight ? row.rightStamp : row.leftStamp;
  const std::int64_t bStamp = aRight ? row.leftStamp : row.rightStamp;
  // In unsigned arithmetic, as the statistics do: stamps far apart must not wrap round.
  const std::uint64_t gap = bStamp >= aStamp ? static_cast<std::uint64_t>(bStamp) - static_cast<std::uint64_t>(aStamp)
                                             : static_cast<std::uint64_t>(aStamp) - static_cast<std::uint64_t>(bStamp);
  if (gap > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  const double ms = CounterToMilliseconds(static_cast<std::int64_t>(gap), static_cast<double>(row.frequency));
  return bStamp >= aStamp ? ms : -ms;
}

}  // namespace click_race
