#include "reports/journal_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reports/session_csv.h"

namespace click_race {
namespace {

const CsvStrokeRow kRows[] = {
    {1, L"A", L"3.2 ms", 1'000'000, 1'032'000, 10'000'000, L"845E:0001", L"845E:0002", L"", L"A=left", L"A", Counted::Yes,
     1'500'000, 1'600'000},
    {2, L"\u78B0\u649E\u5931\u6557", L"", 2'000'000, 2'900'000, 10'000'000, L"", L"", L"", L"A=left", L"", Counted::Failed},
    {3, L"B", L"1,5 ms", 3'015'000, 3'000'000, 10'000'000, L"Mouse \"B\"", L"two\r\nlines", L"", L"A=right", L"A",
     Counted::Yes},
    {4, L"A", L"0.4 ms", 4'000'000, 4'004'000, 10'000'000, L"845E:0001", L"845E:0001", L"same mouse", L"A=left", L"A",
     Counted::SameMouse},
};

std::string Journal(std::size_t rows) {
  std::string text = SessionCsvHeader();
  for (std::size_t i = 0; i < rows; ++i) text += SessionCsvRow(kRows[i]);
  return text;
}

std::vector<std::string> Lines(const std::vector<CsvStrokeRow>& rows) {
  std::vector<std::string> lines;
  for (const CsvStrokeRow& row : rows) lines.push_back(SessionCsvRow(row));
  return lines;
}

TEST(JournalPageTest, ReadsBackTheRowsTheJournalWroteAndLeavesOutARowCutOffMidWrite) {
  const std::string cutRow = SessionCsvRow(kRows[3]);
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::vector<int>> rows;  // which of kRows are read back
  };
  const Case cases[] = {
      {"every row", Journal(4), {{0, 1, 2, 3}}},
      {"only the header", Journal(0), {{}}},
      {"the last row without its line end", Journal(3) + cutRow.substr(0, cutRow.size() - 2), {{0, 1, 2}}},
      {"the last row cut inside a quoted line break", Journal(2) + SessionCsvRow(kRows[2]).substr(0, 60), {{0, 1}}},
      {"a row of too few fields", Journal(1) + "2,A,,1,2\r\n" + SessionCsvRow(kRows[1]), {{0, 1}}},
      {"not a journal", "stroke,verdict\r\n" + SessionCsvRow(kRows[0]), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::vector<CsvStrokeRow>> rows = ReadJournalRows(c.text);
    ASSERT_EQ(rows.has_value(), c.rows.has_value()) << c.name;
    if (!rows) continue;
    std::vector<CsvStrokeRow> expected;
    for (const int i : *c.rows) expected.push_back(kRows[i]);
    EXPECT_EQ(Lines(*rows), Lines(expected)) << c.name;
  }
}

TEST(JournalPageTest, TheStatisticsCountTheCountedRowsInTheirArrangement) {
  const std::vector<CsvStrokeRow> rows(std::begin(kRows), std::end(kRows));
  const SessionStatistics statistics = StatisticsOfRows(rows);
  // Row 1: A on the left, 3.2 ms ahead; row 3: A on the right, right stamp first by 1.5 ms.
  EXPECT_EQ(statistics.Whole().strokes, 2u);
  EXPECT_EQ(statistics.Whole().aWins, 2u);
  EXPECT_EQ(statistics.Unswapped().strokes, 1u);
  EXPECT_EQ(statistics.Swapped().strokes, 1u);
  EXPECT_EQ(StatisticsOfRows({}).Whole().strokes, 0u);
}

TEST(JournalPageTest, TheHeadingNamesTheMiceOfTheFirstCountedRowOfTwoDevices) {
  const std::vector<CsvStrokeRow> rows(std::begin(kRows), std::end(kRows));
  const PageHeading heading = JournalPageHeading(rows, {2026, 12, 2, 8, 0, 0}, true);
  EXPECT_TRUE(heading.chinese);
  EXPECT_EQ(heading.date, (RunStartTime{2026, 12, 2, 8, 0, 0}));
  EXPECT_EQ(heading.frequency, 10'000'000);
  EXPECT_EQ(heading.mouseA, L"845E:0001");
  EXPECT_EQ(heading.mouseB, L"845E:0002");
  // Struck the other way round, A is the right button's mouse; one device names no mice.
  const PageHeading swapped = JournalPageHeading({kRows[2]}, {}, false);
  EXPECT_EQ(swapped.mouseA, L"two\r\nlines");
  EXPECT_EQ(swapped.mouseB, L"Mouse \"B\"");
  EXPECT_EQ(JournalPageHeading({kRows[3]}, {}, false).mouseA, L"");
}

TEST(JournalPageTest, TheStartWritesThePageOfTheNewestRunWithoutOne) {
  const std::uint64_t row = SessionCsvHeader().size() + 40;
  const std::uint64_t headerOnly = SessionCsvHeader().size();
  struct Case {
    const char* name;
    std::vector<FolderEntry> entries;
    std::optional<std::wstring> page;
  };
  const Case cases[] = {
      {"every run has its page",
       {{L"Run 2026-12-01 08-00-00.csv", FolderEntryKind::File, row},
        {L"Run 2026-12-01 08-00-00.html", FolderEntryKind::File, 9}},
       std::nullopt},
      {"the newest was killed",
       {{L"Run 2026-12-01 08-00-00.csv", FolderEntryKind::File, row},
        {L"Run 2026-12-02 08-00-00.csv", FolderEntryKind::File, row},
        {L"Run 2026-12-02 08-00-00 (2).csv", FolderEntryKind::File, row},
        {L"Run 2026-12-02 08-00-00.html", FolderEntryKind::File, 9}},
       L"Run 2026-12-02 08-00-00 (2).csv"},
      {"an older one was killed, the newest ended",
       {{L"Run 2026-12-01 08-00-00.csv", FolderEntryKind::File, row},
        {L"Run 2026-12-02 08-00-00.csv", FolderEntryKind::File, row},
        {L"Run 2026-12-02 08-00-00.html", FolderEntryKind::File, 9}},
       L"Run 2026-12-01 08-00-00.csv"},
      {"only a header, a folder, a link and a foreign name",
       {{L"Run 2026-12-03 08-00-00.csv", FolderEntryKind::File, headerOnly},
        {L"Run 2026-12-04 08-00-00.csv", FolderEntryKind::Folder, 0},
        {L"Run 2026-12-05 08-00-00.csv", FolderEntryKind::Link, row},
        {L"run 2026-12-06 08-00-00.csv", FolderEntryKind::File, row},
        {L"Click race 2026-12-07 08-00-00.csv", FolderEntryKind::File, row}},
       std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(JournalWithoutPage(c.entries), c.page) << c.name;
}

}  // namespace
}  // namespace click_race
