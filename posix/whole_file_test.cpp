/*
 * Tests whole-file writing in a fresh folder that mkdtemp makes under the system's temporary
 * folder and that is removed afterwards. They check that entries at other names or behind links
 * are never touched, that failures leave nothing behind, that concurrent saves stay whole, and
 * that SameFile matches by identity or by place. Names lists the folder sorted, so any leftover
 * temporary shows in the comparisons.
 */
#include "posix/whole_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace posix {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "whole-file-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string At(const std::string& name) const { return (folder_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // What the folder holds besides `expected`: a temporary left behind shows here.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path folder_;
};

// Whatever sits at the name the old temporary had, a file or a link to one, is left as it was.
TEST_F(WholeFileTest, NeverWritesThroughOrOverAnotherFile) {
  // The ".partial" siblings, one a symlink to precious.txt and one a plain file, must stay
  // untouched; the temporaries are named ".click-race-…", and the five-entry listing proves none
  // was left behind.
  Write(At("precious.txt"), "mine");
  ASSERT_EQ(symlink("precious.txt", At("out.csv.partial").c_str()), 0);
  Write(At("out.html.partial"), "also mine");
  EXPECT_EQ(WriteWholeFile(At("out.csv"), "rows"), 0);
  EXPECT_EQ(WriteWholeFile(At("out.html"), "page"), 0);
  EXPECT_EQ(Read(At("out.csv")), "rows");
  EXPECT_EQ(Read(At("precious.txt")), "mine");
  EXPECT_TRUE(fs::is_symlink(At("out.csv.partial")));
  EXPECT_EQ(Read(At("out.html.partial")), "also mine");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"out.csv", "out.csv.partial", "out.html", "out.html.partial", "precious.txt"}));
}

TEST_F(WholeFileTest, ReplacesTheTargetAndNotWhatItLinksTo) {
  Write(At("precious.txt"), "mine");
  // rename replaces the link entry itself, so out.csv ends as a plain file while precious.txt
  // keeps "mine".
  ASSERT_EQ(symlink("precious.txt", At("out.csv").c_str()), 0);
  EXPECT_EQ(WriteWholeFile(At("out.csv"), "rows"), 0);
  EXPECT_FALSE(fs::is_symlink(At("out.csv")));
  EXPECT_EQ(Read(At("out.csv")), "rows");
  EXPECT_EQ(Read(At("precious.txt")), "mine");
}

// The longest names a folder takes still save: the temporary's name does not grow with them.
TEST_F(WholeFileTest, SavesUnderTheLongestLegalNames) {
  // 255 is the common limit for one name on Linux file systems; each name is length minus 4
  // letters plus ".csv", and two files per length give the four entries checked at the end.
  for (const std::size_t length : {251u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".csv", other = std::string(length - 4, 'o') + ".csv";
    EXPECT_EQ(WriteWholeFile(At(name), "rows"), 0) << length;
    EXPECT_EQ(Read(At(name)), "rows");
    const NewFile made = WriteNewFile(folder_.string(), other, "more");
    EXPECT_EQ(made.error, 0) << length;
    EXPECT_EQ(made.path, At(other));
    EXPECT_EQ(Read(At(other)), "more");
  }
  EXPECT_EQ(Names().size(), 4u);
}

TEST_F(WholeFileTest, FailsWithTheReasonAndLeavesNothing) {
  // The folder "missing" does not exist, so open fails with ENOENT and the attempts stop at once.
  EXPECT_EQ(WriteWholeFile(At("missing/out.csv"), "rows"), ENOENT);
  // The trailing slash leaves an empty name, refused with EISDIR before anything is created.
  EXPECT_EQ(WriteWholeFile(folder_.string() + "/", "rows"), EISDIR);
  fs::create_directory(At("folder"));
  // Renaming a file over a folder fails with EISDIR, and the temporary is unlinked, leaving only
  // "folder".
  EXPECT_EQ(WriteWholeFile(At("folder"), "rows"), EISDIR);
  EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
}

// Saves to one path at once, from threads as from two runs: each gets through, and the file is
// always one of them whole.
TEST_F(WholeFileTest, SavesAtOnceNeverMixOrFail) {
  const std::string path = At("out.csv");
  // The two sizes differ (64 KiB and 48 KiB), so a mix would show in the size or the letters; odd
  // savers write the a's and even savers the b's.
  const std::string first(64 << 10, 'a'), second(48 << 10, 'b');
  std::vector<std::thread> savers;
  std::vector<int> failures(4, 0);
  for (int saver = 0; saver < 4; ++saver) {
    savers.emplace_back([&, saver] {
      // 200 saves in all; the per-process counter gives every save its own temporary name, so no
      // thread's O_EXCL create collides with another's.
      for (int round = 0; round < 50; ++round)
        if (WriteWholeFile(path, saver % 2 ? first : second) != 0) ++failures[saver];
    });
  }
  for (std::thread& saver : savers) saver.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
  const std::string saved = Read(path);
  EXPECT_TRUE(saved == first || saved == second) << saved.size();
  // No temporary from any of the 200 saves remains.
  EXPECT_EQ(Names(), std::vector<std::string>{"out.csv"});
}

TEST_F(WholeFileTest, NewFileTakesTheFirstFreeNameNeverALink) {
  Write(At("precious.txt"), "mine");
  Write(At("run.csv"), "old");
  // run.csv blocks copy 1 and the link blocks copy 2; RENAME_NOREPLACE refuses both with EEXIST,
  // so the file lands at copy 3 and the link still points at precious.txt.
  ASSERT_EQ(symlink("precious.txt", At("run (2).csv").c_str()), 0);
  const NewFile made = WriteNewFile(folder_.string(), "run.csv", "rows");
  EXPECT_EQ(made.error, 0);
  EXPECT_EQ(made.path, At("run (3).csv"));
  EXPECT_EQ(Read(At("run (3).csv")), "rows");
  EXPECT_EQ(Read(At("run.csv")), "old");
  EXPECT_EQ(Read(At("precious.txt")), "mine");
  EXPECT_EQ(Names(), (std::vector<std::string>{"precious.txt", "run (2).csv", "run (3).csv", "run.csv"}));
}

TEST_F(WholeFileTest, SameFileByIdentityOrByPlace) {
  Write(At("r.txt"), "input");
  fs::create_directory(At("sub"));
  ASSERT_EQ(symlink("r.txt", At("link.txt").c_str()), 0);
  // The hard link shares r.txt's inode, so identity alone matches it.
  ASSERT_EQ(link(At("r.txt").c_str(), At("hard.txt").c_str()), 0);
  struct Case {
    std::string a, b;
    bool same;
  };
  // x and y never exist, so their cases go through the name-and-folder fallback; sub/.. has the
  // test folder's identity, and a missing folder fails even against itself.
  const std::vector<Case> cases = {
      {At("r.txt"), At("r.txt"), true},
      {At("r.txt"), At("sub/../r.txt"), true},
      {At("r.txt"), At("./r.txt"), true},
      {At("link.txt"), At("r.txt"), true},
      {At("hard.txt"), At("r.txt"), true},
      {At("x"), At("sub/../x"), true},
      {At("x"), At("./x"), true},
      {At("x"), At("y"), false},
      {At("x"), At("sub/x"), false},
      {At("r.txt"), At("sub/r.txt"), false},
      {At("missing/x"), At("missing/x"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace posix
