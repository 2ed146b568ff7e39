// A run's journal read back, for the page of a run that never ended (the tool was killed, the
// machine lost power): its stroke rows and the statistics they give, so that the next start can
// write the page the run's end would have written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "click_race/session_statistics.h"
#include "click_race/stroke_row.h"
#include "reports/journal_files.h"
#include "reports/session_csv.h"
#include "reports/session_page.h"

namespace reports {

// The typed rows of a journal's text (SessionCsvHeader, then SessionCsvRow lines, in either
// language). A last row without its line end was cut off mid-write and is left out, as is any
// record that is not a stroke row of kSessionCsvFields fields. Nothing when the text does not start as a
// journal does.
std::optional<std::vector<click_race::StrokeRow>> ReadJournalRows(std::string_view text);

// The statistics of the rows as the run had them: each counted row's stamps, in its arrangement.
// At the frequency of the first row; rows at another frequency are left out.
click_race::SessionStatistics StatisticsOfRows(const std::vector<click_race::StrokeRow>& rows);

// The page's heading for the rows of a run that started at `start`: the frequency of its first row,
// and mouse A and mouse B from the first counted row struck by two devices. The gauge's texts are
// the window's to add.
PageHeading JournalPageHeading(const std::vector<click_race::StrokeRow>& rows, const DateTime& start,
                               texts::Language language, wchar_t decimalSeparator);

// A run's journal file: its name, and when its run started, as the name says (the only record of
// it once the run is over).
struct JournalFile {
  std::wstring name;
  DateTime start;
  friend bool operator==(const JournalFile&, const JournalFile&) = default;
};

// The journal whose page a start writes: the newest run's file (by the start in its name) that has
// no page beside it, has more than the header (a run's file is made with its first row) and is a
// plain file. Nothing when every run has its page.
std::optional<JournalFile> JournalWithoutPage(const std::vector<FolderEntry>& entries);

}  // namespace reports
