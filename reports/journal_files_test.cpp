// The run journal's file names read back exactly, look-alikes refused, and the choice of the files to prune.
#include "reports/journal_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "reports/session_csv.h"

namespace reports {
namespace {

// Each key is written and parsed back equal: copy 1 has no number, the year 999 is padded to four
// digits, and a nine-digit copy number survives.
TEST(JournalFileName, NamesTheRunStartAndTheCopyAndReadsBack) {
  struct Case {
    JournalFileKey key;
    std::wstring name;
  };
  const Case cases[] = {
      {{{2026, 12, 12, 15, 4, 5}, 1}, L"Run 2026-12-12 15-04-05.csv"},
      {{{2026, 12, 12, 15, 4, 5}, 2}, L"Run 2026-12-12 15-04-05 (2).csv"},
      {{{2026, 1, 3, 0, 0, 0}, 10}, L"Run 2026-01-03 00-00-00 (10).csv"},
      {{{999, 12, 31, 23, 59, 59}, 1}, L"Run 0999-12-31 23-59-59.csv"},
      {{{2027, 7, 9, 9, 9, 9}, 123456789}, L"Run 2027-07-09 09-09-09 (123456789).csv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JournalFileName(c.key), c.name);
    EXPECT_EQ(ParseJournalFileName(c.name), std::optional(c.key)) << std::string(c.name.begin(), c.name.end());
  }
}

// Each name fails for one reason: case, extension, stray spaces, "(1)", a leading zero, ':' in the
// time, month 13, or a leftover "(2).csv" in the time part after the last number is split off.
TEST(JournalFileName, NamesThatOnlyLookLikeOursAreNotOurs) {
  const std::wstring_view names[] = {
      L"Click race 2026-12-12 15-04-05.csv",  // a session saved whole
      L"run 2026-12-12 15-04-05.csv",
      L"Run 2026-12-12 15-04-05.CSV",
      L"Run 2026-12-12 15-04-05.csv.bak",
      L"Run 2026-12-12 15-04-05.csv ",
      L" Run 2026-12-12 15-04-05.csv",
      L"Run 2026-12-12 15-04-05.txt",
      L"Run 2026-12-12 15-04-05",
      // A copy's number and the date and time only as they are written (each rule's own table has
      // every look-alike).
      L"Run 2026-12-12 15-04-05 (1).csv",  // the first copy has no number
      L"Run 2026-12-12 15-04-05 (02).csv",
      L"Run 2026-12-12 15-04-05 (2) .csv",
      L"Run 2026-12-12 15:04:05.csv",
      L"Run 2026-13-12 15-04-05.csv",
      L"Run 2026-12-12 15-04-05 (2).csv (2).csv",
      L"Run .csv",
      L"",
  };
  for (std::wstring_view name : names) {
    EXPECT_EQ(ParseJournalFileName(name), std::nullopt) << std::string(name.begin(), name.end());
  }
}

constexpr auto File = FolderEntryKind::File;
constexpr auto Folder = FolderEntryKind::Folder;
constexpr auto Link = FolderEntryKind::Link;

// A size equal to the header counts as no stroke; 29 bytes more stands for one row.
const std::uint64_t kHeaderOnly = SessionCsvHeader().size();
const std::uint64_t kWithStroke = kHeaderOnly + 29;  // one short row

// A run started on 2026-11-<day> at 08:00:<second>, as copy 1.
std::wstring Named(unsigned day, unsigned second) { return JournalFileName({{2026, 11, day, 8, 0, second}, 1}); }

// 40 runs with strokes, one a day, then 50 empty runs a second apart, then the current run.
std::vector<FolderEntry> HeldKeyFolder(const std::wstring& current) {
  std::vector<FolderEntry> entries;
  // Days 1 to 20, two runs each at seconds 0 and 1, give 40 runs with strokes.
  for (unsigned day = 1; day <= 40 / 2; ++day) {
    entries.push_back({Named(day, 0), File, kWithStroke});
    entries.push_back({Named(day, 1), File, kWithStroke});
  }
  // All empty runs fall on day 30, so every one of them is newer than any run with strokes.
  for (unsigned second = 0; second < 50; ++second) entries.push_back({Named(30, second), File, kHeaderOnly});
  // The current run is listed too but is skipped by name.
  entries.push_back({current, File, kWithStroke});
  return entries;
}
// The 41 oldest of the empty runs; the 40 with strokes, the 9 newest empty ones and the current stay.
std::vector<std::wstring> HeldKeyFolderRemoved() {
  std::vector<std::wstring> removed;
  // With kept 50, 49 others stay out of 90; the 40 with strokes sort first, then the empty runs at
  // seconds 49 down to 41, so seconds 0 to 40 go.
  for (unsigned second = 0; second < 41; ++second) removed.push_back(Named(30, second));
  return removed;
}

// Entries without a size get 0, meaning no stroke, so in most cases age alone decides.
struct PruneCase {
  const char* name;
  std::vector<FolderEntry> entries;
  std::size_t kept;
  std::wstring current;
  std::vector<std::wstring> removed;
};

TEST(JournalFilesToRemove, OnlyOurOldestFilesBeyondTheBound) {
  const std::wstring now = L"Run 2026-12-12 15-04-05.csv";
  // With kept 3 and three others, two stay and 12-10 goes. With equal times, copies 10 and 9 stay
  // and 1 and 2 go. A current file older than the others still stays and takes one place, even
  // when it is missing from the listing. A bound of 0 removes every other file. Size-0 and
  // header-only files go before older ones with strokes. Among look-alikes, only the two real
  // names are candidates.
  const PruneCase cases[] = {
      {"fewer than the bound",
       {{L"Run 2026-12-10 08-00-00.csv", File}, {L"Run 2026-12-11 08-00-00.csv", File}, {now, File}},
       5,
       now,
       {}},
      {"exactly the bound",
       {{L"Run 2026-12-10 08-00-00.csv", File}, {L"Run 2026-12-11 08-00-00.csv", File}, {now, File}},
       3,
       now,
       {}},
      {"one beyond the bound: the oldest goes",
       {{L"Run 2026-12-11 08-00-00.csv", File},
        {now, File},
        {L"Run 2026-12-10 08-00-00.csv", File},
        {L"Run 2026-12-11 07-59-59.csv", File}},
       3,
       now,
       {L"Run 2026-12-10 08-00-00.csv"}},
      {"older by year, though later in the year's calendar",
       {{L"Run 2025-12-31 23-59-59.csv", File},
        {L"Run 2026-01-01 00-00-00.csv", File},
        {L"Run 2026-02-01 00-00-00.csv", File},
        {now, File}},
       2,
       now,
       {L"Run 2025-12-31 23-59-59.csv", L"Run 2026-01-01 00-00-00.csv"}},
      {"equal times: the copy number decides, counted, not spelled",
       {{L"Run 2026-12-12 10-00-00 (10).csv", File},
        {L"Run 2026-12-12 10-00-00.csv", File},
        {L"Run 2026-12-12 10-00-00 (9).csv", File},
        {L"Run 2026-12-12 10-00-00 (2).csv", File},
        {now, File}},
       3,
       now,
       {L"Run 2026-12-12 10-00-00.csv", L"Run 2026-12-12 10-00-00 (2).csv"}},
      {"look-alikes are never chosen, however old",
       {{L"Run 2020-01-01 00-00-00.csv", Folder},
        {L"Run 2020-01-01 00-00-01.csv", Link},
        {L"Run 2020-01-01 00-00-02 (1).csv", File},
        {L"run 2020-01-01 00-00-03.csv", File},
        {L"Click race 2020-01-01 00-00-04.csv", File},
        {L"Run 2020-01-01 00-00-05.csv.partial", File},
        {L"notes.txt", File},
        {L"Run 2026-12-11 08-00-00.csv", File},
        {L"Run 2026-12-10 08-00-00.csv", File},
        {now, File}},
       2,
       now,
       {L"Run 2026-12-10 08-00-00.csv"}},
      {"the current run's file stays when the clock went back",
       {{L"Run 2026-12-13 08-00-00.csv", File}, {L"Run 2026-12-14 08-00-00.csv", File}, {now, File}},
       2,
       now,
       {L"Run 2026-12-13 08-00-00.csv"}},
      {"the current run's file takes its place even when the listing missed it",
       {{L"Run 2026-12-10 08-00-00.csv", File}, {L"Run 2026-12-11 08-00-00.csv", File}},
       2,
       now,
       {L"Run 2026-12-10 08-00-00.csv"}},
      {"a bound of one keeps the current run's file alone",
       {{L"Run 2026-12-10 08-00-00.csv", File}, {now, File}, {L"Run 2026-12-11 08-00-00 (2).csv", File}},
       1,
       now,
       {L"Run 2026-12-10 08-00-00.csv", L"Run 2026-12-11 08-00-00 (2).csv"}},
      {"a bound of none still keeps the current run's file",
       {{L"Run 2026-12-10 08-00-00.csv", File}, {now, File}},
       0,
       now,
       {L"Run 2026-12-10 08-00-00.csv"}},
      {"an empty folder", {}, 50, now, {}},
      {"runs without a stroke go first, however new",
       {{L"Run 2026-12-01 08-00-00.csv", File, kWithStroke},
        {L"Run 2026-12-02 08-00-00.csv", File, kWithStroke},
        {L"Run 2026-12-10 08-00-00.csv", File, kHeaderOnly},
        {L"Run 2026-12-11 08-00-00.csv", File, 0},
        {now, File, kHeaderOnly}},
       3,
       now,
       {L"Run 2026-12-10 08-00-00.csv", L"Run 2026-12-11 08-00-00.csv"}},
      {"among runs without a stroke, the oldest go",
       {{L"Run 2026-12-01 08-00-00.csv", File, kWithStroke},
        {L"Run 2026-12-09 08-00-00.csv", File},
        {L"Run 2026-12-10 08-00-00.csv", File},
        {L"Run 2026-12-11 08-00-00.csv", File},
        {now, File}},
       3,
       now,
       {L"Run 2026-12-09 08-00-00.csv", L"Run 2026-12-10 08-00-00.csv"}},
      // A held F1 (25 runs a second) after 40 runs with strokes: only its empty runs give way.
      {"fifty empty runs after forty with strokes", HeldKeyFolder(now), 50, now, HeldKeyFolderRemoved()},
  };
  for (const PruneCase& c : cases) {
    std::vector<std::wstring> removed = JournalFilesToRemove(c.entries, c.kept, c.current);
    std::vector<std::wstring> expected = c.removed;
    // Both lists are sorted because the order of the returned names is not part of what is tested.
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected) << c.name;
  }
}

}  // namespace
}  // namespace reports
