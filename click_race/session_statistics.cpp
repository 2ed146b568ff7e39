#include "click_race/session_statistics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

#include "click_race/extended_arithmetic.h"

namespace click_race {
namespace {

constexpr long double kIntervalTail = 0.025L;  // each side of a 95 % interval
constexpr long double kRoundoff = std::numeric_limits<long double>::epsilon();
// R is summed afresh once its error bound passes this: p then keeps about 12 good digits.
constexpr long double kTailRatioTolerance = 1e-13L;
// Ranks kept in the window beyond the tracked ones, on each side, before the surplus goes back
// to a heap: a stroke then rarely moves anything between heap and window.
constexpr std::uint32_t kWindowSlack = 32;

}  // namespace

// m → m + 1 at a fixed s:  P_{m+1}(X ≤ s) = P_m(X ≤ s) − P_m(X = s)/2 and
//   P_{m+1}(X = s) = P_m(X = s)·(m + 1)/(2(m + 1 − s)), so R ← (2R − 1)(m + 1 − s)/(m + 1);
//   R's relative error grows by 2R/(2R − 1) ≤ 2 (most where the tail is nearly its last term).
// s → s + 1 at m:  P(X ≤ s + 1) = P(X ≤ s) + P(X = s + 1), P(X = s + 1) = P(X = s)·(m − s)/(s + 1),
//   so R ← 1 + R(s + 1)/(m − s), which shrinks the error.
void SignTestTracker::Add(bool toFewerWins) {
  const long double m = decisive_, s = fewerWins_;
  tailRatioError_ = tailRatioError_ * (2 * tailRatio_ / (2 * tailRatio_ - 1)) + 4 * kRoundoff;
  tailRatio_ = (2 * tailRatio_ - 1) * (m + 1 - s) / (m + 1);
  atFewer_ *= (m + 1) / (2 * (m + 1 - s));
  ++decisive_;
  if (toFewerWins) {
    const long double step = tailRatio_ * (s + 1) / (m + 1 - s);
    tailRatioError_ = tailRatioError_ * (step / (1 + step)) + 4 * kRoundoff;
    tailRatio_ = 1 + step;
    atFewer_ *= (m + 1 - s) / (s + 1);
    ++fewerWins_;
  }
  int exponent = 0;
  atFewer_ = std::frexp(atFewer_, &exponent);
  atFewerExponent_ += exponent;
  if (tailRatioError_ > kTailRatioTolerance) Resum();

  const long double logTwo10 = std::log10(2.0L);
  if (decisive_ - 2 * fewerWins_ <= 1) {  // P(X ≤ s) ≥ 1/2: equal counts, or one apart
    result_ = SignTest{1.0, 0.0};
    return;
  }
  // p = 2·P(X = s)·R
  const long double log10P =
      std::min(0.0L, std::log10(atFewer_ * tailRatio_) + static_cast<long double>(atFewerExponent_ + 1) * logTwo10);
  // Far below the double range the long double one ends too, and ldexp gives 0 there as well.
  const long double p = std::ldexp(atFewer_ * tailRatio_, static_cast<int>(std::max(atFewerExponent_ + 1, -20'000LL)));
  const double shown = p < std::numeric_limits<double>::min() ? 0.0 : static_cast<double>(std::min(1.0L, p));
  result_ = SignTest{shown, static_cast<double>(log10P)};
}

// R = Σ_j Π_{i<j} (s − i)/(m − s + 1 + i), from its largest term down until the rest, bounded by a
// geometric series because the ratios shrink, is below the last bit. Its terms number O(1/(1 − s/(m − s))),
// few exactly where the recurrence needs them (a tail that shrinks fast).
void SignTestTracker::Resum() {
  const long double m = decisive_, s = fewerWins_;
  long double term = 1, series = 1;
  std::uint32_t terms = 1;
  for (std::uint32_t j = 0; j < fewerWins_; ++j, ++terms) {
    const long double ratio = (s - j) / (m - s + 1 + j);
    term *= ratio;
    series += term;
    if (term * ratio <= series * (1 - ratio) * kRoundoff) break;
  }
  tailRatio_ = series;
  tailRatioError_ = (terms + 2) * kRoundoff;
}

StrokeGroupStatistics::StrokeGroupStatistics(std::int64_t frequency) : frequency_(frequency) {}

void StrokeGroupStatistics::Add(std::int64_t aAheadTicks) {
  if (aAheadTicks > 0)
    signTest_.Add(aWins_++ < bWins_);
  else if (aAheadTicks < 0)
    signTest_.Add(bWins_++ < aWins_);
  else
    ++ties_;

  // An equal value goes after those already there, so only a smaller one moves a tracked rank.
  ++strokes_;
  if (strokes_ == 1) {
    const auto inserted = window_.insert(aAheadTicks);
    low_ = middleLow_ = middleHigh_ = high_ = {inserted, 1};
  } else {
    for (TrackedRank* tracked : {&low_, &middleLow_, &middleHigh_, &high_}) {
      if (aAheadTicks < *tracked->position) ++tracked->rank;
    }
    if (aAheadTicks < *window_.begin()) {
      below_.push_back(aAheadTicks);
      std::push_heap(below_.begin(), below_.end());
    } else if (aAheadTicks > *window_.rbegin()) {
      above_.push_back(aAheadTicks);
      std::push_heap(above_.begin(), above_.end(), std::greater<>());
    } else {
      window_.insert(aAheadTicks);
    }
  }
  StepIntervalRank();
  const std::uint32_t k = std::max<std::uint32_t>(intervalRank_, 1);
  FitWindow(k, strokes_ + 1 - k);
  MoveTo(low_, k);
  MoveTo(middleLow_, (strokes_ + 1) / 2);
  MoveTo(middleHigh_, strokes_ / 2 + 1);
  MoveTo(high_, strokes_ + 1 - k);
}

// Makes the window hold ranks firstRank … lastRank, with at most kWindowSlack more on each side.
// Elements move only at its ends, so the tracked ranks stay where they are.
void StrokeGroupStatistics::FitWindow(std::uint32_t firstRank, std::uint32_t lastRank) {
  const auto first = [&] { return static_cast<std::uint32_t>(below_.size()) + 1; };
  const auto last = [&] { return static_cast<std::uint32_t>(below_.size() + window_.size()); };
  while (first() > firstRank) {
    std::pop_heap(below_.begin(), below_.end());
    window_.insert(window_.begin(), below_.back());  // before any equal value: it ranked before them
    below_.pop_back();
  }
  while (last() < lastRank) {
    std::pop_heap(above_.begin(), above_.end(), std::greater<>());
    window_.insert(window_.end(), above_.back());
    above_.pop_back();
  }
  while (first() + kWindowSlack < firstRank) {
    below_.push_back(*window_.begin());
    std::push_heap(below_.begin(), below_.end());
    window_.erase(window_.begin());
  }
  while (last() > lastRank + kWindowSlack) {
    above_.push_back(*window_.rbegin());
    std::push_heap(above_.begin(), above_.end(), std::greater<>());
    window_.erase(std::prev(window_.end()));
  }
}

void StrokeGroupStatistics::MoveTo(TrackedRank& tracked, std::uint32_t rank) {
  for (; tracked.rank < rank; ++tracked.rank) ++tracked.position;
  for (; tracked.rank > rank; --tracked.rank) --tracked.position;
}

// From n − 1 strokes to n: P_n(X ≤ j) = P_{n−1}(X ≤ j) − P_{n−1}(X = j)/2 and
// P_n(X = j) = P_{n−1}(X = j)·n / (2(n − j)); then k grows while P_n(X ≤ k) stays ≤ 0.025.
void StrokeGroupStatistics::StepIntervalRank() {
  const long double n = strokes_;
  if (intervalRank_ == 0) {
    const long double none = std::ldexp(1.0L, -static_cast<int>(std::min<std::uint32_t>(strokes_, 64)));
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
  if (strokes_ == 0) return std::nullopt;
  return *middleLow_.position + *middleHigh_.position;  // |each| ≤ 2^60: no overflow
}

GroupSummary StrokeGroupStatistics::Summary() const {
  GroupSummary summary;
  summary.strokes = strokes_;
  summary.aWins = aWins_;
  summary.bWins = bWins_;
  summary.ties = ties_;
  if (const auto median = MedianTwiceTicks()) summary.medianMs = Milliseconds(*median);
  if (intervalRank_ > 0) {
    summary.interval = MedianInterval{Milliseconds(2 * *low_.position), Milliseconds(2 * *high_.position),
                                      intervalRank_, static_cast<double>(1 - 2 * belowRank_)};
  }
  summary.signTest = signTest_.Result();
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

bool SessionStatistics::AddStamps(std::int64_t leftStamp, std::int64_t rightStamp, bool swapped) {
  // B's stamp − A's, in unsigned arithmetic: stamps 2^63 apart must be refused, not wrap round.
  const std::int64_t aStamp = swapped ? rightStamp : leftStamp, bStamp = swapped ? leftStamp : rightStamp;
  const bool aFirst = bStamp >= aStamp;
  const std::uint64_t gap = aFirst ? static_cast<std::uint64_t>(bStamp) - static_cast<std::uint64_t>(aStamp)
                                   : static_cast<std::uint64_t>(aStamp) - static_cast<std::uint64_t>(bStamp);
  if (gap > static_cast<std::uint64_t>(kMaximumTicks)) return false;
  const auto magnitude = static_cast<std::int64_t>(gap);
  return Add({aFirst ? magnitude : -magnitude, swapped});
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
  if (whole.aWins != whole.bWins) reading.leader = whole.aWins > whole.bWins ? Mouse::A : Mouse::B;
  reading.leaderWins = reading.leader ? std::max(whole.aWins, whole.bWins) : 0;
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
