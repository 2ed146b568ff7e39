/*
 * Drives RunKeeper through whole runs against a RunFiles fake whose journal is a string, one case
 * per way a run can go. Each case strikes its strokes through a RaceEngine and a RaceSession, with
 * a non-retrying Keep after each stroke. It then frees the disk, stops the session and makes the
 * retrying Keep that ends a run. It checks the outcome before and after the stop, how many
 * journals were made, the rows on disk, the page, and that Journal is back to none after EndRun.
 */
#include "front/run_keeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "click_race/race_engine.h"

namespace front {
namespace {

using namespace click_race;
using namespace reports;
using State = JournalOutcome::State;

// Ticks per second for both the engine and the session, so stroke i falls at (i + 1) seconds.
constexpr std::int64_t kFrequency = 1'000'000;
// The codes the fake reports through JournalError, compared with JournalOutcome.error.
constexpr std::uint32_t kDiskFull = 28, kNoAccess = 13;

// The journal as a string: the header when it is made, each write cut in at its offset; a disk
// that is full takes none, and a folder without access makes no file.
class FakeRunFiles : public RunFiles {
 public:
  // Set by each case before its run: `full` makes every write fail, and `noAccess` makes
  // BeginJournal make no file.
  bool full = false, noAccess = false;
  // `begun` shows that one journal is made per run; `writesTried` shows that a paused journal
  // writes nothing until it is told to retry.
  int begun = 0, writesTried = 0;
  std::string journal, page;

  // The journal starts as the header, so RowsInJournal counts only rows. With `noAccess`, writing_
  // stays false and the error is 13, which Journal reports as Failed.
  void BeginJournal(const DateTime&) override {
    ++begun;
    writing_ = !noAccess;
    error_ = noAccess ? kNoAccess : 0;
    if (writing_) journal = SessionCsvHeader();
  }
  // A write is cut to its offset before the disk is checked, so a full disk leaves the journal cut
  // back there. Error 28 then makes Journal report Paused. A journal without a file returns before
  // it counts a try.
  bool WriteJournal(const JournalWrite& write) override {
    if (!writing_) return false;
    ++writesTried;
    // The min keeps an offset past the end from growing the string with padding.
    journal.resize(std::min<std::size_t>(journal.size(), write.offset));
    error_ = full ? kDiskFull : 0;
    if (!full) journal += write.text;
    return !full;
  }
  bool JournalWriting() const override { return writing_; }
  std::uint32_t JournalError() const override { return error_; }
  bool WriteJournalPage(const std::string& text) override {
    page = text;
    return true;
  }
  void EndJournal() override {
    writing_ = false;
    error_ = 0;
  }
  // Newlines in the journal less those of the header. For example, a header plus two rows gives 2;
  // a journal never made (empty) gives 0.
  std::size_t RowsInJournal() const {
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    return journal.empty() ? 0 : static_cast<std::size_t>(lines(journal) - lines(SessionCsvHeader()));
  }

 private:
  bool writing_ = false;
  std::uint32_t error_ = 0;
};

// One run's script and what it must leave behind.
struct Case {
  const char* name;
  int released;     // strokes struck and released, each kept as it comes
  bool lastHeld;    // then one still held when the run stops
  bool diskFull;    // every write fails until the run's end, when there is room again
  bool cannotMake;  // the journal's file cannot be made
  // `beforeStop` is the last non-retrying Keep; `atEnd` is the retrying Keep after the stop.
  JournalOutcome beforeStop, atEnd;
  std::size_t rowsInFile;
  bool page;
};

TEST(RunKeeper, KeepsTheRunInTheOneSequence) {
  const Case cases[] = {
      {"a run without a final row writes no file", 0, false, false, false, {}, {}, 0, false},
      {"the first final row begins the journal",
       2,
       false,
       false,
       false,
       {State::Writing, 2},
       {State::Writing, 2},
       2,
       true},
      {"the stop writes the last stroke", 1, true, false, false, {State::Writing, 1}, {State::Writing, 2}, 2, true},
      {"a failed journal write is said and caught up",
       2,
       false,
       true,
       false,
       {State::Paused, 0, kDiskFull},
       {State::Writing, 2},
       2,
       true},
      {"a journal that cannot be made is said, the run goes on",
       1,
       false,
       false,
       true,
       {State::Failed, 0, kNoAccess},
       {State::Failed, 0, kNoAccess},
       0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRunFiles files;
    files.full = c.diskFull;
    files.noAccess = c.cannotMake;
    RunKeeper keeper(files, texts::Language::English, L'.');
    RaceEngine engine;
    engine.StartRun(kFrequency);
    RaceSession session(kFrequency, false, {});
    keeper.BeginRun({2026, 12, 12, 15, 4, 5});
    JournalOutcome outcome;
    // The held stroke is struck like the others but never released.
    const int strokes = c.released + (c.lastHeld ? 1 : 0);
    for (int i = 0; i < strokes; ++i) {
      // Stroke i's left press comes at (i + 1) s and its right press 3 200 ticks (3.2 ms) later.
      // Each press goes to both the engine and the session, and the session takes a stroke only
      // when the engine completes one.
      const std::int64_t at = (i + 1) * kFrequency;
      for (const auto& [side, stamp] : {std::pair{Side::Left, at}, std::pair{Side::Right, at + 3'200}}) {
        const PressOutcome pressed = engine.Press(side, stamp);
        session.Press(side, stamp, false);
        if (pressed.stroke) session.AddStroke(*pressed.stroke);
      }
      // Only released strokes are let go 80 ms later. The held one becomes final only at Stop,
      // which is why the case with a held stroke has 1 row before the stop and 2 after.
      if (i < c.released) {
        session.Release(Side::Left, at + 80'000);
        session.Release(Side::Right, at + 80'000);
      }
      // With `retry` false, a full disk fails the first write and pauses the journal; every later
      // Keep only notes its changes.
      outcome = keeper.Keep(session, session.TakeChangedRows(), false);
    }
    EXPECT_EQ(outcome, c.beforeStop);
    if (c.diskFull) {
      EXPECT_EQ(files.writesTried, 1) << "a paused journal waits for its retry";
    }
    // There is room again before the retrying Keep, so the paused journal catches up whole: from
    // Paused with 0 rows to Writing with 2.
    files.full = false;
    session.Stop();
    EXPECT_EQ(keeper.Keep(session, session.TakeChangedRows(), true), c.atEnd);
    // BeginJournal is called for any run with a stroke, even one whose file cannot be made, and
    // for no other run.
    EXPECT_EQ(files.begun, c.released + c.lastHeld > 0 ? 1 : 0) << "one journal, made for the first row";
    EXPECT_EQ(files.RowsInJournal(), c.rowsInFile);
    EXPECT_EQ(keeper.EndRun(session, SummaryOf(session)), c.page);
    EXPECT_EQ(!files.page.empty(), c.page);
    // EndRun clears began_, so Journal reports None until the next run's first row.
    EXPECT_EQ(keeper.Journal(), JournalOutcome{}) << "the next run's journal is a new one";
  }
}

}  // namespace
}  // namespace front
