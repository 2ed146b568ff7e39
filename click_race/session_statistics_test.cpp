/*
 * Tests SessionStatistics, which takes each stroke's margin in counter ticks plus a swapped flag.
 * It summarises the unswapped half, the swapped half and the whole session: wins for A, wins for
 * B, ties, the median in ms, an interval between the k-th smallest and k-th largest margins, and
 * an exact two-sided sign test. Expected figures come from cases worked by hand, exact rational
 * tails, a long-double Pascal's triangle and a sorted copy of the margins. Further tests cover the
 * gauge, the difference between the halves' medians, the refusal of out-of-range input and
 * AddStamps's sign convention.
 */
#include "click_race/session_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace click_race {
namespace {

// A 10 MHz counter, so dividing ticks by 10,000 gives ms: 32,000 ticks read as 3.2 ms.
constexpr std::int64_t kWineFrequency = 10'000'000;  // 10,000 ticks per ms
constexpr std::int64_t kTicksPerMs = 10'000;
// At this frequency a margin of t ticks reads as t ms, so sorted tick values can be compared
// exactly with medianMs and the interval bounds.
constexpr std::int64_t kMillisecondTicks = 1000;  // a counter of 1000 ticks/s: ticks and ms are the same numbers

// Feeds every margin as unswapped and expects each to be accepted. A positive margin counts as A's
// win, as the OneStroke case shows (32,000 ticks gives aWins 1).
GroupSummary SummaryOf(const std::vector<std::int64_t>& ticks, std::int64_t frequency = kWineFrequency) {
  SessionStatistics statistics(frequency);
  for (std::int64_t t : ticks) EXPECT_TRUE(statistics.Add({t, false}));
  return statistics.Whole();
}

// Converts ms to ticks at 10 MHz, for example 5 ms to 50,000 ticks.
std::vector<std::int64_t> Milliseconds(std::initializer_list<std::int64_t> ms) {
  std::vector<std::int64_t> ticks;
  for (std::int64_t m : ms) ticks.push_back(m * kTicksPerMs);
  return ticks;
}

std::vector<std::int64_t> Repeated(std::int64_t ticks, std::size_t count) {
  return std::vector<std::int64_t>(count, ticks);
}

// aWins strokes for A, bWins for B.
std::vector<std::int64_t> Wins(std::uint32_t aWins, std::uint32_t bWins) {
  // All of A's strokes come first and then all of B's, each ±7 ticks. Only their signs matter to
  // the sign test.
  std::vector<std::int64_t> ticks(aWins, 7);
  ticks.insert(ticks.end(), bWins, -7);
  return ticks;
}

// Reference: P(Binomial(n, 1/2) = i) for every n up to a limit, built row by row with
// Pascal's rule halved (every step a sum of two positive numbers: no cancellation).
std::vector<std::vector<long double>> BinomialRows(std::size_t last) {
  // rows[n][i] ends up as C(n, i)/2^n, the chance of exactly i heads in n fair tosses. Row 0 is
  // {1}.
  std::vector<std::vector<long double>> rows{{1.0L}};
  for (std::size_t n = 1; n <= last; ++n) {
    std::vector<long double> row(n + 1, 0.0L);
    for (std::size_t i = 0; i <= n; ++i) {
      // Row 1 is {0.5, 0.5}, so row 2 is {(0 + 0.5)/2, (0.5 + 0.5)/2, (0.5 + 0)/2} = {0.25, 0.5,
      // 0.25}.
      row[i] = ((i > 0 ? rows[n - 1][i - 1] : 0.0L) + (i < n ? rows[n - 1][i] : 0.0L)) / 2;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---- Small sessions worked by hand --------------------------------------------------------------

struct IntervalExpectation {
  double lowMs, highMs;
  // k: the interval runs from the k-th smallest to the k-th largest margin.
  std::uint32_t rank;
  double coverage;  // 1 − 2·Σ_{i<k} C(n, i)/2^n
};

struct SmallCase {
  const char* name;
  std::vector<std::int64_t> ticks;
  std::uint32_t aWins, bWins, ties;
  double medianMs;
  std::optional<IntervalExpectation> interval;
  std::optional<double> pValue;  // 2·Σ_{i≤min} C(m, i)/2^m, capped at 1
};
// Makes gtest print only the case name when a parameterised case fails, rather than a dump of the
// struct.
void PrintTo(const SmallCase& c, std::ostream* os) { *os << c.name; }

class SmallSessionTest : public testing::TestWithParam<SmallCase> {};

TEST_P(SmallSessionTest, GivesCountsMedianIntervalAndSignTest) {
  const SmallCase& c = GetParam();
  const GroupSummary s = SummaryOf(c.ticks);
  EXPECT_EQ(s.strokes, c.ticks.size());
  EXPECT_EQ(s.aWins, c.aWins);
  EXPECT_EQ(s.bWins, c.bWins);
  EXPECT_EQ(s.ties, c.ties);
  // Every hand-worked case has at least one stroke, so a median must exist.
  ASSERT_TRUE(s.medianMs);
  EXPECT_DOUBLE_EQ(*s.medianMs, c.medianMs);
  ASSERT_EQ(s.interval.has_value(), c.interval.has_value());
  if (c.interval) {
    EXPECT_DOUBLE_EQ(s.interval->lowMs, c.interval->lowMs);
    EXPECT_DOUBLE_EQ(s.interval->highMs, c.interval->highMs);
    EXPECT_EQ(s.interval->rank, c.interval->rank);
    EXPECT_NEAR(s.interval->coverage, c.interval->coverage, 1e-15);
  }
  ASSERT_EQ(s.signTest.has_value(), c.pValue.has_value());
  if (c.pValue) {
    // The p value is checked to a relative tolerance and its logarithm to an absolute one.
    EXPECT_NEAR(s.signTest->pValue, *c.pValue, *c.pValue * 1e-12);
    EXPECT_NEAR(s.signTest->log10PValue, std::log10(*c.pValue), 1e-12);
  }
}

// Each instance is named after its case's name, so every name must be a unique valid identifier.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, SmallSessionTest,
    testing::Values(
        SmallCase{"OneStroke", {32'000}, 1, 0, 0, 3.2, std::nullopt, 1.0},
        SmallCase{"OneEqualStroke", {0}, 0, 0, 1, 0.0, std::nullopt, std::nullopt},
        // Even count: the mean of the two middle values, here half a tick.
        SmallCase{"TwoStrokesMedianOnHalfTick", {1, 2}, 2, 0, 0, 0.00015, std::nullopt, 0.5},
        // n = 5: [min, max] would cover only 1 − 2/32 < 95 %. p = 2·(1 + 5)/32.
        SmallCase{"FiveHaveNoInterval", Milliseconds({5, -1, 3, 9, 7}), 4, 1, 0, 5.0, std::nullopt, 0.375},
        // n = 6: k = 1 (1/64 ≤ 0.025 < 7/64), coverage 1 − 2/64. p = 2·(1 + 6)/64.
        SmallCase{"SixGiveMinToMax", Milliseconds({-2, 4, 1, 8, 3, 6}), 5, 1, 0, 3.5,
                  IntervalExpectation{-2.0, 8.0, 1, 0.96875}, 0.21875},
        // n = 7: k = 1 (8/128 > 0.025), coverage 1 − 2/128. p = 2·(1 + 7)/128.
        SmallCase{"SevenGiveMinToMax", Milliseconds({3, -1, 4, 1, 5, 9, 2}), 6, 1, 0, 3.0,
                  IntervalExpectation{-1.0, 9.0, 1, 0.984375}, 0.125},
        // n = 20: Σ_{i<6} C(20, i) = 21700 ≤ 2^20/40 < Σ_{i<7}, so [x_(6), x_(15)] covering 1 − 2·21700/2^20.
        // Margins −4…15 ms: one tie (0), 15 for A, 4 for B; p = 2·Σ_{i≤4} C(19, i)/2^19 = 2·5036/2^19.
        SmallCase{"TwentyGiveSixthToFifteenth",
                  Milliseconds({7, -4, 15, 0, 3, 12, -1, 9, 5, 14, -3, 1, 10, 6, 13, -2, 2, 11, 4, 8}), 15, 4, 1, 5.5,
                  IntervalExpectation{1.0, 10.0, 6, 0.9586105346679688}, 0.0192108154296875},
        // All ties: a median and an interval of 0, but no decisive stroke to test.
        SmallCase{"AllTies", Repeated(0, 8), 0, 0, 8, 0.0, IntervalExpectation{0.0, 0.0, 1, 1 - 2.0 / 256},
                  std::nullopt},
        // All equal: n = 10 gives k = 2 (11/1024 ≤ 0.025 < 56/1024); p = 2/2^10.
        SmallCase{"AllEqual", Repeated(25'000, 10), 10, 0, 0, 2.5, IntervalExpectation{2.5, 2.5, 2, 1 - 22.0 / 1024},
                  0.001953125},
        // B ahead: the figures stay signed in A's favour.
        SmallCase{"BAhead", Milliseconds({-3, -5, 1, -4, -6, -2}), 1, 5, 0, -3.5,
                  IntervalExpectation{-6.0, 1.0, 1, 0.96875}, 0.21875}),
    [](const auto& info) { return info.param.name; });

// Before any stroke, all three groups, the halves difference and the gauge have counts of zero and
// no figures.
TEST(SessionStatisticsTest, EmptySessionCountsNothingAndHasNoFigures) {
  const SessionStatistics statistics(kWineFrequency);
  for (const GroupSummary& s : {statistics.Whole(), statistics.Unswapped(), statistics.Swapped()}) {
    EXPECT_EQ(s.strokes, 0u);
    EXPECT_EQ(s.aWins + s.bWins + s.ties, 0u);
    EXPECT_FALSE(s.medianMs);
    EXPECT_FALSE(s.interval);
    EXPECT_FALSE(s.signTest);
  }
  EXPECT_FALSE(statistics.HalvesDifferenceMs());
  const GaugeReading gauge = statistics.Gauge();
  EXPECT_FALSE(gauge.leader);
  EXPECT_EQ(gauge.strokes, 0u);
  EXPECT_FALSE(gauge.marginMs);
  EXPECT_FALSE(gauge.interval);
  EXPECT_FALSE(gauge.signTest);
}

// ---- Sign test ----------------------------------------------------------------------------------

struct SignCase {
  std::uint32_t aWins, bWins;
  double pValue;  // exact: 2·Σ_{i≤min} C(m, i)/2^m with integers and rationals (Python's fractions), capped at 1
};

TEST(SessionStatisticsTest, SignTestIsTheExactTwoSidedBinomialTail) {
  // Pairs that differ only in which side leads check that the test is symmetric. The largest
  // counts check precision far from the tails that are easy to reach.
  const SignCase cases[] = {
      {38, 12, 0.00030586400160359517},
      {12, 38, 0.00030586400160359517},
      {5, 0, 0.0625},
      {6, 0, 0.03125},
      {9, 1, 0.021484375},
      {3, 1, 0.625},
      {7, 3, 0.34375},
      {1, 0, 1.0},
      {4, 4, 1.0},
      {5, 4, 1.0},  // equal or one apart: P(X ≤ min) ≥ 1/2, p capped at 1
      {60, 40, 0.05688793364098079},
      {500, 440, 0.05425069750653684},
      {5100, 4900, 0.04658552770494739},
      {5200, 4800, 6.593515598672442e-05},
      {50'300, 49'700, 0.05819735311019374},
      {51'000, 49'000, 2.588716038346898e-10},
  };
  for (const SignCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aWins << " to " << c.bWins);
    const GroupSummary s = SummaryOf(Wins(c.aWins, c.bWins));
    ASSERT_TRUE(s.signTest);
    EXPECT_NEAR(s.signTest->pValue, c.pValue, c.pValue * 1e-9);
  }
}

TEST(SessionStatisticsTest, SignTestOfLargeSessionsAgreesWithTheNormalApproximation) {
  // 2Φ((min + 1/2 − m/2)/(√m/2)) is within 0.5 % of the exact tail for m ≥ 10,000 and |z| ≤ 7
  // (its error is of order z³/√m relative).
  const SignCase cases[] = {{5100, 4900, 0},     {5200, 4800, 0},     {4990, 5010, 0},
                            {50'300, 49'700, 0}, {51'000, 49'000, 0}, {50'100, 50'000, 0}};
  for (const SignCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aWins << " to " << c.bWins);
    const double m = c.aWins + c.bWins;
    // z carries the continuity correction of 1/2. For 4990 to 5010 it is (4990.5 − 5000)/50 =
    // −0.19. Since Φ(z) = erfc(−z/√2)/2, erfc alone gives the two-sided 2Φ(z).
    const double z = (std::min(c.aWins, c.bWins) + 0.5 - m / 2) / (std::sqrt(m) / 2);
    const double normal = std::min(1.0, std::erfc(-z / std::sqrt(2.0)));
    const GroupSummary s = SummaryOf(Wins(c.aWins, c.bWins));
    ASSERT_TRUE(s.signTest);
    EXPECT_NEAR(s.signTest->pValue, normal, normal * 0.005);
  }
}

TEST(SessionStatisticsTest, SignTestBelowTheDoubleRangeKeepsItsLogarithm) {
  // 2000 to 0: p = 2·2^-2000 = 2^-1999, below the smallest double.
  const GroupSummary s = SummaryOf(Wins(2000, 0));
  ASSERT_TRUE(s.signTest);
  // The p value underflows to zero, while its logarithm, −1999·log10 2 ≈ −601.8, stays finite.
  EXPECT_EQ(s.signTest->pValue, 0.0);
  EXPECT_NEAR(s.signTest->log10PValue, -1999 * std::log10(2.0), 1e-9);
}

// For each smaller count s, the tail adds rows[m][0..s] and is doubled and capped. For m = 2 and s
// = 1 the sum is 0.25 + 0.5 = 0.75, so doubled it caps at 1.
TEST(SessionStatisticsTest, SignTestMatchesPascalsTriangleForEveryScoreUpTo300Strokes) {
  const auto rows = BinomialRows(300);
  for (std::uint32_t m : {1u, 2u, 13u, 64u, 299u, 300u}) {
    long double tail = 0;
    for (std::uint32_t s = 0; s <= m / 2; ++s) {
      tail += rows[m][s];
      const GroupSummary summary = SummaryOf(Wins(m - s, s));
      ASSERT_TRUE(summary.signTest);
      const double expected = static_cast<double>(std::min(1.0L, 2 * tail));
      EXPECT_NEAR(summary.signTest->pValue, expected, expected * 1e-12) << s << " of " << m;
    }
  }
}

// ---- Confidence interval rank -------------------------------------------------------------------

TEST(SessionStatisticsTest, IntervalRankIsTheLargestWithTailAtMost2_5PercentForEveryCountUpTo1000) {
  // One session grows by one stroke per n. Its margins n % 17 − 8 cycle through −8…8, and only the
  // count n decides the rank.
  const auto rows = BinomialRows(1000);
  SessionStatistics statistics(kMillisecondTicks);
  for (std::size_t n = 1; n <= 1000; ++n) {
    statistics.Add({static_cast<std::int64_t>(n % 17) - 8, false});
    std::uint32_t k = 0;
    long double below = 0;
    while (below + rows[n][k] <= 0.025L) below += rows[n][k++];
    const GroupSummary s = statistics.Whole();
    ASSERT_EQ(s.interval.has_value(), k > 0) << n;
    if (k == 0) continue;
    EXPECT_EQ(s.interval->rank, k) << n;
    EXPECT_NEAR(s.interval->coverage, static_cast<double>(1 - 2 * below), 1e-13) << n;
    // This follows from below ≤ 0.025, since coverage is 1 − 2·below.
    EXPECT_GE(s.interval->coverage, 0.95) << n;
  }
}

TEST(SessionStatisticsTest, IntervalRankOfLargeSessions) {
  // k and coverage from exact integer sums (Python); k also within one of n/2 − 1.96·√n/2, the
  // normal approximation of the 2.5 % quantile.
  struct LargeCase {
    std::uint32_t n, rank;
    double coverage;
  };
  for (const LargeCase& c :
       {LargeCase{10'000, 4902, 0.9511670501036181}, LargeCase{100'000, 49'690, 0.9504442853304751}}) {
    // Equal halves of wins. The rank depends only on n, not on the margins.
    const GroupSummary s = SummaryOf(Wins(c.n / 2, c.n - c.n / 2));
    ASSERT_TRUE(s.interval);
    EXPECT_EQ(s.interval->rank, c.rank);
    EXPECT_NEAR(s.interval->coverage, c.coverage, 1e-12);
    // For n = 10,000 the formula gives 5000 − 1.959964·100/2 ≈ 4902.0. For n = 100,000 it gives ≈
    // 49,690.1.
    EXPECT_NEAR(s.interval->rank, c.n / 2.0 - 1.959964 * std::sqrt(c.n) / 2, 1.0);
  }
}

// ---- Order statistics against sorting -----------------------------------------------------------

struct MarginSequence {
  const char* name;
  std::size_t length;
  std::function<std::int64_t(std::size_t, std::mt19937_64&)> margin;  // the i-th stroke's margin
};

// Random margins with many equal values or almost none, and orders that push the middle of the
// sorted margins to one end and back: after every stroke the median and the interval must be
// those of the sorted margins.
TEST(SessionStatisticsTest, MedianAndIntervalEqualSortedOrderStatisticsAfterEveryStroke) {
  // Makes a margin generator that draws uniformly from [low, high], both ends included.
  const auto uniform = [](std::int64_t low, std::int64_t high) {
    return [=](std::size_t, std::mt19937_64& random) {
      return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
  };
  const MarginSequence sequences[] = {
      {"FewValues", 1500, uniform(-1, 2)},
      {"SomeValues", 1500, uniform(-3, 4)},
      {"ManyValues", 1500, uniform(-40, 50)},
      {"AlmostAllDifferent", 1500, uniform(-1'000'000, 1'300'000)},
      {"Rising", 1500, [](std::size_t i, std::mt19937_64&) { return static_cast<std::int64_t>(i) - 300; }},
      {"Falling", 1500, [](std::size_t i, std::mt19937_64&) { return 300 - static_cast<std::int64_t>(i); }},
      {"LowThenHigh", 1500,
       [](std::size_t i, std::mt19937_64&) {
         // The first 700 margins lie in 0…−49 and the rest above 1000. The median therefore climbs
         // from among the negatives to the high values.
         return i < 700 ? -static_cast<std::int64_t>(i % 50) : 1000 + static_cast<std::int64_t>(i % 7);
       }},
      {"Alternating", 1500,
       [](std::size_t i, std::mt19937_64&) {
         return i % 2 ? static_cast<std::int64_t>(i) : -static_cast<std::int64_t>(i);
       }},
      {"LongRunsOfOneSide", 1500,
       [](std::size_t i, std::mt19937_64& random) {
         return ((i / 200) % 2 ? 1 : -1) * std::uniform_int_distribution<std::int64_t>(0, 30)(random);
       }},
  };
  const auto rows = BinomialRows(1500);
  for (const MarginSequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    // The same seed for every sequence keeps each run reproducible.
    std::mt19937_64 random(12);
    SessionStatistics statistics(kMillisecondTicks);
    std::vector<std::int64_t> sorted;
    for (std::size_t n = 1; n <= sequence.length; ++n) {
      const std::int64_t t = sequence.margin(n - 1, random);
      ASSERT_TRUE(statistics.Add({t, false}));
      // upper_bound keeps the reference ascending, with equal values placed after earlier ones, so
      // sorted[i] is the (i+1)-th order statistic.
      sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), t), t);
      const GroupSummary s = statistics.Whole();
      ASSERT_TRUE(s.medianMs);
      // For odd n both indices point to the single middle value. For even n they pick the two
      // middles: n = 4 gives sorted[1] and sorted[2].
      ASSERT_EQ(*s.medianMs, (sorted[(n - 1) / 2] + sorted[n / 2]) / 2.0) << n;
      std::uint32_t k = 0;
      // The same search for k as above, written with an empty loop body.
      for (long double below = 0; below + rows[n][k] <= 0.025L; below += rows[n][k++]) {
      }
      ASSERT_EQ(s.interval.has_value(), k > 0) << n;
      if (k > 0) {
        // sorted[k − 1] is the k-th smallest and sorted[n − k] the k-th largest. With n = 6 and k
        // = 1 these are sorted[0] and sorted[5].
        ASSERT_EQ(s.interval->lowMs, static_cast<double>(sorted[k - 1])) << n;
        ASSERT_EQ(s.interval->highMs, static_cast<double>(sorted[n - k])) << n;
      }
    }
  }
}

// Wins in random order with different odds: after every stroke p must be the exact tail.
TEST(SessionStatisticsTest, SignTestIsExactAfterEveryStrokeWhateverTheOrder) {
  // Lopsided odds push min(a, b) far below m/2, so the exact tail can fall under the smallest
  // normal double.
  const auto rows = BinomialRows(1500);
  for (double aOdds : {0.5, 0.6, 0.8, 0.97}) {
    SCOPED_TRACE(aOdds);
    std::mt19937_64 random(12);
    std::bernoulli_distribution aWins(aOdds);
    SessionStatistics statistics(kMillisecondTicks);
    std::uint32_t a = 0, b = 0;
    for (std::size_t n = 1; n <= 1500; ++n) {
      const bool toA = aWins(random);
      (toA ? a : b) += 1;
      statistics.Add({toA ? 4 : -4, false});
      const std::uint32_t m = a + b, fewer = std::min(a, b);
      long double tail = 0;
      for (std::uint32_t i = 0; i <= fewer; ++i) tail += rows[m][i];
      const long double expected = std::min(1.0L, 2 * tail);
      const GroupSummary s = statistics.Whole();
      ASSERT_TRUE(s.signTest);
      // The expected logarithm is taken from the long-double reference, so it is checked even
      // where the double p value cannot hold the tail.
      ASSERT_NEAR(s.signTest->log10PValue, static_cast<double>(std::log10(expected)), 1e-12) << a << " to " << b;
      // When the expected value is below the smallest normal double, the summary must report
      // exactly 0 for p and keep the figure only in log10PValue.
      if (expected < std::numeric_limits<double>::min()) {
        ASSERT_EQ(s.signTest->pValue, 0.0) << a << " to " << b;  // below the normal doubles: only the logarithm
      } else {
        ASSERT_NEAR(s.signTest->pValue, static_cast<double>(expected), static_cast<double>(expected) * 1e-12)
            << a << " to " << b;
      }
    }
  }
}

// These are the same counts as a row of the exact table, shuffled: the p value must not depend on
// the order of the strokes.
TEST(SessionStatisticsTest, SignTestOfALargeSessionInRandomOrder) {
  std::vector<std::int64_t> ticks = Wins(51'000, 49'000);
  std::shuffle(ticks.begin(), ticks.end(), std::mt19937_64(12));
  const GroupSummary s = SummaryOf(ticks);
  ASSERT_TRUE(s.signTest);
  EXPECT_NEAR(s.signTest->pValue, 2.588716038346898e-10, 2.588716038346898e-10 * 1e-9);  // exact, as above
}

// ---- Halves, gauge, refusals --------------------------------------------------------------------

TEST(SessionStatisticsTest, HalvesAreCountedApartAndTheirMediansDifferenceIsTheBiasEstimate) {
  SessionStatistics statistics(kWineFrequency);
  // Unswapped (A strikes left): 4, 6, 5, 9 ms → median 5.5. Swapped: 1, −1, 2 ms → median 1.
  const std::pair<std::int64_t, bool> strokes[] = {{4, false}, {1, true}, {6, false}, {-1, true},
                                                   {5, false}, {2, true}, {9, false}};
  for (auto [ms, swapped] : strokes) {
    ASSERT_TRUE(statistics.Add({ms * kTicksPerMs, swapped}));
    // After the first swapped stroke the unswapped median is 4 and the swapped median is 1. The
    // halves difference is therefore unswapped minus swapped.
    if (swapped && ms == 1) {
      EXPECT_DOUBLE_EQ(statistics.HalvesDifferenceMs().value(), 4.0 - 1.0);
    }
  }
  const GroupSummary unswapped = statistics.Unswapped(), swapped = statistics.Swapped(), whole = statistics.Whole();
  EXPECT_EQ(unswapped.strokes, 4u);
  EXPECT_EQ(unswapped.aWins, 4u);
  EXPECT_DOUBLE_EQ(unswapped.medianMs.value(), 5.5);
  EXPECT_EQ(swapped.strokes, 3u);
  EXPECT_EQ(swapped.aWins, 2u);
  EXPECT_EQ(swapped.bWins, 1u);
  EXPECT_DOUBLE_EQ(swapped.medianMs.value(), 1.0);
  EXPECT_EQ(whole.strokes, 7u);
  EXPECT_EQ(whole.aWins, 6u);
  EXPECT_DOUBLE_EQ(whole.medianMs.value(), 4.0);  // −1 1 2 4 5 6 9
  // The unswapped median 5.5 minus the swapped median 1.
  EXPECT_DOUBLE_EQ(statistics.HalvesDifferenceMs().value(), 4.5);
  // Six wins for A against one for B give p = 2·(C(7,0) + C(7,1))/2^7 = 2·8/128.
  EXPECT_NEAR(whole.signTest->pValue, 2 * 8.0 / 128, 1e-15);
}

// Both strokes are unswapped, so the swapped half stays empty and no difference can be formed yet.
TEST(SessionStatisticsTest, HalvesDifferenceWaitsForBothHalves) {
  SessionStatistics statistics(kWineFrequency);
  statistics.Add({10, false});
  statistics.Add({20, false});
  EXPECT_FALSE(statistics.HalvesDifferenceMs());
  EXPECT_EQ(statistics.Swapped().strokes, 0u);
  EXPECT_FALSE(statistics.Swapped().medianMs);
}

// The leader is the side with more wins, and the margin and interval are negated when B leads. For
// case B the negated margins {2, 3, −1, 4, 5, 6} give median 3.5 and, with n = 6 and k = 1, the
// interval [−1, 6]. With no leader, as in Level, the median of −2 and 3 stays unflipped at 0.5,
// and leaderWins is 0.
TEST(SessionStatisticsTest, GaugeShowsTheLeaderAndItsMarginTurnedToItsFavour) {
  struct GaugeCase {
    const char* name;
    std::vector<std::int64_t> ticks;
    std::optional<Mouse> leader;
    std::uint32_t leaderWins;
    double marginMs;
    std::optional<std::pair<double, double>> interval;
  };
  const GaugeCase cases[] = {
      {"A", Milliseconds({2, 3, -1, 4, 5, 6}), Mouse::A, 5, 3.5, std::pair{-1.0, 6.0}},
      {"B", Milliseconds({-2, -3, 1, -4, -5, -6}), Mouse::B, 5, 3.5, std::pair{-1.0, 6.0}},
      {"BWithTies", Milliseconds({-2, 0, 0}), Mouse::B, 1, 0.0, std::nullopt},
      {"Level", Milliseconds({-2, 3}), std::nullopt, 0, 0.5, std::nullopt},
      {"AllTies", Milliseconds({0, 0, 0}), std::nullopt, 0, 0.0, std::nullopt},
  };
  for (const GaugeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionStatistics statistics(kWineFrequency);
    for (std::int64_t t : c.ticks) statistics.Add({t, false});
    const GaugeReading gauge = statistics.Gauge();
    EXPECT_EQ(gauge.leader, c.leader);
    EXPECT_EQ(gauge.leaderWins, c.leaderWins);
    EXPECT_EQ(gauge.strokes, c.ticks.size());
    EXPECT_DOUBLE_EQ(gauge.marginMs.value(), c.marginMs);
    ASSERT_EQ(gauge.interval.has_value(), c.interval.has_value());
    if (c.interval) {
      EXPECT_DOUBLE_EQ(gauge.interval->lowMs, c.interval->first);
      EXPECT_DOUBLE_EQ(gauge.interval->highMs, c.interval->second);
    }
  }
}

TEST(SessionStatisticsTest, RefusesStrokesWithoutAFrequencyOrBeyondTheTickRange) {
  // Without a positive frequency, every stroke is refused and nothing is counted.
  for (std::int64_t frequency : {0, -1}) {
    SessionStatistics statistics(frequency);
    EXPECT_FALSE(statistics.Add({5, false}));
    EXPECT_EQ(statistics.Whole().strokes, 0u);
  }
  SessionStatistics statistics(kWineFrequency);
  EXPECT_FALSE(statistics.Add({SessionStatistics::kMaximumTicks + 1, false}));
  EXPECT_FALSE(statistics.Add({-SessionStatistics::kMaximumTicks - 1, true}));
  EXPECT_FALSE(statistics.Add({INT64_MIN, true}));
  EXPECT_EQ(statistics.Whole().strokes, 0u);
  // At the limit the sums of two margins still fit: 2^60 ticks at 10 MHz is 2^60/10^4 ms.
  EXPECT_TRUE(statistics.Add({SessionStatistics::kMaximumTicks, false}));
  EXPECT_TRUE(statistics.Add({SessionStatistics::kMaximumTicks, false}));
  EXPECT_TRUE(statistics.Add({-SessionStatistics::kMaximumTicks, true}));
  // The median of {2^60, 2^60, −2^60} ticks is 2^60 ticks, which is 2^60/10^4 ms at 10 MHz.
  EXPECT_DOUBLE_EQ(statistics.Whole().medianMs.value(), std::ldexp(1.0, 60) / 1e4);
  // The unswapped median 2^60 minus the swapped median −2^60 gives 2^61 ticks. This is still below
  // 2^63.
  EXPECT_DOUBLE_EQ(statistics.HalvesDifferenceMs().value(), std::ldexp(1.0, 61) / 1e4);
}

// The margin is the right stamp minus the left stamp, negated when swapped, so it is positive when
// A pressed first. For example, 1,032,000 − 1,000,000 = 32,000 ticks = 3.2 ms, and −3.2 when A is
// on the right.
TEST(SessionStatisticsTest, StampsGiveTheMarginInAsFavourOnEitherSide) {
  struct StampCase {
    std::int64_t leftStamp, rightStamp;
    bool swapped;
    bool accepted;
    double medianMs;  // at 10 MHz
  };
  const StampCase cases[] = {
      {1'000'000, 1'032'000, false, true, 3.2},  // A left, pressed first
      {1'000'000, 1'032'000, true, true, -3.2},  // A right, pressed second
      {2'015'000, 2'000'000, false, true, -1.5},
      {2'015'000, 2'000'000, true, true, 1.5},
      {-5, 5, false, true, 0.001},  // a counter is not known to start at 0
      {7, 7, true, true, 0.0},
      {INT64_MIN, INT64_MAX, false, false, 0},  // 2^64 − 1 ticks apart: refused, no wrap-round
      {INT64_MAX, INT64_MIN, true, false, 0},
      {0, SessionStatistics::kMaximumTicks + 1, false, false, 0},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leftStamp << " " << c.rightStamp << " " << c.swapped);
    SessionStatistics statistics(kWineFrequency);
    EXPECT_EQ(statistics.AddStamps(c.leftStamp, c.rightStamp, c.swapped), c.accepted);
    // A refused stroke leaves its half with no strokes.
    EXPECT_EQ((c.swapped ? statistics.Swapped() : statistics.Unswapped()).strokes, c.accepted ? 1u : 0u);
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(statistics.Whole().medianMs.value(), c.medianMs);
    }
  }
}

}  // namespace
}  // namespace click_race
