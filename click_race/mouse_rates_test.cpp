/*
 * Tests that MouseRates measures each device separately, only after enough motion, and refuses
 * devices beyond its cap. Also tests FloorOf on an empty session and on a scripted session of two
 * named mice, as they gain rates one after the other.
 */
#include "click_race/mouse_rates.h"

#include <gtest/gtest.h>

#include "click_race/race_session.h"
#include "click_race/test_session_script.h"

namespace click_race {
namespace {

// Ticks per second, so a tick is 0.1 µs.
constexpr std::int64_t kFrequency = 10'000'000;

// `seconds` of motion at `hz`, one report per arrival, from `start` ticks on.
void Move(MouseRates& rates, DeviceKey device, double hz, double seconds, std::int64_t start = 0) {
  // Report i comes at start + i × kFrequency / hz ticks. At 500 Hz that is every 20,000 ticks, and
  // 2 s gives 1000 reports.
  const auto reports = static_cast<int>(hz * seconds);
  for (int i = 0; i < reports; ++i) rates.Add(device, start + static_cast<std::int64_t>(i * (kFrequency / hz)), 1);
}

// Device 33 sends 300 reports over 0.3 s, too short for a rate. They are still counted, and a 500
// Hz device's gaps are all about 2 ms.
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
  EXPECT_EQ(rates.ReportsOf(33), 300u) << "counted, though too few for a figure";
  EXPECT_GT(rates.IntervalsOf(22).size(), 500u);
  for (const double gap : rates.IntervalsOf(22)) EXPECT_NEAR(gap, 2.0, 0.01);
  EXPECT_TRUE(rates.IntervalsOf(44).empty());
}

// Devices 1 to 18 report once, and 17 and 18 are refused. A second report from 17 is refused
// again, so the total is 3.
TEST(MouseRates, DevicesBeyondTheCapAreRefusedNotMeasured) {
  MouseRates rates(kFrequency);
  for (DeviceKey device = 1; device <= MouseRates::kMaxDevices + 2; ++device) rates.Add(device, 0, 1);
  rates.Add(MouseRates::kMaxDevices + 1, 10, 1);
  EXPECT_EQ(rates.Refused(), 3u);
  EXPECT_FALSE(rates.RateOf(MouseRates::kMaxDevices + 1));
}

// With no strokes, no mice are named, and the count of strokes still needed waits.
TEST(MouseFloor, BeforeTwoMiceAreNamedOnlyTheMeasuredCountIsKnown) {
  MouseRates rates(kFrequency);
  Move(rates, 11, 1000, 2);
  const RaceSession session(kFrequency, true, {});
  const MouseFloor floor = FloorOf(session, rates, FloorUse::File);
  EXPECT_FALSE(floor.named);
  EXPECT_EQ(floor.measuredMice, 1u);
  EXPECT_FALSE(floor.a || floor.b || floor.pollingAloneMs || floor.beyond);
  EXPECT_EQ(floor.still.state, StrokesStillNeeded::State::Waiting);
}

// Mouse 1's left against mouse 2's right, 1.5 ms ahead give or take 0.4 ms, `strokes` times.
test_script::Player NamedSession(int strokes) {
  using namespace test_script;
  test_script::Player player(kFrequency, true);
  Script script;
  for (int i = 0; i < strokes; ++i) {
    // Strokes start at 1 s and come every quarter second.
    const std::int64_t at = kFrequency + i * kFrequency / 4;
    // 15,000 ticks is 1.5 ms. The offset (i % 5 − 2) × 2,000 spans −4,000 to +4,000 ticks, so the
    // gap runs from 1.1 to 1.9 ms.
    const std::int64_t gap = 15'000 + (i % 5 - 2) * 2'000;  // ticks of 0.1 µs
    script =
        Merged({script, Pressed(at, Side::Left, test_mice::kMouse1), Pressed(at + gap, Side::Right, test_mice::kMouse2),
                Released(at + 800'000, Side::Left, test_mice::kMouse1),
                Released(at + 810'000, Side::Right, test_mice::kMouse2)});
  }
  // Plays on to five quarter-seconds past the last stroke's start.
  player.Play(script, kFrequency + (strokes + 4) * kFrequency / 4);
  return player;
}

// At first only mouse 2 and a third device have moved. Both count in measuredMice, but only B gets
// a rate, so there are no polling figures.
TEST(MouseFloor, NamedMiceGetTheirOwnRatesAndThePollingFiguresFollowFromThem) {
  const test_script::Player player = NamedSession(40);
  const RaceSession& session = player.Session();
  ASSERT_TRUE(session.Ledger().Naming().Named());
  MouseRates rates(kFrequency);
  Move(rates, test_mice::kMouse2, 500, 2);
  Move(rates, 0x999, 125, 2);  // a third mouse, moved but never racing
  MouseFloor floor = FloorOf(session, rates, FloorUse::File);
  EXPECT_TRUE(floor.named);
  EXPECT_EQ(floor.measuredMice, 2u);
  EXPECT_FALSE(floor.a);  // mouse 1 never moved
  ASSERT_TRUE(floor.b);
  EXPECT_EQ(floor.b->nominalHz, 500);
  EXPECT_FALSE(floor.pollingAloneMs || floor.beyond);
  EXPECT_FALSE(floor.intervalsB.empty());

  // Mouse 1 moves from 3 s on at 1000 Hz, which gives A a rate and so enables every polling
  // figure.
  Move(rates, test_mice::kMouse1, 1000, 2, 3 * kFrequency);
  floor = FloorOf(session, rates, FloorUse::File);
  ASSERT_TRUE(floor.a && floor.b && floor.pollingAloneMs && floor.beyond);
  EXPECT_EQ(floor.a->nominalHz, 1000);
  // Mouse B reports every 2 ms, A every 1 ms: polling alone puts A 0.5 ms ahead.
  EXPECT_NEAR(*floor.pollingAloneMs, 0.5, 0.01);
  const GroupSummary whole = session.Statistics().Whole();
  ASSERT_TRUE(whole.medianMs);
  // The beyond-polling median and low bound are the session's figures less the 0.5 ms polling
  // margin.
  EXPECT_DOUBLE_EQ(floor.beyond->medianMs, *whole.medianMs - *floor.pollingAloneMs);
  EXPECT_DOUBLE_EQ(floor.beyond->lowMs, whole.interval->lowMs - *floor.pollingAloneMs);
  EXPECT_EQ(floor.still.state, StrokesStillNeeded::State::Decided);
  // The window gets the same figures without the intervals only a file draws.
  const MouseFloor shown = FloorOf(session, rates, FloorUse::Window);
  EXPECT_TRUE(shown.intervalsA.empty() && shown.intervalsB.empty());
  EXPECT_EQ(shown.pollingAloneMs, floor.pollingAloneMs);
  EXPECT_EQ(shown.a->measuredHz, floor.a->measuredHz);
  EXPECT_FALSE(floor.intervalsA.empty());
}

}  // namespace
}  // namespace click_race
