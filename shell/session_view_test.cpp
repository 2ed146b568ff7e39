/*
 * Tests that the session view turns a played session into table rows, marks, copy columns,
 * captions, gauge texts and warning lines. Each is checked in English with '.' and in Chinese with
 * ',' as the decimal separator. A Player feeds a script of timed presses and releases from test
 * mice into a session, and the view's output is compared with exact wide strings. The cases are
 * tables run under SCOPED_TRACE, so a failure names its case.
 */
#include "shell/session_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "click_race/test_mice.h"
#include "click_race/test_session_script.h"

namespace click_race {
// This lets gtest print a TableRow in failure messages, with the tone shown as an integer. It sits
// in TableRow's namespace so that argument-dependent lookup finds it.
void PrintTo(const TableRow& row, std::ostream* out) {
  *out << testing::PrintToString(row.number) << " " << testing::PrintToString(row.verdict) << " "
       << testing::PrintToString(row.margin) << " tone " << static_cast<int>(row.tone) << " mark "
       << testing::PrintToString(row.mark);
}
}  // namespace click_race

namespace shell {
namespace {

using namespace click_race;
using namespace click_race::test_mice;
using namespace click_race::test_script;

constexpr std::int64_t kFrequency = 1'000'000;  // one tick a microsecond
// The separator is used in margins and figures, so 2.3 ms reads "2,3 ms" in Chinese.
constexpr ViewLanguage kEnglish{Language::English, L'.'};
constexpr ViewLanguage kChinese{Language::Chinese, L','};

// Mouse 1 on the left button and mouse 2 on the right, pressed `gapUs` apart from `at`, `first` first.
Script Strike(std::int64_t at, Side first, int gapUs, DeviceKey left, DeviceKey right) {
  // Whichever side is not pressed first is pressed second.
  const Side second = first == Side::Left ? Side::Right : Side::Left;
  const auto mouseOf = [&](Side side) { return side == Side::Left ? left : right; };
  // Each release comes 80 ms after its own press. For example, at 1'000'000 with a gap of 2'340:
  // the left goes down at 1'000'000 and the right at 1'002'340, then they go up at 1'080'000 and
  // 1'082'340.
  return Merged({Pressed(at, first, mouseOf(first)), Pressed(at + gapUs, second, mouseOf(second)),
                 Released(at + 80'000, first, mouseOf(first)), Released(at + gapUs + 80'000, second, mouseOf(second))});
}

// Four strokes of a run with raw input: A (mouse 1, left) ahead by 2.34 ms (shown as 2.3); the hands swapped,
// B's left 1 ms behind A's right; an injected press alone; mouse 1 on both buttons.
class SessionViewRun : public testing::Test {
 protected:
  SessionViewRun() : player_(kFrequency, true) {
    // The third stroke is a lone left press flagged injected, with no right press. Play runs to
    // 4'000'000 ticks, well past the last release at 2'583'000.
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

TEST_F(SessionViewRun, RowsAreWordedAndMarkedInEitherLanguage) {
  struct Case {
    const char* name;
    ViewLanguage language;
    std::int32_t number;
    TableRow row;
  };
  const Case cases[] = {
      {"A ahead", kEnglish, 1, {L"1", L"A", L"2.3 ms", WordTone::LeftFaster, L""}},
      {"A ahead, Chinese", kChinese, 1, {L"1", L"左鍵較快", L"2,3 ms", WordTone::LeftFaster, L""}},
      {"struck swapped", kEnglish, 2, {L"2", L"B", L"1 ms", WordTone::RightFaster, L"swap"}},
      {"struck swapped, Chinese", kChinese, 2, {L"2", L"右鍵較快", L"1 ms", WordTone::RightFaster, L"換手"}},
      {"injected alone: no margin", kEnglish, 3, {L"3", L"Failed", L"", WordTone::CollisionFailed, L"inj."}},
      {"injected alone, Chinese", kChinese, 3, {L"3", L"碰撞失敗", L"", WordTone::CollisionFailed, L"模擬"}},
      {"one mouse on both buttons", kEnglish, 4, {L"4", L"A", L"3 ms", WordTone::LeftFaster, L"same"}},
      {"one mouse on both buttons, Chinese", kChinese, 4, {L"4", L"左鍵較快", L"3 ms", WordTone::LeftFaster, L"同鼠"}},
  };
  const auto& entries = Session().Ledger().Entries();
  // The cases index entries[number - 1], so fewer than four entries would read past the end.
  ASSERT_EQ(entries.size(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Margins are shown with one decimal and no trailing zero: 2'340 us reads "2.3 ms", and 1'000
    // us reads "1 ms".
    EXPECT_EQ(TableRowOf(Session(), entries[c.number - 1].stroke, c.language), c.row);
    const std::int32_t number = c.number;
    const std::vector<RowMark> marks{{c.number, c.row.mark}};
    // Asked for a span of one row number, RowMarksOf gives that number paired with the same mark
    // TableRowOf gave.
    EXPECT_EQ(RowMarksOf(Session(), {&number, 1}, c.language), marks);
  }
  // A row the session does not have (yet) has no mark.
  EXPECT_EQ(RowMarkOf(Session(), 5, kEnglish), L"");
  EXPECT_EQ(RowMarkOf(Session(), 0, kEnglish), L"");
}

TEST_F(SessionViewRun, CopyColumnsGiveDevicesFlagsAndTheFasterMouse) {
  // Five rows are asked for from four strokes. Each string begins with a tab, then holds the left
  // device, the right device, the flag and the faster mouse.
  const std::vector<std::wstring> english = CopyColumnsOf(Session(), 5, kEnglish);
  const std::vector<std::wstring> expected = {
      L"\t1111:0001\t2222:0002\t\tA",
      L"\t2222:0002\t1111:0001\t\tA",
      L"\t\t\tinjected\t",
      L"\t1111:0001\t1111:0001\tsame mouse\t",
      L"\t\t\t\t",  // a row beyond the session's strokes
  };
  EXPECT_EQ(english, expected);
  // Index 2 is row 3, the injected press, with the flag in Chinese.
  EXPECT_EQ(CopyColumnsOf(Session(), 4, kChinese)[2], L"\t\t\t模擬點擊\t");
}

TEST_F(SessionViewRun, MiceCaptionNamesAAndB) {
  // A is mouse 1 (1111:0001), the mouse on the left in the first stroke. English separates the two
  // names with three spaces; Chinese uses a full-width colon and an ideographic space.
  EXPECT_EQ(MiceCaptionOf(Session(), kEnglish), L"Mouse A: 1111:0001   Mouse B: 2222:0002");
  EXPECT_EQ(MiceCaptionOf(Session(), kChinese), L"滑鼠A：1111:0001　滑鼠B：2222:0002");
  // A session that has seen no mice has no caption at all, not an empty one.
  EXPECT_EQ(MiceCaptionOf(RaceSession(), kEnglish), std::nullopt) << "nobody named before two mice";
}

TEST(SessionView, SavedCaptionSaysHowManyRowsWerePending) {
  Player player(kFrequency, true);
  // Two strokes whose raw input has not come when the file is saved: both pending until the run ends.
  RaceSession& session = player.Session();
  // Only button-downs are played and there is no raw input, so neither stroke has a mouse yet when
  // the file is saved.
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
  for (const Case& c : cases) EXPECT_EQ(SavedCaptionOf(session, L"run.csv", c.language), c.pending);
  // Once the run is stopped the two strokes are no longer pending, and the caption is just the
  // file name.
  session.Stop();
  for (const Case& c : cases) EXPECT_EQ(SavedCaptionOf(session, L"run.csv", c.language), c.settled);
}

TEST(SessionView, GaugeCarriesTheReadingsFiguresAndWords) {
  GaugeReading waiting;
  // Only a stroke count is set, so the view waits. Its numbers are 0 and its summary reads "3 of 6
  // valid strokes".
  waiting.strokes = 3;
  GaugeReading reading;
  reading.leader = Mouse::A;
  reading.leaderWins = 9;
  reading.strokes = 10;
  reading.marginMs = 3.274;
  // The figures use two decimals: 3.274 reads "3.27", and the interval's 2.1 and 4.351 read "2.10"
  // and "4.35". MedianInterval's last two values appear in none of the texts.
  reading.interval = MedianInterval{2.1, 4.351, 2, 0.97};
  struct Case {
    const char* name;
    GaugeReading reading;
    ViewLanguage language;
    GaugeView view;
  };
  const Case cases[] = {
      {"waiting", waiting, kEnglish, {true, 0, 0, 0, L"waiting", L"", L"3 of 6 valid strokes"}},
      {"waiting, Chinese", waiting, kChinese, {true, 0, 0, 0, L"等待中", L"", L"有效撞擊 3／6 次"}},
      {"A ahead",
       reading,
       kEnglish,
       {false, 3.274, 2.1, 4.351, L"A 3.27 ms", L"95%: 2.10 to 4.35 ms", L"A faster in 9 of 10"}},
      {"A ahead, Chinese",
       reading,
       kChinese,
       {false, 3.274, 2.1, 4.351, L"滑鼠A快 3,27 ms", L"95%: 2,10 至 4,35 ms", L"滑鼠A較快：10 次中 9 次"}},
  };
  // Each field is compared on its own, so a failure names the field that differs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GaugeView view = GaugeViewOf(c.reading, c.language);
    EXPECT_EQ(view.waiting, c.view.waiting);
    EXPECT_EQ(view.marginMs, c.view.marginMs);
    EXPECT_EQ(view.lowMs, c.view.lowMs);
    EXPECT_EQ(view.highMs, c.view.highMs);
    EXPECT_EQ(view.figure, c.view.figure);
    EXPECT_EQ(view.interval, c.view.interval);
    EXPECT_EQ(view.summary, c.view.summary);
  }
}

TEST(SessionView, WarningsComeInOneOrder) {
  // Every warning is set here; the lines come out in a fixed order whatever the order of the
  // facts. That order is mice, journal, missed presses, lost events, chatter.
  WarningFacts everything;
  everything.miceSwitched = false;
  // A journal that had written rows reports where it stopped. One with false and 0, as in
  // unwritable, says the strokes are not in a file.
  everything.journal = WarningFacts::JournalTrouble{true, 12, L"disk full"};
  everything.missedPresses = 1;
  // hookRestored false makes the missed-press line say the hook could not be put back. Left at its
  // default, as in missed, it says the hook was reinstalled.
  everything.hookRestored = false;
  everything.droppedEvents = 3;
  // Chatter names both mice even when one of them has 0.
  everything.chatter = {2, 0};
  WarningFacts unwritable;
  unwritable.journal = WarningFacts::JournalTrouble{false, 0, L"denied"};
  WarningFacts missed;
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
}  // namespace shell
