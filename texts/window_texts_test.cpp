/*
 * Tests pin the exact wording of the window's texts in both interface languages by comparing each
 * function's output with literal expected strings. Most tests are case tables walked in a loop,
 * with SCOPED_TRACE naming the failing case. Two helpers, Reading and Rate, build the inputs for
 * the gauge and report-rate tests so each case states only the figures it varies. FlagsOfWords is
 * checked as the exact inverse of FlagWords over every flag combination. The tests share no state,
 * so they can run in any order.
 */
#include "texts/window_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/text.h"

namespace texts {
namespace {

using click_race::StrokeVerdict;
constexpr Language kChinese = Language::Chinese;
constexpr Language kEnglish = Language::English;

// The version label reads the version set in project(), major and minor, alike in both languages.
TEST(VersionLabel, IsTheBuildsVersionInBothLanguages) {
  // Built from the same build macros as the label, so this expectation follows a version bump
  // without an edit; with major 2 and minor 5 the English label is expected to read
  // "Version:V2.5".
  const std::wstring version =
      L"V" + std::to_wstring(BUILD_VERSION_MAJOR) + L"." + std::to_wstring(BUILD_VERSION_MINOR);
  const struct {
    Language language;
    const wchar_t* prefix;
  } cases[] = {{kChinese, L"\u7248\u672C\uFF1A"}, {kEnglish, L"Version:"}};
  // `c.prefix + version` joins a wide C string to a std::wstring, so the comparison is against a
  // whole wstring.
  for (const auto& c : cases) EXPECT_EQ(TextsFor(c.language).Version, c.prefix + version);
}

// The English verdicts are the mouse letters rather than words: a faster left button is mouse A, a
// faster right one mouse B.
TEST(VerdictWord, BothLanguages) {
  const struct {
    StrokeVerdict verdict;
    Language language;
    const wchar_t* word;
  } cases[] = {
      {StrokeVerdict::LeftFaster, kChinese, L"\u5DE6\u9375\u8F03\u5FEB"},
      {StrokeVerdict::RightFaster, kChinese, L"\u53F3\u9375\u8F03\u5FEB"},
      {StrokeVerdict::CollisionFailed, kChinese, L"\u78B0\u649E\u5931\u6557"},
      {StrokeVerdict::LeftFaster, kEnglish, L"A"},
      {StrokeVerdict::RightFaster, kEnglish, L"B"},
      {StrokeVerdict::CollisionFailed, kEnglish, L"Failed"},
  };
  for (const auto& c : cases) EXPECT_EQ(VerdictWord(c.verdict, c.language), c.word);
}

// StrokeFlags is filled by position; the cases show the order as same mouse, injected, not mouse A
// or B, a press before the start, switch chatter. Where several flags are set, the mark shows one
// and the words list each, joined by "; " in English.
TEST(FlagTexts, BothLanguages) {
  using click_race::StrokeFlags;
  const struct {
    StrokeFlags flags;
    Language language;
    const wchar_t* mark;
    const wchar_t* words;
  } cases[] = {
      {{false, false}, kEnglish, L"", L""},
      {{false, false}, kChinese, L"", L""},
      {{true, false}, kEnglish, L"same", L"same mouse"},
      {{false, true}, kEnglish, L"inj.", L"injected"},
      {{true, true}, kEnglish, L"same", L"same mouse; injected"},
      // Traditional characters, as the verdict words use.
      {{true, false}, kChinese, L"\u540C\u9F20", L"\u540C\u4E00\u6ED1\u9F20"},
      {{true, true}, kChinese, L"\u540C\u9F20", L"\u540C\u4E00\u6ED1\u9F20\u3001\u6A21\u64EC\u9EDE\u64CA"},
      {{false, false, true}, kEnglish, L"other", L"not mouse A or B"},
      {{false, false, false, true}, kEnglish, L"early", L"a press before the start"},
      {{false, false, false, false, true}, kEnglish, L"chat.", L"switch chatter"},
      // The mark names the weightiest reason, the words every one.
      {{false, true, false, false, true}, kEnglish, L"chat.", L"injected; switch chatter"},
      {{false, false, false, false, true}, kChinese, L"\u9023\u64CA", L"\u6309\u9375\u9023\u64CA"},
  };
  // Both the short row mark and the full words are checked for every case, so the same table
  // guards the table cell and the Ctrl+C text.
  for (const auto& c : cases) {
    EXPECT_EQ(FlagMark(c.flags, c.language), c.mark);
    EXPECT_EQ(FlagWords(c.flags, c.language), c.words);
  }
  // The result is filled by position: strokes struck, strokes that came back, then median and p90
  // error. Figures are shown to two decimals, so 0.214 becomes 0.21 and 0.5 becomes 0,50 with a
  // comma separator.
  EXPECT_EQ(SelfCheckLine({40, 39, 0.214, 0.36}, kEnglish, L'.'),
            L"Self-check: error 0.21 ms median, 0.36 ms p90 (39/40)");
  EXPECT_EQ(SelfCheckLine({40, 40, 0.5, 1.25}, kEnglish, L','),
            L"Self-check: error 0,50 ms median, 1,25 ms p90 (40/40)");
  // With no median to show, as when no stroke came back, the line drops the figures but still
  // gives the 0/40 count.
  EXPECT_EQ(SelfCheckLine({40, 0, std::nullopt, std::nullopt}, kEnglish, L'.'),
            L"Self-check: no stroke came back (0/40)");
  EXPECT_EQ(SelfCheckLine({40, 40, 0.2, 0.3}, kChinese, L'.'),
            L"\u81EA\u6211\u6AA2\u6E2C\uFF1A\u8AA4\u5DEE\u4E2D\u4F4D 0.20 ms\uFF0Cp90 0.30 ms\uFF0840/40\uFF09");
  // Both mice's counts appear even when one is zero.
  EXPECT_EQ(ChatterLine(2, 0, kEnglish), L"Switch chatter: A 2, B 0");
  EXPECT_EQ(ChatterLine(0, 1, kChinese),
            L"\u6309\u9375\u9023\u64CA\uFF1A\u6ED1\u9F20A 0 \u6B21\u3001\u6ED1\u9F20B 1 \u6B21");
  // These lines pick the singular only for a count of 1; the pending line also switches "its" to
  // "their".
  EXPECT_EQ(PendingRowsLine(1, kEnglish), L"1 stroke still waiting for its mice: saved as pending");
  EXPECT_EQ(PendingRowsLine(3, kEnglish), L"3 strokes still waiting for their mice: saved as pending");
  EXPECT_EQ(MissedPressesLine(1, true, kEnglish), L"1 press missed: hook reinstalled");
  EXPECT_EQ(MissedPressesLine(3, true, kEnglish), L"3 presses missed: hook reinstalled");
  EXPECT_EQ(MissedPressesLine(2, false, kEnglish), L"2 presses missed: the hook could not be put back");
  // Only that the restored flag changes the Chinese text is checked, not its wording.
  EXPECT_NE(MissedPressesLine(2, false, kChinese), MissedPressesLine(2, true, kChinese));
  EXPECT_EQ(DroppedEventsLine(1, kEnglish), L"1 input event lost: the window fell behind");
  EXPECT_EQ(DroppedEventsLine(40, kEnglish), L"40 input events lost: the window fell behind");
  EXPECT_EQ(MiceLine(L"046D:C08B", L"1532:0084", kEnglish), L"Mouse A: 046D:C08B   Mouse B: 1532:0084");
}

// The journal's flags column is read back whatever language wrote it: every set of flags, in both.
TEST(FlagTexts, ReadBackInEitherLanguage) {
  // Five flags give 32 combinations; each bit sets one field in the positional order. Bits 0
  // covers the empty text, which must read back as no flags rather than nothing.
  for (const Language language : {kEnglish, kChinese}) {
    for (int bits = 0; bits < 32; ++bits) {
      const click_race::StrokeFlags flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                                          (bits & 16) != 0};
      EXPECT_EQ(FlagsOfWords(FlagWords(flags, language)), flags) << bits;
    }
  }
  // Each text must be rejected: a trailing separator, a trailing "; ", an unknown word, the other
  // language's separator between English words, and a word given twice.
  for (const wchar_t* text :
       {L"injected;", L"same mouse; ", L"cosmic rays", L"injected\u3001same mouse", L"same mouse; same mouse"}) {
    // The wide text is passed through base::Utf8 so a failure message prints the input that was
    // wrongly accepted.
    EXPECT_EQ(FlagsOfWords(text), std::nullopt) << base::Utf8(text);
  }
}

// The copied table's columns after a row's three cells come from the typed row in the window's
// language; a device name cannot add a cell or a line.
TEST(CopyColumns, DevicesFlagsAndTheFasterMouse) {
  // Only the fields the copied columns read are set; the rest keep their defaults.
  click_race::StrokeRow row;
  row.leftDevice = L"046D:C08B";
  row.rightDevice = L"tab\there\r\n";
  row.flags.injected = true;
  row.faster = click_race::FasterMouse::B;
  // The right device "tab\there\r\n" becomes "tab here" plus two spaces: the tab, the carriage
  // return and the line feed each turn into one space, so the row keeps its cell count and stays
  // on one line.
  EXPECT_EQ(CopyColumns(row, kEnglish), L"\t046D:C08B\ttab here  \tinjected\tB");
  row.flags = {};
  row.faster = click_race::FasterMouse::Unknown;
  // With no flags and no faster mouse, the last two cells are empty but their leading tabs stay,
  // so every copied row has the same number of columns in either language.
  EXPECT_EQ(CopyColumns(row, kChinese), L"\t046D:C08B\ttab here  \t\t");
  // These two cases show the margin is not padded to fixed decimals: 3.2 keeps one digit and 10
  // shows none.
  EXPECT_EQ(MarginText(3.2, L','), L"3,2 ms");
  EXPECT_EQ(MarginText(10, L'.'), L"10 ms");
}

// The margin and interval are filled only from kMinimumStrokesForInterval strokes on, so cases
// below it leave them empty as a real reading would. A log10p above 0, such as 1, leaves the sign
// test empty. No case varies the interval's last two fields.
click_race::GaugeReading Reading(std::uint32_t strokes, std::optional<click_race::Mouse> leader,
                                 std::uint32_t leaderWins, double margin, double low, double high, double p,
                                 double log10p) {
  click_race::GaugeReading reading;
  reading.strokes = strokes;
  reading.leader = leader;
  reading.leaderWins = leaderWins;
  if (strokes >= click_race::kMinimumStrokesForInterval) {
    reading.marginMs = margin;
    reading.interval = click_race::MedianInterval{low, high, 1, 0.97};
  }
  if (log10p <= 0) reading.signTest = click_race::SignTest{p, log10p};
  return reading;
}

// The expected texts put the threshold at six valid strokes: 5 still waits and 6 answers. Whenever
// the interval holds zero, including zero at its end, the figure reads "even so far" even if a
// leader is named. The summary names no mouse when the reading has no leader.
TEST(GaugeTexts, WaitForAnIntervalThenAnswerInBothLanguages) {
  using click_race::Mouse;
  const struct {
    const char* name;
    click_race::GaugeReading reading;
    Language language;
    GaugeTexts texts;
  } cases[] = {
      {"no stroke",
       Reading(0, std::nullopt, 0, 0, 0, 0, 1, 1),
       kEnglish,
       {true, L"waiting", L"", L"0 of 6 valid strokes"}},
      {"five strokes",
       Reading(5, Mouse::A, 5, 0, 0, 0, 0.0625, -1.2),
       kEnglish,
       {true, L"waiting", L"", L"5 of 6 valid strokes"}},
      {"five strokes, Chinese",
       Reading(5, Mouse::A, 5, 0, 0, 0, 0.0625, -1.2),
       kChinese,
       {true, L"\u7B49\u5F85\u4E2D", L"", L"\u6709\u6548\u649E\u64CA 5\uFF0F6 \u6B21"}},
      {"A leads",
       Reading(50, Mouse::A, 38, 3.2735, 2.1, 4.349, 0.000305864, -3.51),
       kEnglish,
       {false, L"A 3.27 ms", L"95%: 2.10 to 4.35 ms", L"A faster in 38 of 50 \u00B7 p = 0.00031"}},
      {"B leads far",
       Reading(2000, Mouse::B, 1500, 1.005, 0.9, 1.1, 0, -120.0),
       kEnglish,
       {false, L"B 1.00 ms", L"95%: 0.90 to 1.10 ms", L"B faster in 1500 of 2000 \u00B7 p < 0.0001"}},
      // An interval that holds zero decides nothing: the figure says so instead of naming a mouse.
      {"even",
       Reading(6, std::nullopt, 0, 0, -1.5, 1.5, 1, 0),
       kEnglish,
       {false, L"even so far", L"95%: -1.50 to 1.50 ms", L"A and B even in 6 \u00B7 p = 1"}},
      {"even, Chinese",
       Reading(6, std::nullopt, 0, 0, -1.5, 1.5, 1, 0),
       kChinese,
       {false, L"\u76EE\u524D\u5E73\u624B", L"95%: -1.50 \u81F3 1.50 ms",
        L"\u6ED1\u9F20A\u8207B\u4E0D\u5206\u52DD\u8CA0\uFF0C\u5171 6 \u6B21 \u00B7 p = 1"}},
      {"equal wins, B's median",
       Reading(8, std::nullopt, 0, -0.75, -2, 1, 1, 0),
       kEnglish,
       {false, L"even so far", L"95%: -2.00 to 1.00 ms", L"A and B even in 8 \u00B7 p = 1"}},
      {"equal wins, B's median, Chinese",
       Reading(16, std::nullopt, 0, -0.07, -0.41, 0.33, 1, 0),
       kChinese,
       {false, L"\u76EE\u524D\u5E73\u624B", L"95%: -0.41 \u81F3 0.33 ms",
        L"\u6ED1\u9F20A\u8207B\u4E0D\u5206\u52DD\u8CA0\uFF0C\u5171 16 \u6B21 \u00B7 p = 1"}},
      {"a median that shows as zero",
       Reading(9, Mouse::A, 5, 0.004, -1, 1, 1, 0),
       kEnglish,
       {false, L"even so far", L"95%: -1.00 to 1.00 ms", L"A faster in 5 of 9 \u00B7 p = 1"}},
      {"B ahead in wins, zero at the interval's end",
       Reading(16, Mouse::B, 10, 0.07, 0, 0.52, 0.45, -0.35),
       kEnglish,
       {false, L"even so far", L"95%: 0.00 to 0.52 ms", L"B faster in 10 of 16 \u00B7 p = 0.45"}},
      {"B ahead in wins, zero in the interval, Chinese",
       Reading(16, Mouse::B, 10, 0.07, -0.2, 0.52, 0.45, -0.35),
       kChinese,
       {false, L"\u76EE\u524D\u5E73\u624B", L"95%: -0.20 \u81F3 0.52 ms",
        L"\u6ED1\u9F20B\u8F03\u5FEB\uFF1A16 \u6B21\u4E2D 10 \u6B21 \u00B7 p = 0.45"}},
      // Zero just outside the interval: the figure names the mouse ahead, however small its lead.
      {"B just decided",
       Reading(16, Mouse::B, 13, 0.07, 0.01, 0.52, 0.021, -1.68),
       kEnglish,
       {false, L"B 0.07 ms", L"95%: 0.01 to 0.52 ms", L"B faster in 13 of 16 \u00B7 p = 0.021"}},
      {"B just decided, Chinese",
       Reading(16, Mouse::B, 13, 0.07, 0.01, 0.52, 0.021, -1.68),
       kChinese,
       {false, L"\u6ED1\u9F20B\u5FEB 0.07 ms", L"95%: 0.01 \u81F3 0.52 ms",
        L"\u6ED1\u9F20B\u8F03\u5FEB\uFF1A16 \u6B21\u4E2D 13 \u6B21 \u00B7 p = 0.021"}},
      {"B leads, Chinese",
       Reading(2000, Mouse::B, 1500, 1.06, 0.9, 1.1, 0, -120.0),
       kChinese,
       {false, L"\u6ED1\u9F20B\u5FEB 1.06 ms", L"95%: 0.90 \u81F3 1.10 ms",
        L"\u6ED1\u9F20B\u8F03\u5FEB\uFF1A2000 \u6B21\u4E2D 1500 \u6B21 \u00B7 p < 0.0001"}},
      {"A leads, Chinese",
       Reading(50, Mouse::A, 38, 3.2735, 2.1, 4.349, 0.000305864, -3.51),
       kChinese,
       {false, L"\u6ED1\u9F20A\u5FEB 3.27 ms", L"95%: 2.10 \u81F3 4.35 ms",
        L"\u6ED1\u9F20A\u8F03\u5FEB\uFF1A50 \u6B21\u4E2D 38 \u6B21 \u00B7 p = 0.00031"}},
  };
  // SCOPED_TRACE adds the case's name to any failure inside this iteration.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The point separator is fixed here; the next test varies it.
    const GaugeTexts texts = GaugeTextsFor(c.reading, c.language, L'.');
    EXPECT_EQ(texts.waiting, c.texts.waiting);
    EXPECT_EQ(texts.figure, c.texts.figure);
    EXPECT_EQ(texts.interval, c.texts.interval);
    // Several cases trace rounding: 3.2735 shows as 3.27, and 4.349 as 4.35. The double nearest
    // 1.005 lies just below it, so it shows as 1.00. A p of 0.000305864 keeps two significant
    // digits as 0.00031, and a p of 0 with log10p -120 shows as "< 0.0001".
    EXPECT_EQ(texts.summary, c.texts.summary);
  }
}

// The user's decimal separator in every figure, as the results table shows margins.
TEST(GaugeTexts, FiguresTakeTheDecimalSeparator) {
  using click_race::Mouse;
  // The separator reaches every figure, including the p-value and its "< 0,0001" floor.
  const struct {
    const char* name;
    click_race::GaugeReading reading;
    wchar_t separator;
    GaugeTexts texts;
  } cases[] = {
      {"comma",
       Reading(50, Mouse::A, 38, 3.2735, 2.1, 4.349, 0.000305864, -3.51),
       L',',
       {false, L"A 3,27 ms", L"95%: 2,10 to 4,35 ms", L"A faster in 38 of 50 \u00B7 p = 0,00031"}},
      {"comma, p below the floor",
       Reading(2000, Mouse::B, 1500, 1.005, 0.9, 1.1, 0, -120.0),
       L',',
       {false, L"B 1,00 ms", L"95%: 0,90 to 1,10 ms", L"B faster in 1500 of 2000 \u00B7 p < 0,0001"}},
      {"point",
       Reading(50, Mouse::A, 38, 3.2735, 2.1, 4.349, 0.000305864, -3.51),
       L'.',
       {false, L"A 3.27 ms", L"95%: 2.10 to 4.35 ms", L"A faster in 38 of 50 \u00B7 p = 0.00031"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GaugeTexts texts = GaugeTextsFor(c.reading, kEnglish, c.separator);
    EXPECT_EQ(texts.figure, c.texts.figure);
    EXPECT_EQ(texts.interval, c.texts.interval);
    EXPECT_EQ(texts.summary, c.texts.summary);
  }
}

// By default the rate did not change and was measured by intervals.
click_race::ReportRate Rate(double measuredHz, std::optional<int> nominalHz, bool changed = false,
                            click_race::RateMethod method = click_race::RateMethod::Intervals) {
  click_race::ReportRate rate;
  rate.measuredHz = measuredHz;
  rate.nominalHz = nominalHz;
  rate.changed = changed;
  rate.method = method;
  return rate;
}

// The nominal rate stands for the measured one; without one the measured figure shows, rounded.
TEST(RateText, NominalElseMeasuredAndAChangeMarked) {
  // A nominal rate always wins when present: 998.2 measured with 1000 nominal shows "1000 Hz".
  // Without one, 1732.6 rounds to 1733. The batches method does not alter the text. A change adds
  // a suffix, which in Chinese follows "Hz" with no space.
  const struct {
    const char* name;
    click_race::ReportRate rate;
    Language language;
    const wchar_t* text;
  } cases[] = {
      {"nominal", Rate(1000.4, 1000), kEnglish, L"1000 Hz"},
      {"nominal, Chinese", Rate(998.2, 1000), kChinese, L"1000 Hz"},
      {"no nominal rate", Rate(1732.6, std::nullopt), kEnglish, L"1733 Hz"},
      {"batched", Rate(7950.2, 8000, false, click_race::RateMethod::Batches), kEnglish, L"8000 Hz"},
      {"changed", Rate(8010, 8000, true), kEnglish, L"8000 Hz (changed)"},
      {"changed, Chinese", Rate(8010, 8000, true), kChinese, L"8000 Hz（已變動）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RateText(c.rate, c.language), c.text);
  }
}

TEST(MoveToMeasureLine, NamesWhoseRateIsMissingInBothLanguages) {
  const struct {
    RateWanted wanted;
    const wchar_t* english;
    const wchar_t* chinese;
  } cases[] = {
      {RateWanted::MouseA, L"move mouse A for two seconds to measure its rate", L"請移動滑鼠A兩秒以測量其回報率"},
      {RateWanted::MouseB, L"move mouse B for two seconds to measure its rate", L"請移動滑鼠B兩秒以測量其回報率"},
      {RateWanted::BothMice, L"move mice A and B for two seconds each to measure their rates",
       L"請分別移動滑鼠A與B各兩秒以測量回報率"},
      {RateWanted::EachMouse, L"move each mouse for two seconds to measure its report rate",
       L"請將每隻滑鼠各移動兩秒以測量回報率"},
      {RateWanted::OneMoreMouse, L"move one more mouse for two seconds to measure its report rate",
       L"請再移動另一隻滑鼠兩秒以測量其回報率"},
  };
  // Each wanted case is checked in both languages, so adding an enum value needs a row here.
  for (const auto& c : cases) {
    EXPECT_EQ(MoveToMeasureLine(c.wanted, kEnglish), c.english);
    EXPECT_EQ(MoveToMeasureLine(c.wanted, kChinese), c.chinese);
  }
}

// Each figure is named after the mouse it favours, as the gauge names its leader; the strokes still
// needed only while they are worth a word.
TEST(FloorTexts, NameTheFavouredMouseAndWhatIsStillNeeded) {
  using State = click_race::StrokesStillNeeded::State;
  // floorOf marks the floor as named; the first case's default floor expects every text empty.
  const auto floorOf = [](std::optional<double> pollingAloneMs, std::optional<click_race::BeyondPolling> beyond,
                          click_race::StrokesStillNeeded still) {
    click_race::MouseFloor floor;
    floor.named = true;
    floor.pollingAloneMs = pollingAloneMs;
    floor.beyond = beyond;
    floor.still = still;
    return floor;
  };
  // A positive median favours A, so 0.3125 reads "A 0.31 ms". The negative polling figure -0.4375
  // reads "B 0.44 ms".
  const click_race::BeyondPolling aAhead{0.3125, -0.2, 0.9};
  const struct {
    const char* name;
    click_race::MouseFloor floor;
    Language language;
    wchar_t separator;
    FloorTexts texts;
  } cases[] = {
      {"nothing known", click_race::MouseFloor{}, kEnglish, L'.', {}},
      {"rates only: no session figures yet",
       floorOf(-0.4375, std::nullopt, {State::Waiting, 0}),
       kEnglish,
       L'.',
       {L"polling alone: B 0.44 ms", L"", L"", L""}},
      {"more strokes",
       floorOf(-0.4375, aAhead, {State::More, 40}),
       kEnglish,
       L'.',
       {L"polling alone: B 0.44 ms", L"beyond polling: A 0.31 ms", L"95%: -0.20 to 0.90 ms",
        L"about 40 more strokes to decide"}},
      {"more strokes, Chinese with a comma",
       floorOf(-0.4375, aAhead, {State::More, 40}),
       kChinese,
       L',',
       {L"輪詢本身：滑鼠B快 0,44 ms", L"輪詢以外：滑鼠A快 0,31 ms", L"95%: -0,20 至 0,90 ms",
        L"約再 40 次撞擊可分勝負"}},
      {"one more stroke",
       floorOf(3.5, click_race::BeyondPolling{-1.25, -2, 0.1}, {State::More, 1}),
       kEnglish,
       L'.',
       {L"polling alone: A 3.50 ms", L"beyond polling: B 1.25 ms", L"95%: -2.00 to 0.10 ms",
        L"about 1 more stroke to decide"}},
      {"equal rates, even within polling",
       floorOf(0.0, click_race::BeyondPolling{0.001, -0.3, 0.3}, {State::EvenWithinPolling, 0}),
       kEnglish,
       L'.',
       {L"polling alone: even", L"beyond polling: even", L"95%: -0.30 to 0.30 ms", L"even within polling"}},
      {"even within polling, Chinese",
       floorOf(0.0, click_race::BeyondPolling{0.001, -0.3, 0.3}, {State::EvenWithinPolling, 0}),
       kChinese,
       L'.',
       {L"輪詢本身：平手", L"輪詢以外：平手", L"95%: -0.30 至 0.30 ms", L"在輪詢誤差內平手"}},
      {"decided",
       floorOf(-0.4375, click_race::BeyondPolling{2.5, 1.1, 3.2}, {State::Decided, 0}),
       kEnglish,
       L'.',
       {L"polling alone: B 0.44 ms", L"beyond polling: A 2.50 ms", L"95%: 1.10 to 3.20 ms", L""}},
      {"a median of 0 decides nothing", floorOf(std::nullopt, std::nullopt, {State::Unknown, 0}), kEnglish, L'.', {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FloorTexts texts = FloorTextsFor(c.floor, c.language, c.separator);
    EXPECT_EQ(texts.pollingAlone, c.texts.pollingAlone);
    EXPECT_EQ(texts.beyond, c.texts.beyond);
    EXPECT_EQ(texts.beyondInterval, c.texts.beyondInterval);
    EXPECT_EQ(texts.needed, c.texts.needed);
  }
}

// A first argument of false suggests the swapped arrangement and true suggests returning to left
// against right. "(F3)" is added only when the second argument is true. The Chinese case checks
// only the text without F3.
TEST(SwapSuggestion, NamesTheOtherArrangementAndF3OnlyWithoutDevices) {
  EXPECT_EQ(SwapSuggestion(false, true, kEnglish), L"Now swap: A's right against B's left (F3)");
  EXPECT_EQ(SwapSuggestion(true, false, kEnglish), L"Now swap: A's left against B's right");
  EXPECT_EQ(SwapSuggestion(false, false, kChinese), L"\u8ACB\u63DB\u624B\uFF1AA \u53F3\u9375\u5C0D B \u5DE6\u9375");
}

}  // namespace
}  // namespace texts
