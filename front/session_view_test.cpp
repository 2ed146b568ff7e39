/*
 * Checks what the window would show of a four-stroke run played by a test Player: each row's
 * words, margin, tone and mark in English and Chinese, and the columns Ctrl+C adds. It also checks
 * the mice caption for several sets of measured rates, the caption before mice are named, and the
 * saved caption before and after pending strokes settle. The gauge view is checked with and
 * without a floor, and the warnings in their order. Rates come from MouseRates fed with evenly
 * spaced reports and turned into a floor by FloorOf.
 */
#include "front/session_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "click_race/test_mice.h"
#include "click_race/test_session_script.h"

namespace click_race {
// Prints a row's fields for failure messages of the row comparisons.
void PrintTo(const texts::TableRow& row, std::ostream* out) {
  *out << testing::PrintToString(row.number) << " " << testing::PrintToString(row.verdict) << " "
       << testing::PrintToString(row.margin) << " tone " << static_cast<int>(row.tone) << " mark "
       << testing::PrintToString(row.mark);
}
}  // namespace click_race

namespace front {
namespace {

using texts::Language;

using namespace click_race;

using namespace texts;
using namespace click_race::test_mice;
using namespace click_race::test_script;

// Ticks per second for the player, the rates and every time in the scripts.
constexpr std::int64_t kFrequency = 1'000'000;  // one tick a microsecond
// The two languages under test, English with a point and Chinese with a comma as the decimal
// separator.
constexpr ViewLanguage kEnglish{Language::English, L'.'};
constexpr ViewLanguage kChinese{Language::Chinese, L','};

// Mouse 1 on the left button and mouse 2 on the right, pressed `gapUs` apart from `at`, `first` first.
Script Strike(std::int64_t at, Side first, int gapUs, DeviceKey left, DeviceKey right) {
  // The second press comes `gapUs` after the first, and each release comes 80 ms after its own
  // press.
  const Side second = first == Side::Left ? Side::Right : Side::Left;
  const auto mouseOf = [&](Side side) { return side == Side::Left ? left : right; };
  return Merged({Pressed(at, first, mouseOf(first)), Pressed(at + gapUs, second, mouseOf(second)),
                 Released(at + 80'000, first, mouseOf(first)), Released(at + gapUs + 80'000, second, mouseOf(second))});
}

// Four strokes of a run with raw input: A (mouse 1, left) ahead by 2.34 ms (shown as 2.3); the hands swapped,
// B's left 1 ms behind A's right; an injected press alone; mouse 1 on both buttons.
class SessionViewRun : public testing::Test {
 protected:
  // The merged script of four strokes, played up to 4 000 000 ticks (4 s).
  SessionViewRun() : player_(kFrequency, true) {
    player_.Play(Merged({Strike(1'000'000, Side::Left, 2'340, kMouse1, kMouse2),
                         Strike(1'500'000, Side::Right, 1'000, kMouse2, kMouse1),
                         {{2'000'000, Down(Side::Left, true)}, {2'080'000, Up(Side::Left)}},
                         Strike(2'500'000, Side::Left, 3'000, kMouse1, kMouse1)}),
                 4'000'000);
  }
  const RaceSession& Session() const { return player_.Session(); }

 private:
  Player player_;
};

// The first row's gap of 2 340 ticks shows as "2.3 ms" in English and "2,3 ms" in Chinese. The
// failed row has no margin.
TEST_F(SessionViewRun, RowsAreWordedAndMarkedInEitherLanguage) {
  struct Case {
    const char* name;
    ViewLanguage language;
    std::int32_t number;
    texts::TableRow row;
  };
  const Case cases[] = {
      {"A ahead", kEnglish, 1, {L"1", L"A", L"2.3 ms", texts::WordTone::LeftFaster, L""}},
      {"A ahead, Chinese", kChinese, 1, {L"1", L"左鍵較快", L"2,3 ms", texts::WordTone::LeftFaster, L""}},
      {"struck swapped", kEnglish, 2, {L"2", L"B", L"1 ms", texts::WordTone::RightFaster, L"swap"}},
      {"struck swapped, Chinese", kChinese, 2, {L"2", L"右鍵較快", L"1 ms", texts::WordTone::RightFaster, L"換手"}},
      {"injected alone: no margin", kEnglish, 3, {L"3", L"Failed", L"", texts::WordTone::CollisionFailed, L"inj."}},
      {"injected alone, Chinese", kChinese, 3, {L"3", L"碰撞失敗", L"", texts::WordTone::CollisionFailed, L"模擬"}},
      {"one mouse on both buttons", kEnglish, 4, {L"4", L"A", L"3 ms", texts::WordTone::LeftFaster, L"same"}},
      {"one mouse on both buttons, Chinese",
       kChinese,
       4,
       {L"4", L"左鍵較快", L"3 ms", texts::WordTone::LeftFaster, L"同鼠"}},
  };
  const auto& entries = Session().Ledger().Entries();
  // Four entries must be there, so c.number - 1 indexes a real entry.
  ASSERT_EQ(entries.size(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TableRowOf(Session(), entries[c.number - 1].stroke, c.language), c.row);
    const std::int32_t number = c.number;
    const std::vector<texts::RowMark> marks{{c.number, c.row.mark}};
    // RowMarksOf over a one-number span must give the same mark as the row.
    EXPECT_EQ(RowMarksOf(Session(), {&number, 1}, c.language), marks);
  }
  // A row the session does not have (yet) has no mark.
  EXPECT_EQ(RowMarkOf(Session(), 5, kEnglish), L"");
  EXPECT_EQ(RowMarkOf(Session(), 0, kEnglish), L"");
}

TEST_F(SessionViewRun, CopyColumnsGiveDevicesFlagsAndTheFasterMouse) {
  // Five rows are asked for while the session holds four, so the fifth gives the empty cells.
  const std::vector<std::wstring> english = CopyColumnsOf(Session(), 5, kEnglish);
  // The columns are the left press's device, the right's, the flags and the faster mouse. Row 2's
  // verdict is B by side, but mouse 1 (A) held the faster right button, so it copies "A". The
  // injected row and the one-mouse row name no faster mouse.
  const std::vector<std::wstring> expected = {
      L"\t1111:0001\t2222:0002\t\tA",
      L"\t2222:0002\t1111:0001\t\tA",
      L"\t\t\tinjected\t",
      L"\t1111:0001\t1111:0001\tsame mouse\t",
      L"\t\t\t\t",  // a row beyond the session's strokes
  };
  EXPECT_EQ(english, expected);
  // The Chinese flag word of the injected row.
  EXPECT_EQ(CopyColumnsOf(Session(), 4, kChinese)[2], L"\t\t\t模擬點擊\t");
}

// `seconds` of motion at `hz`, one report per arrival, in the session's ticks.
void Move(MouseRates& rates, DeviceKey device, double hz, double seconds) {
  // hz × seconds reports, spaced kFrequency / hz ticks apart. For example, 1000 Hz for 2 s gives
  // 2000 reports 1000 ticks apart, and 125 Hz gives 250 reports 8000 ticks apart.
  const auto reports = static_cast<int>(hz * seconds);
  for (int i = 0; i < reports; ++i) rates.Add(device, static_cast<std::int64_t>(i * (kFrequency / hz)), 1);
}

// Each named mouse's rate beside it, from the rates as the window measures them; a mouse not moved
// yet is asked for.
TEST_F(SessionViewRun, MiceCaptionGivesEachMousesRateOrAsksForIt) {
  // `neither` gets no motion, so both mice lack a rate.
  MouseRates both(kFrequency), onlyA(kFrequency), neither(kFrequency), odd(kFrequency);
  Move(both, kMouse1, 1000, 2);
  Move(both, kMouse2, 125, 2);
  Move(onlyA, kMouse1, 1000, 2);
  Move(odd, kMouse1, 1400, 2);  // no nominal rate within 15 %
  Move(odd, kMouse2, 8000, 2);
  // Each case's floor comes from the same named session, so only the rates differ.
  const struct {
    const char* name;
    const MouseRates& rates;
    ViewLanguage language;
    const wchar_t* caption;
  } cases[] = {
      {"both", both, kEnglish, L"Mouse A: 1111:0001 1000 Hz   Mouse B: 2222:0002 125 Hz"},
      {"both, Chinese", both, kChinese, L"滑鼠A：1111:0001 1000 Hz　滑鼠B：2222:0002 125 Hz"},
      {"the measured figure without a nominal rate", odd, kEnglish,
       L"Mouse A: 1111:0001 1400 Hz   Mouse B: 2222:0002 8000 Hz"},
      {"B not moved", onlyA, kEnglish,
       L"Mouse A: 1111:0001 1000 Hz   Mouse B: 2222:0002   move mouse B for two seconds to measure its rate"},
      {"B not moved, Chinese", onlyA, kChinese,
       L"滑鼠A：1111:0001 1000 Hz　滑鼠B：2222:0002　請移動滑鼠B兩秒以測量其回報率"},
      {"neither moved", neither, kEnglish,
       L"Mouse A: 1111:0001   Mouse B: 2222:0002   move mice A and B for two seconds each to measure their rates"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // `measuring` is left at its default of true, so missing rates bring advice.
    EXPECT_EQ(MiceCaptionOf(Session(), FloorOf(Session(), c.rates, FloorUse::Window), c.language), c.caption);
  }
}

// Before two mice are named: the rates measured so far, and how many mice still have to move.
TEST(SessionView, BeforeTheMiceAreNamedTheCaptionAsksForTheirRates) {
  // A session that has seen no stroke names no mice.
  const RaceSession unnamed;
  MouseRates rates(kFrequency);
  // No rate measured yet, so the advice asks for each mouse.
  EXPECT_EQ(MiceCaptionOf(unnamed, FloorOf(unnamed, rates, FloorUse::Window), kEnglish),
            L"move each mouse for two seconds to measure its report rate");
  EXPECT_EQ(MiceCaptionOf(unnamed, FloorOf(unnamed, rates, FloorUse::Window), kChinese),
            L"請將每隻滑鼠各移動兩秒以測量回報率");
  // One rate measured, so the caption gives it and asks for one more mouse.
  Move(rates, kMouse1, 1000, 2);
  EXPECT_EQ(MiceCaptionOf(unnamed, FloorOf(unnamed, rates, FloorUse::Window), kEnglish),
            L"Report rates: 1000 Hz   move one more mouse for two seconds to measure its report rate");
  // Two rates measured, so the advice stops.
  Move(rates, kMouse3, 500, 2);
  EXPECT_EQ(MiceCaptionOf(unnamed, FloorOf(unnamed, rates, FloorUse::Window), kEnglish),
            L"Report rates: 1000 Hz, 500 Hz");
  EXPECT_EQ(MiceCaptionOf(unnamed, FloorOf(unnamed, rates, FloorUse::Window), kChinese), L"回報率：1000 Hz、500 Hz");
}

TEST(SessionView, SavedCaptionSaysHowManyRowsWerePending) {
  Player player(kFrequency, true);
  // Two strokes whose raw input has not come when the file is saved: both pending until the run ends.
  RaceSession& session = player.Session();
  // Two strokes of button-downs, right 1 ms and then 2 ms after left; the lambda reads how many
  // entries the ledger holds.
  player.Play({{1'000'000, Down(Side::Left)},
               {1'001'000, Down(Side::Right)},
               {1'200'000, Down(Side::Left)},
               {1'202'000, Down(Side::Right)}},
              1'300'000, [&session] { return session.Ledger().Entries().size() < 2; });
  struct Case {
    ViewLanguage language;
    std::wstring pending, settled;
  };
  const Case cases[] = {
      {kEnglish, L"Saved: run.csv  2 strokes still waiting for their mice: saved as pending", L"Saved: run.csv"},
      {kChinese, L"已儲存：run.csv  其中 2 次撞擊尚待裝置確認（pending）", L"已儲存：run.csv"},
  };
  // Before the stop, both strokes are pending, so each caption carries the count.
  for (const Case& c : cases) EXPECT_EQ(SavedCaptionOf(session, L"run.csv", c.language), c.pending);
  // Stopping settles the pending strokes, so only the saved line remains.
  session.Stop();
  for (const Case& c : cases) EXPECT_EQ(SavedCaptionOf(session, L"run.csv", c.language), c.settled);
}

TEST(SessionView, GaugeCarriesTheReadingsFiguresAndWords) {
  // A reading with only a stroke count: the view waits and shows "3 of 6".
  GaugeReading waiting;
  waiting.strokes = 3;
  GaugeReading reading;
  reading.leader = Mouse::A;
  reading.leaderWins = 9;
  reading.strokes = 10;
  // 3.274 shows as "3.27 ms", and the interval from 2.1 to 4.351 shows as "2.10 to 4.35".
  reading.marginMs = 3.274;
  reading.interval = MedianInterval{2.1, 4.351, 2, 0.97};
  struct Case {
    const char* name;
    GaugeReading reading;
    ViewLanguage language;
    texts::GaugeView view;
  };
  const Case cases[] = {
      {"waiting", waiting, kEnglish, {true, 0, 0, 0, L"waiting", L"", L"3 of 6 valid strokes", L"", L"", L""}},
      {"waiting, Chinese", waiting, kChinese, {true, 0, 0, 0, L"等待中", L"", L"有效撞擊 3／6 次", L"", L"", L""}},
      {"A ahead",
       reading,
       kEnglish,
       {false, 3.274, 2.1, 4.351, L"A 3.27 ms", L"95%: 2.10 to 4.35 ms", L"A faster in 9 of 10", L"", L"", L""}},
      {"A ahead, Chinese",
       reading,
       kChinese,
       {false, 3.274, 2.1, 4.351, L"滑鼠A快 3,27 ms", L"95%: 2,10 至 4,35 ms", L"滑鼠A較快：10 次中 9 次", L"", L"",
        L""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The one-argument overload; only the reading's fields are compared here.
    const texts::GaugeView view = GaugeViewOf(c.reading, c.language);
    EXPECT_EQ(view.waiting, c.view.waiting);
    EXPECT_EQ(view.marginMs, c.view.marginMs);
    EXPECT_EQ(view.lowMs, c.view.lowMs);
    EXPECT_EQ(view.highMs, c.view.highMs);
    EXPECT_EQ(view.figure, c.view.figure);
    EXPECT_EQ(view.interval, c.view.interval);
    EXPECT_EQ(view.summary, c.view.summary);
  }
}

// The rates' lines come beneath the reading's, whatever the reading; without a floor there are none.
TEST(SessionView, GaugeCarriesTheFloorsLines) {
  GaugeReading reading;
  reading.leader = Mouse::A;
  reading.leaderWins = 9;
  reading.strokes = 10;
  reading.marginMs = 0.3;
  reading.interval = MedianInterval{-0.2, 0.9, 2, 0.97};
  MouseFloor floor;
  floor.named = true;
  floor.pollingAloneMs = -0.4375;
  floor.beyond = BeyondPolling{0.7375, 0.2375, 1.3375};
  floor.still = {StrokesStillNeeded::State::More, 40};
  const texts::GaugeView view = GaugeViewOf(reading, floor, kChinese);
  // Adding a floor does not change the reading's figure.
  EXPECT_EQ(view.figure, GaugeViewOf(reading, kChinese).figure);
  // Beside the dial, each figure on a line of its own.
  EXPECT_EQ(view.pollingAlone, L"輪詢本身：\n滑鼠B快 0,44 ms");
  EXPECT_EQ(view.beyond, L"輪詢以外：\n滑鼠A快 0,74 ms");
  EXPECT_EQ(view.needed, L"約再 40 次撞擊可分勝負");
  GaugeReading waiting;
  waiting.strokes = 3;
  // With no `beyond` and no strokes still needed, those two lines are empty, while polling alone
  // still shows during waiting.
  floor.beyond.reset();
  floor.still = {};
  const texts::GaugeView early = GaugeViewOf(waiting, floor, kEnglish);
  EXPECT_TRUE(early.waiting);
  EXPECT_EQ(early.pollingAlone, L"polling alone:\nB 0.44 ms");
  EXPECT_EQ(early.beyond, L"");
  EXPECT_EQ(early.needed, L"");
  // Without a floor, none of the floor's lines appear.
  EXPECT_EQ(GaugeViewOf(reading, kEnglish).pollingAlone, L"");
  EXPECT_EQ(GaugeViewOf(reading, kEnglish).beyond, L"");
  EXPECT_EQ(GaugeViewOf(reading, kEnglish).needed, L"");
}

TEST(SessionView, WarningsComeInOneOrder) {
  WarningFacts everything;
  everything.miceSwitched = false;
  everything.journal = WarningFacts::JournalTrouble{true, 12, L"disk full"};
  everything.missedPresses = 1;
  everything.hookRestored = false;
  everything.droppedEvents = 3;
  // B's 0 does not hide the line, since A's 2 makes the sum positive.
  everything.chatter = {2, 0};
  WarningFacts unwritable;
  // Not paused: the journal could not be made, so the warning says strokes are not kept, with the
  // reason.
  unwritable.journal = WarningFacts::JournalTrouble{false, 0, L"denied"};
  WarningFacts missed;
  // `hookRestored` stays at its default of true, so the line says the hook was reinstalled.
  missed.missedPresses = 4;
  struct Case {
    const char* name;
    WarningFacts facts;
    ViewLanguage language;
    std::vector<std::wstring> lines;
  };
  const Case cases[] = {
      {"nothing to say", {}, kEnglish, {}},
      {"nothing to say, Chinese", {}, kChinese, {}},
      {"every warning",
       everything,
       kEnglish,
       {L"Mice not switched to test mode",
        L"Run file stopped after stroke 12 (disk full): it catches up once it can write",
        L"1 press missed: the hook could not be put back", L"3 input events lost: the window fell behind",
        L"Switch chatter: A 2, B 0"}},
      {"every warning, Chinese",
       everything,
       kChinese,
       {L"滑鼠未切換到測試模式", L"自動存檔停在第 12 次撞擊（disk full），可寫入後自動補齊",
        L"漏接 1 次按鍵，無法重新安裝滑鼠攔截", L"視窗處理不及，遺失 3 筆按鍵事件",
        L"按鍵連擊：滑鼠A 2 次、滑鼠B 0 次"}},
      {"a journal that could not be made", unwritable, kEnglish, {L"Strokes not kept in a file: denied"}},
      {"missed presses, the hook put back", missed, kEnglish, {L"4 presses missed: hook reinstalled"}},
      {"missed presses, Chinese", missed, kChinese, {L"漏接 4 次按鍵，已重新安裝滑鼠攔截"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WarningLines(c.facts, c.language), c.lines);
  }
}

}  // namespace
}  // namespace front
