// The CSV text of a saved session and of the run journal; format: docs/session-file.md
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "click_race/mouse_rates.h"
#include "click_race/race_session.h"
#include "click_race/self_check.h"
#include "click_race/session_statistics.h"
#include "click_race/stroke_row.h"
#include "texts/language.h"

namespace reports {

// The "counted" column read back: the English of shell::CountedReason; nothing for any other text.
std::optional<click_race::Counted> CountedOfWord(std::wstring_view word);
// The "sides" column: "A=left", "A=right", or nothing while mouse A is not known for the stroke.
const wchar_t* SidesWord(std::optional<bool> aRight);

struct CsvSummary {
  click_race::GroupSummary whole, unswapped, swapped;
  std::optional<double> halvesDifferenceMs;
  std::wstring note;  // how the session was made, when it was not as usual; a last "note" row
  std::optional<click_race::SelfCheckResult> selfCheck;  // this machine's floor, when F4 measured it
  std::optional<click_race::ChatterCounts> chatter;      // unknown for a page made from a journal's rows alone
  std::uint64_t eventsLost = 0;                          // to a full hand-over, in the whole run
  std::optional<click_race::MouseFloor> floor;           // the mice's report rates, when the window measured them
};

// The session's typed rows, in stroke order: what the file, the journal and the page are made of.
std::vector<click_race::StrokeRow> RowsOf(const click_race::RaceSession& session);

CsvSummary SummaryOf(const click_race::SessionStatistics& statistics);
// The session's statistics with its chatter and the events its hand-over lost.
CsvSummary SummaryOf(const click_race::RaceSession& session);

// The fields of every row of a session file: the stroke columns.
inline constexpr std::size_t kSessionCsvFields = 14;

// The whole file: SessionCsvHeader, the mice's report rates (ReportRateLines), one SessionCsvRow per
// stroke, a second header and the summary rows, every row kSessionCsvFields fields, quoted per RFC
// 4180 where needed, CRLF line ends.
std::string SessionCsv(const std::vector<click_race::StrokeRow>& strokes, const CsvSummary& summary,
                       texts::Language language, wchar_t decimalSeparator);

// How a session file starts: a UTF-8 byte order mark (without it Excel on Windows reads the file
// in the system's ANSI code page and garbles Chinese), the file's rules (lines of one field that
// start with "#": how each figure is computed and written) and the stroke columns' names, CRLF.
std::string SessionCsvHeader();

// How the rates are measured and what follows from them, then a line of one field for each
// mouse's report rate, "# report rate of mouse A: 1000.4 Hz (nominal 1000 Hz; intervals 0.95 to
// 1.05 ms; 2100 reports over 2.1 s, one at a time)" or "...: unknown (not moved enough to be
// measured)", then with both rates what polling alone gives and what lies beyond it. Before the
// mice are named, every mouse measured as mouse 1, 2... in the order it first reported. Each is
// quoted per RFC 4180 where it holds a comma, CRLF included. Nothing when no mouse is named or
// measured.
std::string ReportRateLines(const click_race::MouseFloor& floor);

// The line that says events were lost between two strokes (`afterStroke` 0: before the first);
// the rows read back from a file take it for their own.
inline constexpr const char* kEventsLostLabel = "events lost";

// One stroke's line of a session file, CRLF included: the saved session and the run journal
// write their strokes through this one function, so both files read alike. The verdict, the
// margin shown and the flags are worded as the window words them, in `language` with
// `decimalSeparator`; every other column is the same in every language. A line of its own before
// and after it says where events were lost.
std::string SessionCsvRow(const click_race::StrokeRow& stroke, texts::Language language, wchar_t decimalSeparator);

}  // namespace reports
