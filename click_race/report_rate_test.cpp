// The report rate from synthetic arrival streams: each nominal rate with jitter, reports handed
// over in batches, lost reports and the mouse held still, and the bad input a real stream brings.
#include "click_race/report_rate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace click_race {
namespace {

constexpr std::int64_t kFrequency = 10'000'000;  // the counter's ticks a second

struct Stream {
  const char* name;
  int hz;
  int batch = 1;           // reports handed over together
  double jitter = 0.05;    // of a period, each arrival's own
  double lossPercent = 0;  // of arrivals (of batches, where batched)
  bool pauses = false;     // held still for 0.2 to 1 s after every 0.3 to 1.5 s of motion
  double latePercent = 0;  // of arrivals read late, just before the next (a busy reader catching up)
};

void PrintTo(const Stream& s, std::ostream* out) { *out << s.name; }

// Feeds `seconds` of the stream from `start`; returns where it ended.
std::int64_t Feed(ReportRateMeter& meter, const Stream& s, double seconds, std::mt19937& random,
                  std::int64_t start = 1'000'000'000) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double period = static_cast<double>(kFrequency) / s.hz;
  const double step = period * s.batch;
  double moving = 0.5 + unit(random);
  double t = static_cast<double>(start);
  const double end = t + seconds * static_cast<double>(kFrequency);
  while (t < end) {
    t += step;
    if (s.pauses && (moving -= step / static_cast<double>(kFrequency)) < 0) {
      t += (0.2 + 0.8 * unit(random)) * static_cast<double>(kFrequency);
      moving = 0.3 + 1.2 * unit(random);
    }
    if (unit(random) * 100 < s.lossPercent) continue;
    const double late = unit(random) * 100 < s.latePercent ? 0.9 * step : 0;
    const double arrival = t + late + (unit(random) - 0.5) * s.jitter * period;
    meter.Add(static_cast<std::int64_t>(arrival), static_cast<std::uint32_t>(s.batch));
  }
  return static_cast<std::int64_t>(t);
}

class ReportRateStreams : public testing::TestWithParam<Stream> {};

TEST_P(ReportRateStreams, AreMeasuredWithinOnePercentAndNamedRight) {
  const Stream& s = GetParam();
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    ReportRateMeter meter(kFrequency);
    Feed(meter, s, 8.0, random);
    const std::optional<ReportRate> rate = meter.Rate();
    ASSERT_TRUE(rate);
    EXPECT_NEAR(rate->measuredHz, s.hz, 0.01 * s.hz);
    EXPECT_EQ(rate->nominalHz, s.hz);
    EXPECT_EQ(rate->method, s.batch > 1 ? RateMethod::Batches : RateMethod::Intervals);
    EXPECT_FALSE(rate->changed);
    if (s.batch == 1 && s.latePercent == 0) {
      ASSERT_TRUE(rate->spreadLowMs && rate->spreadHighMs);
      EXPECT_LE(*rate->spreadLowMs, 1000.0 / s.hz);
      EXPECT_GE(*rate->spreadHighMs, 1000.0 / s.hz);
      // Two arrivals jittered by up to half the jitter each: their gap by up to the whole of it.
      EXPECT_LT(*rate->spreadHighMs - *rate->spreadLowMs, 1000.0 / s.hz * (2 * s.jitter + 0.01)) << "the jitter shows";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Nominal, ReportRateStreams,
    testing::Values(Stream{"125 Hz", 125}, Stream{"250 Hz", 250}, Stream{"500 Hz", 500}, Stream{"1000 Hz", 1000},
                    Stream{"2000 Hz", 2000}, Stream{"4000 Hz in batches of 4", 4000, 4},
                    Stream{"8000 Hz in batches of 8", 8000, 8}, Stream{"1000 Hz, rough", 1000, 1, 0.4},
                    Stream{"125 Hz losing 3 %", 125, 1, 0.05, 3}, Stream{"1000 Hz losing 5 %", 1000, 1, 0.05, 5},
                    Stream{"8000 Hz losing 5 % of its batches", 8000, 8, 0.05, 5},
                    Stream{"125 Hz held still now and then", 125, 1, 0.05, 0, true},
                    Stream{"1000 Hz held still now and then", 1000, 1, 0.05, 0, true},
                    Stream{"8000 Hz in batches, held still now and then", 8000, 8, 0.05, 0, true},
                    Stream{"2000 Hz losing 2 %, held still", 2000, 1, 0.1, 2, true},
                    Stream{"1000 Hz, a tenth read late", 1000, 1, 0.05, 0, false, 10},
                    Stream{"500 Hz losing 3 %, a tenth read late", 500, 1, 0.05, 3, false, 10},
                    Stream{"8000 Hz in batches, a tenth read late", 8000, 8, 0.05, 0, false, 10},
                    Stream{"8000 Hz in batches losing 5 %, a tenth read late", 8000, 8, 0.05, 5, false, 10}));

// Moves a program injects come at no period: gaps drawn at random (exponential, 2000 a second on
// average) are counted over the time, never read as a period their median would suggest.
TEST(ReportRate, ASourceThatKeepsNoPeriodIsCountedOverTheTime) {
  std::mt19937 random(7);
  std::exponential_distribution<double> gapMs(2.0);
  ReportRateMeter meter(kFrequency);
  double t = 1e9;
  for (int i = 0; i < 16'000; ++i) {
    t += std::min(gapMs(random), 15.0) * (kFrequency / 1000.0);
    meter.Add(static_cast<std::int64_t>(t), 1);
  }
  const std::optional<ReportRate> rate = meter.Rate();
  ASSERT_TRUE(rate);
  EXPECT_NEAR(rate->measuredHz, static_cast<double>(rate->reports) / rate->seconds, 0.01 * rate->measuredHz);
  EXPECT_NEAR(rate->measuredHz, 2000, 0.03 * 2000);
}

TEST(ReportRate, AMouseNeverMovedOrMovedTooBrieflyHasNoRate) {
  ReportRateMeter never(kFrequency);
  EXPECT_FALSE(never.Rate());
  std::mt19937 random(3);
  ReportRateMeter brief(kFrequency);
  Feed(brief, {"1000 Hz", 1000}, 0.6, random);
  EXPECT_FALSE(brief.Rate()) << "a second of motion is needed";
  // Lone reports a second apart: all pauses, no motion at all.
  ReportRateMeter lone(kFrequency);
  for (int i = 0; i < 30; ++i) lone.Add(i * kFrequency, 1);
  EXPECT_FALSE(lone.Rate());
}

TEST(ReportRate, StampsThatGoBackAreSetAsideAndRepeatedOnesAreOneBatch) {
  ReportRateMeter meter(kFrequency);
  std::int64_t t = 5'000'000'000;
  for (int i = 0; i < 4000; ++i) {
    t += kFrequency / 1000;
    meter.Add(t, 1);
    if (i % 100 == 0) meter.Add(t - 3 * kFrequency / 1000, 1);  // from before the last
  }
  ASSERT_TRUE(meter.Rate());
  EXPECT_EQ(meter.Rejected(), 40u);
  EXPECT_EQ(meter.Rate()->nominalHz, 1000);

  // 8 kHz handed over as the same stamp eight times a millisecond.
  ReportRateMeter repeated(kFrequency);
  for (int i = 0; i < 4000; ++i) {
    for (int r = 0; r < 8; ++r) repeated.Add(t + i * kFrequency / 1000, 1);
  }
  ASSERT_TRUE(repeated.Rate());
  EXPECT_NEAR(repeated.Rate()->measuredHz, 8000, 80);
  EXPECT_EQ(repeated.Rate()->method, RateMethod::Batches);
}

TEST(ReportRate, AFloodBeyondEveryNominalRateIsMeasuredButNotNamed) {
  std::mt19937 random(5);
  ReportRateMeter meter(kFrequency);
  Feed(meter, {"16 kHz", 16000, 16}, 4.0, random);
  ASSERT_TRUE(meter.Rate());
  EXPECT_NEAR(meter.Rate()->measuredHz, 16000, 160);
  EXPECT_EQ(meter.Rate()->nominalHz, std::nullopt);
}

// A mouse switched from 1000 to 8000 Hz mid-session: the figure says so and is the newer one; a
// single odd half second does not switch it.
TEST(ReportRate, ARateChangedMidSessionIsShownAsChangedWithTheNewerFigure) {
  std::mt19937 random(8);
  ReportRateMeter meter(kFrequency);
  const std::int64_t switched = Feed(meter, {"1000 Hz", 1000}, 4.0, random);
  ASSERT_TRUE(meter.Rate());
  EXPECT_EQ(meter.Rate()->nominalHz, 1000);
  Feed(meter, {"8000 Hz", 8000, 8}, 4.0, random, switched + 2);
  ASSERT_TRUE(meter.Rate());
  EXPECT_EQ(meter.Rate()->nominalHz, 8000);
  EXPECT_TRUE(meter.Rate()->changed);
  EXPECT_NEAR(meter.Rate()->measuredHz, 8000, 80);

  ReportRateMeter steady(kFrequency);
  std::int64_t t = Feed(steady, {"1000 Hz", 1000}, 3.0, random);
  t = Feed(steady, {"500 Hz", 500}, 0.55, random, t + 2);
  Feed(steady, {"1000 Hz", 1000}, 3.0, random, t + 2);
  ASSERT_TRUE(steady.Rate());
  EXPECT_EQ(steady.Rate()->nominalHz, 1000);
  EXPECT_FALSE(steady.Rate()->changed);
}

TEST(ReportRate, NominalRatesAreTheNearestWithinFifteenPercentOrNone) {
  const struct {
    double measured;
    std::optional<int> nominal;
  } cases[] = {{125, 125},           {118, 125},
               {140, 125},           {180, std::nullopt},
               {990, 1000},          {1130, 1000},
               {1400, std::nullopt}, {7200, 8000},
               {9000, 8000},         {9500, std::nullopt},
               {0, std::nullopt},    {-5, std::nullopt},
               {NAN, std::nullopt},  {INFINITY, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(NominalRate(c.measured), c.nominal) << c.measured;
}

}  // namespace
}  // namespace click_race
