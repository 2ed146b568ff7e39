#include "capture/stamping_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace capture {
namespace {

constexpr std::int64_t kFrequency = 10'000'000;  // ticks per second, as Wine's counter

// The drained events, one word each: "run", "L@5", "R@5i" (injected), "stroke 1 collided",
// "stroke 2 failed", "raw L dev 3", "up L@9", "raw up L dev 3".
std::vector<std::string> Drained(StampingCore& core) {
  std::vector<std::string> words;
  core.Drain([&](const StampedEvent& event) {
    if (std::holds_alternative<RunStarted>(event)) {
      words.push_back("run");
    } else if (const auto* press = std::get_if<ButtonDown>(&event)) {
      words.push_back(std::string(press->side == click_race::Side::Left ? "L@" : "R@") + std::to_string(press->stamp) +
                      (press->injected ? "i" : ""));
    } else if (const auto* up = std::get_if<ButtonUp>(&event)) {
      words.push_back(std::string(up->side == click_race::Side::Left ? "up L@" : "up R@") + std::to_string(up->stamp));
    } else if (const auto* stroke = std::get_if<click_race::Stroke>(&event)) {
      words.push_back("stroke " + std::to_string(stroke->number) + (stroke->collided ? " collided" : " failed"));
    } else if (const auto* raw = std::get_if<click_race::RawButtonDown>(&event)) {
      words.push_back(std::string("raw ") + (raw->side == click_race::Side::Left ? "L" : "R") + " dev " +
                      std::to_string(raw->device));
    } else if (const auto* rawUp = std::get_if<click_race::RawButtonUp>(&event)) {
      words.push_back(std::string("raw up ") + (rawUp->side == click_race::Side::Left ? "L" : "R") + " dev " +
                      std::to_string(rawUp->device));
    }
  });
  return words;
}

click_race::PressOutcome Press(StampingCore& core, click_race::Side side, std::int64_t stamp, bool injected = false) {
  click_race::PressOutcome outcome;
  EXPECT_TRUE(core.Press({side, injected, stamp}, outcome));
  return outcome;
}

TEST(StampingCore, EachPressIsHandedOverBeforeTheStrokeItCloses) {
  StampingCore core;
  core.StartRun(kFrequency);
  EXPECT_TRUE(Press(core, click_race::Side::Left, 100).openedWindow);
  core.Raw({click_race::Side::Left, 3, 101});
  const click_race::PressOutcome closing = Press(core, click_race::Side::Right, 150, true);
  EXPECT_TRUE(closing.closedOtherWindow);
  ASSERT_TRUE(closing.stroke);
  EXPECT_EQ(closing.stroke->leftCounter, 100);
  EXPECT_EQ(closing.stroke->rightCounter, 150);
  core.Raw({click_race::Side::Right, 4, 151});
  // Releases follow in the order they came, and open or close no window.
  EXPECT_TRUE(core.Release({click_race::Side::Left, false, 900}));
  EXPECT_TRUE(core.RawUp({click_race::Side::Left, 3, 901}));
  EXPECT_TRUE(core.Release({click_race::Side::Right, false, 950}));
  EXPECT_EQ(core.Engine().OpenWindow(), std::nullopt);
  EXPECT_EQ(Drained(core), (std::vector<std::string>{"run", "L@100", "raw L dev 3", "R@150i", "stroke 1 collided",
                                                     "raw R dev 4", "up L@900", "raw up L dev 3", "up R@950"}));
  EXPECT_TRUE(Drained(core).empty()) << "each event is handed over once";
}

TEST(StampingCore, AnExpiryHandsOverAFailedStrokeOnlyWhenAWindowWasOpen) {
  StampingCore core;
  core.StartRun(kFrequency);
  Press(core, click_race::Side::Right, 10);
  EXPECT_FALSE(core.Expire(click_race::Side::Left)) << "the left window was never open";
  EXPECT_TRUE(core.Expire(click_race::Side::Right));
  EXPECT_FALSE(core.Expire(click_race::Side::Right)) << "an expiry that raced a press gives nothing";
  EXPECT_EQ(Drained(core), (std::vector<std::string>{"run", "R@10", "stroke 1 failed"}));
}

// A window is 50 ms on the counter, whatever the thread's wait: a press one tick before its end
// closes it into a stroke, a press at its end finds it expired. At frequencies that do not divide
// into milliseconds the window is rounded up to the next tick, never cut short.
TEST(StampingCore, AWindowEndsFiftyMillisecondsAfterItsPressToTheTick) {
  struct Case {
    std::int64_t frequency, gap;
    bool closes;           // the press at `gap` still finds the window open
    std::uint32_t waitMs;  // the wait asked for as the window opens
  };
  for (const Case& c :
       {Case{10'000'000, 499'999, true, 50}, Case{10'000'000, 500'000, false, 50}, Case{3'579'545, 178'977, true, 51},
        Case{3'579'545, 178'978, false, 51}, Case{1'000'000, 49'999, true, 50}, Case{1'000'000, 50'000, false, 50}}) {
    SCOPED_TRACE(std::to_string(c.frequency) + " Hz, " + std::to_string(c.gap) + " ticks");
    StampingCore core;
    core.StartRun(c.frequency);
    Press(core, click_race::Side::Left, 1000);
    EXPECT_EQ(core.WaitMilliseconds(1000), c.waitMs);
    EXPECT_EQ(core.WaitMilliseconds(1000 + c.gap), c.closes ? 1u : 0u)
        << "the last tick of a window still asks for a wait, rounded up";
    Press(core, click_race::Side::Right, 1000 + c.gap);
    const std::vector<std::string> expected =
        c.closes ? std::vector<std::string>{"run", "L@1000", "R@" + std::to_string(1000 + c.gap), "stroke 1 collided"}
                 : std::vector<std::string>{"run", "L@1000", "stroke 1 failed", "R@" + std::to_string(1000 + c.gap)};
    EXPECT_EQ(Drained(core), expected);
  }
}

TEST(StampingCore, ANewRunIsMarkedWhereItStartsInTheStream) {
  StampingCore core;
  core.StartRun(kFrequency);
  Press(core, click_race::Side::Left, 1);
  Press(core, click_race::Side::Right, 2);
  Press(core, click_race::Side::Left, 3);  // opens a window that the new run inherits
  core.StartRun(kFrequency);
  core.Expire(click_race::Side::Left);
  EXPECT_EQ(Drained(core),
            (std::vector<std::string>{"run", "L@1", "R@2", "stroke 1 collided", "L@3", "run", "stroke 1 failed"}));
}

TEST(StampingCore, AFloodBeyondTheRingIsCountedNotLostSilently) {
  StampingCore core;
  core.StartRun(kFrequency);
  const std::size_t presses = StampingCore::kHandoverCapacity + 100;
  for (std::size_t i = 0; i < presses; ++i) Press(core, click_race::Side::Left, static_cast<std::int64_t>(i));
  // One run marker, then presses until the ring is full; the rest are counted as dropped.
  EXPECT_EQ(core.Dropped(), presses + 1 - StampingCore::kHandoverCapacity);
  EXPECT_EQ(core.Drain([](const StampedEvent&) {}), StampingCore::kHandoverCapacity);
  Press(core, click_race::Side::Right, 400'000);
  EXPECT_EQ(Drained(core), (std::vector<std::string>{"R@400000", "stroke 1 collided"}))
      << "the engine kept judging throughout";
}

// The stamping loop against a scripted system: a counter at 10 MHz that jumps to the next message
// or to the end of the wait asked for (plus a lateness of the system's own), the hook's presses
// stamped as they arrive, and the window's thread draining at each announcement. Its transcript:
// each wait asked for ("wait 50", "wait -" for none) and each announcement with what it handed over.
struct Arrival {
  double atMs;
  enum What { Left, Right, Nothing } what;  // Nothing: the thread woken with nothing to do
};

class ScriptedSystem {
 public:
  ScriptedSystem(StampingCore& core, std::vector<Arrival> script, double lateMs)
      : core_(core), script_(std::move(script)), late_(Ticks(lateMs)) {
    end_ = Ticks((script_.empty() ? 0 : script_.back().atMs) + 200);
  }

  bool Pump() {
    for (; next_ < script_.size() && Ticks(script_[next_].atMs) <= now_; ++next_) {
      if (script_[next_].what == Arrival::Nothing) continue;
      click_race::PressOutcome outcome;
      core_.Press(
          {script_[next_].what == Arrival::Left ? click_race::Side::Left : click_race::Side::Right, false, now_},
          outcome);
    }
    // A loop that spins (waits that end at once, over and over) ends the script, and fails it.
    return now_ < end_ && transcript_.size() < 100;
  }
  std::int64_t Now() const { return now_; }
  bool Announce() {
    std::string line = "@" + Milliseconds(now_) + ":";
    for (const std::string& word : Drained(core_)) line += " " + word;
    transcript_.push_back(line);
    return true;
  }
  void Wait(std::uint32_t ms) {
    transcript_.push_back(ms == kWaitForever ? "wait -" : "wait " + std::to_string(ms));
    std::int64_t until = ms == kWaitForever ? end_ : now_ + ms * (kFrequency / 1000) + late_;
    if (next_ < script_.size()) until = std::min(until, Ticks(script_[next_].atMs));
    now_ = std::max(until, now_);
  }
  const std::vector<std::string>& Transcript() const { return transcript_; }

 private:
  static std::int64_t Ticks(double ms) { return std::llround(ms * (kFrequency / 1000)); }
  static std::string Milliseconds(std::int64_t ticks) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ticks * 1000.0 / kFrequency);
    return text;
  }

  StampingCore& core_;
  std::vector<Arrival> script_;
  std::size_t next_ = 0;
  std::int64_t now_ = 0, end_, late_;
  std::vector<std::string> transcript_;
};

struct LoopCase {
  const char* name;
  std::vector<Arrival> script;
  double lateMs;  // how much later than asked the system's wait ends
  std::vector<std::string> transcript;
  friend void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }
};

class StampingLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(StampingLoop, WaitsForTheEarliestWindowAndTellsTheWindowOnceNoneIsOpen) {
  StampingCore core;
  core.StartRun(kFrequency);
  Drained(core);
  ScriptedSystem system(core, GetParam().script, GetParam().lateMs);
  RunStampingLoop(core, system);
  EXPECT_EQ(system.Transcript(), GetParam().transcript);
}

// Stamps are in ticks of 10 MHz: 0.1 ms is 1000.
INSTANTIATE_TEST_SUITE_P(
    StampingCore, StampingLoop,
    testing::Values(LoopCase{"ALonePressExpiresWhenItsWindowEnds",
                             {{0, Arrival::Left}},
                             0,
                             {"wait 50", "@50.00: L@0 stroke 1 failed", "wait -"}},
                    // A second press of the same side keeps the window of the first: the wait asks only for
                    // what is left of it, and both presses are handed over.
                    LoopCase{"APressDuringTheWaitShortensNothingAndIsKept",
                             {{0, Arrival::Left}, {30, Arrival::Left}},
                             0,
                             {"wait 50", "wait 20", "@50.00: L@0 L@300000 stroke 1 failed", "wait -"}},
                    // Nothing is announced between a stroke's two presses, even 0.1 ms apart; the stroke
                    // is announced with them, and no window is waited for any more.
                    LoopCase{"PressesATenthApartAreAnnouncedOnceTheStrokeIsMade",
                             {{0, Arrival::Right}, {0.1, Arrival::Left}},
                             0,
                             {"wait 50", "@0.10: R@0 L@1000 stroke 1 collided", "wait -"}},
                    // The window a stroke closed no longer counts: the one opened after it decides the wait.
                    LoopCase{"TheEarliestOpenWindowDecidesTheWait",
                             {{0, Arrival::Left}, {10, Arrival::Right}, {20, Arrival::Right}},
                             0,
                             {"wait 50", "@10.00: L@0 R@100000 stroke 1 collided", "wait -", "wait 50",
                              "@70.00: R@200000 stroke 2 failed", "wait -"}},
                    // Woken early with nothing to do, the thread waits for the rest, rounded up to the
                    // millisecond: it never spins and never ends the window early.
                    LoopCase{"AThreadWokenForNothingWaitsForTheRest",
                             {{0, Arrival::Left}, {10, Arrival::Nothing}, {49.95, Arrival::Nothing}},
                             0,
                             {"wait 50", "wait 40", "wait 1", "@50.95: L@0 stroke 1 failed", "wait -"}},
                    // A wait that ends late: a press stamped after the window's end fails the window first
                    // and opens its own; it never closes the stale one into a stroke.
                    LoopCase{
                        "APressAfterTheEndOfAWindowTheThreadWasLateToEndFailsIt",
                        {{0, Arrival::Left}, {51, Arrival::Right}},
                        3,
                        {"wait 50", "wait 50", "@104.00: L@0 stroke 1 failed R@510000 stroke 2 failed", "wait -"}}),
    [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace capture
