// The page of a saved session: one self-contained HTML file (inline CSS and SVG, no script, nothing
// loaded from anywhere) that shows the verdict, the devices and the strokes as pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/journal_files.h"  // RunStartTime
#include "reports/session_csv.h"

namespace click_race {

// What the page says above its pictures, each text as the window shows it.
struct PageHeading {
  bool chinese = false;
  // The gauge's texts: while it waits, figure and summary say so and interval is empty. The figure
  // carries its unit, as the window shows it.
  bool waiting = true;
  std::wstring figure, interval, summary;
  std::wstring mouseA, mouseB;  // "vendor:product"; empty when not known
  RunStartTime date{};          // local time the session was saved or its run started
  std::int64_t frequency = 0;   // counter ticks per second
};

// The heading of a session's page: its language, when, the counter and the two mice as named; the
// gauge's texts come with the verdict (WithVerdict).
PageHeading PageHeadingOf(const RaceSession& session, const RunStartTime& date, bool chinese);

// Up to this many valid strokes each is a mark of its own (data-stroke="<number>"); beyond it the
// pictures show densities, and the page still states the count.
inline constexpr std::size_t kPageMarkedStrokes = 2000;
// Rows of the flagged strokes' table; the rest are counted beneath it (the CSV has them all).
inline constexpr std::size_t kPageFlaggedRows = 1000;

// A stroke of the session as the page reads it from its row: valid when its "counted" says yes;
// a row without one, when collided (a margin shown), unflagged and struck by mouse A against
// mouse B (its sides known).
bool PageCountsStroke(const CsvStrokeRow& stroke);
// The valid stroke's margin in A's favour in ms, A on the left unless "A=right": by the one rule
// (MarginOfAMs), so the page's figures are the file's and the statistics' on every compiler.
double PageMarginMs(const CsvStrokeRow& stroke);

// The page, UTF-8: the verdict sentence, the devices, the date, the counter frequency and the
// stroke counts; the valid strokes on a margin axis, one row per arrangement with its median and
// interval over them; the margins in stroke order; the flagged strokes and why. Later sections
// (hold times, chatter, the self-check's floor) go after the pictures once the session has them.
std::string SessionPage(const std::vector<CsvStrokeRow>& strokes, const CsvSummary& summary,
                        const PageHeading& heading);

// The page's file name beside a CSV file: "Click race 2026-12-12 15-04-05 (2).csv" gives
// "Click race 2026-12-12 15-04-05 (2).html"; a name without ".csv" gets ".html" added.
std::wstring PageFileName(std::wstring_view csvFileName);

// Text made safe for HTML content and attribute values: & < > " ' as character references.
std::string HtmlEscaped(std::string_view utf8);

}  // namespace click_race
