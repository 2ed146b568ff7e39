// Saving a session under Wine: whole or nothing, never over a file that is already there.
#include "click_race/session_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace click_race {
namespace {

std::string Content(const std::wstring& path) {
  std::ifstream file{std::filesystem::path(path), std::ios::binary};
  return {std::istreambuf_iterator<char>(file), {}};
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class SessionFileTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"session-file-test";
    std::filesystem::remove_all(std::filesystem::path(folder_));
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  }
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(folder_)); }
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
  EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left";
}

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

TEST_F(SessionFileTest, AFolderThatIsNotThereFailsWithItsErrorAndLeavesNothing) {
  const std::wstring missing = folder_ + L"\\gone";
  const SaveOutcome outcome = SaveWholeFile(missing, L"s.csv", "text");
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(Exists(missing));
  EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(SessionFileTest, ATemporaryFileThatCannotBeWrittenLeavesNothing) {
  // Someone holds the temporary name open without sharing: the text cannot go there.
  const std::wstring temporary = folder_ + L"\\s.csv.partial";
  HANDLE held = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const SaveOutcome outcome = SaveWholeFile(folder_, L"s.csv", "text");
  CloseHandle(held);
  EXPECT_FALSE(outcome.saved);
  EXPECT_NE(outcome.error, 0u);
  EXPECT_FALSE(Exists(folder_ + L"\\s.csv")) << "no half file under the real name";
}

TEST(SessionFileName, DateAndTimeInTheName) {
  SYSTEMTIME when{};
  when.wYear = 2026, when.wMonth = 12, when.wDay = 3, when.wHour = 9, when.wMinute = 4, when.wSecond = 5;
  EXPECT_EQ(SessionFileName(when), L"Click race 2026-12-03 09-04-05.csv");
}

}  // namespace
}  // namespace click_race
