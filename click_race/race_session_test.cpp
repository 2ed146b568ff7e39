#include "click_race/race_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "click_race/test_mice.h"
#include "click_race/test_session_script.h"

namespace click_race {
namespace {

constexpr std::int64_t kFrequency = 1'000'000;  // one tick a microsecond

// A mouse as a raw-input device; kNoRaw: its presses bring no raw message at all.
using Mouse = DeviceKey;
constexpr Mouse kNoRaw = 0;
using namespace test_mice;

// One step of a scripted run, as the stamping thread would hand it over.
struct Step {
  enum Kind { Strike, Lone, Swap, Bounce } kind;
  Side first = Side::Left;
  int gapUs = 0;                        // Strike: the second press this long after the first
  Mouse left = kNoRaw, right = kNoRaw;  // the mice that pressed each button
  bool injected = false;
};
Step Strike(Side first, int gapUs, Mouse left, Mouse right, bool injected = false) {
  return {Step::Strike, first, gapUs, left, right, injected};
}
Step Lone(Side side, Mouse mouse) {
  return {Step::Lone, side, 0, side == Side::Left ? mouse : kNoRaw, side == Side::Right ? mouse : kNoRaw};
}
Step SwapKey() { return {Step::Swap}; }
// A switch that bounces: down, up 2 ms later, down again 3 ms after that and up 80 ms after the
// first; nothing on the other side.
Step Bounce(Side side, Mouse mouse) {
  return {Step::Bounce, side, 0, side == Side::Left ? mouse : kNoRaw, side == Side::Right ? mouse : kNoRaw};
}

// Drives a race engine and the session together: every press goes to the session before the
// stroke it closes, its raw button-down 300 µs after the press, its raw button-up 300 µs after
// its release.
class ScriptedRun {
 public:
  explicit ScriptedRun(bool rawInput = true) : session_(kFrequency, rawInput, NameOf) { engine_.StartRun(kFrequency); }
  // The press of an earlier run whose window is still open when this one starts.
  ScriptedRun(Side earlier, bool rawInput) : ScriptedRun(rawInput) {
    engine_ = RaceEngine();
    engine_.StartRun(kFrequency);
    engine_.Press(earlier, now_ - 10'000);
    engine_.StartRun(kFrequency);
  }

  void Play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (step.kind == Step::Swap) {
        session_.SwapHands();
        continue;
      }
      const Side second = step.first == Side::Left ? Side::Right : Side::Left;
      Press(step.first, now_, step);
      if (step.kind == Step::Bounce) {
        Release(step.first, now_ + 2'000, step);
        Press(step.first, now_ + 5'000, step);
      }
      if (step.kind == Step::Strike) {
        Press(second, now_ + step.gapUs, step);
        Release(step.first, now_ + kHoldUs, step);
        Release(second, now_ + step.gapUs + kHoldUs, step);
      } else if (const std::optional<Stroke> stroke = engine_.Expire(step.first)) {
        session_.AddStroke(*stroke);
        Release(step.first, now_ + kHoldUs, step);
      }
      now_ += 200'000;
    }
    session_.Stop();
  }

  RaceSession& Session() { return session_; }
  RaceEngine& Engine() { return engine_; }
  static constexpr int kHoldUs = 80'000;

 private:
  void Press(Side side, std::int64_t stamp, const Step& step) {
    const PressOutcome outcome = engine_.Press(side, stamp);
    session_.Press(side, stamp, step.injected);
    if (outcome.stroke) session_.AddStroke(*outcome.stroke);
    const Mouse mouse = side == Side::Left ? step.left : step.right;
    if (mouse != kNoRaw) session_.RawDown({side, mouse, stamp + 300});
  }
  void Release(Side side, std::int64_t stamp, const Step& step) {
    session_.Release(side, stamp);
    const Mouse mouse = side == Side::Left ? step.left : step.right;
    if (mouse != kNoRaw) session_.RawUp({side, mouse, stamp + 300});
  }

  RaceEngine engine_;
  RaceSession session_;
  std::int64_t now_ = 1'000'000;
};

std::vector<Step> Repeat(int times, const Step& step) { return std::vector<Step>(times, step); }
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct RunCase {
  const char* name;
  bool rawInput;
  std::vector<Step> steps;
  std::vector<bool> counts, swapped;  // per stroke
  std::uint32_t unswapped, swappedStrokes, aWins, bWins;
  bool byDevice;
};

class RaceSessionRuns : public testing::TestWithParam<RunCase> {};

TEST_P(RaceSessionRuns, CountsEachStrokeInItsArrangement) {
  const RunCase& c = GetParam();
  ScriptedRun run(c.rawInput);
  run.Play(c.steps);
  const RaceSession& session = run.Session();
  const auto& entries = session.Ledger().Entries();
  ASSERT_EQ(entries.size(), c.counts.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "stroke " << i + 1);
    EXPECT_TRUE(entries[i].complete);
    EXPECT_EQ(session.Counts(entries[i]), c.counts[i]);
    EXPECT_EQ(session.Swapped(entries[i]), c.swapped[i]);
  }
  EXPECT_EQ(session.Statistics().Unswapped().strokes, c.unswapped);
  EXPECT_EQ(session.Statistics().Swapped().strokes, c.swappedStrokes);
  EXPECT_EQ(session.Statistics().Whole().aWins, c.aWins);
  EXPECT_EQ(session.Statistics().Whole().bWins, c.bWins);
  EXPECT_EQ(session.ByDevice(), c.byDevice);
  EXPECT_EQ(session.SettledRows(), entries.size());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RaceSessionRuns,
    testing::Values(
        // Without raw input, A and B are the two buttons and F3 says when the hands swapped.
        RunCase{"WithoutRawInputByKey",
                false,
                {Strike(Side::Left, 2000, kNoRaw, kNoRaw), SwapKey(), Strike(Side::Left, 1000, kNoRaw, kNoRaw),
                 Strike(Side::Right, 500, kNoRaw, kNoRaw)},
                {true, true, true},
                {false, true, true},
                1,
                2,
                2,
                1,
                false},
        // One mouse on both buttons (under Wine, every press comes from one virtual mouse): nothing
        // is flagged for its device while it is the only one.
        RunCase{"OneMouseCountsBySide",
                true,
                {Strike(Side::Right, 3000, kMouse1, kMouse1), SwapKey(), Strike(Side::Left, 3000, kMouse1, kMouse1)},
                {true, true},
                {false, true},
                1,
                1,
                0,
                2,
                false},
        // Two mice: the first fair stroke names A (left) and B; the devices say when the hands
        // swapped, and F3 no longer does.
        RunCase{"TwoMiceByDevice",
                true,
                {Strike(Side::Left, 2000, kMouse1, kMouse2), SwapKey(), Strike(Side::Left, 2000, kMouse2, kMouse1),
                 Strike(Side::Right, 2000, kMouse1, kMouse2)},
                {true, true, true},
                {false, true, false},
                2,
                1,
                1,
                2,
                true},
        // Once a second mouse appears, the run is counted again by device: the earlier strokes of
        // one mouse on both buttons are flagged and leave the statistics.
        RunCase{"RestartsByDeviceOnceTwoMiceAreSeen",
                true,
                {Strike(Side::Left, 1000, kMouse1, kMouse1), Strike(Side::Left, 1000, kMouse1, kMouse1),
                 Strike(Side::Right, 1000, kMouse1, kMouse2)},
                {false, false, true},
                {false, false, false},
                1,
                0,
                0,
                1,
                true},
        // Injected presses, failed strokes, one mouse on both buttons and a third mouse never count.
        RunCase{"InvalidStrokesOfEveryKind",
                true,
                {Strike(Side::Left, 1000, kMouse1, kMouse2), Strike(Side::Left, 1000, kMouse1, kMouse2, true),
                 Lone(Side::Left, kMouse1), Lone(Side::Right, kMouse2), Strike(Side::Left, 1000, kMouse2, kMouse2),
                 Strike(Side::Left, 1000, kMouse3, kMouse2), Strike(Side::Left, 1000, kMouse1, kMouse2)},
                {true, false, false, false, false, false, true},
                {false, false, false, false, false, false, false},
                2,
                0,
                2,
                0,
                true},
        // An injected stroke never counts, with one device or none.
        RunCase{"InjectedNeverCounts",
                false,
                {Strike(Side::Left, 1000, kNoRaw, kNoRaw, true), Strike(Side::Left, 1000, kNoRaw, kNoRaw)},
                {false, true},
                {false, false},
                1,
                0,
                1,
                0,
                false}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST(RaceSession, SuggestsTheOtherArrangementAfterEveryTwentyCountedStrokes) {
  struct Case {
    std::vector<Step> steps;
    std::optional<bool> suggestedNowSwapped;
  };
  const Step fair = Strike(Side::Left, 1000, kNoRaw, kNoRaw);
  const Step failed = Lone(Side::Left, kNoRaw);
  const Case cases[] = {
      {Repeat(19, fair), std::nullopt},
      {Repeat(20, fair), false},
      {Repeat(19, fair) + Repeat(3, failed) + Repeat(1, fair), false},  // failed strokes do not count
      {Repeat(10, fair) + std::vector<Step>{SwapKey()} + Repeat(10, fair), std::nullopt},
      {Repeat(20, fair) + std::vector<Step>{SwapKey()} + Repeat(20, fair), true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    ScriptedRun run(false);
    run.Play(cases[i].steps);
    const std::optional<SwapSuggestion> suggestion = run.Session().TakeSuggestion();
    ASSERT_EQ(suggestion.has_value(), cases[i].suggestedNowSwapped.has_value());
    if (suggestion) {
      EXPECT_EQ(suggestion->nowSwapped, *cases[i].suggestedNowSwapped);
      EXPECT_TRUE(suggestion->byKey);
    }
    EXPECT_FALSE(run.Session().TakeSuggestion()) << "given once";
  }
}

TEST(RaceSession, F3ClearsASuggestionNotYetShown) {
  ScriptedRun run(false);
  run.Play(Repeat(20, Strike(Side::Left, 1000, kNoRaw, kNoRaw)) + std::vector<Step>{SwapKey()});
  EXPECT_FALSE(run.Session().TakeSuggestion());
}

TEST(RaceSession, RowsForTheFile) {
  ScriptedRun run;
  run.Play({Strike(Side::Left, 2350, kMouse1, kMouse2), Lone(Side::Right, kMouse2),
            Strike(Side::Left, 1000, kMouse2, kMouse1), Strike(Side::Right, 500, kMouse3, kMouse2),
            Strike(Side::Left, 700, kMouse1, kMouse1)});
  struct Expected {
    bool collided;
    double margin;
    const wchar_t *left, *right;
    bool same;
    std::optional<bool> aRight;
  };
  const Expected expected[] = {
      {true, 2.3, L"1111:0001", L"2222:0002", false, false},
      {false, 0, L"", L"2222:0002", false, std::nullopt},
      {true, 1, L"2222:0002", L"1111:0001", false, true},
      {true, 0.5, L"3333:0003", L"2222:0002", false, std::nullopt},  // a third mouse: neither arrangement
      {true, 0.7, L"1111:0001", L"1111:0001", true, std::nullopt},
  };
  const RaceSession& session = run.Session();
  const auto& entries = session.Ledger().Entries();
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "stroke " << i + 1);
    const StrokeRow row = session.Row(entries[i]);
    EXPECT_EQ(row.number, i + 1);
    EXPECT_EQ(row.collided, expected[i].collided);
    EXPECT_EQ(row.judgement.verdict == StrokeVerdict::CollisionFailed, !expected[i].collided);
    if (expected[i].collided) EXPECT_DOUBLE_EQ(row.judgement.difference, expected[i].margin);
    EXPECT_EQ(row.leftDevice, expected[i].left);
    EXPECT_EQ(row.rightDevice, expected[i].right);
    EXPECT_EQ(row.flags.sameDevice, expected[i].same);
    EXPECT_EQ(row.aRight, expected[i].aRight);
    EXPECT_EQ(row.frequency, kFrequency);
  }
  EXPECT_EQ(session.Row(entries[0]).rightStamp - session.Row(entries[0]).leftStamp, 2350);
}

// Flags say why each stroke is left out, and the saved row's "counted" column says it again, so that
// the summary can be rebuilt from the rows alone.
TEST(RaceSession, EveryStrokeLeftOutSaysWhy) {
  ScriptedRun run;
  run.Play({Strike(Side::Left, 1000, kMouse1, kMouse2), Strike(Side::Left, 1000, kMouse1, kMouse2, true),
            Lone(Side::Left, kMouse1), Strike(Side::Left, 1000, kMouse2, kMouse2),
            Strike(Side::Left, 1000, kMouse3, kMouse2), Bounce(Side::Left, kMouse1),
            Strike(Side::Left, 1000, kMouse1, kMouse2), Strike(Side::Right, 1000, kMouse1, kNoRaw)});
  struct Expected {
    StrokeFlags flags;
    Counted counted;
  };
  StrokeFlags injected, same, other, chatter;
  injected.injected = true;
  same.sameDevice = true;
  other.otherDevice = true;
  chatter.chatter = true;
  const Expected expected[] = {
      {{}, Counted::Yes},         {injected, Counted::Injected}, {{}, Counted::Failed},
      {same, Counted::SameMouse}, {other, Counted::OtherDevice}, {chatter, Counted::Chatter},
      {{}, Counted::Yes},         {other, Counted::OtherDevice}};  // the last: its raw input never came
  const RaceSession& session = run.Session();
  const auto& entries = session.Ledger().Entries();
  ASSERT_EQ(entries.size(), std::size(expected));
  std::uint32_t counted = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "stroke " << i + 1);
    EXPECT_EQ(entries[i].flags, expected[i].flags);
    const StrokeRow row = session.Row(entries[i]);
    EXPECT_EQ(row.counted, expected[i].counted);
    counted += row.counted == Counted::Yes;
  }
  EXPECT_EQ(session.Statistics().Whole().strokes, counted);
}

// F1 while the window of a press of the run before is open: the press after F1 closes it, and one of
// the stroke's stamps is of no run at all. The row stays as judged, flagged, and never counts.
TEST(RaceSession, AStrokeStraddlingTheStartIsFlaggedAndNeverCounted) {
  for (const bool rawInput : {false, true}) {
    SCOPED_TRACE(rawInput ? "with raw input" : "without");
    ScriptedRun run(Side::Left, rawInput);
    run.Play({Strike(Side::Right, 0, kNoRaw, kMouse1)});  // only the right press is of this run
    const RaceSession& session = run.Session();
    ASSERT_GE(session.Ledger().Entries().size(), 1u);
    const LedgerEntry& entry = session.Ledger().Entries()[0];
    EXPECT_TRUE(entry.stroke.collided);
    EXPECT_EQ(entry.stroke.leftCounter, 0) << "the stamp the run started from";
    EXPECT_TRUE(entry.flags.beforeRun);
    EXPECT_FALSE(session.Counts(entry));
    EXPECT_EQ(session.Row(entry).counted, Counted::BeforeRun);
    EXPECT_EQ(session.Statistics().Whole().strokes, 0u);
  }
}

TEST(RaceSession, SwitchChatterIsFlaggedCountedPerMouseAndCleanStrokesNeverAre) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::uint32_t chatterA, chatterB, flagged;
  };
  const Step clean = Strike(Side::Left, 1000, kMouse1, kMouse2);
  const Case cases[] = {
      {"clean strokes", Repeat(30, clean), 0, 0, 0},
      {"one bounce of A's left", {clean, Bounce(Side::Left, kMouse1), clean}, 1, 0, 1},
      {"B's right bounces, then A's left", {clean, Bounce(Side::Right, kMouse2), Bounce(Side::Left, kMouse1)}, 1, 1, 2},
      {"a burst of 50 bounces", std::vector<Step>{clean} + Repeat(50, Bounce(Side::Right, kMouse2)), 0, 50, 50},
      {"without raw input: by side", {Bounce(Side::Left, kNoRaw), SwapKey(), Bounce(Side::Left, kNoRaw)}, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRun run(c.steps[0].left != kNoRaw);
    run.Play(c.steps);
    const RaceSession& session = run.Session();
    EXPECT_EQ(session.Chatter().a, c.chatterA);
    EXPECT_EQ(session.Chatter().b, c.chatterB);
    std::uint32_t flagged = 0;
    for (const LedgerEntry& entry : session.Ledger().Entries()) {
      flagged += entry.flags.chatter;
      EXPECT_EQ(entry.flags.chatter, !entry.stroke.collided) << "only the bounces' failed strokes";
    }
    EXPECT_EQ(flagged, c.flagged);
  }
}

// A re-press a tick within 16 ms of the release is a bounce, one exactly 16 ms or more after it a
// finger, at counter frequencies that are multiples of 1000 Hz and at ones that are not.
TEST(RaceSession, ChatterThresholdIsSixteenMillisecondsToTheTick) {
  struct Case {
    std::int64_t frequency;
    std::int64_t lastChatterTicks;  // the longest gap with gap × 1000 < 16 × frequency
  };
  const Case cases[] = {
      {1'000'000, 15'999}, {3'579'545, 57'272}, {10'000'000, 159'999}, {14'318'180, 229'090}, {24'000'000, 383'999}};
  for (const Case& c : cases) {
    for (const auto& [afterRelease, chatter] : {std::pair{c.lastChatterTicks, true}, {c.lastChatterTicks + 1, false}}) {
      SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << afterRelease << " ticks");
      RaceSession session(c.frequency, false, {});
      session.Press(Side::Left, 1'000'000, false);
      session.Release(Side::Left, 1'050'000);
      session.Press(Side::Left, 1'050'000 + afterRelease, false);
      session.AddStroke(
          Stroke{1, false, Side::Left, 1'050'000 + afterRelease, 0, c.frequency, {StrokeVerdict::CollisionFailed, 0}});
      EXPECT_EQ(session.Ledger().Entries()[0].flags.chatter, chatter);
    }
  }
}

TEST(RaceSession, RowsCarryTheFasterMouseAndTheReleases) {
  ScriptedRun run;
  run.Play({Strike(Side::Left, 2000, kMouse1, kMouse2), Strike(Side::Left, 2000, kMouse2, kMouse1),
            Strike(Side::Right, 2000, kMouse2, kMouse1), Strike(Side::Left, 0, kMouse1, kMouse2)});
  const RaceSession& session = run.Session();
  const auto& entries = session.Ledger().Entries();
  ASSERT_EQ(entries.size(), 4u);
  const FasterMouse faster[] = {FasterMouse::A, FasterMouse::B, FasterMouse::A,
                                FasterMouse::Unknown};  // the last: equal stamps
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "stroke " << i + 1);
    const StrokeRow row = session.Row(entries[i]);
    EXPECT_EQ(row.faster, faster[i]);
    EXPECT_EQ(row.leftUp - row.leftStamp, ScriptedRun::kHoldUs) << "held as long as it was held";
    EXPECT_EQ(row.rightUp - row.rightStamp, ScriptedRun::kHoldUs);
    EXPECT_TRUE(session.RowFinal(entries[i]));
  }
}

// Ctrl+S during a run: a stroke still waiting for its raw input is saved as pending, the summary
// holds only settled strokes, and a held button keeps a row from being final.
TEST(RaceSession, RowsNotSettledYetArePendingAndRowsHeldAreNotFinal) {
  RaceSession session(kFrequency, true, NameOf);
  RaceEngine engine;
  engine.StartRun(kFrequency);
  const auto press = [&](Side side, std::int64_t stamp) {
    const PressOutcome outcome = engine.Press(side, stamp);
    session.Press(side, stamp, false);
    if (outcome.stroke) session.AddStroke(*outcome.stroke);
  };
  press(Side::Left, 1'000'000);
  press(Side::Right, 1'002'000);
  session.RawDown({Side::Left, kMouse1, 1'000'300});
  ASSERT_EQ(session.Ledger().Entries().size(), 1u);
  const LedgerEntry& entry = session.Ledger().Entries()[0];
  EXPECT_EQ(session.Row(entry).counted, Counted::Pending);
  EXPECT_EQ(session.PendingRows(), 1u);
  EXPECT_EQ(session.Statistics().Whole().strokes, 0u);
  session.RawDown({Side::Right, kMouse2, 1'002'300});
  EXPECT_EQ(session.PendingRows(), 0u);
  EXPECT_EQ(session.Row(entry).counted, Counted::Yes);
  EXPECT_FALSE(session.RowFinal(entry)) << "both buttons still held";
  session.Release(Side::Left, 1'090'000);
  session.RawUp({Side::Left, kMouse1, 1'090'300});
  session.Release(Side::Right, 1'095'000);
  session.RawUp({Side::Right, kMouse2, 1'095'300});
  EXPECT_TRUE(session.RowFinal(entry));
}

TEST(RaceSession, AHundredThousandStrokesWithHoldTimes) {
  ScriptedRun run(false);
  std::vector<Step> steps;
  for (int i = 0; i < 100'000; ++i)
    steps.push_back(Strike(i % 3 ? Side::Left : Side::Right, 100 + i % 5000, kNoRaw, kNoRaw));
  run.Play(steps);
  const RaceSession& session = run.Session();
  ASSERT_EQ(session.Ledger().Entries().size(), 100'000u);
  EXPECT_EQ(session.Statistics().Whole().strokes, 100'000u);
  EXPECT_EQ(session.Chatter().a + session.Chatter().b, 0u);
  const StrokeRow last = session.Row(session.Ledger().Entries().back());
  EXPECT_EQ(last.leftUp - last.leftStamp, ScriptedRun::kHoldUs);
}

TEST(RaceSession, RawButtonDownsTheHookNeverSawAreCountedMissed) {
  RaceSession session(kFrequency, true, NameOf);
  session.RawDown({Side::Left, kMouse1, 5'000'000});
  session.GiveUpStale(5'000'000 + 60'000);  // past the grace, and no press of the hook came
  EXPECT_EQ(session.MissedPresses(), 1u);
  session.Press(Side::Right, 6'000'000, false);
  session.RawDown({Side::Right, kMouse1, 6'000'300});
  EXPECT_EQ(session.MissedPresses(), 1u);
}

// Counted strokes whose presses were not made by the mice the session gave them.
std::size_t WronglyCounted(const test_script::Player& player) {
  const RaceSession& session = player.Session();
  const auto madeBy = [&](PressId press) { return session.Devices().Find(player.PressMice()[press - 1]); };
  std::size_t wrong = 0;
  for (const LedgerEntry& entry : session.Ledger().Entries()) {
    if (!session.Counts(entry)) continue;
    wrong +=
        madeBy(entry.leftPress) != entry.origins.left.device || madeBy(entry.rightPress) != entry.origins.right.device;
  }
  return wrong;
}

// Mouse 1 and mouse 2 name A and B; mouse 3's left press loses its raw message and strikes against
// mouse 2, and mouse 1's left comes 20 ms later: its message could be either left press's.
TEST(RaceSession, AThirdMousesPressWhoseMessageWasLostNeverCounts) {
  using namespace test_script;
  Player player(kFrequency, true);
  player.Play({{1'000'000, Down(Side::Left, false, kMouse1)},
               {1'000'300, Raw(Side::Left, kMouse1)},
               {1'002'000, Down(Side::Right, false, kMouse2)},
               {1'002'300, Raw(Side::Right, kMouse2)},
               {1'080'000, Up(Side::Left)},
               {1'080'300, RawUp(Side::Left, kMouse1)},
               {1'082'000, Up(Side::Right)},
               {1'082'300, RawUp(Side::Right, kMouse2)},
               {1'300'000, Down(Side::Left, false, kMouse3)},
               {1'301'000, Down(Side::Right, false, kMouse2)},
               {1'301'300, Raw(Side::Right, kMouse2)},
               {1'320'000, Down(Side::Left, false, kMouse1)},
               {1'320'300, Raw(Side::Left, kMouse1)},
               {1'380'000, Up(Side::Left)},
               {1'381'000, Up(Side::Right)},
               {1'390'000, Up(Side::Left)}},
              2'000'000);
  const auto& entries = player.Session().Ledger().Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(player.Session().Counts(entries[0]));
  EXPECT_FALSE(player.Session().Counts(entries[1])) << "mouse 3 against mouse 2";
  EXPECT_EQ(WronglyCounted(player), 0u);
}

// Random runs of mouse 1 (left) against mouse 2 (right) in which a tenth of the presses are mouse
// 3's and one raw message in twenty is lost; strokes follow each other 15 to 300 ms apart.
TEST(RaceSession, ThirdMicePressesAndLostRawMessagesNeverCountAWrongStroke) {
  std::mt19937 random(5);
  const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  const auto between = [&random](std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(high - low + 1));
  };
  std::size_t counted = 0, wrong = 0, thirdMouse = 0, lost = 0;
  for (int session = 0; session < 300; ++session) {
    using namespace test_script;
    Script script;
    std::int64_t now = 1'000'000;
    for (int stroke = 0; stroke < 60; ++stroke) {
      for (const Side side : {Side::Left, Side::Right}) {
        const std::int64_t at = now + (side == Side::Left ? 0 : between(0, 8'000));
        const DeviceKey mouse = chance(10) ? kMouse3 : side == Side::Left ? kMouse1 : kMouse2;
        thirdMouse += mouse == kMouse3;
        script.insert({at, Down(side, false, mouse)});
        const std::int64_t up = at + between(20'000, 90'000);
        script.insert({up, Up(side)});
        if (chance(5))
          ++lost;
        else
          script.insert({at + between(100, 400), Raw(side, mouse)});
        if (chance(5))
          ++lost;
        else
          script.insert({up + between(100, 400), RawUp(side, mouse)});
      }
      now += between(15'000, 300'000);
    }
    Player player(kFrequency, true);
    player.Play(script, now + 1'000'000);
    wrong += WronglyCounted(player);
    counted += player.Session().Statistics().Whole().strokes;
  }
  EXPECT_GT(thirdMouse, 3'000u);
  EXPECT_GT(lost, 1'500u);
  EXPECT_GT(counted, 8'000u) << "fair strokes still count";
  EXPECT_EQ(wrong, 0u) << "of " << counted << " counted";
}

// Each press ends at its own device's release, told by the raw button-up that follows the hook's.
// Press n of the run is the n-th Down of the script; a release of 0 is none.
TEST(RaceSession, EachPressEndsAtTheReleaseOfItsOwnMouse) {
  using namespace test_script;
  struct Case {
    const char* name;
    bool rawInput;
    Script script;
    std::vector<std::int64_t> releases;  // per press
  };
  constexpr Side L = Side::Left, R = Side::Right;
  // Mouse 1 presses the left button, and mouse 2 presses it too 60 ms later.
  const Script bothDown = Merged({Pressed(1'000'000, L, kMouse1), Pressed(1'060'000, L, kMouse2)});
  const Case cases[] = {
      {"two mice on one button",
       true,
       Merged({bothDown, Released(1'100'000, L, kMouse1), Released(1'150'000, L, kMouse2)}),
       {1'100'000, 1'150'000}},
      {"without raw input the side's latest press takes it, as ever",
       false,
       {{1'000'000, Down(L)}, {1'060'000, Down(L)}, {1'100'000, Up(L)}, {1'150'000, Up(L)}},
       {0, 1'100'000}},
      {"both releases before either raw button-up",
       true,
       Merged(
           {bothDown,
            {{1'100'000, Up(L)}, {1'101'000, Up(L)}, {1'101'500, RawUp(L, kMouse1)}, {1'101'600, RawUp(L, kMouse2)}}}),
       {1'100'000, 1'101'000}},
      {"a raw button-up delivered twice",
       true,
       Merged({bothDown,
               {{1'100'000, Up(L)},
                {1'101'000, Up(L)},
                {1'101'200, RawUp(L, kMouse1)},
                {1'101'300, RawUp(L, kMouse1)},
                {1'101'400, RawUp(L, kMouse2)}}}),
       {1'100'000, 1'101'000}},
      {"a lost raw button-up leaves the press its release",
       true,
       Merged({Pressed(1'000'000, L, kMouse1), {{1'080'000, Up(L)}}}),
       {1'080'000}},
      {"a press whose raw button-down was lost takes its mouse's release",
       true,
       Merged({Pressed(1'000'000, L, kMouse1),
               Released(1'050'000, L, kMouse1),
               {{1'300'000, Down(L)}},
               Released(1'380'000, L, kMouse1)}),
       {1'050'000, 1'380'000}},
      {"a third mouse's press within another's hold",
       true,
       Merged({Pressed(1'000'000, L, kMouse1), Pressed(1'002'000, R, kMouse2), Pressed(1'030'000, L, kMouse3),
               Released(1'080'000, L, kMouse1), Released(1'085'000, R, kMouse2), Released(1'100'000, L, kMouse3)}),
       {1'080'000, 1'085'000, 1'100'000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player player(kFrequency, c.rawInput);
    player.Play(c.script, 3'000'000);
    for (std::size_t press = 1; press <= c.releases.size(); ++press) {
      SCOPED_TRACE(testing::Message() << "press " << press);
      EXPECT_EQ(player.Session().ReleaseOf(press), c.releases[press - 1]);
    }
  }
}

// A bounce is a press soon after its own mouse's release; another mouse's press then is a finger.
TEST(RaceSession, ChatterIsJudgedByTheMouseThatReleased) {
  using namespace test_script;
  Player player(kFrequency, true);
  constexpr Side L = Side::Left;
  player.Play(Merged({Pressed(1'000'000, L, kMouse1), Released(1'100'000, L, kMouse1),
                      Pressed(1'105'000, L, kMouse2),  // 5 ms after mouse 1 let go
                      Released(1'110'000, L, kMouse2), Pressed(1'400'000, L, kMouse1), Released(1'402'000, L, kMouse1),
                      Pressed(1'405'000, L, kMouse1),  // mouse 1's switch bouncing
                      Released(1'480'000, L, kMouse1)}),
              3'000'000);
  std::vector<bool> chatter;
  for (const LedgerEntry& entry : player.Session().Ledger().Entries()) chatter.push_back(entry.flags.chatter);
  EXPECT_EQ(chatter, (std::vector<bool>{false, false, true})) << "the third stroke holds the bounce's stamp";
}

// A raw message delivered twice is never a press the hook missed, nor handed to a later press;
// a raw button-down the hook really never saw still is.
TEST(RaceSession, ARawButtonDownDeliveredTwiceIsNoMissedPress) {
  using namespace test_script;
  struct Case {
    const char* name;
    Script script;
    std::uint64_t missed;
    std::size_t devices;  // devices the presses were given
  };
  const Case cases[] = {
      {"after its press took it",
       {{1'000'000, Down(Side::Left)}, {1'000'300, Raw(Side::Left, kMouse1)}, {1'000'400, Raw(Side::Left, kMouse1)}},
       0,
       1},
      {"ahead of its press",
       {{1'000'000, Raw(Side::Left, kMouse1)}, {1'000'100, Raw(Side::Left, kMouse1)}, {1'000'500, Down(Side::Left)}},
       0,
       1},
      // Mouse 2's left press 20 ms later: the duplicate must not take it from mouse 2's own message.
      {"not handed to the next press",
       {{1'000'000, Down(Side::Left)},
        {1'000'300, Raw(Side::Left, kMouse1)},
        {1'000'400, Raw(Side::Left, kMouse1)},
        {1'020'000, Down(Side::Left)},
        {1'020'300, Raw(Side::Left, kMouse2)}},
       0,
       2},
      {"a press after the release is no duplicate",
       {{1'000'000, Down(Side::Left)},
        {1'000'300, Raw(Side::Left, kMouse1)},
        {1'080'000, Up(Side::Left)},
        {1'080'300, RawUp(Side::Left, kMouse1)},
        {1'300'000, Down(Side::Right)},
        {1'300'300, Raw(Side::Right, kMouse2)},
        {1'500'000, Raw(Side::Left, kMouse1)}},
       1,
       2},
      {"a press the hook never saw", {{1'000'000, Raw(Side::Left, kMouse1)}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player player(kFrequency, true);
    player.Play(c.script, 3'000'000);
    EXPECT_EQ(player.Session().MissedPresses(), c.missed);
    EXPECT_EQ(player.Session().Devices().Count(), c.devices);
  }
}

// Random runs of two mice in which one raw message in ten comes twice, up to half a millisecond
// later, and now and then a mouse presses while the hook sees nothing, far from any other press.
TEST(RaceSession, DuplicatedRawMessagesRaiseNoAlarmWhileMissedPressesDo) {
  std::mt19937 random(61);
  const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  const auto between = [&random](std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(high - low + 1));
  };
  std::uint64_t duplicates = 0, unseen = 0, alarms = 0, counted = 0;
  std::size_t wrong = 0;
  for (int session = 0; session < 300; ++session) {
    using namespace test_script;
    Script script;
    const auto raw = [&](std::int64_t at, Event event) {
      script.insert({at, event});
      if (chance(10)) {
        ++duplicates;
        script.insert({at + between(1, 500), event});
      }
    };
    std::int64_t now = 1'000'000;
    for (int stroke = 0; stroke < 60; ++stroke) {
      for (const Side side : {Side::Left, Side::Right}) {
        const std::int64_t at = now + (side == Side::Left ? 0 : between(0, 8'000));
        const DeviceKey mouse = side == Side::Left ? kMouse1 : kMouse2;
        const std::int64_t up = at + between(20'000, 90'000);
        script.insert({at, Down(side, false, mouse)});
        script.insert({up, Up(side)});
        raw(at + between(100, 400), Raw(side, mouse));
        raw(up + between(100, 400), RawUp(side, mouse));
      }
      if (chance(3)) {  // pressed and released between strokes, the hook blind to it
        ++unseen;
        raw(now + 200'000, Raw(Side::Left, kMouse1));
        raw(now + 250'000, RawUp(Side::Left, kMouse1));
        now += 400'000;
      } else {
        now += between(120'000, 300'000);
      }
    }
    Player player(kFrequency, true);
    player.Play(script, now + 1'000'000);
    alarms += player.Session().MissedPresses();
    wrong += WronglyCounted(player);
    counted += player.Session().Statistics().Whole().strokes;
  }
  EXPECT_GT(duplicates, 3'000u);
  EXPECT_GT(unseen, 300u);
  EXPECT_EQ(alarms, unseen) << "of " << duplicates << " duplicates";
  EXPECT_GT(counted, 15'000u);
  EXPECT_EQ(wrong, 0u);
}

// A raw button-down read before its own hook call waits 50 ms for it, to the tick at every counter
// frequency: the press a tick later is another, and keeps an unknown device.
TEST(RaceSession, ARawButtonDownAheadOfItsPressWaitsFiftyMillisecondsToTheTick) {
  struct Case {
    std::int64_t frequency;
    std::int64_t lastTaken;  // the longest gap with gap × 1000 ≤ 50 × frequency
  };
  const Case cases[] = {
      {1'000'000, 50'000}, {3'579'545, 178'977}, {10'000'000, 500'000}, {14'318'180, 715'909}, {24'000'000, 1'200'000}};
  for (const Case& c : cases) {
    for (const auto& [gap, taken] : {std::pair{c.lastTaken, true}, {c.lastTaken + 1, false}}) {
      SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << gap << " ticks");
      RaceSession session(c.frequency, true, NameOf);
      session.RawDown({Side::Left, kMouse1, 1'000'000});
      session.Press(Side::Left, 1'000'000 + gap, false);
      EXPECT_EQ(session.Devices().Count(), taken ? 1u : 0u);
    }
  }
}

TEST(RaceSession, WithoutARunItAnswersEmpty) {
  RaceSession session;
  EXPECT_TRUE(session.Ledger().Entries().empty());
  EXPECT_EQ(session.Statistics().Whole().strokes, 0u);
  EXPECT_FALSE(session.TakeSuggestion());
  EXPECT_TRUE(session.TakeChangedRows().empty());
  session.Stop();
  session.GiveUpStale(1);
  EXPECT_EQ(session.MissedPresses(), 0u);
}

}  // namespace
}  // namespace click_race
