#include "click_race/mouse_rates.h"

#include <gtest/gtest.h>

#include "click_race/race_session.h"

namespace click_race {
namespace {

constexpr std::int64_t kFrequency = 10'000'000;

// `seconds` of motion at `hz`, one report per arrival, from `start` ticks on.
void Move(MouseRates& rates, DeviceKey device, double hz, double seconds, std::int64_t start = 0) {
  const auto reports = static_cast<int>(hz * seconds);
  for (int i = 0; i < reports; ++i)
    rates.Add(device, start + static_cast<std::int64_t>(i * (kFrequency / hz)), 1);
}

TEST(MouseRates, EachDeviceIsMeasuredOnItsOwnAndOnlyOnceItHasMoved) {
  MouseRates rates(kFrequency);
  Move(rates, 11, 1000, 2);
  Move(rates, 22, 500, 2);
  Move(rates, 33, 1000, 0.3);  // moved too briefly
  ASSERT_TRUE(rates.RateOf(11));
  ASSERT_TRUE(rates.RateOf(22));
  EXPECT_EQ(rates.RateOf(11)->nominalHz, 1000);
  EXPECT_EQ(rates.RateOf(22)->nominalHz, 500);
  EXPECT_FALSE(rates.RateOf(33));
  EXPECT_FALSE(rates.RateOf(44));
  EXPECT_EQ(rates.Measured(), (std::vector<DeviceKey>{11, 22}));
  EXPECT_GT(rates.IntervalsOf(22).size(), 500u);
  for (const double gap : rates.IntervalsOf(22)) EXPECT_NEAR(gap, 2.0, 0.01);
  EXPECT_TRUE(rates.IntervalsOf(44).empty());
}

TEST(MouseRates, DevicesBeyondTheCapAreRefusedNotMeasured) {
  MouseRates rates(kFrequency);
  for (DeviceKey device = 1; device <= MouseRates::kMaxDevices + 2; ++device) rates.Add(device, 0, 1);
  rates.Add(MouseRates::kMaxDevices + 1, 10, 1);
  EXPECT_EQ(rates.Refused(), 3u);
  EXPECT_FALSE(rates.RateOf(MouseRates::kMaxDevices + 1));
}

TEST(MouseFloor, BeforeTwoMiceAreNamedOnlyTheMeasuredCountIsKnown) {
  MouseRates rates(kFrequency);
  Move(rates, 11, 1000, 2);
  const RaceSession session(kFrequency, true, {});
  const MouseFloor floor = FloorOf(session, rates);
  EXPECT_FALSE(floor.named);
  EXPECT_EQ(floor.measuredMice, 1u);
  EXPECT_FALSE(floor.a || floor.b || floor.pollingAloneMs || floor.beyond);
  EXPECT_EQ(floor.still.state, StrokesStillNeeded::State::Waiting);
}

}  // namespace
}  // namespace click_race
