// The CSV text of a saved session: one row per stroke, then the statistics, UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "click_race/race_session.h"
#include "click_race/self_check.h"
#include "click_race/session_statistics.h"
#include "click_race/stroke_row.h"

namespace click_race {

// One stroke as the results table shows it, with what it was computed from: the shown margin is
// |left ms − right ms| truncated toward zero to tenths, each ms = stamp × 1000 / frequency.
struct CsvStrokeRow {
  std::uint32_t number;
  std::wstring verdict;                  // the verdict word as shown, in the language of the window
  std::wstring marginShown;              // as shown, e.g. "3.2 ms"; empty for a failed stroke
  std::int64_t leftStamp, rightStamp;    // raw counter ticks of the two button-downs
  std::int64_t frequency;                // counter ticks per second
  std::wstring leftDevice, rightDevice;  // e.g. "046D:C08B"; empty when unknown
  std::wstring flags;                    // e.g. "same device; injected"; empty for a valid stroke
  std::wstring sides;                    // which side is A, e.g. "A=left"
  std::wstring faster;                   // the mouse that pressed first: "A", "B"; empty when not known or equal
  // Whether it counts, as the session decided; nothing for a row of a file without the column.
  std::optional<Counted> counted;
  std::int64_t leftUp = 0, rightUp = 0;  // counter ticks of each press's release; 0 when not seen
  // Events the stamping thread's full hand-over lost just before this stroke (only the first stroke
  // of a run has such) and just after it: strokes may be missing there. Written as lines of their own.
  std::uint64_t lostBefore = 0, lostAfter = 0;
};

// The words a saved row is written in: the window's language and decimal separator.
struct RowWords {
  std::function<std::wstring(StrokeVerdict)> verdict;
  std::function<std::wstring(StrokeFlags)> flags;
  wchar_t decimalSeparator = L'.';
};

// The file's row of a stroke's row: its verdict, margin and flags in `words`.
CsvStrokeRow CsvRowOf(const StrokeRow& row, const RowWords& words);
// The "counted" column: "yes", or why the stroke is not in the statistics.
const wchar_t* CountedWord(Counted counted);
// The column read back: what CountedWord gives; nothing for any other text.
std::optional<Counted> CountedOfWord(std::wstring_view word);

struct CsvSummary {
  GroupSummary whole, unswapped, swapped;
  std::optional<double> halvesDifferenceMs;
  std::wstring note;                         // how the session was made, when it was not as usual; a last "note" row
  std::optional<SelfCheckResult> selfCheck;  // this machine's floor, when F4 measured it
  std::optional<ChatterCounts> chatter;      // unknown for a page made from a journal's rows alone
  std::uint64_t eventsLost = 0;              // to a full hand-over, in the whole run
};

CsvSummary SummaryOf(const SessionStatistics& statistics);
// The session's statistics with its chatter and the events its hand-over lost.
CsvSummary SummaryOf(const RaceSession& session);

// The whole file: SessionCsvHeader, one SessionCsvRow per stroke, a second header and the summary
// rows, every row fourteen fields, quoted per RFC 4180 where needed, CRLF line ends.
std::string SessionCsv(const std::vector<CsvStrokeRow>& strokes, const CsvSummary& summary);

// How a session file starts: a UTF-8 byte order mark (without it Excel on Windows reads the file
// in the system's ANSI code page and garbles Chinese), the file's rules (lines of one field that
// start with "#": how each figure is computed and written) and the stroke columns' names, CRLF.
std::string SessionCsvHeader();

// The line that says events were lost between two strokes (`afterStroke` 0: before the first);
// the rows read back from a file take it for their own.
inline constexpr const char* kEventsLostLabel = "events lost";

// One stroke's line of a session file, CRLF included: the saved session and the run journal
// write their strokes through this one function, so both files read alike.
std::string SessionCsvRow(const CsvStrokeRow& stroke);

}  // namespace click_race
