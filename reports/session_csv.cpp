/*
 * Writes a saved session or run journal as CSV text: a header of rule lines and column names,
 * optional report rate lines, one line per stroke with event-loss lines around it, then a summary
 * block with optional self-check, lost-events, chatter and note rows. Table rows go through
 * AppendRow as fixed arrays of kSessionCsvFields strings, so rows with fewer values are padded
 * with empty fields, while rule and rate lines are single-field records. RowsOf and SummaryOf turn
 * a RaceSession into the strokes and the CsvSummary that SessionCsv takes. CountedOfWord reads the
 * counted column back.
 */
#include "reports/session_csv.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "base/csv.h"
#include "base/text.h"
#include "texts/number_text.h"
#include "texts/window_texts.h"

namespace reports {
namespace {

using base::Utf8;

using Row = std::array<std::string, kSessionCsvFields>;

// Taking a Row means a brace list shorter than kSessionCsvFields is completed with empty strings,
// which gives the summary rows their trailing commas.
void AppendRow(std::string& out, const Row& row) { base::AppendCsvRecord(out, row); }

// A line of one field: the file's rules and the mice's rates.
void AppendLine(std::string& out, const std::string& line) { base::AppendCsvRecord(out, {&line, 1}); }

// Decimals go through texts::FormatDifference; the tests show 3.25, -0.00015 and 4.0625 written in
// full with '.' even when the window's separator is a comma.
std::string Number(double value) { return Utf8(texts::FormatDifference(value)); }
std::string Number(std::int64_t value) { return std::to_string(value); }
// An absent value becomes an empty field, as the median of a group with no strokes shows.
std::string Number(std::optional<double> value) { return value ? Number(*value) : std::string(); }

// Six significant digits; below the double range the figure comes from the logarithm.
std::string PValueText(const click_race::SignTest& test) {
  char digits[32];
  if (test.pValue > 0) {
    // General format with precision 6 keeps at most six significant digits: 0.00030586400160359517
    // becomes 0.000305864.
    const auto end = std::to_chars(digits, digits + sizeof digits, test.pValue, std::chars_format::general, 6).ptr;
    return std::string(digits, end);
  }
  // A p-value that underflowed to 0 is rebuilt from log10PValue: for -601.7589613322984 the
  // exponent is floor = -602 and the mantissa 10^0.2410386677, about 1.74196, written
  // 1.74196e-602.
  double exponent = std::floor(test.log10PValue);
  double mantissa = std::pow(10.0, test.log10PValue - exponent);
  // A mantissa that six digits would round to 10 is carried into the exponent instead, so a
  // mantissa of 9.999996 at exponent -5 is written 1e-4.
  if (mantissa >= 9.999995) {  // would print as 10
    mantissa = 1;
    ++exponent;
  }
  const auto end = std::to_chars(digits, digits + sizeof digits, mantissa, std::chars_format::general, 6).ptr;
  return std::string(digits, end) + "e" + std::to_string(static_cast<long long>(exponent));
}

// Columns 0-5 are label, counts and median; interval bounds and coverage fill 6-8 and the p-value
// 9 only when present, so a group without them leaves those fields empty.
Row SummaryRow(const char* label, const click_race::GroupSummary& group) {
  Row row{label,
          Number(std::int64_t{group.strokes}),
          Number(std::int64_t{group.aWins}),
          Number(std::int64_t{group.bWins}),
          Number(std::int64_t{group.ties}),
          Number(group.medianMs)};
  if (group.interval) {
    row[6] = Number(group.interval->lowMs);
    row[7] = Number(group.interval->highMs);
    row[8] = Number(group.interval->coverage);
  }
  if (group.signTest) row[9] = PValueText(*group.signTest);
  return row;
}

}  // namespace

// One StrokeRow per ledger entry, in ledger order, each made by session.Row.
std::vector<click_race::StrokeRow> RowsOf(const click_race::RaceSession& session) {
  std::vector<click_race::StrokeRow> rows;
  const auto& entries = session.Ledger().Entries();
  rows.reserve(entries.size());
  for (const click_race::LedgerEntry& entry : entries) rows.push_back(session.Row(entry));
  return rows;
}

// Only the three groups and the halves difference are set; chatter, events lost, self-check, floor
// and note keep their defaults.
CsvSummary SummaryOf(const click_race::SessionStatistics& statistics) {
  CsvSummary summary;
  summary.whole = statistics.Whole();
  summary.unswapped = statistics.Unswapped();
  summary.swapped = statistics.Swapped();
  summary.halvesDifferenceMs = statistics.HalvesDifferenceMs();
  return summary;
}

// How every figure of the file is made, so that a reader can recompute each one exactly.
constexpr const char* kRules[] = {
    "# Stamps are performance counter readings in ticks; ms = stamp x 1000 / frequency: the quotient rounded "
    "to a 64-bit significand (x87 extended precision) and then stored as an IEEE double.",
    "# margin = |left ms - right ms| in doubles (0.1 for equal stamps); margin shown = margin x 10 in extended "
    "precision truncated toward zero to an integer k; then k x 0.1 in extended precision stored as a double and "
    "written with at most one decimal: 3.27 shows 3.2 and the double nearest 0.7 shows 0.6.",
    "# The verdict is left faster when left ms <= right ms; the summary's margins are (B's stamp - A's stamp) "
    "x 1000 / frequency of the counted strokes only (counted = yes).",
    "# Fields are separated by commas and quoted per RFC 4180; stamps and the frequency are integers; summary "
    "figures use '.' as the decimal point; verdict and margin shown and flags are as the window showed them (in "
    "its language and with its decimal separator); an empty up stamp was not seen.",
};

// Starts from the statistics' summary and adds the chatter counts and lost events that only the
// session holds.
CsvSummary SummaryOf(const click_race::RaceSession& session) {
  CsvSummary summary = SummaryOf(session.Statistics());
  summary.chatter = session.Chatter();
  summary.eventsLost = session.EventsLost();
  return summary;
}

// Tries each listed value and returns the one whose English reason equals `word` exactly; it
// reverses the counted column, which SessionCsvRow always writes in English.
std::optional<click_race::Counted> CountedOfWord(std::wstring_view word) {
  for (const click_race::Counted counted :
       {click_race::Counted::Yes, click_race::Counted::Pending, click_race::Counted::Chatter,
        click_race::Counted::Failed, click_race::Counted::BeforeRun, click_race::Counted::Injected,
        click_race::Counted::SameMouse, click_race::Counted::OtherDevice}) {
    if (word == texts::CountedReason(counted, texts::Language::English)) return counted;
  }
  return std::nullopt;
}

const wchar_t* SidesWord(std::optional<bool> aRight) {
  if (!aRight) return L"";
  return *aRight ? L"A=right" : L"A=left";
}

// Each rule is a one-field record; the fourteen column names must match kSessionCsvFields, since a
// longer brace list for a Row does not compile.
std::string SessionCsvHeader() {
  std::string out = "\xEF\xBB\xBF";
  for (const char* rule : kRules) AppendLine(out, rule);
  AppendRow(out, {"stroke", "verdict", "margin shown", "left stamp (ticks)", "right stamp (ticks)",
                  "counter frequency (ticks/s)", "left device", "right device", "flags", "sides", "faster mouse",
                  "counted", "left up stamp (ticks)", "right up stamp (ticks)"});
  return out;
}

// How the report rate lines are made: said only in a file that has them, so that the header every
// run's journal starts with stays the same.
constexpr const char* kRateRules[] = {
    "# report rate: each mouse's reports (motion included) are counted over stretches of motion in chunks of "
    "half a second; a gap of 20 ms or more is the mouse held still and is left out; the nominal rate is the nearest "
    "of 125 250 500 1000 2000 4000 8000 Hz on a log scale and none when all lie more than 15 % away; intervals are "
    "the 5th to 95th percentile of the gaps between reports that came one at a time.",
    "# polling alone = (1000 / rate of B - 1000 / rate of A) / 2 ms: the median margin in A's favour that polling "
    "alone gives presses at the same instant; beyond polling = the session's median and 95% interval minus polling "
    "alone (in A's favour).",
    "# strokes still needed while the session's interval holds 0: n' - n with n' = 0.8 x n x (reach95 / |median|)^2; "
    "n the valid strokes and reach95 the interval's reach from the median towards 0 scaled to 95% coverage; even "
    "within polling when the whole interval lies inside +- half the larger report interval.",
};

// A floor that is unnamed and has nothing measured adds nothing, leaving the file byte for byte as
// with no floor at all.
std::string ReportRateLines(const click_race::MouseFloor& floor) {
  if (!floor.named && floor.measured.empty()) return {};
  std::string out;
  const auto line = [&out](const std::string& text) { AppendLine(out, text); };
  for (const char* rule : kRateRules) line(rule);
  // Each mouse's line is built as one text and written as one field; measuredHz and seconds keep
  // one decimal, so 7950.04 Hz over 2.0125 s reads 7950.0 Hz over 2.0 s.
  const auto rateLine = [&](const std::string& mouse, const std::optional<click_race::ReportRate>& rate) {
    std::string text = "# report rate of mouse " + mouse + ": ";
    if (!rate) return line(text + "unknown (not moved enough to be measured)");
    const click_race::ReportRate& r = *rate;
    text += texts::FixedForFiles(r.measuredHz, 1) + " Hz (" +
            (r.nominalHz ? "nominal " + std::to_string(*r.nominalHz) + " Hz" : std::string("no nominal rate"));
    // The spread is written only when both bounds are present; in the tests, batched rates have
    // neither.
    if (r.spreadLowMs && r.spreadHighMs)
      text += "; intervals " + texts::FixedForFiles(*r.spreadLowMs, 2) + " to " +
              texts::FixedForFiles(*r.spreadHighMs, 2) + " ms";
    text += "; " + std::to_string(r.reports) + " reports over " + texts::FixedForFiles(r.seconds, 1) + " s, " +
            (r.method == click_race::RateMethod::Batches ? "in batches" : "one at a time");
    if (r.changed) text += "; changed during the session";
    line(text + ")");
  };
  if (!floor.named) {
    // The race never named A and B (one mouse, or none pressed): every mouse measured, numbered in
    // the order it first reported.
    for (std::size_t i = 0; i < floor.measured.size(); ++i) rateLine(std::to_string(i + 1), floor.measured[i]);
    return out;
  }
  rateLine("A", floor.a);
  rateLine("B", floor.b);
  // Without pollingAloneMs no polling line is written at all, so `beyond` is not written either,
  // even when set.
  if (floor.pollingAloneMs) {
    const double polling = *floor.pollingAloneMs;
    std::string text = "# polling alone: " + texts::FixedForFiles(std::fabs(polling), 2) + " ms";
    // The side is judged on the two-decimal text, not the raw value: anything printing 0.00 reads
    // even, otherwise a positive value favours A, so 0.4375 reads 0.44 ms in A's favour.
    if (texts::FixedForFiles(std::fabs(polling), 2) == texts::FixedForFiles(0, 2))
      text += " (even)";
    else
      text += polling > 0 ? " in A's favour" : " in B's favour";
    if (floor.beyond) {
      text += "; beyond polling: median " + texts::FixedForFiles(floor.beyond->medianMs, 2) + " ms, 95% " +
              texts::FixedForFiles(floor.beyond->lowMs, 2) + " to " + texts::FixedForFiles(floor.beyond->highMs, 2) +
              " ms";
    }
    line(text);
  }
  return out;
}

std::string SessionCsvRow(const click_race::StrokeRow& s, texts::Language language, wchar_t decimalSeparator) {
  std::string out;
  // A row only for a nonzero loss; the stroke it follows is number - 1 before the line and number
  // after it, so stroke 1 with lostBefore 2 says after stroke 0.
  const auto lost = [&out](std::uint64_t events, std::uint32_t afterStroke) {
    if (events > 0)
      AppendRow(out, {kEventsLostLabel, Number(static_cast<std::int64_t>(events)), "after stroke",
                      Number(std::int64_t{afterStroke}), "strokes may be missing here"});
  };
  lost(s.lostBefore, s.number - 1);
  // Margin shown only for collided strokes; verdict, margin and flags follow `language` and
  // `decimalSeparator`, while counted stays English for CountedOfWord. Up stamps that test false
  // leave their fields empty.
  AppendRow(out, {Number(std::int64_t{s.number}), Utf8(texts::VerdictWord(s.judgement.verdict, language)),
                  s.collided ? Utf8(texts::MarginText(s.judgement.difference, decimalSeparator)) : std::string(),
                  Number(s.leftStamp), Number(s.rightStamp), Number(s.frequency), Utf8(s.leftDevice),
                  Utf8(s.rightDevice), Utf8(texts::FlagWords(s.flags, language)), Utf8(SidesWord(s.aRight)),
                  Utf8(texts::FasterWord(s.faster)), Utf8(texts::CountedReason(s.counted, texts::Language::English)),
                  s.leftUp ? Number(s.leftUp) : std::string(), s.rightUp ? Number(s.rightUp) : std::string()});
  lost(s.lostAfter, s.number);
  return out;
}

std::string SessionCsv(const std::vector<click_race::StrokeRow>& strokes, const CsvSummary& summary,
                       texts::Language language, wchar_t decimalSeparator) {
  std::string out = SessionCsvHeader();
  // The rate lines sit between the header and the first stroke line.
  if (summary.floor) out += ReportRateLines(*summary.floor);
  for (const click_race::StrokeRow& s : strokes) out += SessionCsvRow(s, language, decimalSeparator);
  // Margins are signed in A's favour, from the stamps of the valid strokes (collided, no flag).
  AppendRow(out, {"summary", "strokes", "A wins", "B wins", "ties", "median margin of A (ms)", "95% interval low (ms)",
                  "95% interval high (ms)", "interval coverage", "sign test p"});
  AppendRow(out, SummaryRow("session", summary.whole));
  AppendRow(out, SummaryRow("unswapped (A left)", summary.unswapped));
  AppendRow(out, SummaryRow("swapped (A right)", summary.swapped));
  // The bias goes in column 5, under the median column of the summary's own header row.
  Row bias{"side bias: unswapped - swapped median (ms)"};
  bias[5] = Number(summary.halvesDifferenceMs);
  AppendRow(out, bias);
  if (summary.selfCheck) {
    // The tool's own strokes at known gaps: how far a shown margin strays on this machine.
    const click_race::SelfCheckResult& check = *summary.selfCheck;
    AppendRow(out, {"self-check", "pairs struck", "pairs stamped", "median |shown - struck| (ms)",
                    "p90 |shown - struck| (ms)"});
    // Self-check figures keep three decimals, so 0.500200000000001 ms reads 0.500; an absent one
    // is an empty field.
    const auto micros = [](std::optional<double> ms) { return ms ? texts::FixedForFiles(*ms, 3) : std::string(); };
    AppendRow(out, {"self-check", Number(std::int64_t{check.struck}), Number(std::int64_t{check.stamped}),
                    micros(check.medianErrorMs), micros(check.p90ErrorMs)});
  }
  if (summary.eventsLost > 0) {
    // Said at the place of each loss among the strokes, and here in all.
    AppendRow(out, {kEventsLostLabel, Number(static_cast<std::int64_t>(summary.eventsLost)), "in the whole run"});
  }
  if (summary.chatter) {
    // Bounced presses, those whose stamp a later press of their button replaced included.
    AppendRow(out, {"switch chatter", "mouse A presses", "mouse B presses"});
    AppendRow(out,
              {"switch chatter", Number(std::int64_t{summary.chatter->a}), Number(std::int64_t{summary.chatter->b})});
  }
  // The note, when present, is the file's last row.
  if (!summary.note.empty()) AppendRow(out, {"note", Utf8(summary.note)});
  return out;
}

}  // namespace reports
