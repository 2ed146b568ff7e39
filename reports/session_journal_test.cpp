// The run journal under Wine: each row on disk as it is appended, readable while the run writes,
// a name of its own per run, only our oldest files pruned, failures as values.
#include "reports/session_journal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_bytes.h"
#include "reports/session_csv.h"
#include "reports/test_stroke_rows.h"
#include "win32/unique_handle.h"

namespace reports {
namespace {

namespace fs = std::filesystem;

// The session file's own start (its text is checked where it is made).
const std::string kHeader = SessionCsvHeader();

DateTime Time(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
  return {year, month, day, hour, minute, second, 0};
}

// The file's bytes through a handle of our own, opened the way a reader opens a file someone is
// still writing; nothing when it cannot be opened so.
std::optional<std::string> ReadWhileOpen(const std::wstring& path) {
  win32::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  return content;
}

using base::FileBytes;

void WriteFileText(const std::wstring& path, const std::string& text) {
  std::ofstream(fs::path(path), std::ios::binary) << text;
}

// The row at the file's end, as JournalRows asks for a run's next final row.
bool Append(SessionJournal& journal, const click_race::StrokeRow& stroke,
            texts::Language language = texts::Language::English, wchar_t separator = L'.') {
  std::error_code unknown;
  const std::uintmax_t size = fs::file_size(fs::path(journal.Path()), unknown);
  return journal.Write({unknown ? 0 : size, SessionCsvRow(stroke, language, separator)});
}

// A stroke that did not collide, of no known arrangement: a row of few words.
click_race::StrokeRow Failed(std::uint32_t number, std::int64_t left, std::int64_t right) {
  click_race::StrokeRow row = test_rows::FailedRow(test_rows::CountedRow(number, left, right, 10));
  row.aRight.reset();
  return row;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The records of CSV text (RFC 4180: quoted fields may hold commas, doubled quotes and line
// breaks; records end with CRLF), after a UTF-8 byte order mark. Written here on its own so that
// it checks the writer rather than repeats it.
std::vector<std::vector<std::string>> CsvRecords(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      fields.push_back(std::move(field));
      field.clear();
      if (!fields[0].starts_with('#')) records.push_back(std::move(fields));  // not the file's rules
      fields.clear();
      ++i;
    } else {
      field += c;
    }
  }
  if (!field.empty() || !fields.empty()) {  // a last record without its line end
    fields.push_back(std::move(field));
    records.push_back(std::move(fields));
  }
  return records;
}

class SessionJournalTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    documents_ = std::wstring(temp) + L"session-journal-test";
    fs::remove_all(fs::path(documents_));
    ASSERT_TRUE(CreateDirectoryW(documents_.c_str(), nullptr));
    journalFolder_ = documents_ + L"\\Click race sessions";
  }
  void TearDown() override { fs::remove_all(fs::path(documents_)); }
  std::wstring documents_, journalFolder_;
};

TEST_F(SessionJournalTest, EachRowIsOnDiskAsItIsAppendedAndStaysWhenTheJournalCloses) {
  using namespace test_rows;
  struct Step {
    click_race::StrokeRow stroke;
    texts::Language language;
    wchar_t separator;
    std::string line;
  };
  const Step steps[] = {
      {CountedRow(1, 1'000'000, 1'032'000, 10'000'000, false, L"046D:C08B", L"046D:C077"), texts::Language::English,
       L'.', "1,A,3.2 ms,1000000,1032000,10000000,046D:C08B,046D:C077,,A=left,A,yes,,\r\n"},
      {FailedRow(CountedRow(2, 2'000'000, 2'900'000, 10'000'000)), texts::Language::Chinese, L'.',
       "2,\xE7\xA2\xB0\xE6\x92\x9E\xE5\xA4\xB1\xE6\x95\x97,,2000000,2900000,10000000,,,,A=left,,failed,,\r\n"},
      {FlaggedRow(CountedRow(3, 3'015'000, 3'000'000, 10'000'000, true, L"Mouse \"B\"", L""),
                  {.sameDevice = true, .injected = true}),
       texts::Language::English, L',',
       "3,B,\"1,5 ms\",3015000,3000000,10000000,\"Mouse \"\"B\"\"\",,same mouse; injected,A=right,A,injected,,\r\n"},
  };
  const std::wstring path = journalFolder_ + L"\\Run 2026-12-12 15-04-05.csv";
  std::string expected = kHeader;
  {
    SessionJournal begun = SessionJournal::Begin(documents_, Time(2026, 12, 12, 15, 4, 5));
    ASSERT_TRUE(begun.Writing()) << begun.Error();
    EXPECT_EQ(begun.Error(), 0u);
    EXPECT_EQ(begun.Path(), path);
    EXPECT_EQ(ReadWhileOpen(path), std::optional(expected)) << "the header is on disk before the first stroke";

    SessionJournal journal = std::move(begun);  // the window keeps it in a member: a move must not lose it
    EXPECT_FALSE(begun.Writing());
    for (const Step& step : steps) {
      EXPECT_TRUE(Append(journal, step.stroke, step.language, step.separator));
      expected += step.line;
      EXPECT_EQ(ReadWhileOpen(path), std::optional(expected)) << "after stroke " << step.stroke.number;
    }
    EXPECT_TRUE(journal.Writing());
    EXPECT_EQ(journal.Error(), 0u);
  }
  EXPECT_EQ(FileBytes(path), expected) << "closing adds nothing and removes nothing";
}

// A row written again cuts the file where it starts: the rows after it go, and come again with it.
TEST_F(SessionJournalTest, AWriteInsideTheFileReplacesEverythingFromThere) {
  SessionJournal journal = SessionJournal::Begin(documents_, Time(2026, 12, 12, 15, 4, 5));
  ASSERT_TRUE(journal.Writing()) << journal.Error();
  const std::string first = "1,A,,1,2,10,,,,A=left,A,yes,,\r\n";
  ASSERT_TRUE(journal.Write({kHeader.size(), first + "2,A,,3,4,10,,,,A=left,A,yes,,\r\n"}));
  ASSERT_TRUE(journal.Write({kHeader.size() + first.size(), "2,A,,3,4,10,,,same mouse,,,same mouse,,\r\n"}));
  EXPECT_EQ(ReadWhileOpen(journal.Path()),
            std::optional(kHeader + first + "2,A,,3,4,10,,,same mouse,,,same mouse,,\r\n"));
  ASSERT_TRUE(journal.Write({kHeader.size(), "1,B,,1,2,10,,,,,,,,\r\n"}));
  EXPECT_EQ(ReadWhileOpen(journal.Path()), std::optional(kHeader + "1,B,,1,2,10,,,,,,,,\r\n"));
}

TEST_F(SessionJournalTest, EachJournalOfTheSameSecondGetsANameOfItsOwn) {
  ASSERT_TRUE(CreateDirectoryW(journalFolder_.c_str(), nullptr));
  // Another program's file at the second name, held open without sharing: passed over, untouched.
  const std::wstring theirs = journalFolder_ + L"\\Run 2026-12-12 15-04-05 (2).csv";
  WriteFileText(theirs, "theirs");
  win32::UniqueFile held(CreateFileW(theirs.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);

  const DateTime start = Time(2026, 12, 12, 15, 4, 5);
  SessionJournal first = SessionJournal::Begin(documents_, start);
  SessionJournal second = SessionJournal::Begin(documents_, start);
  SessionJournal third = SessionJournal::Begin(documents_, start);
  ASSERT_TRUE(first.Writing() && second.Writing() && third.Writing());
  EXPECT_EQ(first.Path(), journalFolder_ + L"\\Run 2026-12-12 15-04-05.csv");
  EXPECT_EQ(second.Path(), journalFolder_ + L"\\Run 2026-12-12 15-04-05 (3).csv");
  EXPECT_EQ(third.Path(), journalFolder_ + L"\\Run 2026-12-12 15-04-05 (4).csv");

  EXPECT_TRUE(Append(first, Failed(1, 1, 2)));
  EXPECT_TRUE(Append(second, Failed(7, 3, 4)));
  EXPECT_EQ(ReadWhileOpen(first.Path()), std::optional(kHeader + "1,Failed,,1,2,10,,,,,,failed,,\r\n"));
  EXPECT_EQ(ReadWhileOpen(second.Path()), std::optional(kHeader + "7,Failed,,3,4,10,,,,,,failed,,\r\n"));
  EXPECT_EQ(ReadWhileOpen(third.Path()), std::optional(kHeader));
  held.reset();
  EXPECT_EQ(FileBytes(theirs), "theirs");
}

TEST_F(SessionJournalTest, BeginningRemovesOnlyOurOldestFiles) {
  ASSERT_TRUE(CreateDirectoryW(journalFolder_.c_str(), nullptr));
  const std::wstring ours[] = {L"Run 2026-12-01 08-00-00.csv", L"Run 2026-12-02 08-00-00.csv",
                               L"Run 2026-12-02 08-00-00 (2).csv", L"Run 2026-12-03 08-00-00.csv",
                               L"Run 2026-12-04 08-00-00.csv"};
  for (const std::wstring& name : ours) WriteFileText(journalFolder_ + L"\\" + name, "ours");
  // Older than all of ours, but not ours: names alike, a folder named as ours, a saved session.
  const std::wstring others[] = {L"run 2020-01-01 00-00-00.csv", L"Run 2020-01-01 00-00-00 (1).csv",
                                 L"Run 2020-01-01 00-00-00.csv.bak", L"Click race 2020-01-01 00-00-00.csv",
                                 L"notes.txt"};
  for (const std::wstring& name : others) WriteFileText(journalFolder_ + L"\\" + name, "theirs");
  const std::wstring folderAlike = journalFolder_ + L"\\Run 2020-01-01 00-00-01.csv";
  ASSERT_TRUE(CreateDirectoryW(folderAlike.c_str(), nullptr));
  // Our oldest file, open in another program that does not share deletion: it stays.
  const std::wstring inUse = journalFolder_ + L"\\Run 2026-11-30 08-00-00.csv";
  WriteFileText(inUse, "ours, in use");
  win32::UniqueFile held(CreateFileW(inUse.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);

  SessionJournal journal = SessionJournal::Begin(documents_, Time(2026, 12, 12, 15, 4, 5), 3);
  ASSERT_TRUE(journal.Writing()) << journal.Error();
  held.reset();

  // Kept: the new run's file and the two newest before it; the one in use could not go.
  for (const std::wstring& name : {ours[0], ours[1], ours[2]}) {
    EXPECT_FALSE(Exists(journalFolder_ + L"\\" + name)) << fs::path(name).string();
  }
  for (const std::wstring& name : {ours[3], ours[4]}) EXPECT_EQ(FileBytes(journalFolder_ + L"\\" + name), "ours");
  EXPECT_EQ(FileBytes(inUse), "ours, in use");
  for (const std::wstring& name : others) EXPECT_EQ(FileBytes(journalFolder_ + L"\\" + name), "theirs");
  EXPECT_TRUE(fs::is_directory(fs::path(folderAlike)));
  EXPECT_EQ(ReadWhileOpen(journal.Path()), std::optional(kHeader));

  // Once no longer in use, the file left over goes at the next pruning; then nothing is beyond the bound.
  const std::wstring current = fs::path(journal.Path()).filename().wstring();
  EXPECT_EQ(RemoveOldJournalFiles(journalFolder_, 3, current), 1u);
  EXPECT_FALSE(Exists(inUse));
  EXPECT_EQ(RemoveOldJournalFiles(journalFolder_, 3, current), 0u);
  EXPECT_TRUE(Exists(journal.Path()));
}

TEST_F(SessionJournalTest, ARemovedRunsPageGoesWithIt) {
  ASSERT_TRUE(CreateDirectoryW(journalFolder_.c_str(), nullptr));
  const std::wstring old = L"Run 2026-12-01 08-00-00", kept = L"Run 2026-12-03 08-00-00";
  for (const std::wstring& name : {old, kept}) {
    WriteFileText(journalFolder_ + L"\\" + name + L".csv", "ours");
    WriteFileText(journalFolder_ + L"\\" + name + L".html", "page");
  }
  // A page without its run's file is no journal file: nothing decides for it.
  const std::wstring alone = journalFolder_ + L"\\Run 2026-11-01 08-00-00.html";
  WriteFileText(alone, "page");

  SessionJournal journal = SessionJournal::Begin(documents_, Time(2026, 12, 12, 15, 4, 5), 2);
  ASSERT_TRUE(journal.Writing()) << journal.Error();

  EXPECT_FALSE(Exists(journalFolder_ + L"\\" + old + L".csv"));
  EXPECT_FALSE(Exists(journalFolder_ + L"\\" + old + L".html"));
  EXPECT_EQ(FileBytes(journalFolder_ + L"\\" + kept + L".csv"), "ours");
  EXPECT_EQ(FileBytes(journalFolder_ + L"\\" + kept + L".html"), "page");
  EXPECT_EQ(FileBytes(alone), "page");
}

TEST_F(SessionJournalTest, TheDefaultBoundKeepsFiftyFilesTheNewRunsIncluded) {
  ASSERT_TRUE(CreateDirectoryW(journalFolder_.c_str(), nullptr));
  for (WORD day = 1; day <= 25; ++day) {
    for (WORD hour : {8, 20}) {
      WriteFileText(journalFolder_ + L"\\" + JournalFileName({{2026, 11, day, hour, 0, 0}, 1}), "ours");
    }
  }
  SessionJournal journal = SessionJournal::Begin(documents_, Time(2026, 12, 12, 15, 4, 5));
  ASSERT_TRUE(journal.Writing()) << journal.Error();
  EXPECT_FALSE(Exists(journalFolder_ + L"\\Run 2026-11-01 08-00-00.csv"));
  EXPECT_TRUE(Exists(journalFolder_ + L"\\Run 2026-11-01 20-00-00.csv"));
  const auto files = std::distance(fs::directory_iterator(fs::path(journalFolder_)), fs::directory_iterator());
  EXPECT_EQ(files, 50);
}

// A journal that cannot begin is a value the window shows; the tool goes on.
TEST_F(SessionJournalTest, AJournalThatCannotBeginSaysWhyAndWritesNothing) {
  struct Case {
    const char* name;
    std::wstring documents;
    DWORD error;
  };
  const std::wstring fileAsDocuments = documents_ + L"\\a file.txt";
  WriteFileText(fileAsDocuments, "a file");
  const std::wstring otherDocuments = documents_ + L"\\other";
  ASSERT_TRUE(CreateDirectoryW(otherDocuments.c_str(), nullptr));
  WriteFileText(otherDocuments + L"\\Click race sessions", "a file in place of the folder");
  const Case cases[] = {
      {"no documents folder known", L"", ERROR_PATH_NOT_FOUND},
      {"documents folder missing", documents_ + L"\\gone", ERROR_PATH_NOT_FOUND},
      {"documents folder is a file", fileAsDocuments, ERROR_PATH_NOT_FOUND},
      {"a file in place of the journal's folder", otherDocuments, ERROR_DIRECTORY},
  };
  for (const Case& c : cases) {
    SessionJournal journal = SessionJournal::Begin(c.documents, Time(2026, 12, 12, 15, 4, 5));
    EXPECT_FALSE(journal.Writing()) << c.name;
    EXPECT_EQ(journal.Error(), c.error) << c.name;
    EXPECT_EQ(journal.Path(), L"") << c.name;
    EXPECT_FALSE(Append(journal, Failed(1, 1, 2))) << c.name;
    EXPECT_EQ(journal.Error(), c.error) << c.name << ": still, after a write";
  }
  EXPECT_FALSE(Exists(documents_ + L"\\gone"));
  EXPECT_EQ(FileBytes(fileAsDocuments), "a file");
  EXPECT_EQ(FileBytes(otherDocuments + L"\\Click race sessions"), "a file in place of the folder");

  const SessionJournal none;  // before the first run
  EXPECT_FALSE(none.Writing());
  EXPECT_EQ(none.Error(), 0u);
}

// A run killed mid-way has its journal and no page: the next start finds it and its rows.
TEST_F(SessionJournalTest, TheNewestRunWithoutItsPageIsFoundWithItsRows) {
  EXPECT_FALSE(FindUnfinishedRun(documents_)) << "no journal folder";
  ASSERT_TRUE(CreateDirectoryW(journalFolder_.c_str(), nullptr));
  const click_race::StrokeRow first = test_rows::CountedRow(1, 1'000'000, 1'032'000, 10'000'000);
  const click_race::StrokeRow second = test_rows::CountedRow(2, 3'015'000, 3'000'000, 10'000'000);
  const std::string row1 = SessionCsvRow(first, texts::Language::English, L'.');
  const std::string row2 = SessionCsvRow(second, texts::Language::English, L'.');
  WriteFileText(journalFolder_ + L"\\Run 2026-12-01 08-00-00.csv", kHeader + row1);
  WriteFileText(journalFolder_ + L"\\Run 2026-12-01 08-00-00.html", "page");
  EXPECT_FALSE(FindUnfinishedRun(documents_)) << "every run has its page";

  // Killed while writing its third row.
  WriteFileText(journalFolder_ + L"\\Run 2026-12-02 08-00-00.csv", kHeader + row1 + row2 + row1.substr(0, 9));
  const std::optional<UnfinishedRun> run = FindUnfinishedRun(documents_);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->path, journalFolder_ + L"\\Run 2026-12-02 08-00-00.csv");
  EXPECT_EQ(run->start, (DateTime{2026, 12, 2, 8, 0, 0}));
  ASSERT_EQ(run->rows.size(), 2u);
  EXPECT_EQ(SessionCsvRow(run->rows[0], texts::Language::English, L'.') +
                SessionCsvRow(run->rows[1], texts::Language::English, L'.'),
            row1 + row2);
}

TEST_F(SessionJournalTest, TheJournalReadsBackAsTheSavedSessionsStrokes) {
  using namespace test_rows;
  // Neither of the last two is a stroke of mouse A against mouse B.
  const auto unpaired = [](click_race::StrokeRow row) {
    row.aRight.reset();
    row.faster = click_race::FasterMouse::Unknown;
    return row;
  };
  const std::vector<click_race::StrokeRow> strokes = {
      CountedRow(1, 1'000'000, 1'032'000, 10'000'000, false, L"046D:C08B", L"046D:C077"),
      unpaired(FlaggedRow(CountedRow(2, -9'223'372'036'854'775'807 - 1, 9'223'372'036'854'775'807, 3'579'545, false,
                                     L"Mouse \"B\"", L"two\r\nlines"),
                          {.sameDevice = true, .injected = true})),
      unpaired(FailedRow(CountedRow(3, 0, 0, 0))),
  };
  CsvSummary summary;
  summary.whole.strokes = 2;
  summary.whole.aWins = 1;
  summary.whole.bWins = 1;
  SessionJournal journal = SessionJournal::Begin(documents_, Time(2026, 12, 12, 15, 4, 5));
  ASSERT_TRUE(journal.Writing()) << journal.Error();
  for (const click_race::StrokeRow& stroke : strokes)
    ASSERT_TRUE(Append(journal, stroke, texts::Language::English, L','));

  const std::optional<std::string> written = ReadWhileOpen(journal.Path());
  ASSERT_TRUE(written);
  const std::string saved = SessionCsv(strokes, summary, texts::Language::English, L',');
  EXPECT_EQ(saved.substr(0, written->size()), *written) << "byte for byte the saved session's start";

  const auto journalRecords = CsvRecords(*written);
  const auto savedRecords = CsvRecords(saved);
  ASSERT_EQ(journalRecords.size(), 1 + strokes.size());
  ASSERT_GE(savedRecords.size(), journalRecords.size());
  for (std::size_t i = 0; i < journalRecords.size(); ++i)
    EXPECT_EQ(journalRecords[i], savedRecords[i]) << "record " << i;
  // The fields as worked out by hand, the line break inside a field kept.
  EXPECT_EQ(journalRecords[2], (std::vector<std::string>{
                                   "2", "A", "214748364,7 ms", "-9223372036854775808", "9223372036854775807", "3579545",
                                   "Mouse \"B\"", "two\r\nlines", "same mouse; injected", "", "", "injected", "", ""}));
  EXPECT_EQ(journalRecords[3],
            (std::vector<std::string>{"3", "Failed", "", "0", "0", "0", "", "", "", "", "", "failed", "", ""}));
}

}  // namespace
}  // namespace reports
