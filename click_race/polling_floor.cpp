#include "click_race/polling_floor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace click_race {
namespace {

// erf⁻¹ by Newton's method from a rough start: for coverages between 0.95 and 1.
double InverseErf(double y) {
  y = std::min(y, 1.0 - 1e-12);
  double x = std::sqrt(-std::log((1.0 - y) / 2.0));
  for (int i = 0; i < 50; ++i) x -= (std::erf(x) - y) / (2.0 / std::sqrt(std::acos(-1.0)) * std::exp(-x * x));
  return x;
}

}  // namespace

std::optional<double> PollingAloneMarginMs(std::optional<double> rateAHz, std::optional<double> rateBHz) {
  if (!rateAHz || !rateBHz || !(*rateAHz > 0) || !(*rateBHz > 0) || !std::isfinite(*rateAHz) ||
      !std::isfinite(*rateBHz))
    return std::nullopt;
  return (1000.0 / *rateBHz - 1000.0 / *rateAHz) / 2.0;
}

std::optional<BeyondPolling> BeyondPollingOf(const GroupSummary& whole, std::optional<double> pollingAloneMs) {
  if (!pollingAloneMs || !whole.medianMs || !whole.interval) return std::nullopt;
  return BeyondPolling{*whole.medianMs - *pollingAloneMs, whole.interval->lowMs - *pollingAloneMs,
                       whole.interval->highMs - *pollingAloneMs};
}

StrokesStillNeeded StillNeeded(const GroupSummary& whole, std::optional<double> largerReportIntervalMs) {
  using State = StrokesStillNeeded::State;
  if (!whole.medianMs || !whole.interval) return {};
  const double low = whole.interval->lowMs, high = whole.interval->highMs, median = *whole.medianMs;
  if (low > 0 || high < 0) return {State::Decided, 0};
  if (largerReportIntervalMs) {
    const double half = *largerReportIntervalMs / 2.0;
    if (low >= -half && high <= half) return {State::EvenWithinPolling, 0};
  }
  if (median == 0) return {State::Unknown, 0};
  // The interval's reach from the median towards 0 shrinks as 1/√n. Its coverage is above 95 %
  // (more so the fewer the strokes): scaled to the reach a 95 % interval would have, it clears 0
  // at n' = n·(reach95 / |median|)² on today's figures. A session ends at the first stroke whose
  // interval clears 0, which comes earlier: by about a fifth in simulated sessions of switch
  // differences from 0.2 to 2 ms, hence the factor.
  constexpr double kFirstClearing = 0.8;
  const double reach = median > 0 ? median - low : high - median;
  const double z = std::sqrt(2.0) * InverseErf(whole.interval->coverage);
  const double reach95 = reach * 1.959964 / z;
  const double needed = kFirstClearing * static_cast<double>(whole.strokes) * (reach95 / median) * (reach95 / median);
  const double more = std::ceil(needed - whole.strokes);
  if (!(more < static_cast<double>(std::numeric_limits<std::uint32_t>::max()))) return {State::Unknown, 0};
  return {State::More, static_cast<std::uint32_t>(std::max(1.0, more))};
}

}  // namespace click_race
