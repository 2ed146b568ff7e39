// One session's rows through every output: the window's counts, the session file and the page
// read the same typed rows and say the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"
#include "click_race/extended_arithmetic.h"
#include "click_race/race_session.h"
#include "click_race/test_mice.h"
#include "click_race/test_session_script.h"
#include "reports/journal_page.h"
#include "reports/session_csv.h"
#include "reports/session_page.h"
#include "reports/test_stroke_rows.h"
#include "texts/window_texts.h"

namespace reports {
namespace {

constexpr std::int64_t kFrequency = 1'000'000;  // one tick a microsecond
using namespace click_race::test_mice;

// A margin as the page writes it in a mark's title: two decimals, worked out here with printf,
// and no "-0.00".
std::string Hundredths(double ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", ms);
  return std::string(text) == "-0.00" ? "0.00" : text;
}

// The window, the saved file and its page give one chatter count per mouse: every press that
// bounced, a bounce whose stamp a later press of its button replaced too.
TEST(SessionReports, ChatterIsOneCountPerMouseInTheWindowTheFileAndThePage) {
  using namespace click_race::test_script;
  // Mouse 1 against mouse 2 at 1 s: A and B are named.
  const Script named = {
      {1'000'000, Down(click_race::Side::Left)},  {1'000'300, Raw(click_race::Side::Left, kMouse1)},
      {1'002'000, Down(click_race::Side::Right)}, {1'002'300, Raw(click_race::Side::Right, kMouse2)},
      {1'080'000, Up(click_race::Side::Left)},    {1'080'300, RawUp(click_race::Side::Left, kMouse1)},
      {1'082'000, Up(click_race::Side::Right)},   {1'082'300, RawUp(click_race::Side::Right, kMouse2)}};
  // A left press at `at` by `mouse` that bounces 5 ms later, then a finger 30 ms after it in the
  // same window, closed by B's right: the bounce's stamp is replaced, no row holds it.
  const auto restamped = [](std::int64_t at, click_race::DeviceKey mouse) {
    return Script{{at, Down(click_race::Side::Left)},           {at + 300, Raw(click_race::Side::Left, mouse)},
                  {at + 2'000, Up(click_race::Side::Left)},     {at + 2'300, RawUp(click_race::Side::Left, mouse)},
                  {at + 5'000, Down(click_race::Side::Left)},   {at + 5'300, Raw(click_race::Side::Left, mouse)},
                  {at + 7'000, Up(click_race::Side::Left)},     {at + 7'300, RawUp(click_race::Side::Left, mouse)},
                  {at + 30'000, Down(click_race::Side::Left)},  {at + 30'300, Raw(click_race::Side::Left, mouse)},
                  {at + 32'000, Down(click_race::Side::Right)}, {at + 32'300, Raw(click_race::Side::Right, kMouse2)},
                  {at + 90'000, Up(click_race::Side::Left)},    {at + 90'300, RawUp(click_race::Side::Left, mouse)},
                  {at + 95'000, Up(click_race::Side::Right)},   {at + 95'300, RawUp(click_race::Side::Right, kMouse2)}};
  };
  const auto join = [](Script a, const Script& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    bool rawInput;
    Script script;
    click_race::ChatterCounts chatter;
  };
  const Case cases[] = {
      {"no bounce", true, named, {0, 0}},
      {"a bounce a later press restamped", true, join(named, restamped(1'500'000, kMouse1)), {1, 0}},
      {"B's bounce in a row of its own",
       true,
       join(named, {{1'500'000, Down(click_race::Side::Right)},
                    {1'500'300, Raw(click_race::Side::Right, kMouse2)},
                    {1'502'000, Up(click_race::Side::Right)},
                    {1'502'300, RawUp(click_race::Side::Right, kMouse2)},
                    {1'510'000, Down(click_race::Side::Right)},
                    {1'510'300, Raw(click_race::Side::Right, kMouse2)},
                    {1'590'000, Up(click_race::Side::Right)},
                    {1'590'300, RawUp(click_race::Side::Right, kMouse2)}}),
       {0, 1}},
      {"a third mouse's bounce is nobody's", true, join(named, restamped(1'500'000, kMouse3)), {0, 0}},
      {"without raw input, after F3 the left is B's",
       false,
       join({{1'400'000, {Event::Swap}}}, restamped(1'500'000, 0)),
       {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player player(kFrequency, c.rawInput);
    player.Play(c.script, 3'000'000);
    const click_race::RaceSession& session = player.Session();
    EXPECT_EQ(session.Chatter(), c.chatter);
    std::vector<click_race::StrokeRow> rows;
    for (const click_race::LedgerEntry& entry : session.Ledger().Entries()) rows.push_back(session.Row(entry));
    const std::string file = SessionCsv(rows, SummaryOf(session), texts::Language::English, L'.');
    EXPECT_NE(file.find("switch chatter," + std::to_string(c.chatter.a) + "," + std::to_string(c.chatter.b) + ",,"),
              std::string::npos)
        << file;
    const std::string page = SessionPage(rows, SummaryOf(session), {});
    EXPECT_NE(page.find("Mouse A " + std::to_string(c.chatter.a) + ", Mouse B " + std::to_string(c.chatter.b) + "<"),
              std::string::npos);
  }
}

// Each kind of stroke in one run: the typed row's "counted" is the file's column, the statistics
// hold exactly the rows it counts (in the window and read back from the file) and the page marks
// exactly those.
TEST(SessionReports, TheTypedRowDecidesTheColumnTheStatisticsAndThePageMarks) {
  using namespace click_race::test_script;
  // One stroke at `at`: the left press by `left`, the right one `gapUs` later by `right` (0: none).
  const auto strike = [](std::int64_t at, click_race::DeviceKey left, click_race::DeviceKey right,
                         bool injected = false) {
    Script script =
        Merged({{{at, Down(click_race::Side::Left, injected)}, {at + 300, Raw(click_race::Side::Left, left)}},
                Released(at + 80'000, click_race::Side::Left, left)});
    if (right != 0)
      script = Merged({script, Pressed(at + 2'000, click_race::Side::Right, right),
                       Released(at + 82'000, click_race::Side::Right, right)});
    return script;
  };
  struct Case {
    const char* name;
    Script script;
    click_race::Counted counted;
    const char* column;
  };
  const Case cases[] = {
      {"mouse A against mouse B", strike(1'000'000, kMouse1, kMouse2), click_race::Counted::Yes, "yes"},
      {"an injected press", strike(1'500'000, kMouse1, kMouse2, true), click_race::Counted::Injected, "injected"},
      {"a press alone", strike(2'000'000, kMouse1, 0), click_race::Counted::Failed, "failed"},
      {"one mouse on both buttons", strike(2'500'000, kMouse2, kMouse2), click_race::Counted::SameMouse, "same mouse"},
      {"a third mouse", strike(3'000'000, kMouse3, kMouse2), click_race::Counted::OtherDevice, "other device"},
      {"a switch bouncing",
       Merged(
           {Pressed(3'500'000, click_race::Side::Left, kMouse1), Released(3'502'000, click_race::Side::Left, kMouse1),
            Pressed(3'505'000, click_race::Side::Left, kMouse1), Released(3'507'000, click_race::Side::Left, kMouse1)}),
       click_race::Counted::Chatter, "chatter"},
      {"mouse B first, A on the left", strike(4'000'000, kMouse1, kMouse2), click_race::Counted::Yes, "yes"},
  };
  Script script;
  for (const Case& c : cases) script.insert(c.script.begin(), c.script.end());
  Player player(kFrequency, true);
  player.Play(script, 5'000'000);
  const click_race::RaceSession& session = player.Session();
  const auto& entries = session.Ledger().Entries();
  ASSERT_EQ(entries.size(), std::size(cases));

  std::vector<click_race::StrokeRow> rows;
  std::string file = SessionCsvHeader();
  std::uint32_t counted = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const click_race::StrokeRow row = session.Row(entries[i]);
    EXPECT_EQ(row.counted, cases[i].counted);
    EXPECT_EQ(session.Counts(entries[i]), cases[i].counted == click_race::Counted::Yes);
    EXPECT_EQ(click_race::MarginOfA(row).has_value(), cases[i].counted == click_race::Counted::Yes);
    rows.push_back(row);
    const std::string line = SessionCsvRow(row, texts::Language::English, L'.');
    EXPECT_NE(line.find(std::string(",") + cases[i].column + ","), std::string::npos) << line;
    file += line;
    counted += cases[i].counted == click_race::Counted::Yes;
  }
  EXPECT_EQ(session.Statistics().Whole().strokes, counted);
  const std::optional<std::vector<click_race::StrokeRow>> readBack = ReadJournalRows(file);
  ASSERT_TRUE(readBack);
  ASSERT_EQ(readBack->size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ((*readBack)[i].counted, rows[i].counted) << cases[i].name;
  EXPECT_EQ(StatisticsOfRows(*readBack).Whole().strokes, counted) << "the file's rows read back";
  const std::string page = SessionPage(rows, SummaryOf(session), {});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string mark = "data-stroke=\"" + std::to_string(i + 1) + "\"";
    EXPECT_EQ(page.find(mark) != std::string::npos, cases[i].counted == click_race::Counted::Yes);
  }
}

// The page's margins are the file's: B's stamp − A's stamp by the file's own rule, exactly, for
// random runs at counter frequencies of every kind, among them gaps where dividing in doubles (a
// 64-bit long double) gives another figure than the 80-bit rule does: a few in ten thousand.
TEST(SessionReports, PageMarginsAreTheFilesForRandomSessions) {
  std::mt19937_64 random(17);
  const std::int64_t frequencies[] = {1'000'000, 3'579'545, 10'000'000, 14'318'180, 2'343'750, 24'000'000};
  std::size_t doublesDiffer = 0;
  for (int run = 0; run < 40; ++run) {
    const std::int64_t frequency = frequencies[run % std::size(frequencies)];
    SCOPED_TRACE(testing::Message() << "run " << run << " at " << frequency << " Hz");
    const std::int64_t window = frequency / 1000 * (click_race::kCoincidenceWindowMs - 1);
    // Gaps whose ms in doubles is not the rule's; a few are enough.
    std::vector<std::int64_t> parting;
    for (std::int64_t gap = 1; gap < window && parting.size() < 8; gap += 1 + static_cast<std::int64_t>(random() % 3)) {
      const double rule = click_race::CounterToMilliseconds(gap, static_cast<double>(frequency));
      if (static_cast<double>(gap) * 1000.0 / static_cast<double>(frequency) != rule) parting.push_back(gap);
    }
    click_race::RaceSession session(frequency, false, {});
    click_race::RaceEngine engine;
    engine.StartRun(frequency);
    // Stamps from early in a boot to years after it.
    std::int64_t at = static_cast<std::int64_t>(random() % (std::uint64_t{1} << (20 + run % 40)));
    const auto press = [&](click_race::Side side, std::int64_t stamp) {
      const click_race::PressOutcome outcome = engine.Press(side, stamp);
      session.Press(side, stamp, false);
      if (outcome.stroke) session.AddStroke(*outcome.stroke);
    };
    for (int stroke = 0; stroke < 200; ++stroke) {
      if (random() % 10 == 0) session.SwapHands();
      const click_race::Side first = random() % 2 ? click_race::Side::Left : click_race::Side::Right;
      const std::int64_t gap = !parting.empty() && stroke % 4 == 0
                                   ? parting[random() % parting.size()]
                                   : static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(window));
      press(first, at);
      press(first == click_race::Side::Left ? click_race::Side::Right : click_race::Side::Left, at + gap);
      session.Release(click_race::Side::Left, at + gap + frequency / 10);
      session.Release(click_race::Side::Right, at + gap + frequency / 10);
      at += frequency;
    }
    session.Stop();
    std::vector<click_race::StrokeRow> rows;
    for (const click_race::LedgerEntry& entry : session.Ledger().Entries()) rows.push_back(session.Row(entry));
    const std::string page = SessionPage(rows, SummaryOf(session), {});
    // The file's own rows read back: the page of a journal draws the same margins.
    std::string file = SessionCsvHeader();
    for (const click_race::StrokeRow& row : rows) file += SessionCsvRow(row, texts::Language::English, L'.');
    EXPECT_EQ(SessionPage(*ReadJournalRows(file), SummaryOf(session), {}), page);
    for (const click_race::StrokeRow& row : rows) {
      ASSERT_EQ(row.counted, click_race::Counted::Yes);
      const std::int64_t aStamp = *row.aRight ? row.rightStamp : row.leftStamp;
      const std::int64_t bStamp = *row.aRight ? row.leftStamp : row.rightStamp;
      const double filesRule = click_race::CounterToMilliseconds(bStamp - aStamp, static_cast<double>(frequency));
      EXPECT_EQ(*click_race::MarginOfA(row), filesRule) << "stroke " << row.number;
      // What the page shows of it: the file's figure, to its two decimals.
      EXPECT_NE(page.find("<title>" + std::to_string(row.number) + ": " + Hundredths(filesRule) + " ms</title>"),
                std::string::npos)
          << "stroke " << row.number;
      doublesDiffer += static_cast<double>(bStamp - aStamp) * 1000.0 / static_cast<double>(frequency) != filesRule;
    }
  }
  EXPECT_GT(doublesDiffer, 0u) << "no stamp where doubles and the extended rule part";
}

// Device names as a system may give them, with markup, quotes, separators and broken UTF-16, go
// from the one row to the copied table, the file and the page as the same text: an unpaired
// surrogate as U+FFFD everywhere, then each output's own escaping (a cell's tab or line break as a
// space, RFC 4180 quoting, HTML character references). The file reads back as written.
TEST(SessionReports, DeviceNamesReachTheTableTheFileAndThePageEscapedAlike) {
  const struct {
    const char* name;
    std::wstring device;
    std::wstring shown;  // the text every output shows, before its own escaping
    std::wstring cell;   // in the copied table
  } cases[] = {
      {"markup", L"<b>&amp;</b>", L"<b>&amp;</b>", L"<b>&amp;</b>"},
      {"quotes", L"Mouse \"B\" 'x'", L"Mouse \"B\" 'x'", L"Mouse \"B\" 'x'"},
      {"comma", L"a,b", L"a,b", L"a,b"},
      {"semicolon", L"a;b", L"a;b", L"a;b"},
      {"tab", L"a\tb", L"a\tb", L"a b"},
      {"line breaks", L"a\r\nb\nc", L"a\r\nb\nc", L"a  b c"},
      {"a lone high surrogate", std::wstring(L"x") + wchar_t(0xD800) + L"y", L"x\uFFFDy", L"x\uFFFDy"},
      {"a lone low surrogate at the end", std::wstring(L"x") + wchar_t(0xDC00), L"x\uFFFD", L"x\uFFFD"},
      {"plain", L"046D:C08B", L"046D:C08B", L"046D:C08B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A flagged stroke, so that the page's table shows its devices too.
    click_race::StrokeRow row = test_rows::FlaggedRow(
        test_rows::CountedRow(1, 1'000, 4'200, kFrequency, false, c.device, L"B"), {.injected = true});
    // The table: the row's columns after its three cells, one cell each, on one line.
    const std::wstring columns = texts::CopyColumns(row, texts::Language::English);
    EXPECT_EQ(columns, L"\t" + c.cell + L"\tB\tinjected\tA");
    // The file: read back, the device is the text shown.
    const std::string line = SessionCsvRow(row, texts::Language::English, L'.');
    const std::optional<std::vector<click_race::StrokeRow>> read = ReadJournalRows(SessionCsvHeader() + line);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u) << line;
    EXPECT_EQ(read->front().leftDevice, c.shown);
    EXPECT_EQ(read->front().rightDevice, L"B");
    EXPECT_EQ(read->front().flags, row.flags);
    // The page: its flagged strokes' table and its heading, escaped for HTML.
    PageHeading heading;
    heading.mouseA = c.device;
    const std::string page = SessionPage({row}, CsvSummary{}, heading);
    const std::string escaped = HtmlEscaped(base::Utf8(c.shown));
    EXPECT_NE(page.find("<td>" + escaped + "</td><td>B</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("id=\"mouse-a\">" + escaped + "</dd>"), std::string::npos);
    EXPECT_EQ(page.find("<b>&amp;"), std::string::npos);
  }
}

}  // namespace
}  // namespace reports
