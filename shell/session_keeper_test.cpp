// The keeper under Wine: what became of each write comes back as a value, the journal's and the
// saved session's files are where the outcomes say.
#include "shell/session_keeper.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "click_race/race_engine.h"

namespace click_race {
namespace {

namespace fs = std::filesystem;

// This is given to both the engine and the session as ticks per second, so one tick is a
// microsecond. Strike's gaps of 3'200 and 1'500 are therefore 3.2 ms and 1.5 ms, and its releases
// come 80 ms after the stroke.
constexpr std::int64_t kFrequency = 1'000'000;

// The keeper looks the documents folder up at each use: here, the test's own.
win32::FolderLookup gDocuments;
// This returns whatever gDocuments holds at the moment of the call. A test that reassigns
// gDocuments after the keeper is built, as the missing-folder test does, changes what the keeper's
// next write sees.
win32::FolderLookup TestDocuments() { return gDocuments; }

class SessionKeeperTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    documents_ = std::wstring(temp) + L"session-keeper-test";
    // This clears whatever an earlier run left under the same name. Otherwise the Exists checks
    // and the " (2)" name in the Ctrl+S test would not start from nothing.
    fs::remove_all(fs::path(documents_));
    ASSERT_TRUE(CreateDirectoryW(documents_.c_str(), nullptr));
    // The folder is given with error 0. The missing-folder test replaces this with an empty path
    // and ERROR_PATH_NOT_FOUND.
    gDocuments = {documents_, 0};
    engine_.StartRun(kFrequency);
  }
  void TearDown() override { fs::remove_all(fs::path(documents_)); }

  // A stroke at `at`: left, then right `gap` ticks later, both released; the run then ends.
  void Strike(std::int64_t at, std::int64_t gap) {
    // Each press goes to both the engine and the session. Only a stroke the engine reports becomes
    // a session row, so the session's rows follow the engine's strokes.
    for (const auto& [side, stamp] : {std::pair{Side::Left, at}, std::pair{Side::Right, at + gap}}) {
      const PressOutcome outcome = engine_.Press(side, stamp);
      session_.Press(side, stamp, false);
      if (outcome.stroke) session_.AddStroke(*outcome.stroke);
    }
    // Both buttons are released 80 ms after `at`, whatever the gap.
    session_.Release(Side::Left, at + 80'000);
    session_.Release(Side::Right, at + 80'000);
  }
  bool Exists(const std::wstring& name) const { return fs::exists(fs::path(documents_ + L"\\" + name)); }

  std::wstring documents_;
  RaceEngine engine_;
  RaceSession session_{kFrequency, false, {}};
  // The keeper gets the lookup function, not a folder, so the folder is looked up at each write.
  SessionKeeper keeper_{texts::Language::English, L'.', TestDocuments};
};

TEST_F(SessionKeeperTest, TheRunsJournalAndItsPageAreWhereTheOutcomesSay) {
  using State = JournalOutcome::State;
  // The journal's name takes the start time to the second, "2026-12-12 15-04-05"; the 678 does not
  // appear in it.
  keeper_.BeginRun({2026, 12, 12, 15, 4, 5, 678});
  // With no changed rows, Keep reports the default outcome and creates not even the "Click race
  // sessions" folder.
  EXPECT_EQ(keeper_.Keep(session_, {}, false), JournalOutcome{}) << "no row yet, no file";
  EXPECT_FALSE(Exists(L"Click race sessions"));
  Strike(1'000'000, 3'200);
  Strike(2'000'000, 1'500);
  session_.Stop();
  // The two strokes' rows make the outcome Writing, with 2 rows and error 0. The .csv exists now,
  // but the .html page is only written by EndRun.
  EXPECT_EQ(keeper_.Keep(session_, session_.TakeChangedRows(), false), (JournalOutcome{State::Writing, 2, 0}));
  EXPECT_TRUE(Exists(L"Click race sessions\\Run 2026-12-12 15-04-05.csv"));
  EXPECT_FALSE(Exists(L"Click race sessions\\Run 2026-12-12 15-04-05.html"));
  EXPECT_TRUE(keeper_.EndRun(session_, reports::SummaryOf(session_)));
  EXPECT_TRUE(Exists(L"Click race sessions\\Run 2026-12-12 15-04-05.html")) << "the run's page at its end";
  // EndRun resets the journal outcome to its default.
  EXPECT_EQ(keeper_.Journal(), JournalOutcome{}) << "the next run's journal is a new one";
  EXPECT_FALSE(keeper_.EndRun(session_, reports::SummaryOf(session_))) << "a run without a journal has no page";
}

TEST_F(SessionKeeperTest, WithoutADocumentsFolderTheOutcomesSayWhy) {
  // From here on the lookup reports no folder, with ERROR_PATH_NOT_FOUND as its error.
  gDocuments = {{}, ERROR_PATH_NOT_FOUND};
  keeper_.BeginRun({2026, 12, 12, 15, 4, 5});
  Strike(1'000'000, 3'200);
  session_.Stop();
  // Keep fails with 0 rows written and passes on the lookup's error code.
  EXPECT_EQ(keeper_.Keep(session_, session_.TakeChangedRows(), false),
            (JournalOutcome{JournalOutcome::State::Failed, 0, ERROR_PATH_NOT_FOUND}));
  const SaveOutcome saved =
      keeper_.Save(session_, reports::SummaryOf(session_), reports::SummaryOf(session_), {2026, 12, 12, 16, 0, 0});
  EXPECT_FALSE(saved.fileWritten);
  EXPECT_FALSE(saved.pageWritten);
  // Save writes neither file nor page and passes on the same error.
  EXPECT_EQ(saved.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(SessionKeeperTest, CtrlSWritesTheFileAndItsPageBesideIt) {
  Strike(1'000'000, 3'200);
  session_.Stop();
  const SaveOutcome saved =
      keeper_.Save(session_, reports::SummaryOf(session_), reports::SummaryOf(session_), {2026, 12, 12, 16, 0, 0});
  EXPECT_TRUE(saved.fileWritten);
  EXPECT_TRUE(saved.pageWritten);
  // Save writes into the documents folder itself, not the journal's subfolder, and names the file
  // from the given time.
  EXPECT_EQ(saved.path, documents_ + L"\\Click race 2026-12-12 16-00-00.csv");
  EXPECT_TRUE(Exists(L"Click race 2026-12-12 16-00-00.html"));
  const SaveOutcome again =
      keeper_.Save(session_, reports::SummaryOf(session_), reports::SummaryOf(session_), {2026, 12, 12, 16, 0, 0});
  // A second Save with the same time gets " (2)" added to the name instead of replacing the first
  // file.
  EXPECT_EQ(again.path, documents_ + L"\\Click race 2026-12-12 16-00-00 (2).csv") << "never over a file";
}

}  // namespace
}  // namespace click_race
