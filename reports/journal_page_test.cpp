/*
 * Checks the journal reader, the statistics, the heading and the folder pick against four fixed
 * rows written with SessionCsvRow. Rows read back are compared through their English lines, so a
 * round trip holds when each row writes the same text again. The folder cases use only names,
 * kinds and sizes.
 */
#include "reports/journal_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reports/session_csv.h"
#include "reports/test_stroke_rows.h"

namespace reports {
namespace {

using texts::Language;

// Four rows at 10,000,000 ticks a second. The first is a counted stroke with A on the left and the
// second a failed one. The third has A on the right, with device names holding a quote and a line
// break to exercise CSV quoting. The fourth is flagged same-device and chatter, with one device on
// both buttons.
std::vector<click_race::StrokeRow> Rows() {
  using namespace test_rows;
  click_race::StrokeRow first = CountedRow(1, 1'000'000, 1'032'000, 10'000'000, false, L"845E:0001", L"845E:0002");
  first.leftUp = 1'500'000;
  first.rightUp = 1'600'000;
  return {first, FailedRow(CountedRow(2, 2'000'000, 2'900'000, 10'000'000)),
          CountedRow(3, 3'015'000, 3'000'000, 10'000'000, true, L"Mouse \"B\"", L"two\r\nlines"),
          FlaggedRow(CountedRow(4, 4'000'000, 4'004'000, 10'000'000, false, L"845E:0001", L"845E:0001"),
                     {.sameDevice = true, .chatter = true})};
}
const std::vector<click_race::StrokeRow> kRows = Rows();

// The header, then the first `rows` of kRows, so `rows` must not pass 4.
std::string Journal(std::size_t rows, Language language = Language::English, wchar_t separator = L'.') {
  std::string text = SessionCsvHeader();
  for (std::size_t i = 0; i < rows; ++i) text += SessionCsvRow(kRows[i], language, separator);
  return text;
}

// Rows as the English journal writes them: two rows are the same when their lines are.
std::vector<std::string> Lines(const std::vector<click_race::StrokeRow>& rows) {
  std::vector<std::string> lines;
  for (const click_race::StrokeRow& row : rows) lines.push_back(SessionCsvRow(row, Language::English, L'.'));
  return lines;
}

TEST(JournalPageTest, ReadsBackTheRowsTheJournalWroteAndLeavesOutARowCutOffMidWrite) {
  const std::string cutRow = SessionCsvRow(kRows[3], Language::English, L'.');
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::vector<int>> rows;  // which of kRows are read back
  };
  // Dropping the last two bytes removes the line end, and taking the first 60 bytes of row 3 cuts
  // it mid-row. The five-field record is skipped while the row after it is still read.
  const Case cases[] = {
      {"every row", Journal(4), {{0, 1, 2, 3}}},
      {"every row, written in Chinese with a decimal comma", Journal(4, Language::Chinese, L','), {{0, 1, 2, 3}}},
      {"only the header", Journal(0), {{}}},
      {"the last row without its line end", Journal(3) + cutRow.substr(0, cutRow.size() - 2), {{0, 1, 2}}},
      {"the last row cut inside a quoted line break",
       Journal(2) + SessionCsvRow(kRows[2], Language::English, L'.').substr(0, 60),
       {{0, 1}}},
      {"a row of too few fields",
       Journal(1) + "2,A,,1,2\r\n" + SessionCsvRow(kRows[1], Language::English, L'.'),
       {{0, 1}}},
      {"not a journal", "stroke,verdict\r\n" + SessionCsvRow(kRows[0], Language::English, L'.'), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::vector<click_race::StrokeRow>> rows = ReadJournalRows(c.text);
    // Having rows or not is compared first, so a case expecting nothing stops before any rows are
    // compared.
    ASSERT_EQ(rows.has_value(), c.rows.has_value()) << c.name;
    if (!rows) continue;
    std::vector<click_race::StrokeRow> expected;
    for (const int i : *c.rows) expected.push_back(kRows[i]);
    EXPECT_EQ(Lines(*rows), Lines(expected)) << c.name;
  }
}

TEST(JournalPageTest, TheStatisticsCountTheCountedRowsInTheirArrangement) {
  const std::vector<click_race::StrokeRow>& rows = kRows;
  const click_race::SessionStatistics statistics = StatisticsOfRows(rows);
  // Row 1: A on the left, 3.2 ms ahead; row 3: A on the right, right stamp first by 1.5 ms.
  EXPECT_EQ(statistics.Whole().strokes, 2u);
  // Row 3 is also a win for A: A is on the right and the right stamp came first, by 15,000 ticks.
  EXPECT_EQ(statistics.Whole().aWins, 2u);
  EXPECT_EQ(statistics.Unswapped().strokes, 1u);
  EXPECT_EQ(statistics.Swapped().strokes, 1u);
  // No rows give statistics at frequency 0 with no strokes.
  EXPECT_EQ(StatisticsOfRows({}).Whole().strokes, 0u);
}

TEST(JournalPageTest, TheHeadingNamesTheMiceOfTheFirstCountedRowOfTwoDevices) {
  // Row 1 names the mice: A is on the left, so mouseA is its left device, and the later rows
  // change nothing.
  const PageHeading heading = JournalPageHeading(kRows, {2026, 12, 2, 8, 0, 0}, Language::Chinese, L',');
  EXPECT_EQ(heading.language, Language::Chinese);
  EXPECT_EQ(heading.decimalSeparator, L',');
  EXPECT_EQ(heading.date, (DateTime{2026, 12, 2, 8, 0, 0}));
  EXPECT_EQ(heading.frequency, 10'000'000);
  EXPECT_EQ(heading.mouseA, L"845E:0001");
  EXPECT_EQ(heading.mouseB, L"845E:0002");
  // Struck the other way round, A is the right button's mouse; one device names no mice.
  const PageHeading swapped = JournalPageHeading({kRows[2]}, {}, Language::English, L'.');
  EXPECT_EQ(swapped.mouseA, L"two\r\nlines");
  EXPECT_EQ(swapped.mouseB, L"Mouse \"B\"");
  // Row 4 has the same device on both buttons, so no row qualifies and mouseA stays empty.
  EXPECT_EQ(JournalPageHeading({kRows[3]}, {}, Language::English, L'.').mouseA, L"");
}

TEST(JournalPageTest, TheStartWritesThePageOfTheNewestRunWithoutOne) {
  // Any size above the bare header counts as holding a row, while exactly the header size does
  // not.
  const std::uint64_t row = SessionCsvHeader().size() + 40;
  const std::uint64_t headerOnly = SessionCsvHeader().size();
  struct Case {
    const char* name;
    std::vector<FolderEntry> entries;
    std::optional<std::wstring> page;
  };
  // The cases cover the following. Of two journals with the same start, the one with a page is
  // passed over and the suffixed one is found. An older journal without a page is found when the
  // newer one has its page. Folders, links, bare headers and names ParseJournalFileName does not
  // take are skipped.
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
  for (const Case& c : cases) {
    const std::optional<JournalFile> found = JournalWithoutPage(c.entries);
    // Only the found name is compared here; the start is checked once below.
    EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, c.page) << c.name;
  }
  // The run's start, as its name says: the only record of it once the run is over.
  EXPECT_EQ(JournalWithoutPage(cases[1].entries)->start, (DateTime{2026, 12, 2, 8, 0, 0}));
}

}  // namespace
}  // namespace reports
