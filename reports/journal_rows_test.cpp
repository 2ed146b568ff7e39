// The run journal against the file Ctrl+S saves: scripted and random runs through the race engine
// and the session, the journal's writes applied to a string as the file would take them.
#include "reports/journal_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "click_race/test_mice.h"
#include "click_race/test_session_script.h"
#include "reports/journal_page.h"

namespace reports {
namespace {

constexpr std::int64_t kFrequency = 1'000'000;  // one tick a microsecond
constexpr std::int64_t kMs = kFrequency / 1000;

using namespace click_race::test_mice;
using namespace click_race::test_script;

// The journal's rows are worded as the window words them: every verdict and flag in words of
// its own, so a stale row cannot read like a fresh one.
constexpr texts::Language kLanguage = texts::Language::English;

// The rows of a journal or a saved file, without the header both start with.
std::string Rows(const std::string& file) { return file.substr(std::min(file.size(), SessionCsvHeader().size())); }

// A run as the window drives it: the hand-over's events in order, the engine's window timers and
// the stale timer between them, the journal brought up to date after each batch, and the stop.
class JournalledRun {
 public:
  JournalledRun(bool rawInput, std::optional<click_race::Side> openBeforeStart)
      : player_(kFrequency, rawInput, openBeforeStart) {}

  // Every event of `script` before `stop`, then the stop. With `batches`, the window takes the
  // hand-over a random number of events at a time.
  void Play(const Script& script, std::int64_t stop, std::mt19937* batches = nullptr) {
    player_.Play(script, stop, [&] {
      if (!batches || (*batches)() % 3 != 0) Sync();
      return !testing::Test::HasFatalFailure();
    });
    if (!testing::Test::HasFatalFailure()) Sync();
  }

  void Sync() {
    click_race::RaceSession& session = player_.Session();
    const std::vector<std::int32_t> changed = session.TakeChangedRows();
    // While its writes fail, the window tries again now and then, and only notes what changed.
    if (paused_ && (*fullDisk_)() % 2 == 0) return rows_.Changed(changed);
    bool written = true;
    if (const std::optional<JournalWrite> write = rows_.Next(session, changed, kLanguage, L'.')) {
      if (journal_.empty()) journal_ = SessionCsvHeader();  // the file is made for its first row
      ASSERT_LE(write->offset, journal_.size());
      journal_.resize(write->offset);
      // A full disk: the journal cuts the file back to the write's offset, whatever part of the
      // text got there, and the rows from there on wait for the next write.
      written = !fullDisk_ || (*fullDisk_)() % 3 != 0;
      if (written) {
        journal_ += write->text;
      } else {
        rows_.Unwritten(*write);
      }
    }
    paused_ = !written;
    // Never a stale row, never a final row left out: a kill now loses only rows not final yet.
    const auto& entries = session.Ledger().Entries();
    std::size_t final = 0;
    while (final < entries.size() && session.RowFinal(entries[final])) ++final;
    if (written) {
      ASSERT_GE(rows_.Rows(), final);
    }
    ASSERT_EQ(Rows(journal_), Rows(SavedRows(rows_.Rows())));
  }

  // From now on a third of the journal's writes fail as on a full disk; nullptr gives the room back.
  void FillDisk(std::mt19937* failures) {
    fullDisk_ = failures;
    paused_ = paused_ && failures;
  }

  // The stroke rows of the file Ctrl+S would save now, behind its header.
  std::string SavedRows(std::size_t count) const {
    std::string text = SessionCsvHeader();
    const auto& entries = Session().Ledger().Entries();
    for (std::size_t i = 0; i < count; ++i) text += SessionCsvRow(Session().Row(entries[i]), kLanguage, L'.');
    return text;
  }
  std::string SavedFile() const {
    std::vector<click_race::StrokeRow> rows;
    for (const click_race::LedgerEntry& entry : Session().Ledger().Entries()) rows.push_back(Session().Row(entry));
    return SessionCsv(rows, SummaryOf(Session()), kLanguage, L'.');
  }

  const click_race::RaceSession& Session() const { return player_.Session(); }
  const std::string& Journal() const { return journal_; }
  std::size_t JournalRows() const { return rows_.Rows(); }

 private:
  Player player_;
  reports::JournalRows rows_;
  std::string journal_;
  std::mt19937* fullDisk_ = nullptr;
  bool paused_ = false;  // the last write failed
};

// The journal at the end of the run holds exactly the stroke rows of the file Ctrl+S saves.
void ExpectJournalIsTheSavedRun(const JournalledRun& run) {
  const std::size_t rows = run.Session().Ledger().Entries().size();
  if (rows == 0) {
    EXPECT_EQ(run.Journal(), "") << "a run without a stroke leaves no file";
    return;
  }
  EXPECT_TRUE(run.Journal().starts_with(SessionCsvHeader()));
  EXPECT_EQ(Rows(run.Journal()), Rows(run.SavedRows(rows)));
  EXPECT_TRUE(run.SavedFile().starts_with(run.Journal()));
}

struct FixedRun {
  const char* name;
  bool rawInput;
  Script script;
  std::int64_t stop;
  std::size_t rows;
  const char* rowOneCounted;  // what the journal's first row says in its "counted" column
};

void PrintTo(const FixedRun& run, std::ostream* out) { *out << run.name; }

class JournalRowsFixedRuns : public testing::TestWithParam<FixedRun> {};

TEST_P(JournalRowsFixedRuns, EndAsTheSavedSession) {
  const FixedRun& c = GetParam();
  JournalledRun run(c.rawInput, std::nullopt);
  run.Play(c.script, c.stop);
  ASSERT_EQ(run.Session().Ledger().Entries().size(), c.rows);
  ExpectJournalIsTheSavedRun(run);
  EXPECT_NE(run.Journal().find(std::string(",") + c.rowOneCounted + ","), std::string::npos) << run.Journal();
}

INSTANTIATE_TEST_SUITE_P(Reproductions, JournalRowsFixedRuns,
                         testing::Values(
                             // The run's last stroke is final only at its release, which changes no row, and the stop
                             // changes none either.
                             FixedRun{"TheLastStrokeOfARunEndedAsUsual",
                                      false,
                                      {{1'000'000, Down(click_race::Side::Left)},
                                       {1'003'270, Down(click_race::Side::Right)},
                                       {1'080'000, Up(click_race::Side::Left)},
                                       {1'083'000, Up(click_race::Side::Right)}},
                                      2'000'000,
                                      1,
                                      "yes"},
                             // Stroke 1 is both buttons of mouse 1, stroke 2 a lone press of it, stroke 3 mouse 1
                             // against mouse 2: the run now knows two mice and stroke 1 becomes "same mouse".
                             FixedRun{"RowsFlaggedAgainOnceTwoMiceAreKnown",
                                      true,
                                      {{1'000'000, Down(click_race::Side::Left)},
                                       {1'000'300, Raw(click_race::Side::Left, kMouse1)},
                                       {1'001'000, Down(click_race::Side::Right)},
                                       {1'001'300, Raw(click_race::Side::Right, kMouse1)},
                                       {1'080'000, Up(click_race::Side::Left)},
                                       {1'081'000, Up(click_race::Side::Right)},
                                       {1'300'000, Down(click_race::Side::Left)},
                                       {1'300'300, Raw(click_race::Side::Left, kMouse1)},
                                       {1'380'000, Up(click_race::Side::Left)},
                                       {1'600'000, Down(click_race::Side::Left)},
                                       {1'600'300, Raw(click_race::Side::Left, kMouse1)},
                                       {1'602'000, Down(click_race::Side::Right)},
                                       {1'602'300, Raw(click_race::Side::Right, kMouse2)},
                                       {1'680'000, Up(click_race::Side::Left)},
                                       {1'682'000, Up(click_race::Side::Right)}},
                                      2'000'000,
                                      3,
                                      "same mouse"},
                             // Two mice on the left button: the first's row is final only at its own release, though
                             // the second pressed after it.
                             FixedRun{"TwoMiceOnOneButtonEachEndAtTheirOwnRelease", true,
                                      Merged({Pressed(1'000'000, click_race::Side::Left, kMouse1),
                                              Pressed(1'060'000, click_race::Side::Left, kMouse2),
                                              Released(1'100'000, click_race::Side::Left, kMouse1),
                                              Released(1'150'000, click_race::Side::Left, kMouse2)}),
                                      2'000'000, 2, "failed"},
                             // Stopped with both buttons held and the right press's raw input not yet come.
                             FixedRun{"StoppedWithAStrokeStillPending",
                                      true,
                                      {{1'000'000, Down(click_race::Side::Left)},
                                       {1'000'300, Raw(click_race::Side::Left, kMouse1)},
                                       {1'002'000, Down(click_race::Side::Right)}},
                                      1'010'000,
                                      1,
                                      "yes"}),
                         [](const testing::TestParamInfo<FixedRun>& info) { return info.param.name; });

// One random run: presses of up to three mice, alone, together, bouncing or injected; raw messages
// lost, late or ahead of their press; F3 now and then; a window of the run before still open at the
// start; a stop after everything settled or in the middle of a stroke.
struct RandomRun {
  bool rawInput;
  std::optional<click_race::Side> openBeforeStart;
  Script script;
  std::int64_t stop;
};

RandomRun MakeRandomRun(std::mt19937& random) {
  const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  const auto between = [&random](std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(high - low + 1));
  };
  RandomRun run{!chance(15), std::nullopt, {}, 0};
  if (chance(10)) run.openBeforeStart = chance(50) ? click_race::Side::Left : click_race::Side::Right;
  const click_race::DeviceKey mice[] = {kMouse1, kMouse2, kMouse3};
  const int miceInPlay = static_cast<int>(between(1, 3));
  const auto mouseFor = [&](click_race::Side side) {
    // Mostly mouse 1 on the left and mouse 2 on the right; now and then any mouse in play.
    const int usual = side == click_race::Side::Left ? 0 : std::min(1, miceInPlay - 1);
    return mice[chance(80) ? usual : between(0, miceInPlay - 1)];
  };
  const auto press = [&](click_race::Side side, std::int64_t at, std::int64_t hold, bool injected) {
    run.script.insert({at, Down(side, injected)});
    if (hold > 0) run.script.insert({at + hold, Up(side)});
    if (!run.rawInput || injected) return;
    const click_race::DeviceKey mouse = mouseFor(side);
    const auto delay = [&]() -> std::int64_t {
      return chance(10) ? between(1 * kMs, 40 * kMs) : chance(5) ? -between(1, 2 * kMs) : 300;
    };
    if (!chance(5)) run.script.insert({at + delay(), Raw(side, mouse)});  // else lost
    if (hold > 0 && !chance(5)) run.script.insert({at + hold + delay(), RawUp(side, mouse)});
  };
  std::int64_t now = 1'000'000;
  const int steps = static_cast<int>(between(0, 30));
  std::int64_t lastPress = now;
  for (int step = 0; step < steps; ++step) {
    const click_race::Side first = chance(50) ? click_race::Side::Left : click_race::Side::Right;
    const click_race::Side second = first == click_race::Side::Left ? click_race::Side::Right : click_race::Side::Left;
    const std::int64_t hold = chance(5) ? 0 : between(20 * kMs, chance(10) ? 900 * kMs : 120 * kMs);
    const int kind = static_cast<int>(random() % 100);
    if (kind < 60) {  // a stroke, sometimes too slow to collide
      const std::int64_t gap = chance(10) ? between(45 * kMs, 60 * kMs) : between(0, 5 * kMs);
      const bool injected = chance(3);
      press(first, now, hold, injected);
      press(second, now + gap, hold, injected);
    } else if (kind < 75) {
      press(first, now, hold, false);
    } else if (kind < 90) {  // a bouncing switch
      press(first, now, 2 * kMs, false);
      press(first, now + 5 * kMs, hold, false);
    } else if (kind < 96) {
      run.script.insert({now, {Event::Swap}});
    } else {
      run.script.insert({now, Lost(between(1, 5000))});
    }
    lastPress = now;
    now += between(60 * kMs, 400 * kMs);
  }
  run.stop = chance(50) ? now + 2'000 * kMs : lastPress + between(0, 120 * kMs);
  return run;
}

// Writes that fail on a full disk leave whole rows only, and once there is room again the next
// write brings back every row the failed ones held: the run ends as the saved session all the same.
TEST(JournalRows, RandomRunsOnAFullDiskCatchUpOnceThereIsRoom) {
  std::mt19937 random(10);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(testing::Message() << "run " << i);
    const RandomRun made = MakeRandomRun(random);
    JournalledRun run(made.rawInput, made.openBeforeStart);
    std::mt19937 failures(i);
    run.FillDisk(&failures);
    run.Play(made.script, made.stop, &random);
    run.FillDisk(nullptr);
    run.Sync();
    ExpectJournalIsTheSavedRun(run);
    if (HasFailure()) break;
  }
}

// Events the hand-over lost are a line at their place among the rows of the journal and of the
// saved file alike, a total in the file's summary, and read back with the rows for the page.
TEST(JournalRows, LostEventsAreStatedWhereTheyWereLost) {
  JournalledRun run(false, std::nullopt);
  run.Play({{1'000'000, Lost(2)},
            {1'100'000, Down(click_race::Side::Left)},
            {1'102'000, Down(click_race::Side::Right)},
            {1'180'000, Up(click_race::Side::Left)},
            {1'182'000, Up(click_race::Side::Right)},
            {1'300'000, Lost(2'830)},
            {1'500'000, Down(click_race::Side::Left)},
            {1'502'000, Down(click_race::Side::Right)},
            {1'580'000, Up(click_race::Side::Left)},
            {1'582'000, Up(click_race::Side::Right)}},
           2'000'000);
  ExpectJournalIsTheSavedRun(run);
  EXPECT_NE(run.Journal().find("\r\nevents lost,2,after stroke,0,strokes may be missing here,,,,,,,,,\r\n1,"),
            std::string::npos)
      << run.Journal();
  EXPECT_NE(run.Journal().find("\r\nevents lost,2830,after stroke,1,strokes may be missing here,,,,,,,,,\r\n2,"),
            std::string::npos);
  EXPECT_NE(run.SavedFile().find("\r\nevents lost,2832,in the whole run,"), std::string::npos);
  const std::optional<std::vector<click_race::StrokeRow>> rows = ReadJournalRows(run.Journal());
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].lostBefore, 2u);
  EXPECT_EQ((*rows)[0].lostAfter, 2'830u);
  const std::string page = SessionPage(*rows, {}, {});
  EXPECT_NE(page.find("Lost: 2 events after stroke 0 "), std::string::npos);
  EXPECT_NE(page.find("Lost: 2830 events after stroke 1 "), std::string::npos);
}

TEST(JournalRows, RandomRunsEndAsTheSavedSession) {
  std::mt19937 random(27);
  std::size_t rows = 0;
  for (int i = 0; i < 1000; ++i) {
    SCOPED_TRACE(testing::Message() << "run " << i);
    const RandomRun made = MakeRandomRun(random);
    JournalledRun run(made.rawInput, made.openBeforeStart);
    run.Play(made.script, made.stop, &random);
    ExpectJournalIsTheSavedRun(run);
    rows += run.Session().Ledger().Entries().size();
    if (HasFailure()) break;
  }
  EXPECT_GT(rows, 10'000u) << "the runs make strokes";
}

}  // namespace
}  // namespace reports
