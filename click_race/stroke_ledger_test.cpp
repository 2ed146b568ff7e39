/*
 * Drives a StrokeLedger through orders of AddStroke, SettlePress and SetDevicesSeen. It checks
 * when strokes complete, what origins, mice and flags they get, and which stroke numbers
 * TakeChanged reports.
 */
#include "click_race/stroke_ledger.h"

#include <gtest/gtest.h>

#include <vector>

namespace click_race {
namespace {

// Builds a collided stroke with a fixed margin of 1.0; the margin plays no part in the ledger's
// checks.
Stroke Collided(std::int32_t number, StrokeVerdict verdict) {
  Stroke stroke;
  stroke.number = number;
  stroke.collided = true;
  stroke.judgement = {verdict, 1.0};
  return stroke;
}

Stroke Failed(std::int32_t number) {
  Stroke stroke;
  stroke.number = number;
  stroke.judgement = {StrokeVerdict::CollisionFailed, 0.0};
  return stroke;
}

// kUnknown is the default origin: unknown device, not injected.
constexpr PressOrigin kMouse0{0, false}, kMouse1{1, false}, kInjected0{0, true}, kUnknown{};
using Numbers = std::vector<std::int32_t>;

TEST(StrokeLedger, AStrokeCompletesWhenBothPressesHaveSettled) {
  StrokeLedger ledger;
  ledger.Clear(1);
  ledger.AddStroke(Collided(1, StrokeVerdict::LeftFaster), 1, 2);
  ledger.SettlePress(1, kMouse0);
  EXPECT_FALSE(ledger.Entries()[0].complete);
  EXPECT_EQ(ledger.TakeChanged(), Numbers{});
  ledger.SettlePress(2, kMouse1);
  // Reaching two devices after completion leaves this stroke's flags as they were (two different
  // devices, paired), so TakeChanged lists it once.
  ledger.SetDevicesSeen(2);
  const LedgerEntry& entry = ledger.Entries()[0];
  ASSERT_TRUE(entry.complete);
  EXPECT_EQ(entry.origins.left.device, 0);
  EXPECT_EQ(entry.origins.right.device, 1);
  EXPECT_TRUE(entry.mice.paired);
  EXPECT_EQ(entry.mice.winner, Mouse::A);
  EXPECT_EQ(ledger.TakeChanged(), Numbers{1});
}

TEST(StrokeLedger, AFailedStrokeFindsItsPressSettledBeforeIt) {
  StrokeLedger ledger;
  ledger.Clear(1);
  ledger.SettlePress(1, kMouse1);  // raw input came 0.3 ms after the press, the expiry 50 ms after
  // Left press 0 is no press, so the stroke completes inside AddStroke with only its right device
  // known.
  ledger.AddStroke(Failed(1), 0, 1);
  const LedgerEntry& entry = ledger.Entries()[0];
  ASSERT_TRUE(entry.complete);
  EXPECT_EQ(entry.origins.right.device, 1);
  EXPECT_EQ(entry.origins.left.device, kUnknownDevice);
  EXPECT_FALSE(entry.mice.paired);
}

TEST(StrokeLedger, StrokesCompleteInStrokeOrder) {
  StrokeLedger ledger;
  ledger.Clear(1);
  ledger.SetDevicesSeen(2);
  ledger.AddStroke(Collided(1, StrokeVerdict::RightFaster), 1, 2);
  ledger.AddStroke(Collided(2, StrokeVerdict::LeftFaster), 4, 3);
  // Presses 2 and 4 come from mouse 0 and press 3 from mouse 1. Stroke 1 still lacks press 1, so
  // stroke 2 waits behind it.
  for (PressId press : {2, 3, 4}) ledger.SettlePress(press, press % 2 ? kMouse1 : kMouse0);
  EXPECT_FALSE(ledger.Entries()[1].complete) << "the first stroke names the mice";
  ledger.SettlePress(1, kMouse1);
  EXPECT_EQ(ledger.TakeChanged(), (Numbers{1, 2}));
  // Stroke 1: mouse 1 pressed left, so it is A; stroke 2 has the hands swapped.
  EXPECT_EQ(ledger.Naming().A(), 1);
  EXPECT_FALSE(ledger.Entries()[0].mice.swapped);
  EXPECT_TRUE(ledger.Entries()[1].mice.swapped);
  EXPECT_EQ(ledger.Entries()[1].mice.winner, Mouse::B) << "left won, and B pressed left";
}

TEST(StrokeLedger, ReachingTwoDevicesFlagsEarlierStrokes) {
  StrokeLedger ledger;
  ledger.Clear(1);
  ledger.SetDevicesSeen(1);
  ledger.AddStroke(Collided(1, StrokeVerdict::LeftFaster), 1, 2);
  ledger.SettlePress(1, kMouse0);
  ledger.SettlePress(2, kMouse0);
  // Press 3 is injected, so stroke 2 carries the injected flag at any device count and is never
  // paired.
  ledger.AddStroke(Collided(2, StrokeVerdict::LeftFaster), 3, 4);
  ledger.SettlePress(3, kInjected0);
  ledger.SettlePress(4, kMouse1);
  EXPECT_EQ(ledger.Entries()[0].flags, StrokeFlags{}) << "one device: no stroke is flagged for its devices";
  EXPECT_EQ(ledger.Entries()[1].flags, (StrokeFlags{false, true}))
      << "an injected press is flagged whatever the devices";
  EXPECT_EQ(ledger.TakeChanged(), (Numbers{1, 2}));
  ledger.SetDevicesSeen(2);
  // Both presses of stroke 1 came from mouse 0, which now earns a same-device flag. Stroke 2 keeps
  // only injected, since otherDevice excludes injected strokes.
  EXPECT_EQ(ledger.Entries()[0].flags, (StrokeFlags{true, false}));
  EXPECT_EQ(ledger.Entries()[1].flags, (StrokeFlags{false, true}));
  EXPECT_EQ(ledger.TakeChanged(), (Numbers{1})) << "only the stroke whose flags changed";
  ledger.SetDevicesSeen(3);
  EXPECT_EQ(ledger.TakeChanged(), Numbers{}) << "only reaching two changes flags";
}

TEST(StrokeLedger, PressesThatCannotSettleNeverBlockTheStrokesAfterThem) {
  StrokeLedger ledger;
  // A window left open across F1: the new run's first stroke holds a press of the old run.
  ledger.Clear(10);
  // Press 7 comes before the run's first press, 10, so it counts as unknown and the stroke
  // completes at once.
  ledger.AddStroke(Failed(1), 7, 0);
  ASSERT_TRUE(ledger.Entries()[0].complete);
  EXPECT_EQ(ledger.Entries()[0].origins.left.device, kUnknownDevice);
  // A press whose slot went to a much later press stays unknown.
  ledger.AddStroke(Collided(2, StrokeVerdict::LeftFaster), 11, 12);
  ledger.SettlePress(12, kMouse1);
  // Press 267 takes slot 267 % 256 = 11, so press 11 is given up as unknown and stroke 2
  // completes.
  ledger.SettlePress(11 + 256, kMouse0);
  ASSERT_TRUE(ledger.Entries()[1].complete);
  EXPECT_EQ(ledger.Entries()[1].origins.left.device, kUnknownDevice);
  EXPECT_EQ(ledger.Entries()[1].origins.right.device, 1);
  EXPECT_EQ(ledger.Entries()[1].origins.left.injected, kUnknown.injected);
}

}  // namespace
}  // namespace click_race
