// Whole-file writes under Wine: whole or nothing, never over a file that is already there unless
// the caller hands it over.
#include "win32/whole_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_bytes.h"

namespace win32 {
namespace {

using base::FileBytes;

// True when anything answers at the path, file or folder: GetFileAttributesW gives
// INVALID_FILE_ATTRIBUTES only when nothing does.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Each test starts from an empty folder of its own under the system's temporary path and ends with
// it removed, so FilesInFolder counts only what the test and the code under test made there.
class WholeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"whole-file-test";
    // Clears what an interrupted earlier run left, so that CreateDirectoryW below does not fail on
    // a folder that is already there.
    std::filesystem::remove_all(std::filesystem::path(folder_));
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  }
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(folder_)); }
  // Counts every entry directly in the folder, any ".partial" file included; that count is how the
  // tests see that no temporary file was left behind.
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(std::filesystem::path(folder_)),
                                                  std::filesystem::directory_iterator()));
  }
  std::wstring folder_;
};

TEST_F(WholeFileTest, WritesTheWholeTextUnderItsName) {
  const std::string text = "\xEF\xBB\xBFstroke\r\n1,A\r\n";
  // The folder is empty, so the first rename (n = 1) takes the name as given, unnumbered.
  const WholeFileOutcome outcome = WriteNewWholeFile(folder_, L"Click race 2026-12-12 15-04-05.csv", text);
  ASSERT_TRUE(outcome.written) << outcome.error;
  EXPECT_EQ(outcome.path, folder_ + L"\\Click race 2026-12-12 15-04-05.csv");
  EXPECT_EQ(FileBytes(outcome.path), text);
  EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left";
}

TEST_F(WholeFileTest, ANameAlreadyTakenIsNeverOverwritten) {
  { std::ofstream(std::filesystem::path(folder_ + L"\\s.csv")) << "first"; }
  { std::ofstream(std::filesystem::path(folder_ + L"\\s (2).csv")) << "second"; }
  // s.csv and "s (2).csv" are taken, so the renames for n = 1 and n = 2 fail with an exists error
  // and the loop goes on; n = 3 is free and gives "s (3).csv".
  const WholeFileOutcome outcome = WriteNewWholeFile(folder_, L"s.csv", "third");
  ASSERT_TRUE(outcome.written);
  EXPECT_EQ(outcome.path, folder_ + L"\\s (3).csv");
  EXPECT_EQ(FileBytes(folder_ + L"\\s.csv"), "first");
  EXPECT_EQ(FileBytes(folder_ + L"\\s (2).csv"), "second");
  EXPECT_EQ(FileBytes(outcome.path), "third");
}

TEST_F(WholeFileTest, AFolderThatIsNotThereFailsWithItsErrorAndLeavesNothing) {
  const std::wstring missing = folder_ + L"\\gone";
  // CreateFileW fails with ERROR_PATH_NOT_FOUND, which is not an exists error, so
  // CreateTemporaryFile returns it from its first attempt without trying another name.
  const WholeFileOutcome outcome = WriteNewWholeFile(missing, L"s.csv", "text");
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // Failing leaves the folder uncreated as well.
  EXPECT_FALSE(Exists(missing));
  EXPECT_EQ(FilesInFolder(), 0u);
}

// Other programs' files at the names a write tries for its temporary file: each is passed over
// and left as it was, open or not, and the write still happens.
struct ForeignTemporaryCase {
  const char* name;
  // Each file holds its own name, so the check afterward shows it was neither written over nor
  // swapped with another of them.
  std::vector<std::wstring> names;  // file names taken before the save, each holding its own name
  // 0 opens the file sharing nothing; the last case shares read, write and delete, so even
  // deleting or renaming the file through another handle would be allowed.
  DWORD shareMode;                  // of the handle another program keeps on each; ~0u for none
};
// Gives gtest the case's name in failure messages, in place of a dump of its bytes.
void PrintTo(const ForeignTemporaryCase& c, std::ostream* os) { *os << c.name; }

class ForeignTemporaryFile : public WholeFileTest, public testing::WithParamInterface<ForeignTemporaryCase> {};

TEST_P(ForeignTemporaryFile, IsNeitherWrittenNorRemoved) {
  const ForeignTemporaryCase& c = GetParam();
  // Handles kept open through the write, as another program would keep them.
  std::vector<UniqueFile> held;
  for (const std::wstring& name : c.names) {
    const std::wstring path = folder_ + L"\\" + name;
    { std::ofstream(std::filesystem::path(path), std::ios::binary) << std::filesystem::path(name).string(); }
    if (c.shareMode != ~0u) {
      held.emplace_back(CreateFileW(path.c_str(), GENERIC_READ, c.shareMode, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(held.back());
    }
  }
  const WholeFileOutcome outcome = WriteNewWholeFile(folder_, L"s.csv", "text");
  // Closed before the checks, so that FileBytes can open the files that were held without sharing.
  held.clear();
  ASSERT_TRUE(outcome.written) << outcome.error;
  EXPECT_EQ(FileBytes(folder_ + L"\\s.csv"), "text");
  for (const std::wstring& name : c.names)
    EXPECT_EQ(FileBytes(folder_ + L"\\" + name), std::filesystem::path(name).string());
  // The foreign files and s.csv, nothing else.
  EXPECT_EQ(FilesInFolder(), c.names.size() + 1) << "no temporary file is left";
}

// The names the write tries first, built with this process's id, so files made under them collide
// with attempts 0 to count - 1: for count 3, attempts 0, 1 and 2 find their names taken and
// attempt 3 creates the temporary file.
std::vector<std::wstring> FirstTemporaryNames(unsigned count) {
  std::vector<std::wstring> names;
  for (unsigned attempt = 0; attempt < count; ++attempt) names.push_back(TemporaryFileName(L"s.csv", attempt));
  return names;
}

// TemporaryFileName always puts the process and the attempt into the name, so "s.csv.partial" is
// never tried: those cases check that such a file is left alone; the others take the names the
// write does try, held in different ways. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignTemporaryFile,
    testing::Values(ForeignTemporaryCase{"FixedPartialNameNotHeld", {L"s.csv.partial"}, ~0u},
                    ForeignTemporaryCase{"FixedPartialNameHeldWithoutSharing", {L"s.csv.partial"}, 0},
                    ForeignTemporaryCase{"FirstNameNotHeld", FirstTemporaryNames(1), ~0u},
                    ForeignTemporaryCase{"FirstThreeNamesHeldWithoutSharing", FirstTemporaryNames(3), 0},
                    ForeignTemporaryCase{"FirstThreeNamesHeldSharingDelete", FirstTemporaryNames(3),
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}),
    [](const auto& info) { return info.param.name; });

TEST_F(WholeFileTest, EveryTemporaryNameTakenFailsAndRemovesNothing) {
  const std::vector<std::wstring> names = FirstTemporaryNames(kTemporaryNameAttempts);
  for (const std::wstring& name : names) std::ofstream(std::filesystem::path(folder_ + L"\\" + name)) << "theirs";
  const WholeFileOutcome outcome = WriteNewWholeFile(folder_, L"s.csv", "text");
  EXPECT_FALSE(outcome.written);
  // Every one of the kTemporaryNameAttempts names exists, so each attempt fails with an exists
  // error and CreateTemporaryFile gives ERROR_FILE_EXISTS after the last one; nothing was created,
  // so nothing is removed.
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(Exists(folder_ + L"\\s.csv"));
  for (const std::wstring& name : names) EXPECT_EQ(FileBytes(folder_ + L"\\" + name), "theirs");
  EXPECT_EQ(FilesInFolder(), names.size());
}

TEST_F(WholeFileTest, EveryFinalNameTakenRemovesOnlyItsOwnTemporaryFile) {
  // s.csv and "s (2).csv" up to "s (100).csv" fill all 100 names that maxCopies allows by default,
  // so every rename fails and the write's own temporary file is removed through its handle.
  for (int n = 1; n <= 100; ++n) {
    const std::wstring name = n == 1 ? L"s.csv" : L"s (" + std::to_wstring(n) + L").csv";
    std::ofstream(std::filesystem::path(folder_ + L"\\" + name)) << "theirs";
  }
  std::ofstream(std::filesystem::path(folder_ + L"\\s.csv.partial")) << "theirs";
  const WholeFileOutcome outcome = WriteNewWholeFile(folder_, L"s.csv", "text");
  EXPECT_FALSE(outcome.written);
  // Whatever code the last failed rename reported; only that it is not 0 is checked.
  EXPECT_NE(outcome.error, 0u);
  // The 100 final names and s.csv.partial make 101.
  EXPECT_EQ(FilesInFolder(), 101u) << "the temporary file went, every other file stayed";
  EXPECT_EQ(FileBytes(folder_ + L"\\s (100).csv"), "theirs");
  EXPECT_EQ(FileBytes(folder_ + L"\\s.csv.partial"), "theirs");
}

TEST(TemporaryFileName, EachAttemptItsOwnNameBesideTheTarget) {
  const std::wstring first = TemporaryFileName(L"s.csv", 0), second = TemporaryFileName(L"s.csv", 1);
  EXPECT_NE(first, second);
  EXPECT_NE(first, L"s.csv.partial");
  // rfind at position 0 finds a match only at the start: the name begins with the target's name
  // and a dot.
  EXPECT_EQ(first.rfind(L"s.csv.", 0), 0u);
  EXPECT_TRUE(first.ends_with(L".partial"));
}

TEST_F(WholeFileTest, ReplacesTheFileTheCallerHoldsOnlyOnceTheNewOneIsWritten) {
  const std::wstring path = folder_ + L"\\lib.dll";
  { std::ofstream(std::filesystem::path(path), std::ios::binary) << "older"; }
  // DELETE access and no sharing: the handle ReplaceWholeFile expects from its caller.
  UniqueFile existing(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(existing);
  const WholeFileOutcome outcome = ReplaceWholeFile(folder_, L"lib.dll", "newer", std::move(existing));
  ASSERT_TRUE(outcome.written) << outcome.error;
  EXPECT_EQ(outcome.path, path);
  EXPECT_EQ(FileBytes(path), "newer");
  EXPECT_EQ(FilesInFolder(), 1u) << "neither the old file nor a temporary one is left";
  // Opens whatever file now holds the name and compares its identity with the one recorded from
  // the temporary file: the rename kept it.
  UniqueFile written(
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  ASSERT_TRUE(GetFileInformationByHandle(written.get(), &information));
  EXPECT_EQ(IdentityOf(information), outcome.identity) << "the identity is the written file's";
}

TEST_F(WholeFileTest, ReplacingNothingWritesANewFile) {
  // An empty handle says the name is free, so nothing is deleted and the temporary file is renamed
  // straight to lib.dll.
  const WholeFileOutcome outcome = ReplaceWholeFile(folder_, L"lib.dll", "new", UniqueFile());
  ASSERT_TRUE(outcome.written) << outcome.error;
  EXPECT_EQ(FileBytes(folder_ + L"\\lib.dll"), "new");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(WholeFileTest, WhenTheNewFileCannotBeWrittenTheOldOneStays) {
  const std::wstring path = folder_ + L"\\lib.dll";
  { std::ofstream(std::filesystem::path(path), std::ios::binary) << "older"; }
  UniqueFile existing(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(existing);
  // No temporary file can be made where the folder is not.
  const WholeFileOutcome outcome = ReplaceWholeFile(folder_ + L"\\gone", L"lib.dll", "newer", std::move(existing));
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(FileBytes(path), "older");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(WholeFileTest, ANameTakenBesideTheCallerIsNotReplaced) {
  const std::wstring path = folder_ + L"\\lib.dll";
  { std::ofstream(std::filesystem::path(path), std::ios::binary) << "theirs"; }
  // The empty handle says the name is free, but a file is there: RenameWithoutReplacing does not
  // replace it, so the rename fails and the temporary file is deleted through its handle.
  const WholeFileOutcome outcome = ReplaceWholeFile(folder_, L"lib.dll", "ours", UniqueFile());
  EXPECT_FALSE(outcome.written);
  EXPECT_NE(outcome.error, 0u);
  EXPECT_EQ(FileBytes(path), "theirs");
  EXPECT_EQ(FilesInFolder(), 1u) << "the temporary file went";
}

}  // namespace
}  // namespace win32
