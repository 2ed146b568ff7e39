// Statistics of a session's valid strokes: who wins, by how much (median and its confidence
// interval), how sure (sign test), for the whole session and for each side arrangement.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "click_race/stroke_devices.h"  // Mouse

namespace click_race {

// One valid stroke (collided, not flagged) as the statistics see it.
struct StrokeSample {
  std::int64_t aAheadTicks;  // B's stamp − A's stamp in counter ticks: > 0 when A pressed first, 0 for equal stamps
  bool swapped;              // struck in the swapped arrangement: A's right button against B's left
};

// Distribution-free interval for the median: [x_(k), x_(n+1−k)] of the sorted margins, k the
// largest rank with P(Binomial(n, 1/2) < k) ≤ 0.025, so that it holds the true median with
// probability coverage = 1 − 2·P(Binomial(n, 1/2) < k) ≥ 0.95. There is none below
// kMinimumStrokesForInterval strokes: with 5, even [min, max] covers only 1 − 2/32 = 93.75 %.
struct MedianInterval {
  double lowMs, highMs;
  std::uint32_t rank;  // k
  double coverage;
};
inline constexpr std::uint32_t kMinimumStrokesForInterval = 6;  // [min, max] covers 1 − 2/64 = 96.875 %

// Exact two-sided sign test of A's wins against B's (ties dropped): p = min(1, 2·P(X ≤ min)),
// X ~ Binomial(aWins + bWins, 1/2).
struct SignTest {
  double pValue;       // 0 only where p lies below the smallest normal double (from about 1020 strokes on)
  double log10PValue;  // always finite, even where pValue is 0
};

struct GroupSummary {
  std::uint32_t strokes = 0;  // n, ties included
  std::uint32_t aWins = 0, bWins = 0, ties = 0;
  std::optional<double> medianMs;  // signed, in A's favour; of an even count, the mean of the two middle values
  std::optional<MedianInterval> interval;
  std::optional<SignTest> signTest;  // none without a decisive stroke
};

// What the gauge shows: the leading mouse, its median margin (≥ 0) with its interval, and
// "<leader> faster in <leaderWins> of <strokes> · p = <p>".
struct GaugeReading {
  std::optional<Mouse> leader;  // the mouse with more wins; none with no stroke or equal wins
  std::uint32_t leaderWins = 0, strokes = 0;
  std::optional<double> marginMs;          // the leader's median margin, ≥ 0 (A's median where there is no leader)
  std::optional<MedianInterval> interval;  // in the leader's favour
  std::optional<SignTest> signTest;
};

// The exact two-sided sign test kept up to date stroke by stroke in amortised O(1): with
// X ~ Binomial(m, 1/2) and s the smaller count, P(X = s) and R = P(X ≤ s)/P(X = s) follow each
// stroke by exact recurrences. Where R's recurrence loses precision (when the tail shrinks fast)
// a bound on its error says so and R is summed afresh, a short sum just there: over 100,000
// strokes at any odds that came to under one term per stroke (a few hundred at most at once).
class SignTestTracker {
 public:
  void Add(bool toFewerWins);  // a decisive stroke; toFewerWins: to the side with strictly fewer wins so far
  std::optional<SignTest> Result() const { return result_; }

 private:
  void Resum();

  std::uint32_t decisive_ = 0, fewerWins_ = 0;  // m and s
  long double atFewer_ = 1;  // P(X = s) = atFewer_ · 2^atFewerExponent_: far below the long double range
  long long atFewerExponent_ = 0;
  long double tailRatio_ = 1, tailRatioError_ = 0;  // R, and a bound on its relative error
  std::optional<SignTest> result_;
};

// The statistics of one set of strokes: a stroke costs O(log n) at worst and about O(1) in
// practice, the summary O(1). The order statistics asked for (x_(k), the middle, x_(n+1−k)) lie
// within about √n ranks of the middle, so only a window of ranks around them is kept sorted (a
// multiset of O(√n) elements, small enough to stay in cache); the strokes below and above it
// wait in two binary heaps (a push is O(1) on average, 8 bytes a stroke), from which the window
// takes its next element when a tracked rank reaches its edge.
class StrokeGroupStatistics {
 public:
  explicit StrokeGroupStatistics(std::int64_t frequency);
  // The tracked ranks point into the window: a copy would point into the original's.
  StrokeGroupStatistics(const StrokeGroupStatistics&) = delete;
  StrokeGroupStatistics& operator=(const StrokeGroupStatistics&) = delete;
  StrokeGroupStatistics(StrokeGroupStatistics&&) = default;  // a moved multiset keeps its nodes
  StrokeGroupStatistics& operator=(StrokeGroupStatistics&&) = default;

  void Add(std::int64_t aAheadTicks);
  GroupSummary Summary() const;
  // The median as twice the ticks (the sum of the two middle values), so that differences stay exact.
  std::optional<std::int64_t> MedianTwiceTicks() const;

 private:
  struct TrackedRank {
    std::multiset<std::int64_t>::const_iterator position;
    std::uint32_t rank;  // 1-based rank of *position among all strokes
  };
  void MoveTo(TrackedRank& tracked, std::uint32_t rank);
  void StepIntervalRank();
  void FitWindow(std::uint32_t firstRank, std::uint32_t lastRank);
  double Milliseconds(std::int64_t twiceTicks) const;

  std::int64_t frequency_;
  std::uint32_t strokes_ = 0, aWins_ = 0, bWins_ = 0, ties_ = 0;
  std::vector<std::int64_t> below_;     // max-heap of the strokes ranked before the window
  std::multiset<std::int64_t> window_;  // ranks below_.size() + 1 … below_.size() + window_.size()
  std::vector<std::int64_t> above_;     // min-heap of the strokes ranked after it
  // The order statistics the summary reads: x_(k) (x_(1) while k = 0), the two middle ones, x_(n+1−k).
  TrackedRank low_{}, middleLow_{}, middleHigh_{}, high_{};
  // k for the current n, with P(Bin(n, 1/2) ≤ k − 1) and P(Bin(n, 1/2) = k − 1), kept by recurrence
  // in n: both stay near 0.025 and 1/√n, so their rounding errors only add up, never grow.
  std::uint32_t intervalRank_ = 0;
  long double belowRank_ = 0, atRankMinusOne_ = 0;
  SignTestTracker signTest_;
};

// The whole session and its two halves: strokes struck unswapped (A's left against B's right) and swapped.
class SessionStatistics {
 public:
  // Ticks per second of the counter that stamped the strokes.
  explicit SessionStatistics(std::int64_t frequency);

  // False (and nothing counted) for a frequency ≤ 0 or a margin beyond ±kMaximumTicks.
  bool Add(const StrokeSample& stroke);
  // The same from a valid stroke's two counter stamps: A pressed left unless swapped.
  bool AddStamps(std::int64_t leftStamp, std::int64_t rightStamp, bool swapped);

  GroupSummary Whole() const { return whole_.Summary(); }
  GroupSummary Unswapped() const { return unswapped_.Summary(); }
  GroupSummary Swapped() const { return swapped_.Summary(); }

  // The bias estimate: median of the unswapped half − median of the swapped half. With a true
  // advantage d of A and a head start b of the left button, the halves read d + b and d − b, so
  // this is 2b: how much the arrangement, not the mouse, moves the margin. None until both halves have a stroke.
  std::optional<double> HalvesDifferenceMs() const;

  GaugeReading Gauge() const;

  // 2^60 ticks: centuries at any counter frequency, and sums of margins still fit 64 bits.
  static constexpr std::int64_t kMaximumTicks = std::int64_t{1} << 60;

 private:
  std::int64_t frequency_;
  StrokeGroupStatistics whole_, unswapped_, swapped_;
};

}  // namespace click_race
