/*
 * Builds one session's report as a single HTML document with its own inline style and SVG
 * pictures. SessionPage sorts the stroke rows into valid strokes (collided, with a margin for A),
 * failed ones (not collided) and flagged ones (the rest). Both margin pictures use one shared
 * Scale from ScaleOf. The page then runs in this order: the heading with verdict and facts, the
 * margin axis with its notes, margins against stroke number, each mouse's report intervals, button
 * holds and chatter, and the flagged strokes. Fixed strings from the texts word tables are added
 * as they are. Wide text passes through Text, which converts it to UTF-8 and HTML-escapes it.
 */
#include "reports/session_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "base/text.h"
#include "click_race/order_statistics.h"
#include "texts/number_text.h"
#include "texts/page_words.h"
#include "texts/window_texts.h"

namespace reports {
namespace {

using base::Utf8;

// The pictures' geometry in SVG user units; the SVGs scale to the page's width.
constexpr double kWidth = 770, kPlotLeft = 90, kPlotRight = 740;
// Two stroke rows (unswapped, then swapped) each kRowHeight tall, a shorter session row beneath
// them, and the top margin above the first row.
constexpr double kRowHeight = 56, kSessionRowHeight = 24, kTop = 6;
constexpr double kOrderTop = 8, kOrderHeight = 180;
// Density bars per row across the plot width, and the most slices of consecutive strokes in the
// order picture.
constexpr int kDensityBins = 130, kOrderBuckets = 260;
constexpr double kIntervalsTop = 8, kIntervalsHeight = 100;
constexpr int kIntervalBins = 60;

// Every SVG coordinate goes through here, with one decimal.
std::string Coordinate(double value) { return texts::FixedForFiles(value, 1); }

// For any text that does not come from the word tables: names, dates, notes and formatted numbers.
std::string Text(std::wstring_view text) { return HtmlEscaped(Utf8(text)); }

// A stroke with a margin; swapped is true when A was on the right button.
struct ValidStroke {
  std::uint32_t number;
  double marginMs;
  bool swapped;
};

// Round steps (1, 2 or 5 times a power of ten) for about `wanted` ticks over [lo, hi].
struct Ticks {
  double first, step;
  int decimals;
};
// Example: lo 0, hi 13, wanted 6 gives raw 2.17 and power 1. The loop tries steps 2 and then 5,
// and stops at 5, which is at least raw; first is 0 and decimals is 0.
Ticks TicksOf(double lo, double hi, double wanted) {
  const double raw = (hi - lo) / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double factor : {2.0, 5.0, 10.0}) {
    if (step >= raw) break;
    step = power * factor;
  }
  // One decimal per power of ten below one: a step of 0.2 gives 1 and 0.05 gives 2. The 1e-9 keeps
  // a log10 that comes out just under a whole number from adding a decimal.
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  // The 1e-9 keeps an lo that already lies on a step from being pushed up a whole step by
  // rounding.
  return {std::ceil(lo / step - 1e-9) * step, step, decimals};
}

// The margin axis of both pictures: [lo, hi] holds every margin, zero, and every interval, and runs
// from one round tick to another, so that the outermost numbered lines frame every mark.
struct Scale {
  double lo, hi;
  Ticks ticks;
  // Linear from lo at kPlotLeft to hi at kPlotRight; it needs hi > lo, which ScaleOf and the
  // callers of RoundScale ensure.
  double X(double ms) const { return kPlotLeft + (ms - lo) / (hi - lo) * (kPlotRight - kPlotLeft); }
  // lround absorbs floating error in the division, and the +1 counts both ends: lo -10, hi 15,
  // step 5 gives 6 ticks.
  int TickCount() const { return static_cast<int>(std::lround((hi - lo) / ticks.step)) + 1; }
  double Tick(int i) const { return lo + i * ticks.step; }
};

// From a round tick at or below `lo` to one at or above `hi`.
Scale RoundScale(double lo, double hi) {
  // Example: lo -3.2, hi 7.9 gives step 2, so lo becomes -4 and hi becomes 8, with 7 ticks.
  Ticks ticks = TicksOf(lo, hi, 6);
  lo = std::floor(lo / ticks.step + 1e-9) * ticks.step;
  hi = std::ceil(hi / ticks.step - 1e-9) * ticks.step;
  ticks.first = lo;
  return {lo, hi, ticks};
}

// The report intervals in ms of the two racing mice, once both rates are known.
struct PollingIntervals {
  double a, b;
};
// Only a named floor with both rates measured has intervals; 1000 Hz becomes 1 ms and 125 Hz
// becomes 8 ms.
std::optional<PollingIntervals> PollingIntervalsOf(const CsvSummary& summary) {
  if (!summary.floor || !summary.floor->named || !summary.floor->a || !summary.floor->b) return std::nullopt;
  const double a = summary.floor->a->measuredHz, b = summary.floor->b->measuredHz;
  // The negated comparison also turns away a NaN rate.
  if (!(a > 0) || !(b > 0)) return std::nullopt;
  return PollingIntervals{1000.0 / a, 1000.0 / b};
}

// The margin in A's favour polling alone gives presses at the same instant is U_B - U_A, each U
// uniform over its mouse's report interval: a trapezoid (a triangle for equal intervals) from -T_A
// to T_B, flat between -T_A + min(T) and T_B - min(T). Its corners, in ms.
std::array<double, 4> PollingCorners(const PollingIntervals& t) {
  // Example: T_A 1 ms, T_B 8 ms gives corners -1, 0, 7 and 8.
  const double shorter = std::min(t.a, t.b);
  return {-t.a, -t.a + shorter, t.b - shorter, t.b};
}

Scale ScaleOf(const std::vector<ValidStroke>& strokes, const CsvSummary& summary) {
  // Starting both ends at zero keeps zero on the axis even when every margin has one sign.
  double lo = 0, hi = 0;
  for (const ValidStroke& s : strokes) {
    lo = std::min(lo, s.marginMs);
    hi = std::max(hi, s.marginMs);
  }
  // The whole session's interval and each row's interval widen the axis too, so no band is cut
  // off.
  for (const click_race::GroupSummary* group : {&summary.whole, &summary.unswapped, &summary.swapped}) {
    if (!group->interval) continue;
    lo = std::min(lo, group->interval->lowMs);
    hi = std::max(hi, group->interval->highMs);
  }
  if (const std::optional<PollingIntervals> polling = PollingIntervalsOf(summary)) {
    lo = std::min(lo, -polling->a);
    hi = std::max(hi, polling->b);
  }
  // Widening to [-1, 1] keeps X from dividing by zero; RoundScale then gives step 0.5 with one
  // decimal.
  if (hi - lo < 1e-9) {  // all margins zero
    lo -= 1;
    hi += 1;
  }
  return RoundScale(lo, hi);
}

// Margins inside the self-check's floor are no larger than the machine's own timing error. A floor
// past both ends of the axis would tint the whole picture and tell nothing: the note says it instead.
bool FloorCoversAxis(double floor, const Scale& scale) { return -floor <= scale.lo && floor >= scale.hi; }

// term and id are added as they are, and the value must already be escaped; the id gives each fact
// a fixed element to find.
void AppendFact(std::string& out, const char* term, const std::string& escapedValue, const char* id) {
  out += "<dt>";
  out += term;
  out += "</dt><dd id=\"";
  out += id;
  out += "\">" + escapedValue + "</dd>\n";
}

// A mouse's report rate as the window shows it, and the figure measured.
std::string RateFact(const texts::PageRateWords& rates, const std::optional<click_race::ReportRate>& rate,
                     const PageHeading& heading) {
  // An unmeasured rate shows the word table's text in place of a figure.
  if (!rate) return rates.notMeasured;
  return Text(texts::RateText(*rate, heading.language)) + " (" + rates.measured + " " +
         Text(texts::FormatFixed(rate->measuredHz, 1, heading.decimalSeparator)) + " Hz)";
}

// What polling alone explains of the margin, what lies beyond it and how many more strokes would
// decide, as the gauge words them.
void AppendPollingLine(std::string& out, const click_race::MouseFloor& floor, const PageHeading& heading) {
  const texts::FloorTexts texts = texts::FloorTextsFor(floor, heading.language, heading.decimalSeparator);
  // Nothing is written when the texts have neither the polling part nor the stroke count.
  if (texts.pollingAlone.empty() && texts.needed.empty()) return;
  std::wstring line = texts.pollingAlone;
  // The part beyond polling comes only with its interval, in parentheses; the parts are joined
  // with " · ".
  if (!texts.beyond.empty()) line += L" · " + texts.beyond + L" (" + texts.beyondInterval + L")";
  if (!texts.needed.empty()) line += (line.empty() ? L"" : L" · ") + texts.needed;
  out += "<p class=\"polling-line\" id=\"polling\">" + Text(line) + "</p>\n";
}

void AppendHeading(std::string& out, const texts::PageWords& words, const PageHeading& heading,
                   const CsvSummary& summary, std::size_t strokes, std::size_t valid, std::size_t failed) {
  out += "<h1>";
  out += words.title;
  out += "</h1>\n<p class=\"verdict\" id=\"verdict\"><span class=\"figure\" id=\"verdict-figure\">" +
         Text(heading.figure) + "</span>";
  if (!heading.interval.empty()) out += " <span id=\"verdict-interval\">" + Text(heading.interval) + "</span>";
  out += " <span id=\"verdict-summary\">" + Text(heading.summary) + "</span></p>\n";
  // Rates and the polling line show only once the mice are named.
  const bool rated = summary.floor && summary.floor->named;
  if (rated) AppendPollingLine(out, *summary.floor, heading);
  out += "<dl class=\"facts\">\n";
  AppendFact(out, words.mouseA, heading.mouseA.empty() ? words.unknown : Text(heading.mouseA), "mouse-a");
  AppendFact(out, words.mouseB, heading.mouseB.empty() ? words.unknown : Text(heading.mouseB), "mouse-b");
  if (rated) {
    const texts::PageRateWords& rates = texts::PageRateWordsFor(heading.language);
    AppendFact(out, rates.rateOfA, RateFact(rates, summary.floor->a, heading), "rate-a");
    AppendFact(out, rates.rateOfB, RateFact(rates, summary.floor->b, heading), "rate-b");
  }
  AppendFact(out, words.date, Utf8(DateTimeText(heading.date, L':')), "date");
  AppendFact(out, words.frequency, std::to_string(heading.frequency) + " " + words.ticksPerSecond, "frequency");
  // Flagged strokes are the rows neither valid nor failed. Example: 50 rows, 40 valid and 6 failed
  // give 4 flagged. SessionPage counts valid and failed from these same rows, so the subtraction
  // cannot go below zero.
  AppendFact(out, words.strokes,
             std::to_string(strokes) + ": <span id=\"valid-strokes\">" + std::to_string(valid) + "</span> " +
                 words.valid + words.listSeparator + std::to_string(failed) + " " + words.failed + words.listSeparator +
                 std::to_string(strokes - valid - failed) + " " + words.flagged,
             "strokes");
  if (!summary.note.empty()) AppendFact(out, words.note, Text(summary.note), "note");
  out += "</dl>\n";
}

// The interval as a band, beneath the marks.
void AppendInterval(std::string& out, const texts::PageWords& words, const Scale& scale,
                    const click_race::GroupSummary& group, double top, double height) {
  // The band is inset 2 units from the row's edges, and at least 1 unit wide so that an interval
  // of a single value still shows.
  if (group.interval) {
    const double x1 = scale.X(group.interval->lowMs), x2 = scale.X(group.interval->highMs);
    out += "<rect class=\"interval\" x=\"" + Coordinate(x1) + "\" y=\"" + Coordinate(top + 2) + "\" width=\"" +
           Coordinate(std::max(x2 - x1, 1.0)) + "\" height=\"" + Coordinate(height - 4) + "\"><title>" +
           words.interval + ": " + texts::FixedForFiles(group.interval->lowMs, 2) + " … " +
           texts::FixedForFiles(group.interval->highMs, 2) + " ms</title></rect>\n";
  }
}

// The median as a line, over the marks.
void AppendMedian(std::string& out, const texts::PageWords& words, const Scale& scale,
                  const click_race::GroupSummary& group, double top, double height) {
  // Drawn after the marks, so the line paints over them.
  if (group.medianMs) {
    const std::string x = Coordinate(scale.X(*group.medianMs));
    out += "<line class=\"median\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + Coordinate(top + 1) + "\" y2=\"" +
           Coordinate(top + height - 1) + "\"><title>" + words.median + ": " +
           texts::FixedForFiles(*group.medianMs, 2) + " ms</title></line>\n";
  }
}

void AppendRowLabel(std::string& out, const char* label, double middle) {
  // Right-aligned 8 units left of the plot; the +4 lowers the 12px text's baseline to about the
  // row's middle.
  out += "<text class=\"row\" x=\"" + Coordinate(kPlotLeft - 8) + "\" y=\"" + Coordinate(middle + 4) +
         "\" text-anchor=\"end\">";
  out += label;
  out += "</text>\n";
}

// One mark per stroke, spread up and down the row by its number so that equal margins stay apart.
void AppendMarks(std::string& out, const std::vector<ValidStroke>& strokes, bool swapped, const Scale& scale,
                 double middle) {
  out += swapped ? "<g class=\"marks swapped\">\n" : "<g class=\"marks unswapped\">\n";
  for (const ValidStroke& s : strokes) {
    if (s.swapped != swapped) continue;
    // The offset is (number × 7 mod 19 − 9) × 2, from -18 to 18 units. Stroke 3 gives 21 mod 19 =
    // 2, so -14. Since 7 and 19 share no factor, any 19 consecutive numbers get different offsets.
    const double spread = static_cast<double>(static_cast<int>(s.number * 7u % 19u) - 9) * 2.0;
    out += "<circle data-stroke=\"" + std::to_string(s.number) + "\" cx=\"" + Coordinate(scale.X(s.marginMs)) +
           "\" cy=\"" + Coordinate(middle + spread) + "\" r=\"4\"><title>" + std::to_string(s.number) + ": " +
           texts::FixedForFiles(s.marginMs, 2) + " ms</title></circle>\n";
  }
  out += "</g>\n";
}

// The row's strokes counted in bins across the axis, each bin a bar as high as its share of the
// fullest bin of either row.
void AppendDensity(std::string& out, const std::vector<ValidStroke>& strokes, bool swapped, const Scale& scale,
                   double top, std::size_t fullestBin) {
  std::vector<std::size_t> bins(kDensityBins);
  std::size_t count = 0;
  for (const ValidStroke& s : strokes) {
    if (s.swapped != swapped) continue;
    ++count;
    // The bin follows the plot position, so the bins split the plot width evenly. The clamp puts a
    // margin exactly at hi into the last bin.
    const double at = (scale.X(s.marginMs) - kPlotLeft) / (kPlotRight - kPlotLeft) * kDensityBins;
    ++bins[std::clamp(static_cast<int>(at), 0, kDensityBins - 1)];
  }
  out += std::string("<g class=\"density ") + (swapped ? "swapped" : "unswapped") + "\" data-strokes=\"" +
         std::to_string(count) + "\">\n";
  const double width = (kPlotRight - kPlotLeft) / kDensityBins, bottom = top + kRowHeight - 4;
  for (int i = 0; i < kDensityBins; ++i) {
    if (bins[i] == 0) continue;
    // Heights are shared with the other row through fullestBin, so the rows can be compared; the
    // fullest bar is 48 units and any other is at least 1.
    const double height =
        std::max(1.0, (kRowHeight - 8) * static_cast<double>(bins[i]) / static_cast<double>(fullestBin));
    out += "<rect x=\"" + Coordinate(kPlotLeft + i * width) + "\" y=\"" + Coordinate(bottom - height) + "\" width=\"" +
           Coordinate(width) + "\" height=\"" + Coordinate(height) + "\"><title>" + std::to_string(bins[i]) +
           "</title></rect>\n";
  }
  out += "</g>\n";
}

// The swapped row's bins fill the upper half, so one maximum covers both rows; it is at least 1 so
// that AppendDensity never divides by zero.
std::size_t FullestBin(const std::vector<ValidStroke>& strokes, const Scale& scale) {
  std::vector<std::size_t> bins(2 * kDensityBins);
  for (const ValidStroke& s : strokes) {
    const double at = (scale.X(s.marginMs) - kPlotLeft) / (kPlotRight - kPlotLeft) * kDensityBins;
    ++bins[std::clamp(static_cast<int>(at), 0, kDensityBins - 1) + (s.swapped ? kDensityBins : 0)];
  }
  return std::max<std::size_t>(1, *std::max_element(bins.begin(), bins.end()));
}

void AppendMarginAxis(std::string& out, const texts::PageWords& words, const texts::PageSwitchWords& switches,
                      const std::vector<ValidStroke>& strokes, const CsvSummary& summary, const Scale& scale) {
  // Up to kPageMarkedStrokes strokes each get a circle; more are drawn as density bars.
  const bool marked = strokes.size() <= kPageMarkedStrokes;
  // With the constants above, the session row starts at 118, the axis line is at 144, and the
  // picture is 168 units tall.
  const double sessionTop = kTop + 2 * kRowHeight, axisY = sessionTop + kSessionRowHeight + 2;
  const double height = axisY + 24;
  out += "<svg class=\"axis\" viewBox=\"0 0 " + Coordinate(kWidth) + " " + Coordinate(height) + "\" role=\"img\">\n";
  const Ticks& ticks = scale.ticks;
  for (int i = 0; i < scale.TickCount(); ++i) {
    const double t = scale.Tick(i);
    const std::string x = Coordinate(scale.X(t));
    // A tick within half a step of zero is the dashed zero line. Its label is forced to 0, so the
    // residue of lo + i × step never prints as a signed zero.
    out += "<line class=\"" + std::string(std::abs(t) < ticks.step / 2 ? "zero" : "grid") + "\" x1=\"" + x +
           "\" x2=\"" + x + "\" y1=\"" + Coordinate(kTop) + "\" y2=\"" + Coordinate(axisY + 4) + "\"/>\n";
    out += "<text class=\"tick\" x=\"" + x + "\" y=\"" + Coordinate(axisY + 18) + "\" text-anchor=\"middle\">" +
           texts::FixedForFiles(std::abs(t) < ticks.step / 2 ? 0.0 : t, ticks.decimals) + "</text>\n";
  }
  out += "<line class=\"frame\" x1=\"" + Coordinate(kPlotLeft) + "\" x2=\"" + Coordinate(kPlotRight) + "\" y1=\"" +
         Coordinate(axisY) + "\" y2=\"" + Coordinate(axisY) + "\"/>\n";
  // Only the density bars need the fullest bin.
  const std::size_t fullestBin = marked ? 0 : FullestBin(strokes, scale);
  for (bool swapped : {false, true}) {
    const double top = kTop + (swapped ? kRowHeight : 0);
    AppendRowLabel(out, swapped ? words.swappedRow : words.unswappedRow, top + kRowHeight / 2);
    const click_race::GroupSummary& group = swapped ? summary.swapped : summary.unswapped;
    // SVG paints in document order: the interval band first, then marks or bars, then the median
    // on top.
    AppendInterval(out, words, scale, group, top, kRowHeight);
    if (marked)
      AppendMarks(out, strokes, swapped, scale, top + kRowHeight / 2);
    else
      AppendDensity(out, strokes, swapped, scale, top, fullestBin);
    AppendMedian(out, words, scale, group, top, kRowHeight);
    if (!swapped) {
      out += "<line class=\"frame\" x1=\"" + Coordinate(kPlotLeft) + "\" x2=\"" + Coordinate(kPlotRight) + "\" y1=\"" +
             Coordinate(top + kRowHeight) + "\" y2=\"" + Coordinate(top + kRowHeight) + "\"/>\n";
    }
  }
  // The floor band is drawn only when it leaves part of the axis clear, clipped to the axis; it is
  // translucent, so the marks show through.
  if (summary.selfCheck && summary.selfCheck->p90ErrorMs && !FloorCoversAxis(*summary.selfCheck->p90ErrorMs, scale)) {
    const double floor = *summary.selfCheck->p90ErrorMs;
    const double x1 = scale.X(std::max(-floor, scale.lo)), x2 = scale.X(std::min(floor, scale.hi));
    out += "<rect class=\"floor\" x=\"" + Coordinate(x1) + "\" y=\"" + Coordinate(kTop) + "\" width=\"" +
           Coordinate(std::max(x2 - x1, 1.0)) + "\" height=\"" + Coordinate(axisY - kTop) + "\"><title>" +
           switches.floor + " ±" + texts::FixedForFiles(floor, 2) + " ms</title></rect>\n";
  }
  if (const std::optional<PollingIntervals> polling = PollingIntervalsOf(summary)) {
    // What polling alone would give, as an outline over both rows, its peak near their top.
    const std::array<double, 4> corners = PollingCorners(*polling);
    // The trapezoid stands on the bottom of the two stroke rows and peaks 4 units below their top.
    const std::string base = Coordinate(sessionTop), peak = Coordinate(kTop + 4);
    // The title gives the median of the polling spread, (T_B − T_A) / 2, at the middle of the
    // symmetric trapezoid: T_A 1 and T_B 8 give 3.5 ms.
    out += "<path class=\"polling\" d=\"M" + Coordinate(scale.X(corners[0])) + " " + base + "L" +
           Coordinate(scale.X(corners[1])) + " " + peak + "L" + Coordinate(scale.X(corners[2])) + " " + peak + "L" +
           Coordinate(scale.X(corners[3])) + " " + base + "\"><title>" + texts::FixedForFiles(corners[0], 2) + " … " +
           texts::FixedForFiles(corners[3], 2) + " ms, " + words.median + " " +
           texts::FixedForFiles((polling->b - polling->a) / 2, 2) + " ms</title></path>\n";
  }
  // The session row holds no marks, only the whole session's interval and median.
  AppendRowLabel(out, words.sessionRow, sessionTop + kSessionRowHeight / 2);
  AppendInterval(out, words, scale, summary.whole, sessionTop, kSessionRowHeight);
  AppendMedian(out, words, scale, summary.whole, sessionTop, kSessionRowHeight);
  out += "</svg>\n";
}

// The self-check's floor in words beneath the margin axis, whether its band shows or not.
void AppendFloorNote(std::string& out, const texts::PageSwitchWords& switches, const CsvSummary& summary,
                     const Scale& scale) {
  if (!summary.selfCheck || !summary.selfCheck->p90ErrorMs) return;
  const double floor = *summary.selfCheck->p90ErrorMs;
  // The same test as the band decides the wording: text in place of the band, or a note on the
  // band shown.
  const bool wider = FloorCoversAxis(floor, scale);
  out += std::string("<p class=\"floor-note\" id=\"self-check-floor\">") +
         (wider ? switches.floorWiderBefore : switches.floorBandBefore) + switches.floor + " ±" +
         texts::FixedForFiles(floor, 2) + " ms" + (wider ? switches.floorWiderAfter : switches.floorBandAfter) +
         "</p>\n";
}

// Margins against the stroke number: a dot per stroke, or beyond the marked count, for each run of
// consecutive strokes, the span of its middle 80 % and its median; the session's interval beneath
// them, its median over them.
void AppendStrokeOrder(std::string& out, const texts::PageWords& words, const std::vector<ValidStroke>& strokes,
                       const CsvSummary& summary, const Scale& scale, std::uint32_t lastNumber) {
  const double bottom = kOrderTop + kOrderHeight, height = bottom + 24;
  // The x axis runs from stroke 1 to the last number seen. span is at least 1, so a single stroke
  // does not divide by zero.
  const double firstNumber = 1, span = std::max<double>(1, lastNumber - firstNumber);
  const auto x = [&](double number) { return kPlotLeft + (number - firstNumber) / span * (kPlotRight - kPlotLeft); };
  // The vertical axis reuses the margin scale, with larger margins higher, since SVG y grows
  // downward.
  const auto y = [&](double ms) { return bottom - (ms - scale.lo) / (scale.hi - scale.lo) * kOrderHeight; };
  out += "<svg class=\"order\" viewBox=\"0 0 " + Coordinate(kWidth) + " " + Coordinate(height) + "\" role=\"img\">\n";
  const Ticks& marginTicks = scale.ticks;
  for (int i = 0; i < scale.TickCount(); ++i) {
    const double t = scale.Tick(i);
    const bool zero = std::abs(t) < marginTicks.step / 2;
    out += "<line class=\"" + std::string(zero ? "zero" : "grid") + "\" x1=\"" + Coordinate(kPlotLeft) + "\" x2=\"" +
           Coordinate(kPlotRight) + "\" y1=\"" + Coordinate(y(t)) + "\" y2=\"" + Coordinate(y(t)) + "\"/>\n";
    out += "<text class=\"tick\" x=\"" + Coordinate(kPlotLeft - 6) + "\" y=\"" + Coordinate(y(t) + 4) +
           "\" text-anchor=\"end\">" + texts::FixedForFiles(zero ? 0.0 : t, marginTicks.decimals) + "</text>\n";
  }
  // The upper end is at least 2, so TicksOf gets a positive range. Example: last number 100 gives
  // raw 12.4 and step 20, so the labels are 20, 40, 60, 80 and 100.
  const Ticks numberTicks = TicksOf(firstNumber, std::max<double>(lastNumber, 2), 8);
  // Starting at 1 or later with a step of at least 1 keeps the labels whole stroke numbers.
  for (double n = std::max(numberTicks.first, 1.0); n <= lastNumber; n += std::max(numberTicks.step, 1.0)) {
    out += "<text class=\"tick\" x=\"" + Coordinate(x(n)) + "\" y=\"" + Coordinate(bottom + 18) +
           "\" text-anchor=\"middle\">" + texts::FixedForFiles(n, 0) + "</text>\n";
  }
  out += "<text class=\"tick\" x=\"" + Coordinate(kPlotLeft - 6) + "\" y=\"" + Coordinate(bottom + 18) +
         "\" text-anchor=\"end\">";
  out += words.orderAxis;
  out += "</text>\n";
  if (summary.whole.interval) {
    // The high end maps to the smaller y, so y1 is the band's top.
    const double y1 = y(summary.whole.interval->highMs), y2 = y(summary.whole.interval->lowMs);
    out += "<rect class=\"interval\" x=\"" + Coordinate(kPlotLeft) + "\" y=\"" + Coordinate(y1) + "\" width=\"" +
           Coordinate(kPlotRight - kPlotLeft) + "\" height=\"" + Coordinate(std::max(y2 - y1, 1.0)) + "\"/>\n";
  }
  if (strokes.size() <= kPageMarkedStrokes) {
    for (bool swapped : {false, true}) {
      std::string path;
      for (const ValidStroke& s : strokes) {
        // Each dot is a zero-length segment ("h0") that shows through the .dots style's round caps
        // and 5-unit stroke width.
        if (s.swapped == swapped) path += "M" + Coordinate(x(s.number)) + " " + Coordinate(y(s.marginMs)) + "h0";
      }
      if (!path.empty())
        out += std::string("<path class=\"dots ") + (swapped ? "swapped" : "unswapped") + "\" d=\"" + path + "\"/>\n";
    }
  } else {
    std::string spans, medians;
    // The buckets split the strokes, in row order, into nearly equal slices; there are never more
    // buckets than strokes, so none is empty. Example: 1000 strokes give slices of 3 or 4.
    const std::size_t buckets = std::min<std::size_t>(kOrderBuckets, strokes.size());
    std::vector<double> margins;
    for (std::size_t b = 0; b < buckets; ++b) {
      const std::size_t from = strokes.size() * b / buckets, to = strokes.size() * (b + 1) / buckets;
      margins.clear();
      double numbers = 0;
      for (std::size_t i = from; i < to; ++i) {
        margins.push_back(strokes[i].marginMs);
        numbers += strokes[i].number;
      }
      // Each bucket sits at the mean stroke number of its slice.
      const std::string at = Coordinate(x(numbers / static_cast<double>(to - from)));
      const auto up = [&](double fraction) {
        return Coordinate(y(*click_race::QuantileRoundedToNearest(margins, fraction)));
      };
      // A vertical line from the 90th to the 10th percentile, with the median as a dot below.
      spans += "M" + at + " " + up(0.9) + "V" + up(0.1);
      medians += "M" + at + " " + up(0.5) + "h0";
    }
    out += "<path class=\"spans\" d=\"" + spans + "\"/>\n<path class=\"dots\" d=\"" + medians + "\"/>\n";
  }
  if (summary.whole.medianMs) {
    const std::string at = Coordinate(y(*summary.whole.medianMs));
    out += "<line class=\"median\" x1=\"" + Coordinate(kPlotLeft) + "\" x2=\"" + Coordinate(kPlotRight) + "\" y1=\"" +
           at + "\" y2=\"" + at + "\"/>\n";
  }
  out += "</svg>\n";
}

// Beneath the margin axis: what the polling outline over it is.
void AppendPollingNote(std::string& out, const texts::PageRateWords& rates, const CsvSummary& summary) {
  // Shown under the same condition as the polling outline, so the note only ever explains a drawn
  // outline.
  if (!PollingIntervalsOf(summary)) return;
  out += std::string("<p class=\"floor-note\" id=\"polling-note\">") + rates.pollingNote + "</p>\n";
}

// One mouse's report intervals counted in bins from 0 to between two and four of its nominal
// intervals (a longer gap in the last bin), the nominal interval marked; or why it has none: its
// rate unknown, its reports handed over in batches, or too few that came one at a time.
void AppendIntervals(std::string& out, const char* mouse, const char* id, const texts::PageRateWords& rates,
                     const std::optional<click_race::ReportRate>& rate, const std::vector<double>& intervals) {
  out += std::string("<h3>") + mouse + "</h3>\n";
  // Each reason is written after the mouse's name, under the same id that a drawn picture would
  // have.
  const auto why = [&](const char* reason) { out += std::string("<p id=\"") + id + "\">" + mouse + reason + "</p>\n"; };
  if (!rate) return why(rates.unmeasured);
  if (rate->method == click_race::RateMethod::Batches) return why(rates.batched);
  if (intervals.empty()) return why(rates.noIntervals);
  // The nominal rate is used when known, else the measured one.
  const double nominal = 1000.0 / (rate->nominalHz ? *rate->nominalHz : rate->measuredHz);
  // The 99th percentile is kept within 2 to 4 nominal intervals, so a few long gaps do not stretch
  // the axis; longer gaps go into the last bin. Example: 1000 Hz with a 99th percentile of 1.3 ms
  // gives an axis from 0 to 2 ms.
  const Scale scale =
      RoundScale(0, std::clamp(*click_race::QuantileRoundedToNearest(intervals, 0.99), 2 * nominal, 4 * nominal));
  std::vector<std::size_t> bins(kIntervalBins);
  for (const double gap : intervals) {
    const double at = (gap - scale.lo) / (scale.hi - scale.lo) * kIntervalBins;
    ++bins[static_cast<std::size_t>(std::clamp(static_cast<int>(at), 0, kIntervalBins - 1))];
  }
  // At least 1, since intervals is not empty and every gap falls into some bin.
  const double fullest = static_cast<double>(*std::max_element(bins.begin(), bins.end()));
  const double bottom = kIntervalsTop + kIntervalsHeight, height = bottom + 40;
  out += std::string("<svg class=\"intervals\" id=\"") + id + "\" data-gaps=\"" + std::to_string(intervals.size()) +
         "\" viewBox=\"0 0 " + Coordinate(kWidth) + " " + Coordinate(height) + "\" role=\"img\">\n";
  for (int i = 0; i < scale.TickCount(); ++i) {
    const std::string x = Coordinate(scale.X(scale.Tick(i)));
    out += "<line class=\"grid\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + Coordinate(kIntervalsTop) + "\" y2=\"" +
           Coordinate(bottom + 4) + "\"/>\n<text class=\"tick\" x=\"" + x + "\" y=\"" + Coordinate(bottom + 18) +
           "\" text-anchor=\"middle\">" + texts::FixedForFiles(scale.Tick(i), scale.ticks.decimals) + "</text>\n";
  }
  out += "<text class=\"tick\" x=\"" + Coordinate((kPlotLeft + kPlotRight) / 2) + "\" y=\"" + Coordinate(bottom + 34) +
         "\" text-anchor=\"middle\">" + rates.intervalAxis + "</text>\n<g class=\"bins\">\n";
  const double width = (kPlotRight - kPlotLeft) / kIntervalBins;
  for (int i = 0; i < kIntervalBins; ++i) {
    if (bins[i] == 0) continue;
    const double bar = std::max(1.0, kIntervalsHeight * static_cast<double>(bins[i]) / fullest);
    out += "<rect x=\"" + Coordinate(kPlotLeft + i * width) + "\" y=\"" + Coordinate(bottom - bar) + "\" width=\"" +
           Coordinate(width) + "\" height=\"" + Coordinate(bar) + "\"><title>" + std::to_string(bins[i]) +
           rates.reports + "</title></rect>\n";
  }
  // The nominal line always lands on the axis, since hi is at least twice the nominal interval.
  const std::string x = Coordinate(scale.X(nominal));
  out += "</g>\n<line class=\"nominal\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + Coordinate(kIntervalsTop) +
         "\" y2=\"" + Coordinate(bottom) + "\"><title>" + rates.nominal + " " + texts::FixedForFiles(nominal, 3) +
         " ms</title></line>\n<line class=\"frame\" x1=\"" + Coordinate(kPlotLeft) + "\" x2=\"" +
         Coordinate(kPlotRight) + "\" y1=\"" + Coordinate(bottom) + "\" y2=\"" + Coordinate(bottom) + "\"/>\n</svg>\n";
}

void AppendIntervalsSection(std::string& out, const texts::PageWords& words, const texts::PageRateWords& rates,
                            const CsvSummary& summary) {
  // The section needs named mice; each mouse still gets its heading when there is no picture to
  // show.
  if (!summary.floor || !summary.floor->named) return;
  out += std::string("<h2>") + rates.title + "</h2>\n";
  AppendIntervals(out, words.mouseA, "intervals-a", rates, summary.floor->a, summary.floor->intervalsA);
  AppendIntervals(out, words.mouseB, "intervals-b", rates, summary.floor->b, summary.floor->intervalsB);
}

std::string FlaggedReason(const texts::PageWords& words, const click_race::StrokeRow& stroke,
                          texts::Language language) {
  // Flags come first, then a missing counter frequency, then why the stroke was not counted.
  if (stroke.flags.Any()) return Text(texts::FlagWords(stroke.flags, language));
  if (stroke.frequency <= 0) return words.noFrequency;
  return Text(texts::CountedReason(stroke.counted, language));
}

// How long each mouse held its button in the counted strokes (a press whose release was not seen
// is left out), and how many presses of each were switch chatter (the rows alone cannot tell: a
// row names no bounced press, and a bounce whose stamp a later press replaced has no row).
// `to - from` for `to` > `from`, without overflow at the ends of the stamps' range.
std::uint64_t Span(std::int64_t from, std::int64_t to) {
  return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
}

void AppendSwitches(std::string& out, const texts::PageWords& words, const texts::PageSwitchWords& switches,
                    const std::vector<click_race::StrokeRow>& strokes,
                    const std::optional<click_race::ChatterCounts>& chatter) {
  // Only strokes with a margin give holds. A's button is the left one unless aRight says
  // otherwise, so each side's hold goes to its mouse.
  std::vector<double> holds[2];  // mouse A, mouse B
  std::size_t chatterRows = 0;
  for (const click_race::StrokeRow& s : strokes) {
    if (s.counted == click_race::Counted::Chatter) ++chatterRows;
    if (!click_race::MarginOfA(s)) continue;
    const bool aLeft = !s.aRight.value_or(false);
    const double msPerTick = 1000.0 / static_cast<double>(s.frequency);
    // An up stamp no later than the press means the release was not seen, and the press is left
    // out.
    if (s.leftUp > s.leftStamp)
      holds[aLeft ? 0 : 1].push_back(static_cast<double>(Span(s.leftStamp, s.leftUp)) * msPerTick);
    if (s.rightUp > s.rightStamp)
      holds[aLeft ? 1 : 0].push_back(static_cast<double>(Span(s.rightStamp, s.rightUp)) * msPerTick);
  }
  out += "<h2>";
  out += switches.title;
  out += "</h2>\n";
  // With no hold at all the table gives way to a sentence; a mouse without holds gets empty cells.
  if (holds[0].empty() && holds[1].empty()) {
    out += "<p>";
    out += switches.noHold;
    out += "</p>\n";
  } else {
    out += std::string("<table id=\"holds\">\n<tr><th>") + switches.mouse + "</th><th>" + switches.presses +
           "</th><th>" + switches.medianHold + "</th><th>" + switches.p90Hold + "</th><th>" + switches.longestHold +
           "</th></tr>\n";
    for (int mouse = 0; mouse < 2; ++mouse) {
      const std::vector<double>& held = holds[mouse];
      out += std::string("<tr><td>") + (mouse == 0 ? words.mouseA : words.mouseB) + "</td><td>" +
             std::to_string(held.size());
      if (held.empty()) {
        out += "</td><td></td><td></td><td></td></tr>\n";
        continue;
      }
      // Median, 90th percentile and longest hold, in ms with one decimal.
      out += "</td><td>" + texts::FixedForFiles(*click_race::QuantileRoundedToNearest(held, 0.5), 1) + "</td><td>" +
             texts::FixedForFiles(*click_race::QuantileRoundedToNearest(held, 0.9), 1) + "</td><td>" +
             texts::FixedForFiles(*std::max_element(held.begin(), held.end()), 1) + "</td></tr>\n";
    }
    out += "</table>\n";
  }
  out += "<p id=\"chatter\">";
  // Per-mouse chatter counts are used when the summary has them; otherwise only the rows counted
  // as chatter can be given.
  if (chatter) {
    out += std::string(switches.chatterPresses) + words.mouseA + " " + std::to_string(chatter->a) +
           words.listSeparator + words.mouseB + " " + std::to_string(chatter->b);
  } else {
    out += switches.chatterRows + std::to_string(chatterRows);
  }
  out += "</p>\n";
  // Each row may carry events lost before it (after the previous stroke) and after it. Example:
  // stroke 5 with lostBefore 2 reports 2 lost after stroke 4; zeros are skipped.
  for (const click_race::StrokeRow& s : strokes) {
    const auto lost = [&](std::uint64_t events, std::uint32_t afterStroke) {
      if (events == 0) return;
      out += std::string("<p class=\"lost\">") + switches.lostBefore + std::to_string(events) + switches.lostAfter +
             std::to_string(afterStroke) + switches.lostEnd + "</p>\n";
    };
    lost(s.lostBefore, s.number - 1);
    lost(s.lostAfter, s.number);
  }
}

void AppendFlaggedTable(std::string& out, const texts::PageWords& words,
                        const std::vector<click_race::StrokeRow>& strokes, const PageHeading& heading) {
  out += "<h2>";
  out += words.flaggedTitle;
  out += "</h2>\n";
  std::size_t shown = 0, more = 0;
  for (const click_race::StrokeRow& s : strokes) {
    // The flagged rows: collided, but with no margin for A.
    if (!s.collided || click_race::MarginOfA(s)) continue;
    // At most kPageFlaggedRows rows are shown, and the rest are only counted.
    if (shown == kPageFlaggedRows) {
      ++more;
      continue;
    }
    // The header is written with the first row shown, so an empty list opens no table.
    if (shown++ == 0) {
      out += std::string("<table class=\"flagged\">\n<tr><th>") + words.strokeColumn + "</th><th>" +
             words.verdictColumn + "</th><th>" + words.marginColumn + "</th><th>" + words.leftDeviceColumn +
             "</th><th>" + words.rightDeviceColumn + "</th><th>" + words.reasonColumn + "</th></tr>\n";
    }
    out += "<tr data-flagged=\"" + std::to_string(s.number) + "\"><td>" + std::to_string(s.number) + "</td><td>" +
           Text(texts::VerdictWord(s.judgement.verdict, heading.language)) + "</td><td>" +
           Text(texts::MarginText(s.judgement.difference, heading.decimalSeparator)) + "</td><td>" +
           Text(s.leftDevice) + "</td><td>" + Text(s.rightDevice) + "</td><td>" +
           FlaggedReason(words, s, heading.language) + "</td></tr>\n";
  }
  if (shown == 0) {
    out += "<p>";
    out += words.noFlaggedStroke;
    out += "</p>\n";
    // Returning here keeps the closing table tag from being written without an opening one.
    return;
  }
  out += "</table>\n";
  if (more > 0)
    out += std::string("<p>") + words.moreFlaggedBefore + std::to_string(more) + words.moreFlaggedAfter + "</p>\n";
}

// The page's only styling; the page's security policy allows inline style and no external sheet.
// Its class names match the ones the Append functions write.
constexpr const char* kStyle =
    "body{font-family:system-ui,sans-serif;margin:1.5em auto;max-width:52em;padding:0 1em;color:#1d2430;"
    "background:#fff}\n"
    "h1{font-size:1.3em;margin:0 0 .4em}h2{font-size:1.05em;margin:1.6em 0 .4em}\n"
    ".verdict{font-size:1.15em;margin:.2em 0 .8em}.figure{font-size:2em;font-weight:600}\n"
    "#verdict-interval,#verdict-summary{display:block}\n"
    ".facts{display:grid;grid-template-columns:max-content 1fr;gap:.15em 1em;margin:0}.facts dd{margin:0}\n"
    "svg{width:100%;height:auto;display:block}svg text{font-size:12px;fill:#445}\n"
    ".grid{stroke:#e3e6ea}.zero{stroke:#889;stroke-dasharray:4 3}.frame{stroke:#c5cad1}\n"
    ".interval{fill:#f2b233;fill-opacity:.3}.median{stroke:#c0392b;stroke-width:2}\n"
    ".polling{fill:none;stroke:#7a4fb5;stroke-width:2;stroke-dasharray:6 3}.nominal{stroke:#7a4fb5;stroke-width:2}\n"
    ".bins rect{fill:#2a6fdb;fill-opacity:.7}h3{font-size:.95em;margin:1em 0 .2em}\n"
    ".floor{fill:#8a94a6;fill-opacity:.18}.floor-note{color:#556;font-size:.9em;margin:.3em 0 0}\n"
    ".marks circle{fill-opacity:.55}.marks.unswapped circle,.density.unswapped rect{fill:#2a6fdb}\n"
    ".marks.swapped circle,.density.swapped rect{fill:#1a9c6b}\n"
    ".dots{fill:none;stroke-linecap:round;stroke-width:5;stroke:#556}.dots.unswapped{stroke:#2a6fdb}"
    ".dots.swapped{stroke:#1a9c6b}.spans{stroke:#99a;stroke-width:2}\n"
    "table{border-collapse:collapse}td,th{border:1px solid #d5d9de;padding:.2em .6em;text-align:left}\n";

}  // namespace

// "run.csv" gives "run.html". The match is case-sensitive, and a name that is only ".csv" keeps
// it: ".csv.html".
std::wstring PageFileName(std::wstring_view csvFileName) {
  constexpr std::wstring_view kCsv = L".csv";
  if (csvFileName.size() > kCsv.size() && csvFileName.substr(csvFileName.size() - kCsv.size()) == kCsv) {
    csvFileName.remove_suffix(kCsv.size());
  }
  return std::wstring(csvFileName) + L".html";
}

// Escapes byte by byte: multi-byte UTF-8 sequences use only bytes of 0x80 and above, so none of
// them is altered. Quotes are escaped too, so the result can sit inside attribute values.
std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string SessionPage(const std::vector<click_race::StrokeRow>& strokes, const CsvSummary& summary,
                        const PageHeading& heading) {
  const texts::PageWords& words = texts::PageWordsFor(heading.language);
  const texts::PageSwitchWords& switches = texts::PageSwitchWordsFor(heading.language);
  const texts::PageRateWords& rates = texts::PageRateWordsFor(heading.language);
  std::vector<ValidStroke> valid;
  std::size_t failed = 0;
  // Starting at 1 gives the order axis a first stroke even when there are no rows.
  std::uint32_t lastNumber = 1;
  for (const click_race::StrokeRow& s : strokes) {
    lastNumber = std::max(lastNumber, s.number);
    if (!s.collided)
      ++failed;
    else if (const std::optional<double> margin = click_race::MarginOfA(s))
      valid.push_back({s.number, *margin, s.aRight.value_or(false)});
  }
  std::string out;
  // Circles are the bulky part, at about 110 bytes each; past the marked count, bars take their
  // place and the estimate stops growing.
  out.reserve(4096 + std::min(valid.size(), kPageMarkedStrokes) * 110);
  out += "<!DOCTYPE html>\n<html lang=\"";
  out += words.lang;
  // The policy blocks scripts and any outside fetch, and allows only inline style and data:
  // images.
  out +=
      "\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
      "img-src data:\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += words.title;
  out += " " + Utf8(DateTimeText(heading.date, L':')) + "</title>\n<style>\n";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  AppendHeading(out, words, heading, summary, strokes.size(), valid.size(), failed);
  out += "<h2>";
  out += words.axisTitle;
  out += "</h2>\n";
  // Without valid strokes both pictures are skipped, but the interval, switch and flagged sections
  // still follow.
  if (valid.empty()) {
    out += "<p>";
    out += words.noValidStroke;
    out += "</p>\n";
  } else {
    if (valid.size() > kPageMarkedStrokes) {
      out += std::string("<p class=\"density-note\">") + words.densityBefore + std::to_string(valid.size()) +
             words.densityAfter + "</p>\n";
    }
    // One scale for both pictures, so a margin lies at the same place along the axis in one and up
    // the axis in the other.
    const Scale scale = ScaleOf(valid, summary);
    AppendMarginAxis(out, words, switches, valid, summary, scale);
    AppendFloorNote(out, switches, summary, scale);
    AppendPollingNote(out, rates, summary);
    out += "<h2>";
    out += words.orderTitle;
    out += "</h2>\n";
    AppendStrokeOrder(out, words, valid, summary, scale, lastNumber);
  }
  AppendIntervalsSection(out, words, rates, summary);
  AppendSwitches(out, words, switches, strokes, summary.chatter);
  AppendFlaggedTable(out, words, strokes, heading);
  out += "</body>\n</html>\n";
  return out;
}

// Fills language, separator, date and counter frequency, and the mouse names only once the mice
// are named. figure, interval and summary are not set here.
PageHeading PageHeadingOf(const click_race::RaceSession& session, const DateTime& date, texts::Language language,
                          wchar_t decimalSeparator) {
  PageHeading heading;
  heading.language = language;
  heading.decimalSeparator = decimalSeparator;
  heading.date = date;
  heading.frequency = session.Frequency();
  const click_race::MouseNaming& naming = session.Ledger().Naming();
  if (naming.Named()) {
    heading.mouseA = session.DeviceText(naming.A());
    heading.mouseB = session.DeviceText(naming.B());
  }
  return heading;
}

}  // namespace reports
