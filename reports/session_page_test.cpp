/*
 * Tests SessionPage and its helpers by reading the returned HTML as plain text. Small builders
 * make stroke rows at 10 MHz, a waiting heading, and summaries that carry report rates. Parsers
 * then pull pieces out of the page by string search: one SVG by class, elements line by line,
 * attributes, path coordinates and tick labels. Geometric checks go through the SVG's own numbered
 * ticks, so they test where a mark lands relative to the axis rather than at fixed pixels. The one
 * golden page pins the full markup exactly.
 */
#include "reports/session_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "base/text.h"
#include "reports/test_stroke_rows.h"
#include "texts/window_texts.h"

namespace reports {
namespace {

// At ten million ticks per second one millisecond is 10'000 ticks, which Valid uses to turn a
// margin in ms into stamps.
constexpr std::int64_t kFrequency = 10'000'000;

// Counts non-overlapping matches, because each search resumes just past the previous match: "aa"
// occurs once in "aaa".
std::size_t Occurrences(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

using texts::Language;

// A valid stroke of `ms` in A's favour at 10 MHz.
click_race::StrokeRow Valid(std::uint32_t number, double ms, bool swapped = false) {
  // The left press stamp is the stroke number in whole seconds, so no two strokes' stamps come
  // near each other.
  const std::int64_t left = std::int64_t{number} * kFrequency;
  // Turns ms into ticks at 10 MHz, rounded to the nearest tick: 3.2 ms becomes 32'000 ticks.
  const auto aAhead = static_cast<std::int64_t>(std::llround(ms * 1e4));
  // Unswapped, A is on the left, so the right press comes aAhead ticks later. Swapped, A is on the
  // right, so the right press comes aAhead ticks earlier. Either way A is ahead by `ms`, and the
  // device names stay the same.
  return test_rows::CountedRow(number, left, swapped ? left - aAhead : left + aAhead, kFrequency, swapped, L"046D:C08B",
                               L"046D:C077");
}
// Failed and Flagged start from a valid stroke (60 ms and 1 ms) and let test_rows mark it. The
// starting margin is what the flagged table can show.
click_race::StrokeRow Failed(std::uint32_t number) { return test_rows::FailedRow(Valid(number, 60.0)); }
click_race::StrokeRow Flagged(std::uint32_t number, click_race::StrokeFlags flags) {
  return test_rows::FlaggedRow(Valid(number, 1.0), flags);
}
// A stroke the session does not count although nothing flags it: a third mouse's, with two known.
click_race::StrokeRow NotOfAAgainstB(std::uint32_t number) {
  // Starting from a valid row and dropping aRight, with faster Unknown and counted OtherDevice,
  // gives a row that is neither valid nor carries any StrokeFlags. It still counts as flagged
  // ("mixed" below) and is listed as "other device".
  click_race::StrokeRow row = Valid(number, 0.5);
  row.aRight.reset();
  row.faster = click_race::FasterMouse::Unknown;
  row.counted = click_race::Counted::OtherDevice;
  return row;
}

// A heading whose gauge is waiting: figure and summary are set and interval stays empty, as
// PageHeading describes. Its date is the one the golden page's title and Date row show.
PageHeading Heading() {
  PageHeading heading;
  heading.figure = L"waiting";
  heading.summary = L"0 of 6 valid strokes";
  heading.mouseA = L"046D:C08B";
  heading.mouseB = L"046D:C077";
  heading.date = {2026, 12, 12, 15, 4, 5};
  heading.frequency = kFrequency;
  return heading;
}

// A page that a browser reads as meant: every element that holds others closed, the document ended.
void ExpectWhole(const std::string& page) {
  // For each element that holds others, openings written "<name>" or "<name ..." must match
  // closings one for one. Self-closing elements such as line and rect are not in the list.
  for (const char* element : {"svg", "g", "table", "p", "dl", "title", "text"}) {
    EXPECT_EQ(Occurrences(page, std::string("<") + element + ">") + Occurrences(page, std::string("<") + element + " "),
              Occurrences(page, std::string("</") + element + ">"))
        << element;
  }
  // The page must end exactly with the closing html tag and a newline. This assumes a page of at
  // least eight bytes.
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
  // A non-finite number formatted into a coordinate would print as nan or inf. This is a plain
  // substring search, so any text holding those letters fails too.
  EXPECT_EQ(page.find("nan"), std::string::npos);
  EXPECT_EQ(page.find("inf"), std::string::npos);
}

// Nothing the browser would fetch, run or follow.
void ExpectSelfContained(const std::string& page) {
  // The page must declare a content security policy that allows no loads at all, except inline
  // style and data: images.
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                      "style-src 'unsafe-inline'; img-src data:\">"),
            std::string::npos);
  // Any URL scheme, src or href attribute, CSS url() or @import, or script, link or img tag fails
  // the test. This is a substring search, so such words in the page's text count as well.
  for (const char* reference : {"http:", "https:", "src=", "href", "url(", "@import", "<script", "<link", "<img"}) {
    EXPECT_EQ(page.find(reference), std::string::npos) << reference;
  }
}

// Hold times per mouse from the counted rows' release stamps (A's press is the right one when
// swapped), the chatter rows counted when the session's own count is not known, and the
// self-check's floor drawn as a band.
TEST(SessionPageTest, SwitchesAndTheSelfCheckFloor) {
  std::vector<click_race::StrokeRow> rows;
  for (std::uint32_t i = 1; i <= 6; ++i) {
    // Six counted rows pressed 1 ms apart at 10 MHz (1'000'000 and 1'010'000 ticks); every even
    // row is swapped.
    click_race::StrokeRow row = test_rows::CountedRow(i, 1'000'000, 1'010'000, 10'000'000, i % 2 == 0);
    // The left release comes 800'000 + i·10'000 ticks after the left press: 80 + i ms. Row 1 is
    // held 81 ms.
    row.leftUp = 1'000'000 + 800'000 + i * 10'000;
    // The right release comes 500'000 ticks after the right press, so every right press is held 50
    // ms.
    row.rightUp = 1'010'000 + 500'000;
    rows.push_back(row);
  }
  // A seventh row is counted, then failed, then flagged as chatter. The summary carries no chatter
  // count, so the page must count this row itself.
  rows.push_back(test_rows::FlaggedRow(test_rows::FailedRow(test_rows::CountedRow(7, 2'000'000, 0, 10'000'000)),
                                       {.chatter = true}));
  CsvSummary summary;
  // The last field is the floor the page states, printed as "±0.40 ms".
  // TheSelfCheckFloorIsStatedInWords builds the third field as a quarter of it in the same way.
  summary.selfCheck = click_race::SelfCheckResult{40, 40, 0.1, 0.4};
  // A default heading with only the frequency set: the page must render without texts for the
  // gauge or the mice.
  PageHeading heading;
  heading.frequency = 10'000'000;
  const std::string page = SessionPage(rows, summary, heading);
  // Odd rows: A left, held 81, 83, 85 ms; B right, 50 ms. Even rows: A right 50 ms, B left 82, 84, 86 ms.
  EXPECT_NE(page.find("<tr><td>Mouse A</td><td>6</td><td>81.0</td><td>85.0</td><td>85.0</td></tr>"), std::string::npos)
      << page;
  EXPECT_NE(page.find("<tr><td>Mouse B</td><td>6</td><td>82.0</td><td>86.0</td><td>86.0</td></tr>"), std::string::npos);
  EXPECT_NE(page.find("Strokes flagged as switch chatter: 1<"), std::string::npos);
  EXPECT_NE(page.find("<rect class=\"floor\""), std::string::npos);
  EXPECT_NE(page.find("self-check floor ±0.40 ms"), std::string::npos);
  // The same rows with an empty summary, and so no self-check, must draw no floor band.
  EXPECT_EQ(SessionPage(rows, CsvSummary{}, heading).find("<rect class=\"floor\""), std::string::npos)
      << "no self-check, no band";
}

// The page's SVG of class `name`, from its opening tag to its end.
std::string Svg(const std::string& page, std::string_view name) {
  // The closing quote in the search text makes the class match exactly. The result stops before
  // "</svg>", and it is empty when no such SVG exists.
  const std::size_t start = page.find("<svg class=\"" + std::string(name) + "\"");
  if (start == std::string::npos) return {};
  return page.substr(start, page.find("</svg>", start) - start);
}

double Attribute(std::string_view element, std::string_view name) {
  // The leading space keeps "x" from matching inside "cx" or "x1". An absent attribute gives NaN,
  // and NaN fails every Holds comparison, so a missing attribute fails the test.
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = element.find(key);
  return at == std::string_view::npos ? std::nan("") : std::strtod(element.data() + at + key.size(), nullptr);
}

// Each element of `svg` that opens with `open`, up to the end of its opening tag or its text.
std::vector<std::string_view> Elements(std::string_view svg, std::string_view open) {
  std::vector<std::string_view> found;
  // Each match runs to the next newline, since the page puts one element on a line. An element
  // with no newline after it runs to the end of the SVG.
  for (std::size_t at = svg.find(open); at != std::string_view::npos; at = svg.find(open, at + 1))
    found.push_back(svg.substr(at, svg.find('\n', at) - at));
  return found;
}

// Where the labelled margin axis starts and ends in the SVG's coordinates: its outermost numbered
// ticks (across the axis picture, up the stroke-order picture).
struct AxisBox {
  // Starts inverted (+∞ to −∞) so that the first tick sets both ends. A box that saw no ticks
  // holds nothing.
  double from = INFINITY, to = -INFINITY;
  // The 0.05 slack covers coordinates printed with one decimal.
  bool Holds(double coordinate) const { return coordinate >= from - 0.05 && coordinate <= to + 0.05; }
};
AxisBox MarginTicks(std::string_view svg, bool vertical) {
  AxisBox box;
  for (std::string_view tick : Elements(svg, "<text class=\"tick\"")) {
    const std::size_t text = tick.find('>') + 1;
    char* end = nullptr;
    const std::string label(tick.substr(text, tick.find('<', text) - text));
    // Only labels that parse completely as numbers are margin ticks. In the golden page the word
    // "stroke" fails this test.
    std::strtod(label.c_str(), &end);
    if (label.empty() || *end != '\0') continue;                                           // the stroke axis's name
    // In the stroke-order picture the margin labels are end-anchored on the left, while the stroke
    // numbers along the bottom are middle-anchored.
    if (vertical && tick.find("text-anchor=\"end\"") == std::string_view::npos) continue;  // a stroke number
    // A vertical label sits 4 units below its grid line: in the golden page the "0" label is at y
    // 192 and the zero line at 188. Horizontal labels share their grid line's x.
    const double at = vertical ? Attribute(tick, "y") - 4 : Attribute(tick, "x");
    box.from = std::min(box.from, at);
    box.to = std::max(box.to, at);
  }
  return box;
}

// The margins a path of the stroke-order picture draws: the y of each "M x y" and "V y".
std::vector<double> PathMargins(std::string_view path) {
  std::vector<double> ys;
  // Reads the d attribute from its first character to its closing quote.
  const std::string d(path.substr(path.find(" d=\"") + 4));
  for (const char* at = d.c_str(); *at != '"' && *at != '\0';) {
    char* end = nullptr;
    // "M x y" gives its second number. In the golden page "M90.0 44.0h0" gives 44.0, and the
    // zero-length h draws a round-capped dot.
    if (*at == 'M') {
      std::strtod(at + 1, &end);
      ys.push_back(std::strtod(end, &end));
      at = end;
    } else if (*at == 'V') {
      ys.push_back(std::strtod(at + 1, &end));
      at = end;
    } else {
      ++at;
    }
  }
  return ys;
}

// Every stroke's mark lies within the numbered axis of both pictures, however far it is from zero,
// on either side, marked or drawn as a density.
TEST(SessionPageTest, EveryMarkLiesWithinItsPicturesAxis) {
  // Numbers strokes across repeats and swaps every third one, so both arrangements appear in every
  // case.
  const auto strokes = [](std::vector<double> margins, std::size_t repeat = 1) {
    std::vector<click_race::StrokeRow> rows;
    for (std::size_t r = 0; r < repeat; ++r) {
      for (double ms : margins) {
        const auto n = static_cast<std::uint32_t>(rows.size() + 1);
        rows.push_back(Valid(n, ms, n % 3 == 0));
      }
    }
    return rows;
  };
  // An interval from −3.4 to 2.2 reaches past the marks' −2.3 to 1.9, so the axis must stretch to
  // hold the interval band as well.
  CsvSummary wideInterval;
  wideInterval.whole.medianMs = 0.4;
  wideInterval.whole.interval = click_race::MedianInterval{-3.4, 2.2, 1, 0.95};
  const struct {
    const char* name;
    std::vector<click_race::StrokeRow> strokes;
    CsvSummary summary;
  } cases[] = {
      {"beyond 2 ms on both sides", strokes({0.3, -0.5, 1.2, 2.3, -1.9, 2.6, 0.07, -2.6, 1.8, -0.2}), {}},
      {"beyond 2 ms above only", strokes({0.1, 0.5, 2.3, 2.6}), {}},
      {"beyond 2 ms below only", strokes({-0.1, 0.4, -2.6}), {}},
      {"on a round number", strokes({-2.0, 0.5, 2.0}), {}},
      {"large", strokes({-41.7, 3.0, 88.8}), {}},
      {"tiny", strokes({0.004, -0.013, 0.021}), {}},
      {"the interval beyond the marks", strokes({0.3, -2.3, 1.9}), wideInterval},
      {"density", strokes({0.3, -2.6, 1.1, 2.3, -0.4}, 500), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = SessionPage(c.strokes, c.summary, Heading());
    const std::string axis = Svg(page, "axis"), order = Svg(page, "order");
    const AxisBox across = MarginTicks(axis, false), up = MarginTicks(order, true);
    // Needs at least two distinct tick positions, otherwise Holds would bound nothing.
    ASSERT_LT(across.from, across.to);
    ASSERT_LT(up.from, up.to);
    std::size_t drawn = 0;
    for (std::string_view mark : Elements(axis, "<circle ")) {
      EXPECT_TRUE(across.Holds(Attribute(mark, "cx"))) << mark;
      ++drawn;
    }
    // Density bars are the rects with no class, so "<rect x=" finds them and skips the classed
    // interval and floor rects.
    for (std::string_view bar : Elements(axis, "<rect x=")) {
      EXPECT_TRUE(across.Holds(Attribute(bar, "x")) && across.Holds(Attribute(bar, "x") + Attribute(bar, "width")))
          << bar;
      ++drawn;
    }
    // The interval band must also fit inside the ticks, but it does not count as a drawn stroke.
    for (std::string_view band : Elements(axis, "<rect class=\"interval\"")) {
      EXPECT_TRUE(across.Holds(Attribute(band, "x")) && across.Holds(Attribute(band, "x") + Attribute(band, "width")))
          << band;
    }
    EXPECT_GT(drawn, 0u);
    drawn = 0;
    for (const char* paths : {"<path class=\"dots", "<path class=\"spans"}) {
      for (std::string_view path : Elements(order, paths)) {
        for (double y : PathMargins(path)) {
          EXPECT_TRUE(up.Holds(y)) << y << " outside " << up.from << " … " << up.to;
          ++drawn;
        }
      }
    }
    // Each stroke must give at least one point in the stroke-order picture, with the requirement
    // capped at 2 × 260 = 520 for the 2500-stroke density case.
    EXPECT_GE(drawn, std::min<std::size_t>(c.strokes.size(), 2 * 260));
  }
}

// The self-check's floor can be read off the page in words whatever its width, and never tints the
// whole axis: a band that covers every margin tells nothing.
TEST(SessionPageTest, TheSelfCheckFloorIsStatedInWords) {
  const struct {
    const char* name;
    Language language;
    double floor;
    std::vector<double> margins;
    const char* stated;
  } cases[] = {
      {"inside the axis", Language::English, 0.4, {-2.6, 0.3, 2.3}, "self-check floor ±0.40 ms"},
      {"wider than the axis", Language::English, 2.93, {-0.2, 0.07, 0.6}, "self-check floor ±2.93 ms"},
      {"wider than the axis, Chinese", Language::Chinese, 2.93, {-0.2, 0.07, 0.6}, "自我檢測下限 ±2.93 ms"},
      {"inside the axis, Chinese", Language::Chinese, 0.4, {-2.6, 0.3, 2.3}, "自我檢測下限 ±0.40 ms"},
      {"past one end", Language::English, 1.5, {-0.2, 0.3, 2.6}, "self-check floor ±1.50 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<click_race::StrokeRow> strokes;
    for (double ms : c.margins) strokes.push_back(Valid(static_cast<std::uint32_t>(strokes.size() + 1), ms));
    CsvSummary summary;
    // The stated floor goes in the last field, and a quarter of it in the third, as in
    // SwitchesAndTheSelfCheckFloor.
    summary.selfCheck = click_race::SelfCheckResult{40, 40, c.floor / 4, c.floor};
    PageHeading heading = Heading();
    heading.language = c.language;
    const std::string page = SessionPage(strokes, summary, heading);
    // The words a reader sees: no tags, and no tooltips.
    std::string seen;
    bool inTag = false, inTitle = false;
    for (std::size_t i = 0; i < page.size(); ++i) {
      // Document and SVG titles are tooltips or window text, not words on the page, so their
      // contents are left out.
      if (page.compare(i, 7, "<title>") == 0) inTitle = true;
      if (page.compare(i, 8, "</title>") == 0) inTitle = false;
      // Characters between '<' and '>' are markup and are dropped. The '<' that opens a title tag
      // is handled here too, after the title flag has been set.
      if (page[i] == '<' || page[i] == '>') {
        inTag = page[i] == '<';
        continue;
      }
      if (!inTag && !inTitle) seen += page[i];
    }
    std::string lowered = seen;
    // Lowercases ASCII letters so that "Self-check floor" at the start of a sentence still
    // matches.
    for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(lowered.find(c.stated), std::string::npos) << seen;
    const std::string axis = Svg(page, "axis");
    const AxisBox across = MarginTicks(axis, false);
    for (std::string_view band : Elements(axis, "<rect class=\"floor\"")) {
      // Each floor band must be at least one unit narrower than the span between the outermost
      // ticks, so it never covers the whole axis.
      EXPECT_LT(Attribute(band, "width"), across.to - across.from - 1) << band;
    }
    ExpectWhole(page);
  }
}

TEST(SessionPageTest, GoldenPageOfATinySession) {
  // Stroke 1 unswapped (+3.2 ms), 2 failed, 3 flagged, 4 swapped (+0.5 ms).
  using namespace test_rows;
  // Stroke 2 is failed and has no right device. Stroke 3 is flagged because both sides are the
  // same device. Strokes 1 and 4 are the two valid ones.
  const std::vector<click_race::StrokeRow> strokes = {
      CountedRow(1, 1'000'000, 1'032'000, kFrequency, false, L"046D:C08B", L"046D:C077"),
      FailedRow(CountedRow(2, 2'000'000, 2'900'000, kFrequency, false, L"046D:C08B", L"")),
      FlaggedRow(CountedRow(3, 3'015'000, 3'000'000, kFrequency, true, L"046D:C077", L"046D:C077"),
                 {.sameDevice = true}),
      CountedRow(4, 4'005'000, 4'000'000, kFrequency, true, L"046D:C077", L"046D:C08B"),
  };
  CsvSummary summary;
  // A median of 1.85 is (3.2 + 0.5) / 2, the median of the two valid margins, with its interval
  // from 0.5 to 3.2.
  summary.whole = {2, 2, 0, 0, 1.85, click_race::MedianInterval{0.5, 3.2, 1, 0.5}, click_race::SignTest{0.5, -0.30103}};
  summary.unswapped = {1, 1, 0, 0, 3.2, std::nullopt, click_race::SignTest{1, 0}};
  summary.swapped = {1, 1, 0, 0, 0.5, std::nullopt, click_race::SignTest{1, 0}};
  summary.halvesDifferenceMs = 2.7;
  PageHeading heading = Heading();
  heading.waiting = false;
  heading.figure = L"A 1.85 ms";
  heading.interval = L"95%: 0.50 to 3.20 ms";
  heading.summary = L"A faster in 2 of 2 \u00B7 p = 0.5";

  // Geometry of the page: the axis maps 0–4 ms onto x 90–740, 162.5 units per ms, so 3.2 ms is at
  // 610.0 and 0.5 at 171.25 (printed 171.2). The stroke-order picture puts 0 ms at y 188 and 45
  // units per ms, so 3.2 is at 44.0 and the median 1.85 at 104.75 (104.8). Four strokes spread
  // over 650 units, 216.67 apart.
  const std::string expected = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; img-src data:">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Click race session 2026-12-12 15:04:05</title>
<style>
body{font-family:system-ui,sans-serif;margin:1.5em auto;max-width:52em;padding:0 1em;color:#1d2430;background:#fff}
h1{font-size:1.3em;margin:0 0 .4em}h2{font-size:1.05em;margin:1.6em 0 .4em}
.verdict{font-size:1.15em;margin:.2em 0 .8em}.figure{font-size:2em;font-weight:600}
#verdict-interval,#verdict-summary{display:block}
.facts{display:grid;grid-template-columns:max-content 1fr;gap:.15em 1em;margin:0}.facts dd{margin:0}
svg{width:100%;height:auto;display:block}svg text{font-size:12px;fill:#445}
.grid{stroke:#e3e6ea}.zero{stroke:#889;stroke-dasharray:4 3}.frame{stroke:#c5cad1}
.interval{fill:#f2b233;fill-opacity:.3}.median{stroke:#c0392b;stroke-width:2}
.polling{fill:none;stroke:#7a4fb5;stroke-width:2;stroke-dasharray:6 3}.nominal{stroke:#7a4fb5;stroke-width:2}
.bins rect{fill:#2a6fdb;fill-opacity:.7}h3{font-size:.95em;margin:1em 0 .2em}
.floor{fill:#8a94a6;fill-opacity:.18}.floor-note{color:#556;font-size:.9em;margin:.3em 0 0}
.marks circle{fill-opacity:.55}.marks.unswapped circle,.density.unswapped rect{fill:#2a6fdb}
.marks.swapped circle,.density.swapped rect{fill:#1a9c6b}
.dots{fill:none;stroke-linecap:round;stroke-width:5;stroke:#556}.dots.unswapped{stroke:#2a6fdb}.dots.swapped{stroke:#1a9c6b}.spans{stroke:#99a;stroke-width:2}
table{border-collapse:collapse}td,th{border:1px solid #d5d9de;padding:.2em .6em;text-align:left}
</style>
</head>
<body>
<h1>Click race session</h1>
<p class="verdict" id="verdict"><span class="figure" id="verdict-figure">A 1.85 ms</span> <span id="verdict-interval">95%: 0.50 to 3.20 ms</span> <span id="verdict-summary">A faster in 2 of 2 · p = 0.5</span></p>
<dl class="facts">
<dt>Mouse A</dt><dd id="mouse-a">046D:C08B</dd>
<dt>Mouse B</dt><dd id="mouse-b">046D:C077</dd>
<dt>Date</dt><dd id="date">2026-12-12 15:04:05</dd>
<dt>Counter frequency</dt><dd id="frequency">10000000 ticks/s</dd>
<dt>Strokes</dt><dd id="strokes">4: <span id="valid-strokes">2</span> valid, 1 failed, 1 flagged</dd>
</dl>
<h2>Margins of the valid strokes (ms, in A’s favour)</h2>
<svg class="axis" viewBox="0 0 770.0 168.0" role="img">
<line class="zero" x1="90.0" x2="90.0" y1="6.0" y2="148.0"/>
<text class="tick" x="90.0" y="162.0" text-anchor="middle">0</text>
<line class="grid" x1="252.5" x2="252.5" y1="6.0" y2="148.0"/>
<text class="tick" x="252.5" y="162.0" text-anchor="middle">1</text>
<line class="grid" x1="415.0" x2="415.0" y1="6.0" y2="148.0"/>
<text class="tick" x="415.0" y="162.0" text-anchor="middle">2</text>
<line class="grid" x1="577.5" x2="577.5" y1="6.0" y2="148.0"/>
<text class="tick" x="577.5" y="162.0" text-anchor="middle">3</text>
<line class="grid" x1="740.0" x2="740.0" y1="6.0" y2="148.0"/>
<text class="tick" x="740.0" y="162.0" text-anchor="middle">4</text>
<line class="frame" x1="90.0" x2="740.0" y1="144.0" y2="144.0"/>
<text class="row" x="82.0" y="38.0" text-anchor="end">A left</text>
<g class="marks unswapped">
<circle data-stroke="1" cx="610.0" cy="30.0" r="4"><title>1: 3.20 ms</title></circle>
</g>
<line class="median" x1="610.0" x2="610.0" y1="7.0" y2="61.0"><title>median: 3.20 ms</title></line>
<line class="frame" x1="90.0" x2="740.0" y1="62.0" y2="62.0"/>
<text class="row" x="82.0" y="94.0" text-anchor="end">A right</text>
<g class="marks swapped">
<circle data-stroke="4" cx="171.2" cy="90.0" r="4"><title>4: 0.50 ms</title></circle>
</g>
<line class="median" x1="171.2" x2="171.2" y1="63.0" y2="117.0"><title>median: 0.50 ms</title></line>
<text class="row" x="82.0" y="134.0" text-anchor="end">session</text>
<rect class="interval" x="171.2" y="120.0" width="438.8" height="20.0"><title>95% interval: 0.50 … 3.20 ms</title></rect>
<line class="median" x1="390.6" x2="390.6" y1="119.0" y2="141.0"><title>median: 1.85 ms</title></line>
</svg>
<h2>Margins in stroke order (ms, in A’s favour)</h2>
<svg class="order" viewBox="0 0 770.0 212.0" role="img">
<line class="zero" x1="90.0" x2="740.0" y1="188.0" y2="188.0"/>
<text class="tick" x="84.0" y="192.0" text-anchor="end">0</text>
<line class="grid" x1="90.0" x2="740.0" y1="143.0" y2="143.0"/>
<text class="tick" x="84.0" y="147.0" text-anchor="end">1</text>
<line class="grid" x1="90.0" x2="740.0" y1="98.0" y2="98.0"/>
<text class="tick" x="84.0" y="102.0" text-anchor="end">2</text>
<line class="grid" x1="90.0" x2="740.0" y1="53.0" y2="53.0"/>
<text class="tick" x="84.0" y="57.0" text-anchor="end">3</text>
<line class="grid" x1="90.0" x2="740.0" y1="8.0" y2="8.0"/>
<text class="tick" x="84.0" y="12.0" text-anchor="end">4</text>
<text class="tick" x="90.0" y="206.0" text-anchor="middle">1</text>
<text class="tick" x="306.7" y="206.0" text-anchor="middle">2</text>
<text class="tick" x="523.3" y="206.0" text-anchor="middle">3</text>
<text class="tick" x="740.0" y="206.0" text-anchor="middle">4</text>
<text class="tick" x="84.0" y="206.0" text-anchor="end">stroke</text>
<rect class="interval" x="90.0" y="44.0" width="650.0" height="121.5"/>
<path class="dots unswapped" d="M90.0 44.0h0"/>
<path class="dots swapped" d="M740.0 165.5h0"/>
<line class="median" x1="90.0" x2="740.0" y1="104.8" y2="104.8"/>
</svg>
<h2>Switches: how long each press was held, and chatter</h2>
<p>No release was seen.</p>
<p id="chatter">Strokes flagged as switch chatter: 0</p>
<h2>Flagged strokes</h2>
<table class="flagged">
<tr><th>Stroke</th><th>Verdict</th><th>Margin</th><th>Left device</th><th>Right device</th><th>Why</th></tr>
<tr data-flagged="3"><td>3</td><td>B</td><td>1.5 ms</td><td>046D:C077</td><td>046D:C077</td><td>same mouse</td></tr>
</table>
</body>
</html>
)page";
  // The page is compared byte for byte, so any change to markup, style, text or a coordinate must
  // be made here too.
  EXPECT_EQ(SessionPage(strokes, summary, heading), expected);
}

TEST(SessionPageTest, EscapesTheFiveCharactersThatMeanSomethingInHtml) {
  const struct {
    std::string_view text, escaped;
  } cases[] = {
      {"", ""},
      {"046D:C08B", "046D:C08B"},
      {"<b>", "&lt;b&gt;"},
      {"a & b", "a &amp; b"},
      {"&amp;", "&amp;amp;"},
      {"\"quoted\"", "&quot;quoted&quot;"},
      {"it's", "it&#39;s"},
      {"\xE6\xBB\x91\xE9\xBC\xA0<", "\xE6\xBB\x91\xE9\xBC\xA0&lt;"},  // UTF-8 passes as it is
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlEscaped(c.text), c.escaped) << c.text;
}

TEST(SessionPageTest, EveryTextPutIntoThePageIsEscaped) {
  // The hostile text holds all five characters HtmlEscaped rewrites, plus tag syntax that would
  // open an element if it got through.
  const std::wstring hostile = L"<b id='x'>&\"</b>";
  const std::string shown = "&lt;b id=&#39;x&#39;&gt;&amp;&quot;&lt;/b&gt;";
  using Setter = std::function<void(click_race::StrokeRow&, CsvSummary&, PageHeading&)>;
  const struct {
    const char* name;
    Setter set;
  } cases[] = {
      {"left device", [&](click_race::StrokeRow& row, CsvSummary&, PageHeading&) { row.leftDevice = hostile; }},
      {"right device", [&](click_race::StrokeRow& row, CsvSummary&, PageHeading&) { row.rightDevice = hostile; }},
      {"note", [&](click_race::StrokeRow&, CsvSummary& summary, PageHeading&) { summary.note = hostile; }},
      {"gauge figure", [&](click_race::StrokeRow&, CsvSummary&, PageHeading& heading) { heading.figure = hostile; }},
      {"gauge interval",
       [&](click_race::StrokeRow&, CsvSummary&, PageHeading& heading) { heading.interval = hostile; }},
      {"gauge summary", [&](click_race::StrokeRow&, CsvSummary&, PageHeading& heading) { heading.summary = hostile; }},
      {"mouse A", [&](click_race::StrokeRow&, CsvSummary&, PageHeading& heading) { heading.mouseA = hostile; }},
      {"mouse B", [&](click_race::StrokeRow&, CsvSummary&, PageHeading& heading) { heading.mouseB = hostile; }},
  };
  for (const auto& c : cases) {
    // A flagged row is used because the flagged table prints its left and right device texts.
    click_race::StrokeRow row = Flagged(1, {.injected = true});  // a flagged stroke: the table shows its every text
    CsvSummary summary;
    PageHeading heading = Heading();
    c.set(row, summary, heading);
    // A valid second stroke is added. Its own device texts are the fixed ones from Valid, so only
    // the field under test carries the hostile text.
    const std::string page = SessionPage({row, Valid(2, 1.0)}, summary, heading);
    EXPECT_EQ(page.find("<b id"), std::string::npos) << c.name;
    // Exactly one escaped copy means the field is shown once and never unescaped anywhere else on
    // the page.
    EXPECT_EQ(Occurrences(page, shown), 1u) << c.name;
    ExpectWhole(page);
  }
}

TEST(SessionPageTest, MarksEveryValidStrokeAndStatesTheCounts) {
  std::vector<click_race::StrokeRow> five;
  // Margins of n·0.7 − 1.5 give −0.8, −0.1, 0.6, 1.3 and 2.0 ms, with strokes 4 and 5 swapped.
  for (std::uint32_t n = 1; n <= 5; ++n) five.push_back(Valid(n, n * 0.7 - 1.5, n > 3));
  std::vector<click_race::StrokeRow> allFailed, allEqual, allFlagged, mixed;
  for (std::uint32_t n = 1; n <= 4; ++n) allFailed.push_back(Failed(n));
  for (std::uint32_t n = 1; n <= 7; ++n) allEqual.push_back(Valid(n, 0.0, n % 2 == 0));
  for (std::uint32_t n = 1; n <= 3; ++n) allFlagged.push_back(Flagged(n, {.sameDevice = true}));
  mixed = {Valid(1, 2.0), Failed(2), Flagged(3, {.injected = true}), Valid(4, -1.25, true)};
  mixed.push_back(NotOfAAgainstB(5));
  mixed.push_back(Valid(6, 0.5));
  // A counter frequency of 0 makes stroke 6 not valid. So "mixed" has two valid strokes (1 and 4),
  // one failed, and three flagged (3, 5, 6).
  mixed.back().frequency = 0;

  const struct {
    const char* name;
    std::vector<click_race::StrokeRow> strokes;
    std::vector<std::uint32_t> marked;
    const char* counts;
    std::size_t flaggedRows;
  } cases[] = {
      {"no stroke", {}, {}, "0: <span id=\"valid-strokes\">0</span> valid, 0 failed, 0 flagged", 0},
      {"one stroke", {Valid(1, 3.2)}, {1}, "1: <span id=\"valid-strokes\">1</span> valid, 0 failed, 0 flagged", 0},
      {"five strokes", five, {1, 2, 3, 4, 5}, "5: <span id=\"valid-strokes\">5</span> valid, 0 failed, 0 flagged", 0},
      {"all failed", allFailed, {}, "4: <span id=\"valid-strokes\">0</span> valid, 4 failed, 0 flagged", 0},
      {"all equal",
       allEqual,
       {1, 2, 3, 4, 5, 6, 7},
       "7: <span id=\"valid-strokes\">7</span> valid, 0 failed, 0 flagged",
       0},
      {"all flagged", allFlagged, {}, "3: <span id=\"valid-strokes\">0</span> valid, 0 failed, 3 flagged", 3},
      {"mixed", mixed, {1, 4}, "6: <span id=\"valid-strokes\">2</span> valid, 1 failed, 3 flagged", 3},
  };
  for (const auto& c : cases) {
    const std::string page = SessionPage(c.strokes, CsvSummary{}, Heading());
    // Exactly one data-stroke attribute per valid stroke, and none for failed or flagged ones.
    EXPECT_EQ(Occurrences(page, "data-stroke=\""), c.marked.size()) << c.name;
    for (std::uint32_t n : c.marked)
      EXPECT_EQ(Occurrences(page, "data-stroke=\"" + std::to_string(n) + "\""), 1u) << c.name;
    EXPECT_NE(page.find(c.counts), std::string::npos) << c.name;
    EXPECT_EQ(Occurrences(page, "<tr data-flagged="), c.flaggedRows) << c.name;
    // The "nothing to draw" and "nothing flagged" sentences appear exactly when there are no marks
    // or no flagged rows.
    EXPECT_EQ(page.find("No valid stroke to draw.") != std::string::npos, c.marked.empty()) << c.name;
    EXPECT_EQ(page.find("No stroke is flagged.") != std::string::npos, c.flaggedRows == 0) << c.name;
    ExpectWhole(page);
    ExpectSelfContained(page);
  }
}

TEST(SessionPageTest, FlaggedStrokesSayWhy) {
  std::vector<click_race::StrokeRow> strokes = {Flagged(1, {.sameDevice = true, .injected = true}), NotOfAAgainstB(2),
                                                Valid(3, 1.0)};
  strokes[2].frequency = 0;
  const std::string page = SessionPage(strokes, CsvSummary{}, Heading());
  // Several flags on one stroke are joined with "; " in English and with "、" in Chinese.
  EXPECT_NE(page.find("<td>same mouse; injected</td></tr>"), std::string::npos);
  EXPECT_NE(page.find("<td>other device</td></tr>"), std::string::npos);
  EXPECT_NE(page.find("<td>no counter frequency</td></tr>"), std::string::npos);
  PageHeading chinese = Heading();
  chinese.language = Language::Chinese;
  const std::string chinesePage = SessionPage(strokes, CsvSummary{}, chinese);
  EXPECT_NE(chinesePage.find("<td>同一滑鼠、模擬點擊</td></tr>"), std::string::npos)
      << "the flags in the page's language";
  // Strokes without flags still get a reason: OtherDevice here, and the zero frequency above.
  EXPECT_NE(chinesePage.find("<td>非滑鼠A對滑鼠B</td></tr>"), std::string::npos) << "and why a stroke without flags";
  EXPECT_EQ(chinesePage.find("other device"), std::string::npos);
}

// The Chinese page has a word of its own for every reason, no two alike.
TEST(SessionPageTest, EveryReasonHasItsOwnChineseWords) {
  std::set<std::wstring_view> chinese;
  // Each Counted value must have Chinese words that no other value shares, made only of non-ASCII
  // characters or the letters A and B.
  for (const click_race::Counted counted :
       {click_race::Counted::Yes, click_race::Counted::Pending, click_race::Counted::Chatter,
        click_race::Counted::Failed, click_race::Counted::BeforeRun, click_race::Counted::Injected,
        click_race::Counted::SameMouse, click_race::Counted::OtherDevice}) {
    const std::wstring_view word = texts::CountedReason(counted, Language::Chinese);
    EXPECT_TRUE(chinese.insert(word).second) << "twice: " << base::Utf8(word);
    EXPECT_TRUE(std::ranges::all_of(word, [](wchar_t c) { return c > 0x7F || c == L'A' || c == L'B'; }))
        << base::Utf8(word);
  }
}

TEST(SessionPageTest, AHundredThousandStrokesAreDrawnAsDensitiesAndCounted) {
  std::vector<click_race::StrokeRow> strokes;
  std::size_t unswapped = 0, swapped = 0;
  for (std::uint32_t n = 1; n <= 100'000; ++n) {
    // Every tenth stroke is flagged: 10'000 flagged and 90'000 valid.
    if (n % 10 == 0) {
      strokes.push_back(Flagged(n, {.injected = true}));
      continue;
    }
    // Swapping alternates in blocks of 20 stroke numbers, so both density groups are large.
    const bool isSwapped = (n / 20) % 2 == 1;
    (isSwapped ? swapped : unswapped) += 1;
    // n % 97 / 10 − 3 spreads the margins from −3.0 to 6.6 ms.
    strokes.push_back(Valid(n, static_cast<double>(n % 97) / 10.0 - 3.0, isSwapped));
  }
  const std::string page = SessionPage(strokes, CsvSummary{}, Heading());
  EXPECT_EQ(Occurrences(page, "data-stroke=\""), 0u);
  EXPECT_NE(page.find("<p class=\"density-note\">90000 valid strokes, drawn as a density</p>"), std::string::npos);
  EXPECT_NE(page.find("<g class=\"density unswapped\" data-strokes=\"" + std::to_string(unswapped) + "\">"),
            std::string::npos);
  EXPECT_NE(page.find("<g class=\"density swapped\" data-strokes=\"" + std::to_string(swapped) + "\">"),
            std::string::npos);
  EXPECT_NE(page.find("100000: <span id=\"valid-strokes\">90000</span> valid, 0 failed, 10000 flagged"),
            std::string::npos);
  // The table stops at kPageFlaggedRows rows, and the remaining 10'000 − 1'000 = 9'000 are stated
  // beneath it.
  EXPECT_EQ(Occurrences(page, "<tr data-flagged="), kPageFlaggedRows);
  EXPECT_NE(page.find("<p>… and 9000 more, listed in the CSV file</p>"), std::string::npos);
  ExpectWhole(page);
  ExpectSelfContained(page);
}

TEST(SessionPageTest, JustAboveTheMarkedCountTheMarksBecomeADensity) {
  // Exactly kPageMarkedStrokes strokes are still marked one by one; one more turns every mark into
  // a density.
  for (const std::size_t count : {kPageMarkedStrokes, kPageMarkedStrokes + 1}) {
    std::vector<click_race::StrokeRow> strokes;
    for (std::uint32_t n = 1; n <= count; ++n) strokes.push_back(Valid(n, 1.0 + (n % 7) * 0.1, n % 40 >= 20));
    const std::string page = SessionPage(strokes, CsvSummary{}, Heading());
    const bool marked = count <= kPageMarkedStrokes;
    EXPECT_EQ(Occurrences(page, "data-stroke=\""), marked ? count : 0) << count;
    EXPECT_EQ(page.find("density-note") == std::string::npos, marked) << count;
  }
}

TEST(SessionPageTest, ChinesePageSpeaksChinese) {
  const std::string page = SessionPage({Valid(1, 1.0), Failed(2)}, CsvSummary{}, [] {
    PageHeading heading = Heading();
    heading.language = Language::Chinese;
    // With mouse B unknown, the page shows the Chinese word for unknown in its place.
    heading.mouseB.clear();
    return heading;
  }());
  EXPECT_NE(page.find("<html lang=\"zh-Hant\">"), std::string::npos);
  EXPECT_NE(page.find("<dt>滑鼠B</dt><dd id=\"mouse-b\">未知</dd>"), std::string::npos);
  // The Chinese counts use a full-width comma between the parts.
  EXPECT_NE(page.find("2: <span id=\"valid-strokes\">1</span> 有效，1 失敗，0 被標記"), std::string::npos);
  EXPECT_EQ(page.find("Mouse A"), std::string::npos);
}

TEST(SessionPageTest, ThePageTakesItsCsvFilesName) {
  const struct {
    std::wstring_view csv, page;
  } cases[] = {
      {L"Click race 2026-12-12 15-04-05.csv", L"Click race 2026-12-12 15-04-05.html"},
      {L"Run 2026-12-12 15-04-05 (2).csv", L"Run 2026-12-12 15-04-05 (2).html"},
      {L"session.CSV", L"session.CSV.html"},
      {L".csv", L".csv.html"},
      {L"notes", L"notes.html"},
      {L"", L".html"},
  };
  for (const auto& c : cases) EXPECT_EQ(PageFileName(c.csv), c.page);
}

// The page draws each valid stroke at its MarginOfA: in A's favour, from the stamps.
TEST(SessionPageTest, MarginIsInAsFavourFromTheStamps) {
  using test_rows::CountedRow;
  const struct {
    const char* name;
    click_race::StrokeRow stroke;
    double ms;
    const char* title;
  } cases[] = {
      {"A on the left, first by 3.2 ms", CountedRow(1, 1'000'000, 1'032'000, kFrequency), 3.2, "1: 3.20 ms"},
      {"A on the left, second by 1.5 ms", CountedRow(1, 1'015'000, 1'000'000, kFrequency), -1.5, "1: -1.50 ms"},
      {"A on the right, first by 0.5 ms", CountedRow(1, 4'005'000, 4'000'000, kFrequency, true), 0.5, "1: 0.50 ms"},
      {"equal stamps", CountedRow(1, 7, 7, 3'579'545, true), 0.0, "1: 0.00 ms"},
      {"stamps at the ends of the range",
       CountedRow(1, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), 1'000'000'000),
       18'446'744'073'709.551615, "1: 18446744073709.55 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tolerance is relative for large margins and 1e-9 ms near zero.
    EXPECT_NEAR(*click_race::MarginOfA(c.stroke), c.ms, std::abs(c.ms) * 1e-12 + 1e-9);
    EXPECT_NE(SessionPage({c.stroke}, CsvSummary{}, Heading()).find(std::string("<title>") + c.title + "</title>"),
              std::string::npos);
  }
}

// The mice's report rates for the page: named, each measured one at a time with gaps around its
// nominal interval, unless said otherwise.
click_race::ReportRate RateOf(double hz, click_race::RateMethod method = click_race::RateMethod::Intervals) {
  // A rate that is exactly its measured value, with 2000 reports over 2000 / hz seconds: 125 Hz
  // gives 16 s.
  click_race::ReportRate rate;
  rate.measuredHz = hz;
  rate.nominalHz = click_race::NominalRate(hz);
  rate.method = method;
  rate.reports = 2000;
  rate.seconds = 2000 / hz;
  return rate;
}
std::vector<double> GapsAround(double ms) {
  std::vector<double> gaps;
  // Builds 400 gaps at 0.9 to 1.1 times the interval, in seven steps set by i % 7.
  for (int i = 0; i < 400; ++i) gaps.push_back(ms * (0.9 + 0.2 * (i % 7) / 6.0));
  gaps.push_back(ms * 2);  // a lost report
  // Together with the two outliers there are 402 gaps, the total the histogram's bars must add up
  // to.
  gaps.push_back(ms * 9);  // beyond the histogram: in its last bin
  return gaps;
}
CsvSummary RatedSummary(std::optional<click_race::ReportRate> a, std::optional<click_race::ReportRate> b) {
  CsvSummary summary;
  // A whole-session median of 0.5 ms and an interval of −0.2 to 1.1 ms, which BeyondPollingOf
  // compares against what polling alone gives.
  summary.whole.medianMs = 0.5;
  summary.whole.interval = click_race::MedianInterval{-0.2, 1.1, 1, 0.96};
  click_race::MouseFloor floor;
  floor.named = true;
  floor.a = a;
  floor.b = b;
  // Each mouse with a rate gets gaps around its own interval, 1000 / hz ms. A mouse without a rate
  // has none.
  if (a) floor.intervalsA = GapsAround(1000 / a->measuredHz);
  if (b) floor.intervalsB = GapsAround(1000 / b->measuredHz);
  floor.pollingAloneMs = click_race::PollingAloneMarginMs(a ? std::optional(a->measuredHz) : std::nullopt,
                                                          b ? std::optional(b->measuredHz) : std::nullopt);
  floor.beyond = click_race::BeyondPollingOf(summary.whole, floor.pollingAloneMs);
  summary.floor = floor;
  return summary;
}

// The linear map from an SVG's x to the value its numbered ticks along the bottom read.
std::function<double(double)> TickScale(std::string_view svg) {
  std::vector<std::pair<double, double>> ticks;  // x, value
  for (std::string_view tick : Elements(svg, "<text class=\"tick\"")) {
    const std::size_t text = tick.find('>') + 1;
    const std::string label(tick.substr(text, tick.find('<', text) - text));
    char* end = nullptr;
    const double value = std::strtod(label.c_str(), &end);
    // Only numeric, middle-anchored labels count. These are the ones along the bottom;
    // end-anchored labels on the left are left out.
    if (label.empty() || *end != '\0' || tick.find("text-anchor=\"middle\"") == std::string_view::npos) continue;
    ticks.emplace_back(Attribute(tick, "x"), value);
  }
  // Fewer than two ticks give a scale that returns NaN, which fails every EXPECT_NEAR.
  if (ticks.size() < 2) return [](double) { return std::nan(""); };
  const auto [x0, v0] = ticks.front();
  const auto [x1, v1] = ticks.back();
  // A straight line through the first and last ticks in document order, for example x 90 → 0 and x
  // 740 → 4 in the golden axis.
  return [=](double x) { return v0 + (x - x0) / (x1 - x0) * (v1 - v0); };
}

// The polling outline's corners: x and y of each point of its path.
std::vector<std::pair<double, double>> PathPoints(std::string_view path) {
  std::vector<std::pair<double, double>> points;
  const std::string d(path.substr(path.find(" d=\"") + 4));
  // Reads "M x y" and "L x y" points while each command follows directly after the previous point.
  // Any other character ends the list.
  for (const char* at = d.c_str(); *at == 'M' || *at == 'L';) {
    char* end = nullptr;
    const double x = std::strtod(at + 1, &end);
    const double y = std::strtod(end, &end);
    points.emplace_back(x, y);
    at = end;
  }
  return points;
}

// Polling alone gives U_B - U_A, each U uniform over its mouse's report interval: drawn over the
// margins from -T_A to T_B, flat on top from -T_A + min(T) to T_B - min(T) (a triangle for equal
// rates), on the margin axis's own scale.
TEST(SessionPageTest, ThePollingOutlineSpansWhatPollingAloneGives) {
  const struct {
    const char* name;
    double a, b;
    double from, topFrom, topTo, to;  // ms
  } cases[] = {
      {"1000 Hz against 1000 Hz: a triangle on 0", 1000, 1000, -1, 0, 0, 1},
      {"A at 1000 Hz, B at 125 Hz: B's slow polling favours A", 1000, 125, -1, 0, 7, 8},
      {"A at 125 Hz, B at 1000 Hz", 125, 1000, -8, -7, 0, 1},
      {"A at 8000 Hz, B at 500 Hz", 8000, 500, -0.125, 0, 1.875, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page =
        SessionPage({Valid(1, 0.4), Valid(2, -0.1, true)}, RatedSummary(RateOf(c.a), RateOf(c.b)), Heading());
    ExpectWhole(page);
    const std::string axis = Svg(page, "axis");
    const std::vector<std::string_view> outlines = Elements(axis, "<path class=\"polling\"");
    ASSERT_EQ(outlines.size(), 1u);
    const auto points = PathPoints(outlines[0]);
    ASSERT_EQ(points.size(), 4u);
    const auto ms = TickScale(axis);
    const AxisBox across = MarginTicks(axis, false);
    const double expected[] = {c.from, c.topFrom, c.topTo, c.to};
    for (std::size_t i = 0; i < 4; ++i) {
      // Corners are read back in ms through the tick scale, to within 0.02 ms.
      EXPECT_NEAR(ms(points[i].first), expected[i], 0.02) << "corner " << i;
      EXPECT_TRUE(across.Holds(points[i].first)) << "corner " << i << " off the axis";
    }
    EXPECT_EQ(points[0].second, points[3].second) << "both feet on one baseline";
    EXPECT_EQ(points[1].second, points[2].second) << "a flat top";
    // SVG y grows downward, so the flat top has a smaller y than the feet.
    EXPECT_LT(points[1].second, points[0].second) << "the top above the feet";
    EXPECT_NE(page.find("id=\"polling-note\""), std::string::npos);
  }
}

// Words near the verdict: each mouse's rate, what polling alone gives and what lies beyond it.
TEST(SessionPageTest, RatesAndThePollingFiguresAreStatedNearTheVerdict) {
  const std::string english = SessionPage({Valid(1, 0.4)}, RatedSummary(RateOf(1000), RateOf(125)), Heading());
  EXPECT_NE(english.find("<dt>Report rate of mouse A</dt><dd id=\"rate-a\">1000 Hz (measured 1000.0 Hz)</dd>"),
            std::string::npos);
  EXPECT_NE(english.find("<dt>Report rate of mouse B</dt><dd id=\"rate-b\">125 Hz (measured 125.0 Hz)</dd>"),
            std::string::npos);
  // Polling alone at 1000 Hz against 125 Hz gives 8/2 − 1/2 = 3.5 ms for A. The 0.5 ms median lies
  // 3.0 ms beyond it toward B, and the interval shifts the same way to −3.7 and −2.4 ms.
  EXPECT_NE(
      english.find("<p class=\"polling-line\" id=\"polling\">polling alone: A 3.50 ms · beyond polling: B 3.00 ms "
                   "(95%: -3.70 to -2.40 ms)</p>"),
      std::string::npos);
  // The polling line must come before the facts list, next to the verdict.
  EXPECT_LT(english.find("id=\"polling\""), english.find("<dl class=\"facts\">")) << "beside the verdict";

  PageHeading chineseHeading = Heading();
  chineseHeading.language = Language::Chinese;
  chineseHeading.decimalSeparator = L',';
  // B has no rate: its row says it could not be measured, and no polling line is shown because
  // that takes both rates. The decimal comma is used here.
  const std::string chinese = SessionPage({Valid(1, 0.4)}, RatedSummary(RateOf(1000), std::nullopt), chineseHeading);
  EXPECT_NE(chinese.find("<dt>滑鼠A回報率</dt><dd id=\"rate-a\">1000 Hz (實測 1000,0 Hz)</dd>"), std::string::npos);
  EXPECT_NE(chinese.find("<dt>滑鼠B回報率</dt><dd id=\"rate-b\">移動不足，未能測量</dd>"), std::string::npos);
  EXPECT_EQ(chinese.find("id=\"polling\""), std::string::npos) << "no figure from one rate";
}

// A histogram of each mouse's report intervals that came one at a time, its nominal interval
// marked and every gap counted in a bar; a sentence instead where there can be none.
TEST(SessionPageTest, EachMousesIntervalsAreAHistogramOrASentenceWhy) {
  const std::string page = SessionPage({Valid(1, 0.4)}, RatedSummary(RateOf(1000), RateOf(125)), Heading());
  for (const auto& [id, nominalMs, gaps] : {std::tuple{"intervals-a", 1.0, GapsAround(1.0).size()},
                                            std::tuple{"intervals-b", 8.0, GapsAround(8.0).size()}}) {
    SCOPED_TRACE(id);
    const std::size_t start = page.find(std::string("<svg class=\"intervals\" id=\"") + id + "\"");
    ASSERT_NE(start, std::string::npos);
    const std::string svg = page.substr(start, page.find("</svg>", start) - start);
    const auto ms = TickScale(svg);
    const std::vector<std::string_view> nominal = Elements(svg, "<line class=\"nominal\"");
    ASSERT_EQ(nominal.size(), 1u);
    // The nominal line must sit at 1 ms for A and 8 ms for B, with 0.2% relative slack.
    EXPECT_NEAR(ms(Attribute(nominal[0], "x1")), nominalMs, 1e-6 + nominalMs * 0.002);
    std::size_t counted = 0;
    for (std::string_view bar : Elements(svg, "<rect x=")) {
      const std::size_t title = bar.find("<title>") + 7;
      // std::stoul reads the count at the start of each bar's title. Together the bars must hold
      // all 402 gaps, the ninefold one included.
      counted += std::stoul(std::string(bar.substr(title)));
      // No bar may start left of 0 ms.
      EXPECT_GE(ms(Attribute(bar, "x")), -1e-6);
    }
    EXPECT_EQ(counted, gaps);
  }

  const struct {
    const char* name;
    CsvSummary summary;
    Language language;
    const char* sentence;
  } without[] = {
      {"batched", RatedSummary(RateOf(1000), RateOf(8000, click_race::RateMethod::Batches)), Language::English,
       "<p id=\"intervals-b\">Mouse B: its reports came in batches"},
      {"not measured", RatedSummary(std::nullopt, RateOf(1000)), Language::English,
       "<p id=\"intervals-a\">Mouse A: not moved enough for its report rate to be measured.</p>"},
      {"no gap one at a time",
       [] {
         CsvSummary summary = RatedSummary(RateOf(1000), RateOf(1000));
         // Clearing A's gaps leaves it with no reports that arrived one at a time, which gives the
         // Chinese sentence instead of a histogram.
         summary.floor->intervalsA.clear();
         return summary;
       }(),
       Language::Chinese, "<p id=\"intervals-a\">滑鼠A：逐筆送達的回報太少，無法繪製其間隔。</p>"},
  };
  for (const auto& c : without) {
    SCOPED_TRACE(c.name);
    PageHeading heading = Heading();
    heading.language = c.language;
    const std::string text = SessionPage({Valid(1, 0.4)}, c.summary, heading);
    ExpectWhole(text);
    EXPECT_NE(text.find(c.sentence), std::string::npos);
    // In each case the mouse that has no histogram gets a sentence, and the other mouse still has
    // its histogram.
    EXPECT_EQ(Occurrences(text, "<svg class=\"intervals\""), 1u) << "the other mouse's histogram only";
  }
}

// Without a named floor the page has nothing of the rates; with one rate only, no outline.
TEST(SessionPageTest, NoRatesNoHistogramsAndNoOutline) {
  CsvSummary unnamed = RatedSummary(RateOf(1000), RateOf(1000));
  // A floor that is not named must make the page the same as having no floor at all, which the
  // equality below checks.
  unnamed.floor->named = false;
  const std::vector<click_race::StrokeRow> strokes = {Valid(1, 0.4), Valid(2, 0.2)};
  CsvSummary withoutFloor = unnamed;
  withoutFloor.floor.reset();
  const std::string plain = SessionPage(strokes, withoutFloor, Heading());
  for (const CsvSummary& summary : {CsvSummary{}, unnamed}) {
    const std::string page = SessionPage(strokes, summary, Heading());
    for (const char* part :
         {"class=\"polling\"", "class=\"intervals\"", "id=\"rate-a\"", "id=\"polling\"", "id=\"polling-note\"", "<h3>"})
      EXPECT_EQ(page.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(SessionPage(strokes, unnamed, Heading()), plain);
  const std::string oneRate = SessionPage(strokes, RatedSummary(RateOf(1000), std::nullopt), Heading());
  // With only A's rate there is no polling outline, but A's histogram is still drawn.
  EXPECT_EQ(oneRate.find("class=\"polling\""), std::string::npos);
  EXPECT_NE(oneRate.find("class=\"intervals\" id=\"intervals-a\""), std::string::npos);
}

}  // namespace
}  // namespace reports
