// Saving a session under Wine: whole or nothing, never over a file that is already there.
#include "click_race/session_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "win32/unique_handle.h"

namespace click_race {
namespace {

// Reads the file in binary mode, so CR LF line ends are compared byte for byte.
std::string Content(const std::wstring& path) {
  std::ifstream file{std::filesystem::path(path), std::ios::binary};
  return {std::istreambuf_iterator<char>(file), {}};
}

// Any result other than INVALID_FILE_ATTRIBUTES counts as present, so a folder also counts as
// existing.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class SessionFileTest : public testing::Test {
 protected:
  // Each test starts from an empty folder: anything left from an earlier run is removed first, and
  // the test stops if the folder cannot be created.
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"session-file-test";
    std::filesystem::remove_all(std::filesystem::path(folder_));
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  }
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(folder_)); }
  // Counts every entry in the folder, so a temporary file left behind shows up as one extra entry.
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(std::filesystem::path(folder_)),
                                                  std::filesystem::directory_iterator()));
  }
  std::wstring folder_;
};

TEST_F(SessionFileTest, WritesTheWholeTextUnderItsName) {
  const std::string text = "\xEF\xBB\xBFstroke\r\n1,A\r\n";
  const SaveOutcome outcome = SaveWholeFile(folder_, L"Click race 2026-12-12 15-04-05.csv", text);
  ASSERT_TRUE(outcome.saved) << outcome.error;
  EXPECT_EQ(outcome.path, folder_ + L"\\Click race 2026-12-12 15-04-05.csv");
  EXPECT_EQ(Content(outcome.path), text);
  // Only the target file may remain in the folder.
  EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left";
}

// With "s.csv" and "s (2).csv" already taken, the save must choose "s (3).csv" and leave both
// earlier files' text unchanged.
TEST_F(SessionFileTest, ANameAlreadyTakenIsNeverOverwritten) {
  { std::ofstream(std::filesystem::path(folder_ + L"\\s.csv")) << "first"; }
  { std::ofstream(std::filesystem::path(folder_ + L"\\s (2).csv")) << "second"; }
  const SaveOutcome outcome = SaveWholeFile(folder_, L"s.csv", "third");
  ASSERT_TRUE(outcome.saved);
  EXPECT_EQ(outcome.path, folder_ + L"\\s (3).csv");
  EXPECT_EQ(Content(folder_ + L"\\s.csv"), "first");
  EXPECT_EQ(Content(folder_ + L"\\s (2).csv"), "second");
  EXPECT_EQ(Content(outcome.path), "third");
}

// For a missing folder the save must report ERROR_PATH_NOT_FOUND and must create neither the
// folder nor any file.
TEST_F(SessionFileTest, AFolderThatIsNotThereFailsWithItsErrorAndLeavesNothing) {
  const std::wstring missing = folder_ + L"\\gone";
  const SaveOutcome outcome = SaveWholeFile(missing, L"s.csv", "text");
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(Exists(missing));
  EXPECT_EQ(FilesInFolder(), 0u);
}

// Other programs' files at the names a save tries for its temporary file: each is passed over
// and left as it was, open or not, and the save still happens.
struct ForeignTemporaryCase {
  const char* name;
  std::vector<std::wstring> names;  // file names taken before the save, each holding its own name
  // With ~0u the files are created but no handle is kept open; otherwise a read handle with this
  // share mode stays open on each file during the save.
  DWORD shareMode;                  // of the handle another program keeps on each; ~0u for none
};
void PrintTo(const ForeignTemporaryCase& c, std::ostream* os) { *os << c.name; }

class ForeignTemporaryFile : public SessionFileTest, public testing::WithParamInterface<ForeignTemporaryCase> {};

// Each foreign file holds its own name as its text. The handles are closed right after the save,
// because a file held without sharing could not be read back.
TEST_P(ForeignTemporaryFile, IsNeitherWrittenNorRemoved) {
  const ForeignTemporaryCase& c = GetParam();
  std::vector<win32::UniqueFile> held;
  for (const std::wstring& name : c.names) {
    const std::wstring path = folder_ + L"\\" + name;
    { std::ofstream(std::filesystem::path(path), std::ios::binary) << std::filesystem::path(name).string(); }
    if (c.shareMode != ~0u) {
      held.emplace_back(CreateFileW(path.c_str(), GENERIC_READ, c.shareMode, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(held.back());
    }
  }
  const SaveOutcome outcome = SaveWholeFile(folder_, L"s.csv", "text");
  held.clear();
  ASSERT_TRUE(outcome.saved) << outcome.error;
  EXPECT_EQ(Content(folder_ + L"\\s.csv"), "text");
  for (const std::wstring& name : c.names) EXPECT_EQ(Content(folder_ + L"\\" + name), std::filesystem::path(name).string());
  // The expected count is every foreign file plus the one saved file.
  EXPECT_EQ(FilesInFolder(), c.names.size() + 1) << "no temporary file is left";
}

// Takes the names from TemporaryFileName itself, so the cases block exactly the names the save
// will try, in order.
std::vector<std::wstring> FirstTemporaryNames(unsigned count) {
  std::vector<std::wstring> names;
  for (unsigned attempt = 0; attempt < count; ++attempt) names.push_back(TemporaryFileName(L"s.csv", attempt));
  return names;
}

// The FILE_SHARE_DELETE case leaves the held files open to deletion and renaming, so it checks
// that the save never does either to them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignTemporaryFile,
    testing::Values(ForeignTemporaryCase{"FixedPartialNameNotHeld", {L"s.csv.partial"}, ~0u},
                    ForeignTemporaryCase{"FixedPartialNameHeldWithoutSharing", {L"s.csv.partial"}, 0},
                    ForeignTemporaryCase{"FirstNameNotHeld", FirstTemporaryNames(1), ~0u},
                    ForeignTemporaryCase{"FirstThreeNamesHeldWithoutSharing", FirstTemporaryNames(3), 0},
                    ForeignTemporaryCase{"FirstThreeNamesHeldSharingDelete", FirstTemporaryNames(3),
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}),
    [](const auto& info) { return info.param.name; });

// All kTemporaryNameAttempts names are taken, so the save must fail with ERROR_FILE_EXISTS and
// leave each "theirs" file as it was.
TEST_F(SessionFileTest, EveryTemporaryNameTakenFailsAndRemovesNothing) {
  const std::vector<std::wstring> names = FirstTemporaryNames(kTemporaryNameAttempts);
  for (const std::wstring& name : names) std::ofstream(std::filesystem::path(folder_ + L"\\" + name)) << "theirs";
  const SaveOutcome outcome = SaveWholeFile(folder_, L"s.csv", "text");
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(Exists(folder_ + L"\\s.csv"));
  for (const std::wstring& name : names) EXPECT_EQ(Content(folder_ + L"\\" + name), "theirs");
  EXPECT_EQ(FilesInFolder(), names.size());
}

// "s.csv" through "s (100).csv" are all taken, so the test expects the search for a free name to
// give up and the save to fail.
TEST_F(SessionFileTest, EveryFinalNameTakenRemovesOnlyItsOwnTemporaryFile) {
  for (int n = 1; n <= 100; ++n) {
    const std::wstring name = n == 1 ? L"s.csv" : L"s (" + std::to_wstring(n) + L").csv";
    std::ofstream(std::filesystem::path(folder_ + L"\\" + name)) << "theirs";
  }
  std::ofstream(std::filesystem::path(folder_ + L"\\s.csv.partial")) << "theirs";
  const SaveOutcome outcome = SaveWholeFile(folder_, L"s.csv", "text");
  EXPECT_FALSE(outcome.saved);
  EXPECT_NE(outcome.error, 0u);
  // 101 = the 100 taken final names plus "s.csv.partial": the save's own temporary file must have
  // been removed.
  EXPECT_EQ(FilesInFolder(), 101u) << "the temporary file went, every other file stayed";
  EXPECT_EQ(Content(folder_ + L"\\s (100).csv"), "theirs");
  EXPECT_EQ(Content(folder_ + L"\\s.csv.partial"), "theirs");
}

// Each attempt's name must differ from the others and from the fixed "s.csv.partial", start with
// "s.csv." and end with ".partial".
TEST(TemporaryFileName, EachAttemptItsOwnNameBesideTheTarget) {
  const std::wstring first = TemporaryFileName(L"s.csv", 0), second = TemporaryFileName(L"s.csv", 1);
  EXPECT_NE(first, second);
  EXPECT_NE(first, L"s.csv.partial");
  EXPECT_EQ(first.rfind(L"s.csv.", 0), 0u);
  EXPECT_TRUE(first.ends_with(L".partial"));
}

// Every field is zero-padded to two digits: day 3 becomes "03" and hour 9 becomes "09".
TEST(SessionFileName, DateAndTimeInTheName) {
  SYSTEMTIME when{};
  when.wYear = 2026, when.wMonth = 12, when.wDay = 3, when.wHour = 9, when.wMinute = 4, when.wSecond = 5;
  EXPECT_EQ(SessionFileName(when), L"Click race 2026-12-03 09-04-05.csv");
}

}  // namespace
}  // namespace click_race
