#include "click_race/press_matcher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace click_race {
namespace {

// Wine's counter frequency: 10,000 ticks per millisecond.
constexpr std::int64_t kFrequency = 10'000'000;
std::int64_t Ticks(double ms) { return std::llround(ms * 10'000.0); }

// Script steps, in arrival order; times in milliseconds.
struct Hook {
  Side side;
  double ms;
  std::uint64_t id;
  bool injected = false;
};
struct Raw {
  Side side;
  DeviceKey device;
  double ms;
};
struct Tick {
  double ms;
};              // GiveUpStale
struct End {};  // SettleAll
using Step = std::variant<Hook, Raw, Tick, End>;
constexpr Side L = Side::Left, R = Side::Right;

// What the matcher said, as text: "3=7" press 3 matched device 7 ("3*=7" when injected),
// "3?gaveup" / "3?overflow" / "3?end" / "3?uncertain" for a press settled unknown, "late" / "missed" for raw messages.
std::string Describe(std::span<const PressAttribution> settled) {
  std::string text;
  for (const PressAttribution& a : settled) {
    text += ' ' + std::to_string(a.id) + (a.injected ? "*" : "");
    switch (a.outcome) {
      case AttributionOutcome::Matched:
        text += '=' + std::to_string(a.device);
        break;
      case AttributionOutcome::GaveUp:
        text += "?gaveup";
        break;
      case AttributionOutcome::Overflowed:
        text += "?overflow";
        break;
      case AttributionOutcome::RunEnded:
        text += "?end";
        break;
      case AttributionOutcome::Uncertain:
        text += "?uncertain";
        break;
    }
  }
  return text;
}

std::string RunScript(PressMatcher& matcher, const std::vector<Step>& steps) {
  std::string text;
  for (const Step& step : steps) {
    if (const auto* h = std::get_if<Hook>(&step)) {
      text += Describe(matcher.OnHookPress({h->side, Ticks(h->ms), h->injected, h->id}));
    } else if (const auto* r = std::get_if<Raw>(&step)) {
      const RawResult result = matcher.OnRawButtonDown({r->side, r->device, Ticks(r->ms)});
      text += Describe(result.settled);
      if (result.outcome == RawOutcome::Late) text += " late";
      if (result.outcome == RawOutcome::Missed) text += " missed";
    } else if (const auto* t = std::get_if<Tick>(&step)) {
      text += Describe(matcher.GiveUpStale(Ticks(t->ms)));
    } else {
      text += Describe(matcher.SettleAll());
    }
  }
  return text.empty() ? text : text.substr(1);
}

struct ScriptCase {
  const char* name;
  std::vector<Step> steps;
  std::string transcript;
  PressMatcherCounts counts;  // matched, gaveUp, overflowed, late, missed, skipped, uncertain
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class PressMatcherScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(PressMatcherScriptTest, AttributesEveryPressOnce) {
  const ScriptCase& c = GetParam();
  PressMatcher matcher(kFrequency);  // default bound 500 ms, late horizon 5 s
  EXPECT_EQ(RunScript(matcher, c.steps), c.transcript);
  const PressMatcherCounts& n = matcher.Counts();
  EXPECT_EQ(n.matched, c.counts.matched);
  EXPECT_EQ(n.gaveUp, c.counts.gaveUp);
  EXPECT_EQ(n.overflowed, c.counts.overflowed);
  EXPECT_EQ(n.late, c.counts.late);
  EXPECT_EQ(n.missed, c.counts.missed);
  EXPECT_EQ(n.skipped, c.counts.skipped);
  EXPECT_EQ(n.uncertain, c.counts.uncertain);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PressMatcherScriptTest,
    testing::Values(
        ScriptCase{"InOrder",
                   {Hook{L, 0.0, 1}, Raw{L, 7, 0.3}, Hook{R, 0.4, 2}, Raw{R, 9, 0.6}},
                   "1=7 2=9",
                   {2, 0, 0, 0, 0, 0}},
        ScriptCase{"RawOfRightBeforeRawOfLeft",
                   {Hook{L, 0.0, 1}, Hook{R, 0.2, 2}, Raw{R, 9, 0.5}, Raw{L, 7, 0.6}},
                   "2=9 1=7",
                   {2, 0, 0, 0, 0, 0}},
        ScriptCase{"BothButtonsInsideOneMillisecond",
                   {Hook{L, 5.0, 1}, Hook{R, 5.0, 2}, Raw{R, 9, 5.2}, Raw{L, 7, 5.3}, Hook{R, 9.0, 3}, Hook{L, 9.9, 4},
                    Raw{L, 7, 9.95}, Raw{R, 9, 9.97}},
                   "2=9 1=7 4=7 3=9",
                   {4, 0, 0, 0, 0, 0}},
        ScriptCase{"SameSideTwiceWithinTheLagTakesThemInOrder",
                   {Hook{L, 0.0, 1}, Hook{L, 30.0, 3}, Raw{L, 7, 30.2}, Raw{L, 9, 30.3}},
                   "1=7 3=9",
                   {2, 0, 0, 0, 0, 0}},
        ScriptCase{"TwoDevicesWithHandsSwapped",
                   {Hook{L, 0.0, 1}, Hook{R, 3.0, 2}, Raw{L, 7, 0.3}, Raw{R, 9, 3.2}, Hook{L, 900.0, 3},
                    Hook{R, 901.0, 4}, Raw{L, 9, 900.3}, Raw{R, 7, 901.2}},
                   "1=7 2=9 3=9 4=7",
                   {4, 0, 0, 0, 0, 0}},
        ScriptCase{"OneDeviceForEverything",
                   {Hook{L, 0.0, 1}, Raw{L, 1, 0.2}, Hook{R, 0.5, 2}, Raw{R, 1, 0.7}, Hook{L, 700.0, 3, true},
                    Raw{L, 1, 700.3}},
                   "1=1 2=1 3*=1",
                   {3, 0, 0, 0, 0, 0}},
        ScriptCase{"NullHandleMatchesAsUnknownDevice",
                   {Hook{L, 0.0, 1, true}, Hook{R, 0.1, 2, true}, Raw{L, 0, 0.2}, Raw{R, 0, 0.3}},
                   "1*=0 2*=0",
                   {2, 0, 0, 0, 0, 0}},
        ScriptCase{"RawNeverComesGivesUpAfterTheBound",
                   {Hook{L, 0.0, 1}, Hook{R, 0.1, 2}, Raw{R, 9, 0.4}, Tick{500.0}, Tick{500.0001}},
                   "2=9 1?gaveup",
                   {1, 1, 0, 0, 0, 0}},
        ScriptCase{"NextPressGivesUpAStaleOneOfEitherSide",
                   {Hook{R, 0.0, 1}, Hook{L, 1.0, 2}, Hook{L, 600.0, 3}, Raw{L, 7, 600.2}},
                   "1?gaveup 2?gaveup 3=7",
                   {1, 2, 0, 0, 0, 0}},
        ScriptCase{"RawWithNoHookPressIsMissed",
                   {Raw{L, 7, 10.0}, Hook{R, 20.0, 1}, Raw{L, 7, 20.1}, Raw{R, 9, 20.2}},
                   "missed missed 1=9",
                   {1, 0, 0, 0, 2, 0}},
        ScriptCase{"RawBeforeItsHookPressIsMissedAndThePressGivesUp",
                   {Raw{L, 7, 10.0}, Hook{L, 10.2, 1}, Tick{600.0}},
                   "missed 1?gaveup",
                   {0, 1, 0, 0, 1, 0}},
        ScriptCase{"RawReadBeforeAPressWasStampedIsNotItsOwn",
                   {Hook{L, 10.0, 1}, Raw{L, 7, 9.0}, Raw{L, 7, 10.3}},
                   "missed 1=7",
                   {1, 0, 0, 0, 1, 0}},
        ScriptCase{"LateRawAfterAStallIsNotAMiss",
                   {Hook{L, 0.0, 1}, Tick{501.0}, Raw{L, 7, 800.0}, Raw{L, 7, 801.0}},
                   "1?gaveup late missed",
                   {0, 1, 0, 1, 1, 0}},
        ScriptCase{"RawBeyondTheLateHorizonIsMissed",
                   {Hook{L, 0.0, 1}, Tick{501.0}, Raw{L, 7, 5001.0}},
                   "1?gaveup missed",
                   {0, 1, 0, 0, 1, 0}},
        ScriptCase{"LateRawOnlyForItsOwnSide",
                   {Hook{L, 0.0, 1}, Tick{501.0}, Raw{R, 9, 600.0}, Raw{L, 7, 600.0}},
                   "1?gaveup missed late",
                   {0, 1, 0, 1, 1, 0}},
        // Raw messages come in press order: a prompt message of a newer press means the older
        // presses of its side lost theirs. Each gives up alone; the mice change hands every stroke.
        ScriptCase{
            "LostRawOfTheFirstPressCostsOnlyThatPress",
            {Hook{L, 0.0, 1}, Hook{R, 0.2, 2}, Raw{R, 9, 0.5}, Hook{L, 300.0, 3}, Hook{R, 300.1, 4}, Raw{L, 9, 300.3},
             Raw{R, 7, 300.4}, Hook{L, 600.0, 5}, Hook{R, 600.2, 6}, Raw{L, 7, 600.3}, Raw{R, 9, 600.5}},
            "2=9 1?gaveup 3=9 4=7 5=7 6=9",
            {5, 1, 0, 0, 0, 1}},
        ScriptCase{"LostRawInTheMiddleCostsOnlyThatPress",
                   {Hook{L, 0.0, 1}, Raw{L, 7, 0.2}, Hook{L, 250.0, 2}, Hook{L, 500.0, 3}, Raw{L, 7, 500.2},
                    Hook{L, 750.0, 4}, Raw{L, 9, 750.3}},
                   "1=7 2?gaveup 3=7 4=9",
                   {3, 1, 0, 0, 0, 1}},
        ScriptCase{"LostRawOfTheLastPressEndsUnknown",
                   {Hook{R, 0.0, 1}, Raw{R, 9, 0.2}, Hook{R, 250.0, 2}, End{}},
                   "1=9 2?end",
                   {1, 1, 0, 0, 0, 0}},
        ScriptCase{"TwoLostRawsInARowGiveUpTogether",
                   {Hook{L, 0.0, 1}, Hook{L, 150.0, 2}, Hook{R, 150.1, 3}, Raw{R, 7, 150.4}, Hook{L, 300.0, 4},
                    Raw{L, 9, 300.2}},
                   "3=7 1?gaveup 2?gaveup 4=9",
                   {2, 2, 0, 0, 0, 2}},
        // The thread reads late: every pending press is older than the lag, order decides.
        ScriptCase{"BurstReadLaterThanTheLagKeepsPressOrder",
                   {Hook{L, 0.0, 1}, Hook{R, 20.0, 2}, Hook{L, 100.0, 3}, Hook{R, 100.5, 4}, Raw{L, 7, 160.0},
                    Raw{R, 9, 160.0}, Raw{L, 9, 160.0}, Raw{R, 7, 160.0}},
                   "1=7 3=9 2=9 4=7",
                   {4, 0, 0, 0, 0, 0}},
        ScriptCase{"BurstReadAFewMillisecondsLateKeepsPressOrder",
                   {Hook{L, 0.0, 1}, Hook{R, 2.0, 2}, Hook{L, 4.0, 3}, Hook{R, 5.0, 4}, Raw{L, 7, 6.0}, Raw{R, 9, 6.0},
                    Raw{L, 9, 6.0}, Raw{R, 7, 6.0}},
                   "1=7 3=9 2=9 4=7",
                   {4, 0, 0, 0, 0, 0}},
        ScriptCase{"LostRawBeforeALateBurstCostsOnlyThatPress",
                   {Hook{L, 0.0, 1}, Hook{L, 300.0, 2}, Hook{R, 301.0, 3}, Hook{L, 303.0, 4}, Raw{L, 7, 305.0},
                    Raw{R, 9, 305.0}, Raw{L, 9, 305.0}},
                   "1?gaveup 3=9 2=7 4=9",
                   {3, 1, 0, 0, 0, 1}},
        // Presses of a side closer together than the lag are told apart by order alone: the
        // first one's claim on a message holds only once the next has a message of its own.
        ScriptCase{"LostRawBetweenPressesCloserThanTheLagLendsNoDevice",
                   {Hook{L, 0.0, 1}, Hook{L, 10.0, 2}, Raw{L, 9, 10.2}, Hook{L, 300.0, 3}, Raw{L, 7, 300.2}},
                   "1?uncertain 2?gaveup 3=7",
                   {1, 1, 0, 0, 0, 1, 1}},
        // A third mouse's left press loses its message; mouse 1's left 20 ms later brings one.
        ScriptCase{"LostRawOfAPressFollowedWithinTheLagLeavesBothUnknown",
                   {Hook{L, 0.0, 1}, Hook{R, 1.0, 2}, Raw{R, 9, 1.3}, Hook{L, 20.0, 3}, Raw{L, 7, 20.3}, Tick{600.0}},
                   "2=9 1?uncertain 3?gaveup",
                   {1, 1, 0, 0, 0, 0, 1}},
        ScriptCase{"ClaimsUnconfirmedWhenTheRunEndsAreUncertain",
                   {Hook{L, 0.0, 1}, Hook{L, 5.0, 2}, Raw{L, 7, 5.3}, End{}},
                   "1?uncertain 2?end",
                   {0, 1, 0, 0, 0, 0, 1}},
        // A raw message that ran ahead of its hook call is handed over as read at the press's stamp.
        ScriptCase{"RawReadAtThePressStampIsPrompt",
                   {Hook{L, 0.0, 1}, Hook{L, 300.0, 2}, Raw{L, 9, 300.0}},
                   "1?gaveup 2=9",
                   {1, 1, 0, 0, 0, 1}},
        // A message read later than the lag while a newer press waits is taken for lost; should it
        // come after all, the newer press's own message is late, not a hook that failed.
        ScriptCase{"MessageReadLaterThanTheLagBehindANewerPressLeavesItsSuccessorLate",
                   {Hook{L, 0.0, 1}, Hook{L, 80.0, 3}, Raw{L, 7, 80.2}, Raw{L, 9, 80.3}},
                   "1?gaveup 3=7 late",
                   {1, 1, 0, 1, 0, 1}},
        ScriptCase{"SettleAllEndsPendingPressesInStampOrder",
                   {Hook{R, 1.0, 1}, Hook{L, 2.0, 2}, Hook{R, 3.0, 3}, End{}, Raw{L, 7, 3.5}},
                   "1?end 2?end 3?end missed",
                   {0, 3, 0, 0, 1, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(PressMatcherTest, FullQueueGivesWayOldestFirstAndEveryPressIsSettledOnce) {
  PressMatcher matcher(kFrequency, {.boundMs = 500.0, .lateHorizonMs = 5000.0, .pendingPerSide = 4});
  std::string text = RunScript(matcher, {Hook{L, 0.0, 1}, Hook{L, 0.1, 2}, Hook{L, 0.2, 3}, Hook{L, 0.3, 4},
                                         Hook{R, 0.3, 10}, Hook{L, 0.4, 5}, Hook{L, 0.5, 6}, Raw{L, 7, 0.6}, End{}});
  EXPECT_EQ(text, "1?overflow 2?overflow 3?uncertain 4?end 10?end 5?end 6?end");
  EXPECT_EQ(matcher.Counts().overflowed, 2u);
  EXPECT_EQ(matcher.Counts().gaveUp, 6u);
  EXPECT_EQ(matcher.Pending(L), 0u);
  EXPECT_EQ(matcher.Pending(R), 0u);
}

TEST(PressMatcherTest, FloodOfHookPressesStaysBoundedAndSettlesEachOnce) {
  PressMatcher matcher(kFrequency);
  std::set<std::uint64_t> settled;
  std::size_t maxPending = 0;
  auto collect = [&](std::span<const PressAttribution> list) {
    for (const PressAttribution& a : list) EXPECT_TRUE(settled.insert(a.id).second) << "twice: " << a.id;
  };
  constexpr std::uint64_t kPresses = 100'000;
  for (std::uint64_t i = 0; i < kPresses; ++i) {
    // All inside one bound: only the queue's capacity limits them.
    collect(matcher.OnHookPress({i % 2 ? R : L, static_cast<std::int64_t>(i), false, i}));
    maxPending = std::max({maxPending, matcher.Pending(L), matcher.Pending(R)});
  }
  collect(matcher.SettleAll());
  EXPECT_EQ(settled.size(), kPresses);
  EXPECT_EQ(maxPending, PressMatcherLimits{}.pendingPerSide);
  EXPECT_EQ(matcher.Counts().overflowed, kPresses - 2 * PressMatcherLimits{}.pendingPerSide);
  EXPECT_EQ(matcher.Counts().gaveUp, kPresses);
}

TEST(PressMatcherTest, FloodOfRawMessagesWithoutHookIsCountedMissed) {
  PressMatcher matcher(kFrequency);
  // A press that gave up leaves one late credit; the flood uses it once and is missed after.
  RunScript(matcher, {Hook{L, 0.0, 1}, Tick{600.0}});
  for (int i = 0; i < 50'000; ++i) {
    const RawResult result = matcher.OnRawButtonDown({i % 2 ? R : L, 7, Ticks(700.0) + i});
    EXPECT_TRUE(result.settled.empty());
  }
  EXPECT_EQ(matcher.Counts().late, 1u);
  EXPECT_EQ(matcher.Counts().missed, 49'999u);
  EXPECT_EQ(matcher.Pending(L) + matcher.Pending(R), 0u);
  // The hook still works after the flood.
  EXPECT_EQ(RunScript(matcher, {Hook{R, 800.0, 2}, Raw{R, 9, 800.2}}), "2=9");
}

TEST(PressMatcherTest, ExtremeCounterValuesNeitherOverflowNorMatchAcrossTheBound) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  PressMatcher matcher(kFrequency);
  matcher.OnHookPress({L, kMin, false, 1});
  const RawResult result = matcher.OnRawButtonDown({L, 7, kMax});
  EXPECT_EQ(Describe(result.settled), " 1?gaveup");
  EXPECT_EQ(result.outcome, RawOutcome::Missed);  // far beyond the late horizon too
  matcher.OnHookPress({R, kMax, false, 2});
  EXPECT_EQ(Describe(matcher.OnRawButtonDown({R, 9, kMax}).settled), " 2=9");
}

TEST(PressMatcherTest, OddSettingsStillSettleEveryPress) {
  for (const std::int64_t frequency : {std::int64_t{0}, std::int64_t{-5}}) {
    PressMatcher matcher(frequency);  // taken as 1 tick per second: 500 ms is one tick
    EXPECT_TRUE(matcher.OnHookPress({L, 100, false, 1}).empty());
    EXPECT_TRUE(matcher.GiveUpStale(101).empty());
    EXPECT_EQ(Describe(matcher.GiveUpStale(102)), " 1?gaveup");
  }
  for (const double boundMs : {std::nan(""), -1.0, 0.0}) {
    PressMatcher matcher(kFrequency, {.boundMs = boundMs, .lateHorizonMs = boundMs, .pendingPerSide = 0});
    // A bound of nothing: a raw read at the press's own stamp is still its own.
    EXPECT_EQ(
        RunScript(matcher, {Hook{L, 1.0, 1}, Raw{L, 7, 1.0}, Hook{L, 2.0, 2}, Hook{L, 2.0, 3}, Raw{L, 7, 2.0001}}),
        "1=7 2?overflow 3?gaveup missed");
  }
  PressMatcher endless(kFrequency, {.boundMs = 1e300, .lateHorizonMs = 1e300, .pendingPerSide = 1});
  endless.OnHookPress({L, 0, false, 1});  // a bound beyond counting is capped at 2^62 ticks
  EXPECT_TRUE(endless.GiveUpStale(std::numeric_limits<std::int64_t>::max() / 2).empty());
  EXPECT_EQ(Describe(endless.GiveUpStale(std::numeric_limits<std::int64_t>::max())), " 1?gaveup");
}

// Whatever the order of hook presses and raw messages, each press is settled exactly once, and
// every raw message is matched, late or missed.
TEST(PressMatcherTest, RandomInterleavingsKeepTheBooks) {
  std::mt19937 random(20261212);
  PressMatcher matcher(kFrequency, {.boundMs = 2.0, .lagMs = 0.5, .lateHorizonMs = 10.0, .pendingPerSide = 8});
  std::set<std::uint64_t> settled;
  std::uint64_t presses = 0, raws = 0, matchedRaws = 0;
  std::int64_t now = 0;
  auto collect = [&](std::span<const PressAttribution> list) {
    for (const PressAttribution& a : list) EXPECT_TRUE(settled.insert(a.id).second) << "twice: " << a.id;
  };
  for (int i = 0; i < 200'000; ++i) {
    // Stretches of mostly hook presses, mostly raw messages and an even mix; now and then a pause
    // longer than the bound.
    const unsigned hookPercent = (i / 1000) % 3 == 0 ? 90 : (i / 1000) % 3 == 1 ? 10 : 50;
    now += random() % 50 == 0 ? Ticks(3.0) : std::uniform_int_distribution<std::int64_t>(0, Ticks(0.05))(random);
    const Side side = random() % 2 ? L : R;
    if (random() % 100 < hookPercent) {
      collect(matcher.OnHookPress({side, now, false, presses++}));
    } else {
      const RawResult result = matcher.OnRawButtonDown({side, 1 + random() % 3, now});
      collect(result.settled);
      ++raws;
      if (result.outcome == RawOutcome::Matched) ++matchedRaws;
    }
  }
  collect(matcher.SettleAll());
  const PressMatcherCounts& n = matcher.Counts();
  EXPECT_EQ(settled.size(), presses);
  EXPECT_EQ(n.matched + n.uncertain + n.gaveUp, presses);
  EXPECT_EQ(n.matched + n.uncertain, matchedRaws);
  EXPECT_EQ(n.matched + n.uncertain + n.late + n.missed, raws);
  EXPECT_LE(n.overflowed + n.skipped, n.gaveUp);
  EXPECT_GT(n.overflowed, 0u);  // the mix reached every path
  EXPECT_GT(n.skipped, 0u);
  EXPECT_GT(n.late, 0u);
  EXPECT_GT(n.missed, 0u);
}

// Two mice that change hands every stroke, one raw message in twenty lost, raw input read 0.1 to
// 0.4 ms after the hook and now and then a few milliseconds late in a batch: a lost message costs
// its own press (unknown) and never the device of a later one.
struct SimulatedRun {
  std::uint64_t presses = 0, lost = 0, wrong = 0, unknown = 0;
};

SimulatedRun SimulateLostRawMessages(std::uint32_t strokes) {
  std::mt19937 random(88000);  // raw outputs only: the same sequence with every standard library
  auto between = [&](double loMs, double hiMs) {
    const auto span = static_cast<std::uint32_t>(Ticks(hiMs) - Ticks(loMs) + 1);
    return Ticks(loMs) + static_cast<std::int64_t>(random() % span);
  };
  struct Event {
    std::int64_t at;
    int kind;  // 0 hook press, 1 raw message, 2 timer; at one time in this order
    Side side;
    std::uint64_t id;
    DeviceKey device;
  };
  std::vector<Event> events;
  std::vector<DeviceKey> truth;
  SimulatedRun run;
  std::int64_t start = Ticks(1000.0);
  for (std::uint32_t stroke = 0; stroke < strokes; ++stroke) {
    start += between(200.0, 600.0);
    const Side first = random() % 2 ? L : R;
    const std::int64_t stamps[2] = {start, start + between(0.0, 15.0)};
    // Now and then the thread is busy and reads the raw messages that came meanwhile in one batch.
    const std::int64_t busyUntil = random() % 100 == 0 ? start + between(1.0, 6.0) : 0;
    for (int i = 0; i < 2; ++i) {
      const Side side = i == 0 ? first : (first == L ? R : L);
      const DeviceKey device = (side == L) == (stroke % 2 == 0) ? 1 : 2;
      const std::uint64_t id = truth.size();
      truth.push_back(device);
      events.push_back({stamps[i], 0, side, id, device});
      if (random() % 20 == 0) {
        ++run.lost;
        continue;
      }
      events.push_back({std::max(stamps[i] + between(0.1, 0.4), busyUntil), 1, side, id, device});
    }
  }
  for (std::int64_t at = Ticks(1000.0); at < start + Ticks(1000.0); at += Ticks(100.0))
    events.push_back({at, 2, L, 0, 0});
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.at != b.at ? a.at < b.at : a.kind < b.kind; });

  PressMatcher matcher(kFrequency);
  std::vector<int> settledTimes(truth.size(), 0);
  auto collect = [&](std::span<const PressAttribution> list) {
    for (const PressAttribution& a : list) {
      ++settledTimes[a.id];
      if (a.outcome != AttributionOutcome::Matched)
        ++run.unknown;
      else if (a.device != truth[a.id])
        ++run.wrong;
    }
  };
  for (const Event& e : events) {
    if (e.kind == 0) collect(matcher.OnHookPress({e.side, e.at, false, e.id}));
    if (e.kind == 1) collect(matcher.OnRawButtonDown({e.side, e.device, e.at}).settled);
    if (e.kind == 2) collect(matcher.GiveUpStale(e.at));
  }
  collect(matcher.SettleAll());
  run.presses = truth.size();
  EXPECT_EQ(std::count(settledTimes.begin(), settledTimes.end(), 1), std::ssize(settledTimes)) << "not settled once";
  return run;
}

TEST(PressMatcherTest, ALostRawMessageCostsOnlyItsOwnPress) {
  const SimulatedRun run = SimulateLostRawMessages(88'000);
  EXPECT_EQ(run.presses, 176'000u);
  EXPECT_GT(run.lost, 8000u);  // about one in twenty
  // The lost messages' own presses cannot be known; every other press keeps its own device.
  EXPECT_LE(run.wrong, run.lost);
  EXPECT_LE(run.wrong + run.unknown, run.lost) << run.wrong << " wrong, " << run.unknown << " unknown";
}

}  // namespace
}  // namespace click_race
