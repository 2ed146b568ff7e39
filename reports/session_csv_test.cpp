/*
 * Tests the session CSV writer byte for byte: a whole file with quoting, CRLF line ends, extreme
 * stamps and a p-value below the double range; the self-check and note rows at the file's end;
 * summaries taken from SessionStatistics; the header alone; each stroke line alone and inside a
 * whole file; and the report rate lines, their place in the file and reading the rows back through
 * ReadJournalRows. The rule, rate rule and column texts are spelled out here in full, so a change
 * to any of them in the writer must be made in these constants too.
 */
#include "reports/session_csv.h"

#include <gtest/gtest.h>

#include "reports/journal_page.h"
#include "reports/test_stroke_rows.h"

namespace reports {
namespace {

// Each rule ends in CRLF as a one-field record and stays unquoted because none holds a comma or a
// double quote.
const std::string kRules =
    "# Stamps are performance counter readings in ticks; ms = stamp x 1000 / frequency: the quotient rounded "
    "to a 64-bit significand (x87 extended precision) and then stored as an IEEE double.\r\n"
    "# margin = |left ms - right ms| in doubles (0.1 for equal stamps); margin shown = margin x 10 in extended "
    "precision truncated toward zero to an integer k; then k x 0.1 in extended precision stored as a double and "
    "written with at most one decimal: 3.27 shows 3.2 and the double nearest 0.7 shows 0.6.\r\n"
    "# The verdict is left faster when left ms <= right ms; the summary's margins are (B's stamp - A's stamp) "
    "x 1000 / frequency of the counted strokes only (counted = yes).\r\n"
    "# Fields are separated by commas and quoted per RFC 4180; stamps and the frequency are integers; summary "
    "figures use '.' as the decimal point; verdict and margin shown and flags are as the window showed them (in "
    "its language and with its decimal separator); an empty up stamp was not seen.\r\n";
// How the report rate lines are made, ahead of them in a file that has them.
const std::string kRateRules =
    "# report rate: each mouse's reports (motion included) are counted over stretches of motion in chunks of "
    "half a second; a gap of 20 ms or more is the mouse held still and is left out; the nominal rate is the nearest "
    "of 125 250 500 1000 2000 4000 8000 Hz on a log scale and none when all lie more than 15 % away; intervals are "
    "the 5th to 95th percentile of the gaps between reports that came one at a time.\r\n"
    "# polling alone = (1000 / rate of B - 1000 / rate of A) / 2 ms: the median margin in A's favour that polling "
    "alone gives presses at the same instant; beyond polling = the session's median and 95% interval minus polling "
    "alone (in A's favour).\r\n"
    "# strokes still needed while the session's interval holds 0: n' - n with n' = 0.8 x n x (reach95 / |median|)^2; "
    "n the valid strokes and reach95 the interval's reach from the median towards 0 scaled to 95% coverage; even "
    "within polling when the whole interval lies inside +- half the larger report interval.\r\n";
// The fourteen column names, joined by bare commas since none needs quoting.
const std::string kColumns =
    "stroke,verdict,margin shown,left stamp (ticks),right stamp (ticks),counter frequency (ticks/s),"
    "left device,right device,flags,sides,faster mouse,counted,left up stamp (ticks),right up stamp (ticks)\r\n";

TEST(SessionCsvTest, WritesStrokesAndSummaryWithQuotingAndCrlf) {
  using namespace test_rows;
  // Stroke 2's device name holds quotes, stroke 3's a CRLF, stroke 4's stamps are the int64 limits
  // at 3579545 ticks per second; each must be quoted or printed exactly.
  const std::vector<click_race::StrokeRow> strokes = {
      CountedRow(1, 1'000'000, 1'032'000, 10'000'000, false, L"046D:C08B", L"046D:C077"),
      // A decimal comma, a quote, a flag list and a line break: each field quoted where it must be.
      FlaggedRow(CountedRow(2, 2'015'000, 2'000'000, 10'000'000, false, L"Mouse \"B\"", L""),
                 {.sameDevice = true, .injected = true}),
      FailedRow(CountedRow(3, 3'000'000, 3'900'000, 10'000'000, true, L"046D:C08B", L"two\r\nlines")),
      CountedRow(4, -9'223'372'036'854'775'807 - 1, 9'223'372'036'854'775'807, 3'579'545, true),
  };
  // The session group has an interval and a sign test; unswapped has a p of 0 with its logarithm;
  // swapped stays default and writes zero counts with every other field empty.
  CsvSummary summary;
  summary.whole.strokes = 50;
  summary.whole.aWins = 38;
  summary.whole.bWins = 12;
  summary.whole.medianMs = 3.25;
  summary.whole.interval = click_race::MedianInterval{1.5, 4.0625, 19, 0.96716};
  summary.whole.signTest = click_race::SignTest{0.00030586400160359517, -3.5145};
  summary.unswapped.strokes = 2001;
  summary.unswapped.aWins = 2000;
  summary.unswapped.ties = 1;
  summary.unswapped.medianMs = -0.00015;
  summary.unswapped.signTest =
      click_race::SignTest{0.0, -601.7589613322984};  // below the double range: from the logarithm
  summary.halvesDifferenceMs = 12.5;
  // swapped: no stroke at all.

  const std::string expected =
      "\xEF\xBB\xBF" + kRules + kColumns +
      "1,\xE5\xB7\xA6\xE9\x8D\xB5\xE8\xBC\x83\xE5\xBF\xAB,\"3,2 ms\",1000000,1032000,10000000,046D:C08B,046D:C077,,"
      "A=left,A,yes,,\r\n"
      "2,\xE5\x8F\xB3\xE9\x8D\xB5\xE8\xBC\x83\xE5\xBF\xAB,\"1,5 ms\",2015000,2000000,10000000,\"Mouse \"\"B\"\"\",,"
      "\xE5\x90\x8C\xE4\xB8\x80\xE6\xBB\x91\xE9\xBC\xA0\xE3\x80\x81\xE6\xA8\xA1\xE6\x93\xAC\xE9\xBB\x9E\xE6\x93\x8A,"
      "A=left,B,injected,,\r\n"
      "3,\xE7\xA2\xB0\xE6\x92\x9E\xE5\xA4\xB1\xE6\x95\x97,,3000000,3900000,10000000,046D:C08B,\"two\r\nlines\",,A="
      "right,,failed,,\r\n"
      "4,\xE5\xB7\xA6\xE9\x8D\xB5\xE8\xBC\x83\xE5\xBF\xAB,\"214748364,7 ms\",-9223372036854775808,9223372036854775807,"
      "3579545,,,,A=right,B,yes,,\r\n"
      "summary,strokes,A wins,B wins,ties,median margin of A (ms),95% interval low (ms),95% interval high (ms),"
      "interval coverage,sign test p,,,,\r\n"
      "session,50,38,12,0,3.25,1.5,4.0625,0.96716,0.000305864,,,,\r\n"
      "unswapped (A left),2001,2000,0,1,-0.00015,,,,1.74196e-602,,,,\r\n"
      "swapped (A right),0,0,0,0,,,,,,,,,\r\n"
      "side bias: unswapped - swapped median (ms),,,,,12.5,,,,,,,,\r\n";
  // Chinese with a decimal comma: margins such as "3,2 ms" are quoted for their comma, while the
  // summary figures keep '.'.
  EXPECT_EQ(SessionCsv(strokes, summary, texts::Language::Chinese, L','), expected);
}

// The note holds a comma, so it is quoted; its UTF-16 text is written as UTF-8; a summary without
// a note writes no note row.
TEST(SessionCsvTest, ANoteClosesTheFileQuotedLikeAnyField) {
  CsvSummary summary;
  summary.note = L"mice not switched, \u6E2C\u8A66";
  const std::string csv = SessionCsv({}, summary, texts::Language::English, L'.');
  const std::string last = "note,\"mice not switched, \xE6\xB8\xAC\xE8\xA9\xA6\",,,,,,,,,,,,\r\n";
  ASSERT_GE(csv.size(), last.size());
  EXPECT_EQ(csv.substr(csv.size() - last.size()), last);
  EXPECT_EQ(SessionCsv({}, CsvSummary{}, texts::Language::English, L'.').find("note"), std::string::npos)
      << "no note, no row";
}

// The self-check's header and figures come just before the note; 0.25 and 0.500200000000001 print
// as 0.250 and 0.500.
TEST(SessionCsvTest, TheSelfCheckHasRowsOfItsOwnBeforeTheNote) {
  CsvSummary summary;
  summary.selfCheck = click_race::SelfCheckResult{40, 39, 0.25, 0.500200000000001};
  summary.note = L"n";
  const std::string csv = SessionCsv({}, summary, texts::Language::English, L'.');
  const std::string last =
      "self-check,pairs struck,pairs stamped,median |shown - struck| (ms),p90 |shown - struck| (ms),,,,,,,,,\r\n"
      "self-check,40,39,0.250,0.500,,,,,,,,,\r\n"
      "note,n,,,,,,,,,,,,\r\n";
  ASSERT_GE(csv.size(), last.size());
  EXPECT_EQ(csv.substr(csv.size() - last.size()), last);
  EXPECT_EQ(SessionCsv({}, CsvSummary{}, texts::Language::English, L'.').find("self-check"), std::string::npos)
      << "without one, no row";
}

// At 10 MHz, 32000 ticks are 3.2 ms, -15000 are -1.5 ms and -4700 are -0.47 ms. Unswapped median
// (3.2 - 1.5) / 2 = 0.85, swapped -0.47, bias 0.85 + 0.47 = 1.32, session median of -1.5, -0.47,
// 3.2 is -0.47.
TEST(SessionCsvTest, SummaryComesFromTheStatistics) {
  // Two unswapped strokes (+3.2 ms, −1.5 ms) and one swapped (−0.47 ms) at 10 MHz.
  click_race::SessionStatistics statistics(10'000'000);
  statistics.Add({32'000, false});
  statistics.Add({-15'000, false});
  statistics.Add({-4'700, true});
  const std::string csv = SessionCsv({}, SummaryOf(statistics), texts::Language::English, L'.');
  const std::string summaryRows =
      "session,3,1,2,0,-0.47,,,,1,,,,\r\n"
      "unswapped (A left),2,1,1,0,0.85,,,,1,,,,\r\n"
      "swapped (A right),1,0,1,0,-0.47,,,,1,,,,\r\n"
      "side bias: unswapped - swapped median (ms),,,,,1.32,,,,,,,,\r\n";
  ASSERT_GE(csv.size(), summaryRows.size());
  EXPECT_EQ(csv.substr(csv.size() - summaryRows.size()), summaryRows);
}

// The header must be exactly the byte order mark, the four rules and the column names, with
// nothing more.
TEST(SessionCsvTest, HeaderIsTheByteOrderMarkTheRulesAndTheStrokeColumns) {
  EXPECT_EQ(SessionCsvHeader(), "\xEF\xBB\xBF" + kRules + kColumns);
}

// Each stroke's line on its own, and the whole file as the header, those very lines, then the summary.
TEST(SessionCsvTest, StrokeRowAloneIsItsLineOfTheWholeFile) {
  using namespace test_rows;
  // Copies a row, applies `change` to the copy and returns it, so a case can adjust a row made by
  // the test_rows helpers.
  const auto with = [](click_race::StrokeRow row, auto change) {
    change(row);
    return row;
  };
  struct Case {
    const char* name;
    click_race::StrokeRow stroke;
    texts::Language language;
    wchar_t separator;
    std::string line;
  };
  // The cases cover the widest stroke number, 4294967295, negative stamps, a lone carriage return,
  // up stamps, a pending row with no sides and lost events before and after a stroke.
  const Case cases[] = {
      {"plain valid stroke", CountedRow(7, 1'000'000, 1'032'000, 10'000'000, false, L"046D:C08B", L"046D:C077"),
       texts::Language::English, L'.', "7,A,3.2 ms,1000000,1032000,10000000,046D:C08B,046D:C077,,A=left,A,yes,,\r\n"},
      {"failed stroke, Chinese verdict, no margin, no sides",
       with(FailedRow(CountedRow(12, 5, 4'000'005, 10'000'000)),
            [](click_race::StrokeRow& row) { row.aRight.reset(); }),
       texts::Language::Chinese, L'.',
       "12,\xE7\xA2\xB0\xE6\x92\x9E\xE5\xA4\xB1\xE6\x95\x97,,5,4000005,10000000,,,,,,failed,,\r\n"},
      {"comma, quote and line break quoted",
       with(FlaggedRow(CountedRow(4'294'967'295u, 0, -15, 10'000, true, L"a\"b", L"x\ny"), {.sameDevice = true}),
            [](click_race::StrokeRow& row) { row.flags.injected = true; }),
       texts::Language::English, L',',
       "4294967295,B,\"1,5 ms\",0,-15,10000,\"a\"\"b\",\"x\ny\",same mouse; injected,A=right,A,same mouse,,\r\n"},
      {"carriage return alone quoted", FailedRow(CountedRow(1, 0, 0, 1, false, L"\r")), texts::Language::English, L'.',
       "1,Failed,,0,0,1,\"\r\",,,A=left,,failed,,\r\n"},
      {"faster mouse, counted and the up stamps",
       with(CountedRow(3, 100, 25'100, 10'000'000, true),
            [](click_race::StrokeRow& row) {
              row.leftUp = 900'000;
              row.rightUp = 700'000;
            }),
       texts::Language::English, L'.', "3,A,2.5 ms,100,25100,10000000,,,,A=right,B,yes,900000,700000\r\n"},
      {"a pending row without its up stamps",
       with(CountedRow(4, 0, 10'000, 10'000'000),
            [](click_race::StrokeRow& row) {
              row.aRight.reset();
              row.faster = click_race::FasterMouse::Unknown;
              row.counted = click_race::Counted::Pending;
            }),
       texts::Language::English, L'.', "4,A,1 ms,0,10000,10000000,,,,,,pending,,\r\n"},
      {"events lost before and after it",
       with(CountedRow(1, 0, 10'000, 10'000'000),
            [](click_race::StrokeRow& row) {
              row.lostBefore = 2;
              row.lostAfter = 3;
            }),
       texts::Language::English, L'.',
       "events lost,2,after stroke,0,strokes may be missing here,,,,,,,,,\r\n"
       "1,A,1 ms,0,10000,10000000,,,,A=left,A,yes,,\r\n"
       "events lost,3,after stroke,1,strokes may be missing here,,,,,,,,,\r\n"},
  };
  // For each language, only its cases with '.' go into a whole file, which must be the header,
  // those very lines in order and then the summary straight after.
  for (const texts::Language language : {texts::Language::English, texts::Language::Chinese}) {
    std::vector<click_race::StrokeRow> strokes;
    std::string lines;
    for (const Case& c : cases) {
      // The ',' case would not match a file written with '.', so it is checked only alone, in the
      // last loop.
      if (c.language != language || c.separator != L'.') continue;
      EXPECT_EQ(SessionCsvRow(c.stroke, c.language, c.separator), c.line) << c.name;
      strokes.push_back(c.stroke);
      lines += c.line;
    }
    const std::string csv = SessionCsv(strokes, CsvSummary{}, language, L'.');
    const std::string start = SessionCsvHeader() + lines;
    ASSERT_GT(csv.size(), start.size());
    EXPECT_EQ(csv.substr(0, start.size()), start);
    EXPECT_EQ(csv.substr(start.size(), 8), "summary,") << "the summary follows the last stroke line at once";
  }
  // Every case once more on its own line, the decimal comma case included.
  for (const Case& c : cases) EXPECT_EQ(SessionCsvRow(c.stroke, c.language, c.separator), c.line) << c.name;
}

// Positional aggregate: the arguments must follow ReportRate's field order.
click_race::ReportRate Rate(double measuredHz, std::optional<int> nominalHz, click_race::RateMethod method,
                            std::optional<double> spreadLowMs, std::optional<double> spreadHighMs,
                            std::uint64_t reports, double seconds, bool changed = false) {
  return {measuredHz, nominalHz, method, spreadLowMs, spreadHighMs, reports, seconds, changed};
}

// measuredMice counts the rates present, so two absent rates give 0.
click_race::MouseFloor NamedFloor(std::optional<click_race::ReportRate> a, std::optional<click_race::ReportRate> b,
                                  std::optional<double> pollingAloneMs,
                                  std::optional<click_race::BeyondPolling> beyond) {
  click_race::MouseFloor floor;
  floor.named = true;
  floor.measuredMice = (a ? 1 : 0) + (b ? 1 : 0);
  floor.a = a;
  floor.b = b;
  floor.pollingAloneMs = pollingAloneMs;
  floor.beyond = beyond;
  return floor;
}

// `named` keeps its default, so the rates are listed as mice 1, 2... in the vector's order.
click_race::MouseFloor UnnamedFloor(std::vector<click_race::ReportRate> measured) {
  click_race::MouseFloor floor;
  floor.measuredMice = measured.size();
  floor.measured = std::move(measured);
  return floor;
}

// Each line is one field, quoted for the comma it holds: a reader that splits the file into fields
// gets the line's text whole, "# report rate of mouse A: <figure> Hz (...)".
TEST(SessionCsvTest, ReportRatesOfTheNamedMiceInTheirLines) {
  // The rates give 1000.4 unchanged, 7950.04 as 7950.0 and 1400.04 as 1400.0 at one decimal;
  // polling 0.4375 reads 0.44 and a beyond low of -1.004 reads -1.00 at two.
  const click_race::ReportRate single = Rate(1000.4, 1000, click_race::RateMethod::Intervals, 0.95, 1.05, 2100, 2.1);
  const click_race::ReportRate batched =
      Rate(7950.04, 8000, click_race::RateMethod::Batches, std::nullopt, std::nullopt, 16000, 2.0125);
  const click_race::ReportRate odd =
      Rate(1400.04, std::nullopt, click_race::RateMethod::Intervals, 0.7, 0.73, 2800, 2.0, true);
  const struct {
    const char* name;
    click_race::MouseFloor floor;
    std::string lines;
  } cases[] = {
      {"one at a time and in batches",
       NamedFloor(single, batched, 0.4375, click_race::BeyondPolling{0.3125, 0.12, 0.5}),
       "\"# report rate of mouse A: 1000.4 Hz (nominal 1000 Hz; intervals 0.95 to 1.05 ms; 2100 reports over 2.1 s, "
       "one at a time)\"\r\n"
       "\"# report rate of mouse B: 7950.0 Hz (nominal 8000 Hz; 16000 reports over 2.0 s, in batches)\"\r\n"
       "\"# polling alone: 0.44 ms in A's favour; beyond polling: median 0.31 ms, 95% 0.12 to 0.50 ms\"\r\n"},
      {"no nominal rate, changed; B unknown", NamedFloor(odd, std::nullopt, std::nullopt, std::nullopt),
       "\"# report rate of mouse A: 1400.0 Hz (no nominal rate; intervals 0.70 to 0.73 ms; 2800 reports over 2.0 s, "
       "one at a time; changed during the session)\"\r\n"
       "# report rate of mouse B: unknown (not moved enough to be measured)\r\n"},
      {"B's favour, before the session has a median", NamedFloor(batched, single, -0.4375, std::nullopt),
       "\"# report rate of mouse A: 7950.0 Hz (nominal 8000 Hz; 16000 reports over 2.0 s, in batches)\"\r\n"
       "\"# report rate of mouse B: 1000.4 Hz (nominal 1000 Hz; intervals 0.95 to 1.05 ms; 2100 reports over 2.1 s, "
       "one at a time)\"\r\n"
       "# polling alone: 0.44 ms in B's favour\r\n"},
      {"equal rates, beyond below zero", NamedFloor(single, single, 0.0, click_race::BeyondPolling{-0.25, -1.004, 0.5}),
       "\"# report rate of mouse A: 1000.4 Hz (nominal 1000 Hz; intervals 0.95 to 1.05 ms; 2100 reports over 2.1 s, "
       "one at a time)\"\r\n"
       "\"# report rate of mouse B: 1000.4 Hz (nominal 1000 Hz; intervals 0.95 to 1.05 ms; 2100 reports over 2.1 s, "
       "one at a time)\"\r\n"
       "\"# polling alone: 0.00 ms (even); beyond polling: median -0.25 ms, 95% -1.00 to 0.50 ms\"\r\n"},
      {"neither moved", NamedFloor(std::nullopt, std::nullopt, std::nullopt, std::nullopt),
       "# report rate of mouse A: unknown (not moved enough to be measured)\r\n"
       "# report rate of mouse B: unknown (not moved enough to be measured)\r\n"},
      {"not named, nothing measured: nothing", click_race::MouseFloor{}, ""},
      {"not named: every mouse measured, in the order it first reported", UnnamedFloor({batched, odd}),
       "\"# report rate of mouse 1: 7950.0 Hz (nominal 8000 Hz; 16000 reports over 2.0 s, in batches)\"\r\n"
       "\"# report rate of mouse 2: 1400.0 Hz (no nominal rate; intervals 0.70 to 0.73 ms; 2800 reports over 2.0 s, "
       "one at a time; changed during the session)\"\r\n"},
  };
  // Any non-empty output starts with the rate rules; an empty expected text means no rules either.
  for (const auto& c : cases)
    EXPECT_EQ(ReportRateLines(c.floor), c.lines.empty() ? "" : kRateRules + c.lines) << c.name;
}

// The rates' lines come right after the header, before the first stroke, and only with a named
// floor; the rows read back from the file as they were.
TEST(SessionCsvTest, ReportRatesFollowTheHeaderAndTheRowsStillReadBack) {
  using namespace test_rows;
  const std::vector<click_race::StrokeRow> strokes = {
      CountedRow(1, 1'000'000, 1'032'000, 10'000'000, false, L"046D:C08B", L"046D:C077"),
      CountedRow(2, 2'000'000, 2'015'000, 10'000'000, true, L"046D:C08B", L"046D:C077")};
  // The plain file is the reference: an unnamed, unmeasured floor must leave it unchanged byte for
  // byte.
  const std::string plain = SessionCsv(strokes, CsvSummary{}, texts::Language::English, L'.');
  CsvSummary unnamed;
  unnamed.floor = click_race::MouseFloor{};
  EXPECT_EQ(SessionCsv(strokes, unnamed, texts::Language::English, L'.'), plain);

  CsvSummary rated;
  rated.floor = NamedFloor(Rate(1000.4, 1000, click_race::RateMethod::Intervals, 0.95, 1.05, 2100, 2.1), std::nullopt,
                           std::nullopt, std::nullopt);
  const std::string csv = SessionCsv(strokes, rated, texts::Language::English, L'.');
  const std::string lines = ReportRateLines(*rated.floor);
  ASSERT_FALSE(lines.empty());
  // Past the header the file is the plain one unchanged, so the rate lines are the only bytes
  // added.
  EXPECT_EQ(csv, SessionCsvHeader() + lines + plain.substr(SessionCsvHeader().size()));
  // Read back, the rate lines must not turn into strokes: two rows come back, with their stamps,
  // and stroke 2's A on the right.
  const std::optional<std::vector<click_race::StrokeRow>> read = ReadJournalRows(csv);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0].leftStamp, 1'000'000);
  EXPECT_EQ((*read)[1].rightStamp, 2'015'000);
  EXPECT_TRUE((*read)[1].aRight.value_or(false));
}

}  // namespace
}  // namespace reports
