#include "terminal/run_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "reports/session_csv.h"

namespace terminal {
namespace {

namespace fs = std::filesystem;

class RunFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "run-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    documents_ = pattern;
  }
  void TearDown() override { fs::remove_all(documents_); }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // An earlier run's journal with a stroke row in it.
  void OldRun(const fs::path& folder, unsigned second) {
    std::ofstream(folder / ("Run 2020-01-01 00-00-0" + std::to_string(second) + ".csv"))
        << reports::SessionCsvHeader() << "1,row\r\n";
  }
  std::size_t Journals(const fs::path& folder) const {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".csv";
    return count;
  }
  fs::path documents_;
};

const reports::DateTime kStart{2026, 12, 12, 15, 4, 5, 0};

// A second run beside the first keeps only one journal: it is its own, and the first's, still
// being written, stays.
TEST_F(RunFilesTest, PruningPassesOverAJournalInUse) {
  RunJournal first = RunJournal::Begin(documents_.string(), kStart);
  ASSERT_TRUE(first.Writing()) << first.Error();
  const fs::path folder = JournalFolder(documents_.string());
  for (unsigned second = 1; second <= 3; ++second) OldRun(folder, second);
  RunJournal second = RunJournal::Begin(documents_.string(), {2026, 12, 12, 15, 4, 6, 0}, 1);
  ASSERT_TRUE(second.Writing()) << second.Error();
  EXPECT_TRUE(fs::exists(first.Path()));
  EXPECT_TRUE(fs::exists(second.Path()));
  EXPECT_EQ(Journals(folder), 2u);
  EXPECT_TRUE(first.Write({reports::SessionCsvHeader().size(), "1,row\r\n"}));
  EXPECT_EQ(Read(first.Path()), reports::SessionCsvHeader() + "1,row\r\n");
}

// A journal folder that is a link is written through, but the folder it leads to is not pruned.
TEST_F(RunFilesTest, ALinkedJournalFolderIsNotPruned) {
  const fs::path elsewhere = documents_ / "elsewhere";
  fs::create_directory(elsewhere);
  for (unsigned second = 1; second <= 3; ++second) OldRun(elsewhere, second);
  fs::create_directory_symlink(elsewhere, JournalFolder(documents_.string()));
  const RunJournal journal = RunJournal::Begin(documents_.string(), kStart, 1);
  EXPECT_TRUE(journal.Writing()) << journal.Error();
  EXPECT_EQ(Journals(elsewhere), 4u);
}

TEST_F(RunFilesTest, AJournalFolderThatCannotBeSaysWhy) {
  std::ofstream(JournalFolder(documents_.string())) << "a file";
  const RunJournal onFile = RunJournal::Begin(documents_.string(), kStart);
  EXPECT_FALSE(onFile.Writing());
  EXPECT_EQ(onFile.Error(), ENOTDIR);
  fs::remove(JournalFolder(documents_.string()));
  fs::create_directory_symlink(documents_ / "nowhere", JournalFolder(documents_.string()));
  const RunJournal dangling = RunJournal::Begin(documents_.string(), kStart);
  EXPECT_FALSE(dangling.Writing());
  EXPECT_EQ(dangling.Error(), ENOENT);
}

// A file that may not grow (a full disk) keeps no NUL bytes and no part of a row; once it may, its
// header comes first and the rows after it.
TEST_F(RunFilesTest, AFullDiskLeavesWholeRowsAfterTheHeader) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit none = old;
  none.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &none);
  RunJournal journal = RunJournal::Begin(documents_.string(), kStart);
  const std::uint64_t rows = reports::SessionCsvHeader().size();
  const bool firstWritten = journal.Write({rows, "1,row\r\n"});
  const int error = journal.Error();
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &before, nullptr);
  ASSERT_TRUE(journal.Writing());
  EXPECT_FALSE(firstWritten);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(Read(journal.Path()), "");
  EXPECT_TRUE(journal.Write({rows, "1,row\r\n2,row\r\n"}));
  EXPECT_EQ(journal.Error(), 0);
  EXPECT_EQ(Read(journal.Path()), reports::SessionCsvHeader() + "1,row\r\n2,row\r\n");
}

// A run killed before its end gets its page at the next start; a run still going does not.
TEST_F(RunFilesTest, AnUnfinishedRunGetsItsPage) {
  RunJournal killed = RunJournal::Begin(documents_.string(), kStart);
  const std::string row = "1,1.00 ms,3.00,1000000,1003000,1000000,a,b,,A=left,A,yes,,\r\n";
  ASSERT_TRUE(killed.Write({reports::SessionCsvHeader().size(), row}));
  const fs::path page = fs::path(killed.Path()).replace_extension(".html");
  EXPECT_FALSE(WriteUnfinishedRunsPage(documents_.string(), texts::Language::English)) << "its run is still going";
  EXPECT_FALSE(fs::exists(page));
  killed = {};
  EXPECT_TRUE(WriteUnfinishedRunsPage(documents_.string(), texts::Language::English));
  EXPECT_NE(Read(page).find("<html"), std::string::npos);
  EXPECT_FALSE(WriteUnfinishedRunsPage(documents_.string(), texts::Language::English)) << "a page for it already";
}

TEST_F(RunFilesTest, ARecordingIsReadOnlyFromAFileOrAPipe) {
  const fs::path recording = documents_ / "r.txt";
  std::ofstream(recording) << "# click-race events 1\nT 1.000000\n";
  EXPECT_EQ(ReadRecordingFile(recording.string()).problem, "");
  EXPECT_EQ(ReadRecordingFile(recording.string()).text, "# click-race events 1\nT 1.000000\n");
  for (const std::string& path : {documents_.string(), std::string("/dev/zero"), std::string("/dev/null")})
    EXPECT_NE(ReadRecordingFile(path).problem.find("not a recording"), std::string::npos) << path;
  // Not a recording from its first line on: the rest is not read.
  const fs::path big = documents_ / "big";
  std::ofstream(big) << "no recording\n" << std::string(1 << 20, 'x');
  EXPECT_NE(ReadRecordingFile(big.string()).problem.find("not a recording"), std::string::npos);
}

}  // namespace
}  // namespace terminal
