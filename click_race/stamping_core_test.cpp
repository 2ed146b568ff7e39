/*
 * Drives StampingCore with presses, raw button-downs, releases, expiries and run starts, then
 * drains the ring into one word per event to check the exact handover order. Draining twice checks
 * that each event is handed over once. Further cases check that a window left open across a new
 * run expires into stroke 1 of that run, and that overflow beyond kHandoverCapacity is counted as
 * dropped while the engine keeps judging presses.
 */
#include "click_race/stamping_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace click_race {
namespace {

constexpr std::int64_t kFrequency = 10'000'000;  // ticks per second, as Wine's counter

// The drained events, one word each: "run", "L@5", "R@5i" (injected), "stroke 1 collided",
// "stroke 2 failed", "raw L dev 3", "up L@9".
std::vector<std::string> Drained(StampingCore& core) {
  // Renders each drained event as one word. An alternative not matched adds no word.
  std::vector<std::string> words;
  core.Drain([&](const StampedEvent& event) {
    if (std::holds_alternative<RunStarted>(event)) {
      words.push_back("run");
    } else if (const auto* press = std::get_if<ButtonDown>(&event)) {
      words.push_back(std::string(press->side == Side::Left ? "L@" : "R@") + std::to_string(press->stamp) +
                      (press->injected ? "i" : ""));
    } else if (const auto* up = std::get_if<ButtonUp>(&event)) {
      words.push_back(std::string(up->side == Side::Left ? "up L@" : "up R@") + std::to_string(up->stamp));
    } else if (const auto* stroke = std::get_if<Stroke>(&event)) {
      words.push_back("stroke " + std::to_string(stroke->number) + (stroke->collided ? " collided" : " failed"));
    } else if (const auto* raw = std::get_if<RawButtonDown>(&event)) {
      words.push_back(std::string("raw ") + (raw->side == Side::Left ? "L" : "R") + " dev " +
                      std::to_string(raw->device));
    }
  });
  return words;
}

PressOutcome Press(StampingCore& core, Side side, std::int64_t stamp, bool injected = false) {
  PressOutcome outcome;
  EXPECT_TRUE(core.Press({side, injected, stamp}, outcome));
  return outcome;
}

TEST(StampingCore, EachPressIsHandedOverBeforeTheStrokeItCloses) {
  StampingCore core;
  core.StartRun(kFrequency);
  EXPECT_TRUE(Press(core, Side::Left, 100).openedWindow);
  core.Raw({Side::Left, 3, 101});
  // The right press at 150 meets the left window opened at 100 and closes it into stroke 1, marked
  // collided, with both counters kept.
  const PressOutcome closing = Press(core, Side::Right, 150, true);
  EXPECT_TRUE(closing.closedOtherWindow);
  ASSERT_TRUE(closing.stroke);
  EXPECT_EQ(closing.stroke->leftCounter, 100);
  EXPECT_EQ(closing.stroke->rightCounter, 150);
  core.Raw({Side::Right, 4, 151});
  // Releases follow in the order they came, and open or close no window.
  EXPECT_TRUE(core.Release({Side::Left, false, 900}));
  EXPECT_TRUE(core.Release({Side::Right, false, 950}));
  // Releases leave the engine with no open window.
  EXPECT_EQ(core.Engine().OpenWindow(), std::nullopt);
  EXPECT_EQ(Drained(core), (std::vector<std::string>{"run", "L@100", "raw L dev 3", "R@150i", "stroke 1 collided",
                                                     "raw R dev 4", "up L@900", "up R@950"}));
  EXPECT_TRUE(Drained(core).empty()) << "each event is handed over once";
}

TEST(StampingCore, AnExpiryHandsOverAFailedStrokeOnlyWhenAWindowWasOpen) {
  StampingCore core;
  core.StartRun(kFrequency);
  Press(core, Side::Right, 10);
  EXPECT_FALSE(core.Expire(Side::Left)) << "the left window was never open";
  EXPECT_TRUE(core.Expire(Side::Right));
  EXPECT_FALSE(core.Expire(Side::Right)) << "an expiry that raced a press gives nothing";
  EXPECT_EQ(Drained(core), (std::vector<std::string>{"run", "R@10", "stroke 1 failed"}));
}

TEST(StampingCore, ANewRunIsMarkedWhereItStartsInTheStream) {
  StampingCore core;
  core.StartRun(kFrequency);
  Press(core, Side::Left, 1);
  Press(core, Side::Right, 2);
  Press(core, Side::Left, 3);  // opens a window that the new run inherits
  core.StartRun(kFrequency);
  // The window opened at 3 expires into stroke 1 of the new run: numbering restarts after the run
  // marker.
  core.Expire(Side::Left);
  EXPECT_EQ(Drained(core),
            (std::vector<std::string>{"run", "L@1", "R@2", "stroke 1 collided", "L@3", "run", "stroke 1 failed"}));
}

TEST(StampingCore, AFloodBeyondTheRingIsCountedNotLostSilently) {
  StampingCore core;
  core.StartRun(kFrequency);
  const std::size_t presses = StampingCore::kHandoverCapacity + 100;
  for (std::size_t i = 0; i < presses; ++i) Press(core, Side::Left, static_cast<std::int64_t>(i));
  // One run marker, then presses until the ring is full; the rest are counted as dropped.
  EXPECT_EQ(core.Dropped(), presses + 1 - StampingCore::kHandoverCapacity);
  EXPECT_EQ(core.Drain([](const StampedEvent&) {}), StampingCore::kHandoverCapacity);
  // After the drain there is room again. This right press closes the window left open by the flood
  // of left presses, and it is stroke 1 because those presses closed none.
  Press(core, Side::Right, 1'000'000);
  EXPECT_EQ(Drained(core), (std::vector<std::string>{"R@1000000", "stroke 1 collided"}))
      << "the engine kept judging throughout";
}

}  // namespace
}  // namespace click_race
