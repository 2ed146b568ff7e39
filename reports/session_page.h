// The page of a saved session: one self-contained HTML file (inline CSS and SVG, no script, nothing
// loaded from anywhere) that shows the verdict, the devices and the strokes as pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "click_race/stroke_row.h"
#include "reports/date_time.h"
#include "reports/session_csv.h"
#include "texts/language.h"

namespace reports {

// What the page says above its pictures, each text as the window shows it.
struct PageHeading {
  texts::Language language = texts::Language::English;
  wchar_t decimalSeparator = L'.';  // of the flagged strokes' margins, as the table shows them
  // The gauge's texts: while it waits, figure and summary say so and interval is empty. The figure
  // carries its unit, as the window shows it.
  bool waiting = true;
  std::wstring figure, interval, summary;
  std::wstring mouseA, mouseB;  // "vendor:product"; empty when not known
  DateTime date{};              // local time the session was saved or its run started
  std::int64_t frequency = 0;   // counter ticks per second
};

// The heading of a session's page: its language, when, the counter and the two mice as named; the
// gauge's texts come with the verdict (WithVerdict).
PageHeading PageHeadingOf(const click_race::RaceSession& session, const DateTime& date, texts::Language language,
                          wchar_t decimalSeparator);

// Up to this many valid strokes each is a mark of its own (data-stroke="<number>"); beyond it the
// pictures show densities, and the page still states the count.
inline constexpr std::size_t kPageMarkedStrokes = 2000;
// Rows of the flagged strokes' table; the rest are counted beneath it (the CSV has them all).
inline constexpr std::size_t kPageFlaggedRows = 1000;

// The page, UTF-8: the rows' strokes as the session decided them (a valid stroke is one whose
// MarginOfA is known, and that margin is where it is drawn), the verdict sentence, the devices, the date, the counter
// frequency and the stroke counts; the valid strokes on a margin axis, one row per arrangement with its median and
// interval over them; the margins in stroke order; the flagged strokes and why. Later sections
// (hold times, chatter, the self-check's floor) go after the pictures once the session has them.
std::string SessionPage(const std::vector<click_race::StrokeRow>& strokes, const CsvSummary& summary,
                        const PageHeading& heading);

// The page's file name beside a CSV file: "Click race 2026-12-12 15-04-05 (2).csv" gives
// "Click race 2026-12-12 15-04-05 (2).html"; a name without ".csv" gets ".html" added.
std::wstring PageFileName(std::wstring_view csvFileName);

// Text made safe for HTML content and attribute values: & < > " ' as character references.
std::string HtmlEscaped(std::string_view utf8);

}  // namespace reports
