#include "click_race/session_statistics.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "click_race/extended_arithmetic.h"

namespace click_race {
namespace {

constexpr long double kIntervalTail = 0.025L;  // each side of a 95 % interval

// p = min(1, 2·P(X ≤ s)), X ~ Binomial(m, 1/2), s = the smaller count. P(X ≤ s) is
// P(X = s)·R with R = Σ_j Π_{i<j} (s − i)/(m − s + 1 + i): P(X = s) from log-gamma (no factorial
// or power of two ever overflows or underflows), R summed from its largest term down until the
// rest, bounded by a geometric series because the ratios shrink, is below the last bit.
SignTest SignTestOf(std::uint32_t aWins, std::uint32_t bWins) {
  const long double m = static_cast<long double>(aWins) + bWins;
  const std::uint32_t s = std::min(aWins, bWins);
  if (m - 2.0L * s <= 1.0L) return {1.0, 0.0};  // P(X ≤ s) ≥ 1/2: equal counts, or one apart

  long double term = 1, series = 1;
  for (std::uint32_t j = 0; j < s; ++j) {
    const long double ratio = (s - j) / (m - s + 1 + j);
    term *= ratio;
    series += term;
    if (term * ratio <= series * (1 - ratio) * 1e-20L) break;
  }
  const long double logHalfP = std::lgamma(m + 1) - std::lgamma(s + 1.0L) - std::lgamma(m - s + 1) -
                               m * std::log(2.0L) + std::log(series);
  const long double log10P = std::min(0.0L, (logHalfP + std::log(2.0L)) / std::log(10.0L));
  return {static_cast<double>(std::pow(10.0L, log10P)), static_cast<double>(log10P)};
}

}  // namespace

StrokeGroupStatistics::StrokeGroupStatistics(std::int64_t frequency) : frequency_(frequency) {}

void StrokeGroupStatistics::Add(std::int64_t aAheadTicks) {
  if (aAheadTicks > 0) ++aWins_;
  else if (aAheadTicks < 0) ++bWins_;
  else ++ties_;

  // An equal value goes after those already there, so only a smaller one moves a tracked rank.
  const auto inserted = margins_.insert(aAheadTicks);
  const auto n = static_cast<std::uint32_t>(margins_.size());
  if (n == 1) {
    low_ = middleLow_ = middleHigh_ = high_ = {inserted, 1};
  } else {
    for (TrackedRank* tracked : {&low_, &middleLow_, &middleHigh_, &high_}) {
      if (aAheadTicks < *tracked->position) ++tracked->rank;
    }
  }
  StepIntervalRank();
  const std::uint32_t k = std::max<std::uint32_t>(intervalRank_, 1);
  MoveTo(low_, k);
  MoveTo(middleLow_, (n + 1) / 2);
  MoveTo(middleHigh_, n / 2 + 1);
  MoveTo(high_, n + 1 - k);
}

void StrokeGroupStatistics::MoveTo(TrackedRank& tracked, std::uint32_t rank) {
  for (; tracked.rank < rank; ++tracked.rank) ++tracked.position;
  for (; tracked.rank > rank; --tracked.rank) --tracked.position;
}

// From n − 1 strokes to n: P_n(X ≤ j) = P_{n−1}(X ≤ j) − P_{n−1}(X = j)/2 and
// P_n(X = j) = P_{n−1}(X = j)·n / (2(n − j)); then k grows while P_n(X ≤ k) stays ≤ 0.025.
void StrokeGroupStatistics::StepIntervalRank() {
  const auto n = static_cast<long double>(margins_.size());
  if (intervalRank_ == 0) {
    const long double none = std::ldexp(1.0L, -static_cast<int>(std::min<std::size_t>(margins_.size(), 64)));
    if (none <= kIntervalTail) {
      intervalRank_ = 1;
      belowRank_ = atRankMinusOne_ = none;
    }
    return;
  }
  const long double j = intervalRank_ - 1;
  belowRank_ -= atRankMinusOne_ / 2;
  atRankMinusOne_ *= n / (2 * (n - j));
  for (;;) {
    const long double k = intervalRank_;
    const long double atRank = atRankMinusOne_ * (n - k + 1) / k;
    if (belowRank_ + atRank > kIntervalTail) break;
    ++intervalRank_;
    belowRank_ += atRank;
    atRankMinusOne_ = atRank;
  }
}

double StrokeGroupStatistics::Milliseconds(std::int64_t twiceTicks) const {
  return CounterToMilliseconds(twiceTicks, static_cast<double>(frequency_)) / 2;  // halving is exact
}

std::optional<std::int64_t> StrokeGroupStatistics::MedianTwiceTicks() const {
  if (margins_.empty()) return std::nullopt;
  return *middleLow_.position + *middleHigh_.position;  // |each| ≤ 2^60: no overflow
}

GroupSummary StrokeGroupStatistics::Summary() const {
  GroupSummary summary;
  summary.strokes = static_cast<std::uint32_t>(margins_.size());
  summary.aWins = aWins_;
  summary.bWins = bWins_;
  summary.ties = ties_;
  if (const auto median = MedianTwiceTicks()) summary.medianMs = Milliseconds(*median);
  if (intervalRank_ > 0) {
    summary.interval = MedianInterval{Milliseconds(2 * *low_.position), Milliseconds(2 * *high_.position),
                                      intervalRank_, static_cast<double>(1 - 2 * belowRank_)};
  }
  if (aWins_ + bWins_ > 0) summary.signTest = SignTestOf(aWins_, bWins_);
  return summary;
}

SessionStatistics::SessionStatistics(std::int64_t frequency)
    : frequency_(frequency), whole_(frequency), unswapped_(frequency), swapped_(frequency) {}

bool SessionStatistics::Add(const StrokeSample& stroke) {
  if (frequency_ <= 0 || stroke.aAheadTicks > kMaximumTicks || stroke.aAheadTicks < -kMaximumTicks) return false;
  whole_.Add(stroke.aAheadTicks);
  (stroke.swapped ? swapped_ : unswapped_).Add(stroke.aAheadTicks);
  return true;
}

std::optional<double> SessionStatistics::HalvesDifferenceMs() const {
  const auto unswapped = unswapped_.MedianTwiceTicks();
  const auto swapped = swapped_.MedianTwiceTicks();
  if (!unswapped || !swapped) return std::nullopt;
  return CounterToMilliseconds(*unswapped - *swapped, static_cast<double>(frequency_)) / 2;
}

GaugeReading SessionStatistics::Gauge() const {
  const GroupSummary whole = whole_.Summary();
  GaugeReading reading;
  reading.strokes = whole.strokes;
  reading.signTest = whole.signTest;
  reading.leader = whole.aWins > whole.bWins ? Mouse::A : whole.bWins > whole.aWins ? Mouse::B : Mouse::None;
  reading.leaderWins = reading.leader == Mouse::B ? whole.bWins : reading.leader == Mouse::A ? whole.aWins : 0;
  reading.marginMs = whole.medianMs;
  reading.interval = whole.interval;
  // A median on the loser's side would need at least half the strokes to be the loser's wins,
  // so with more wins the leader's margin, turned round for B, is never negative.
  if (reading.leader == Mouse::B) {
    // 0 − x rather than −x: a median of 0 must not read "-0".
    if (reading.marginMs) *reading.marginMs = 0.0 - *reading.marginMs;
    if (reading.interval) {
      const double low = reading.interval->lowMs;
      reading.interval->lowMs = 0.0 - reading.interval->highMs;
      reading.interval->highMs = 0.0 - low;
    }
  }
  return reading;
}

}  // namespace click_race
