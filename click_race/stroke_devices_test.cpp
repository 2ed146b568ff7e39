/*
 * Checks the device rules of a stroke. Table-driven cases give FlagStroke a pair of press origins
 * and a device count, then compare every flag. Scripted runs feed one MouseNaming stroke after
 * stroke and check, after each, what it reports for mouse A, mouse B, the swap, the pairing and
 * the winner. The runs depend on call order: the first fair stroke fixes the names, and they are
 * kept until Clear.
 */
#include "click_race/stroke_devices.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace click_race {
namespace {

constexpr DeviceIndex kUnknown = kUnknownDevice;

// Each case sets only the first two flags, sameDevice and injected, in aggregate order, and the
// rest stay false. Since the comparison covers all of StrokeFlags, these cases also expect
// FlagStroke to leave otherDevice, beforeRun and chatter unset.
struct FlagCase {
  const char* name;
  PressOrigin left, right;
  std::size_t devicesSeen;
  StrokeFlags flags;
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class FlagStrokeTest : public testing::TestWithParam<FlagCase> {};

TEST_P(FlagStrokeTest, FlagsDevicesOnceTwoAreSeenAndInjectedPressesAlways) {
  const FlagCase& c = GetParam();
  EXPECT_EQ(FlagStroke({c.left, c.right}, c.devicesSeen), c.flags);
}

// The name generator makes each case's name its test name, so names must stay unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Strokes, FlagStrokeTest,
    testing::Values(FlagCase{"TwoDevicesClean", {0, false}, {1, false}, 2, {false, false}},
                    FlagCase{"OneDeviceBothButtons", {1, false}, {1, false}, 2, {true, false}},
                    FlagCase{"OneDeviceBothButtonsThirdDeviceSeen", {2, false}, {2, false}, 3, {true, false}},
                    FlagCase{"LeftInjected", {0, true}, {1, false}, 2, {false, true}},
                    FlagCase{"RightInjectedFromUnknownDevice", {0, false}, {kUnknown, true}, 2, {false, true}},
                    FlagCase{"SameDeviceAndInjected", {1, true}, {1, true}, 2, {true, true}},
                    FlagCase{"BothUnknownAreNotTheSameDevice", {kUnknown, false}, {kUnknown, false}, 2, {false, false}},
                    FlagCase{"OneUnknown", {0, false}, {kUnknown, false}, 2, {false, false}},
                    FlagCase{"SingleDeviceRunFlagsNothing", {0, false}, {0, false}, 1, {false, false}},
                    FlagCase{"SingleDeviceRunFlagsInjected", {0, true}, {0, true}, 1, {false, true}},
                    FlagCase{"NoDeviceRunFlagsInjected", {kUnknown, true}, {kUnknown, false}, 0, {false, true}}),
    [](const auto& info) { return info.param.name; });

TEST(AttributionInForceTest, StartsAtTwoDevices) {
  EXPECT_FALSE(AttributionInForce(0));
  EXPECT_FALSE(AttributionInForce(1));
  EXPECT_TRUE(AttributionInForce(2));
  EXPECT_TRUE(AttributionInForce(8));
}

using V = StrokeVerdict;

// One run, stroke after stroke: what each stroke says about mouse A and mouse B.
struct NamingStep {
  PressOrigin left, right;
  StrokeVerdict verdict;
  DeviceIndex a, b;
  bool swapped, paired;
  std::optional<Mouse> winner;
};

// One MouseNaming serves the whole vector, so each step sees the names that earlier steps fixed;
// the trace numbers strokes from 1.
void ExpectRun(const std::vector<NamingStep>& steps) {
  MouseNaming naming;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const NamingStep& s = steps[i];
    const StrokeMice mice = naming.Classify({s.left, s.right}, s.verdict);
    SCOPED_TRACE(testing::Message() << "stroke " << i + 1);
    EXPECT_EQ(mice.a, s.a);
    EXPECT_EQ(mice.b, s.b);
    EXPECT_EQ(mice.swapped, s.swapped);
    EXPECT_EQ(mice.paired, s.paired);
    EXPECT_EQ(mice.winner, s.winner);
  }
}

TEST(MouseNamingTest, FirstValidStrokeNamesTheMiceAndTheNamesSurviveASwapOfHands) {
  // The fifth step names 5 as A because it pressed left, and RightFaster then means B won, since B
  // (3) was on the right. Unpaired strokes report swapped false even when their arrangement is
  // reversed.
  ExpectRun({
      // Nothing paired yet: not collided, same device, injected, unknown.
      {{3, false}, {5, false}, V::CollisionFailed, kUnknown, kUnknown, false, false, std::nullopt},
      {{3, false}, {3, false}, V::LeftFaster, kUnknown, kUnknown, false, false, std::nullopt},
      {{5, false}, {3, true}, V::LeftFaster, kUnknown, kUnknown, false, false, std::nullopt},
      {{5, false}, {kUnknown, false}, V::RightFaster, kUnknown, kUnknown, false, false, std::nullopt},
      // Device 5 pressed left first in a fair stroke: 5 is A.
      {{5, false}, {3, false}, V::RightFaster, 5, 3, false, true, Mouse::B},
      {{5, false}, {3, false}, V::LeftFaster, 5, 3, false, true, Mouse::A},
      // Hands swapped: A (5) on right, B (3) on left.
      {{3, false}, {5, false}, V::LeftFaster, 5, 3, true, true, Mouse::B},
      {{3, false}, {5, false}, V::RightFaster, 5, 3, true, true, Mouse::A},
      // Strokes that cannot count keep the names and name no winner.
      {{3, false}, {5, true}, V::RightFaster, 5, 3, false, false, std::nullopt},
      {{3, false}, {5, false}, V::CollisionFailed, 5, 3, false, false, std::nullopt},
      {{5, false}, {5, false}, V::LeftFaster, 5, 3, false, false, std::nullopt},
      {{5, false}, {7, false}, V::LeftFaster, 5, 3, false, false, std::nullopt},  // a third mouse
      {{kUnknown, false}, {3, false}, V::LeftFaster, 5, 3, false, false, std::nullopt},
      // Back to normal.
      {{5, false}, {3, false}, V::RightFaster, 5, 3, false, true, Mouse::B},
  });
}

// Device 0 pressed left in the first fair stroke, so it is A. In the second stroke B (1) is on the
// left and left won, so B wins.
TEST(MouseNamingTest, FirstValidStrokeWithHandsAlreadySwappedStillNamesLeftDeviceA) {
  ExpectRun({
      {{0, false}, {1, false}, V::LeftFaster, 0, 1, false, true, Mouse::A},
      {{1, false}, {0, false}, V::LeftFaster, 0, 1, true, true, Mouse::B},
  });
}

// After Clear the next fair stroke names the mice afresh: 6 pressed left, so 6 is A, and
// RightFaster gives B (4) the win.
TEST(MouseNamingTest, ClearForgetsTheNames) {
  MouseNaming naming;
  naming.Classify({{4, false}, {6, false}}, V::LeftFaster);
  EXPECT_TRUE(naming.Named());
  EXPECT_EQ(naming.A(), 4);
  EXPECT_EQ(naming.B(), 6);
  naming.Clear();
  EXPECT_FALSE(naming.Named());
  const StrokeMice mice = naming.Classify({{6, false}, {4, false}}, V::RightFaster);
  EXPECT_EQ(mice.a, 6);
  EXPECT_EQ(mice.winner, Mouse::B);
}

}  // namespace
}  // namespace click_race
