// The form layer under Wine: real windows, timers and input.
#include "forms/forms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "forms/smooth_scroll_bar.h"
#include "forms/string_grid.h"
#include "win32/device_context.h"
#include "win32/testing/input.h"
#include "win32/testing/message_pump.h"

namespace forms {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Serves messages as the application's loop does.
const win32::testing::InputPump Pump(&Application::Dispatch);

// A 50 ms timer is enabled again 30 ms after it started. A restart would move the tick to about 80
// ms; running on, it ticks at about 50 ms.
TEST(Timer, EnablingAnEnabledTimerDoesNotRestartIt) {
  Timer timer(50);
  std::vector<Clock::time_point> fired;
  // The handler disables the timer, so the next WM_TIMER kills it and at most one tick is
  // recorded.
  timer.OnTimer = [&] {
    fired.push_back(Clock::now());
    timer.SetEnabled(false);
  };
  timer.SetEnabled(true);
  Pump(30ms);
  // A tick within the first 30 ms means timing is too loose to tell a restart from none, so the
  // test is skipped instead of failing.
  if (!fired.empty()) GTEST_SKIP() << "this thread was held up past the timer's interval";
  const auto again = Clock::now();
  timer.SetEnabled(true);  // already enabled: the 50 ms keep running from the start
  // 90 ms covers both the running tick, about 20 ms away, and a restarted one, about 50 ms away.
  // Exactly one tick fires either way, and only its time tells the two cases apart.
  Pump(90ms);
  ASSERT_EQ(fired.size(), 1u);
  // Restarted, it could not fire sooner than 50 ms after `again`; running on, it fires about 20 ms
  // after it, later only as much as a busy machine delays a timer.
  EXPECT_LT(fired[0] - again, 50ms);
}

TEST(Timer, DisabledTimerNeverFiresAndReenablingStartsAfresh) {
  Timer timer(50);
  int fired = 0;
  Clock::time_point firedAt;
  timer.OnTimer = [&] {
    ++fired;
    firedAt = Clock::now();
    timer.SetEnabled(false);
  };
  timer.SetEnabled(true);
  Pump(30ms);
  // Disabling 30 ms in, before any tick, makes the tick due at 50 ms find the timer disabled, so
  // it kills the timer without firing; 80 ms passes that point.
  timer.SetEnabled(false);
  Pump(80ms);
  EXPECT_EQ(fired, 0);
  const auto restart = Clock::now();
  timer.SetEnabled(true);
  Pump(30ms);
  timer.SetEnabled(false);
  // Both calls act: SetEnabled(false) only clears the flag, so the following SetEnabled(true) sees
  // a change and calls SetTimer, which restarts the interval.
  timer.SetEnabled(true);  // off and on again: a fresh 50 ms
  const auto fresh = Clock::now();
  Pump(100ms);
  ASSERT_EQ(fired, 1);
  // A fresh interval fires about 50 ms after `fresh`, and 40 ms allows for timer granularity.
  // Measured from `restart`, that is at least 30 + 40 = 70 ms, so the tick from the earlier
  // enable, due 50 ms after `restart`, never fired.
  EXPECT_GE(firedAt - fresh, 40ms);
  EXPECT_GE(firedAt - restart, 70ms);
}

class TestForm : public Form {
 public:
  // The form is 400x300 with, in creation order, a full-size background Shaper with no picture (so
  // it paints nothing but drags the window), a label, a black shape, and then the windowed grid,
  // scroll bar and button.
  TestForm() {
    CreateWindowFor(L"FormsTestForm", 400, 300);
    background = std::make_unique<Shaper>(*this);
    background->Width = 400, background->Height = 300;
    label = std::make_unique<Label>(*this);
    label->Left = 20, label->Top = 20, label->Width = 100, label->Height = 16;
    // With AutoSize off, the label keeps its 100x16 bounds, so the press at (30, 25) lands on it.
    label->AutoSize = false;
    label->SetCaption(L"label");
    plate = std::make_unique<Shape>(*this);
    plate->Left = 20, plate->Top = 60, plate->Width = 100, plate->Height = 40;
    plate->BrushColor = clBlack;
    grid = std::make_unique<StringGrid>(*this, 200, 100, 150, 100, std::vector<int>{50, 50, 50}, 22);
    grid->BackgroundColor = RGB(0x47, 0x45, 0x46);
    bar = std::make_unique<SmoothScrollBar>(*this, 360, 100, 8, 100, 7, 2, 3);
    button = std::make_unique<Button>(*this, 20, 200, 100, 30, L"button");
    Show();
  }
  std::unique_ptr<Shaper> background;
  std::unique_ptr<Label> label;
  std::unique_ptr<Shape> plate;
  std::unique_ptr<StringGrid> grid;
  std::unique_ptr<SmoothScrollBar> bar;
  std::unique_ptr<Button> button;
};

// A left drag from a client point by (30, 20), injected as real input.
void Drag(const Form& form, POINT start) {
  // The cursor is placed in screen coordinates: the client point plus the client origin.
  const POINT origin = form.ClientOrigin();
  SetCursorPos(origin.x + start.x, origin.y + start.y);
  using win32::testing::MouseInput;
  std::vector<win32::testing::InputStep> steps{{MouseInput(MOUSEEVENTF_LEFTDOWN), 30ms}};
  // Five relative moves of (6, 4) add up to the (30, 20) the window is expected to move.
  for (int i = 0; i < 5; ++i) steps.push_back({MouseInput(MOUSEEVENTF_MOVE, 6, 4), 30ms});
  steps.push_back({MouseInput(MOUSEEVENTF_LEFTUP), 30ms});
  Pump.Inject(steps);
}

TEST(Form, DraggingTheBackgroundMovesTheWindowButNotALabelTheShapeTheGridOrAButton) {
  TestForm form;
  Pump(100ms);
  const struct {
    const char* what;
    POINT at;
    bool moves;
  } cases[] = {{"label", {30, 25}, false},
               {"shape", {50, 80}, false},
               {"grid", {250, 150}, false},
               {"button", {60, 215}, false},
               {"background", {150, 250}, true}};
  // Each case compares the window's screen rectangle before and after a drag. The label and shape
  // are found before the background Shaper because they were created later, and the grid and
  // button receive the press in windows of their own.
  for (const auto& c : cases) {
    RECT before, after;
    GetWindowRect(form.Handle(), &before);
    Drag(form, c.at);
    GetWindowRect(form.Handle(), &after);
    const bool moved = after.left != before.left || after.top != before.top;
    EXPECT_EQ(moved, c.moves) << c.what;
    if (c.moves) {
      EXPECT_EQ(after.left - before.left, 30) << c.what;
      EXPECT_EQ(after.top - before.top, 20) << c.what;
    }
  }
  // With DragsWindow off, the same background point no longer starts a move.
  form.background->DragsWindow = false;
  RECT before, after;
  GetWindowRect(form.Handle(), &before);
  Drag(form, {150, 250});
  GetWindowRect(form.Handle(), &after);
  EXPECT_EQ(after.left, before.left) << "a background that does not drag";
}

TEST(Form, GraphicControlsPaintInCreationOrderBeneathWindowedControls) {
  TestForm form;
  form.FormColor = RGB(10, 200, 10);
  form.plate->Left = 10, form.plate->Top = 10;  // over the label, created after it
  InvalidateRect(form.Handle(), nullptr, FALSE);
  Pump(100ms);
  HDC screen = GetDC(nullptr);
  const POINT origin = form.ClientOrigin();
  // Point (40, 28) lies in the label's rows 20 to 35 and in the moved shape's 10..110 x 10..50, so
  // black there shows the later shape painted over the label.
  EXPECT_EQ(GetPixel(screen, origin.x + 40, origin.y + 28), RGB(0, 0, 0)) << "the shape covers the label";
  // Point (150, 250) lies only under the pictureless background Shaper, so the form colour shows
  // through.
  EXPECT_EQ(GetPixel(screen, origin.x + 150, origin.y + 250), RGB(10, 200, 10)) << "form colour";
  // Point (230, 180) lies inside the grid's own window, which covers 200..350 x 100..200.
  EXPECT_EQ(GetPixel(screen, origin.x + 230, origin.y + 180), RGB(0x47, 0x45, 0x46)) << "the grid's own background";
  ReleaseDC(nullptr, screen);
}

// A wrapped label shows every word within its width, on as many lines as it takes, grows upward
// from its bottom edge and paints its own background behind them.
TEST(Label, AWrappedLabelShowsEveryWordWithinItsWidthAndGrowsUpward) {
  TestForm form;
  Label wrapped(form);
  // The fitted height replaces this height of 14. The bottom edge at 250 + 14 = 264 is what
  // GrowsUpward must keep.
  wrapped.Left = 150, wrapped.Top = 250, wrapped.Width = 120, wrapped.Height = 14;
  wrapped.WordWrap = true;
  wrapped.GrowsUpward = true;
  wrapped.Background = 0x203040;
  wrapped.SetFont({L"Tahoma", -11, true, clWhite});
  const std::wstring text = L"19808 input events lost: the window fell behind; switch chatter: mouse A 3, mouse B 2";
  wrapped.SetCaption(text);

  const std::vector<std::wstring>& lines = wrapped.Lines();
  ASSERT_GT(lines.size(), 2u);
  std::wstring joined;
  // Joining the lines with single spaces must give back the caption, so the only characters lost
  // are the spaces the lines were broken at.
  for (const std::wstring& line : lines) joined += (joined.empty() ? L"" : L" ") + line;
  EXPECT_EQ(joined, text) << "every word, in order";
  const win32::WindowDc screen;
  const win32::UniqueFont font = CreateFontFor(wrapped.Font());
  const win32::SelectionGuard selected(screen.get(), font.get());
  // Each line is measured in the same font on a screen DC, as FitToText measures it, and must fit
  // the label's 120-pixel width.
  for (const std::wstring& line : lines) {
    SIZE extent{};
    GetTextExtentPoint32W(screen.get(), line.c_str(), static_cast<int>(line.size()), &extent);
    EXPECT_LE(extent.cx, wrapped.Width) << testing::PrintToString(line);
  }
  EXPECT_EQ(wrapped.Height, wrapped.LineHeight() * static_cast<int>(lines.size()));
  EXPECT_EQ(wrapped.Top + wrapped.Height, 264) << "its bottom edge stays";

  RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump.Pending();
  const win32::WindowDc client(form.Handle());
  // The last line's band starts at Top plus LineHeight times the number of lines above it, and
  // ends at the label's bottom.
  const int lastLine = wrapped.Top + wrapped.LineHeight() * (static_cast<int>(lines.size()) - 1);
  int white = 0;
  for (int y = lastLine; y < wrapped.Top + wrapped.Height; ++y) {
    for (int x = wrapped.Left; x < wrapped.Left + wrapped.Width; ++x)
      white += GetPixel(client.get(), x, y) == RGB(255, 255, 255);
  }
  EXPECT_GT(white, 10) << "the last line is drawn";
  // The label's top-right pixel lies past the text of the first line, so it is expected to show
  // the fill.
  EXPECT_EQ(GetPixel(client.get(), wrapped.Left + wrapped.Width - 1, wrapped.Top), ColorToRgb(0x203040))
      << "its background";

  // An empty wrapped caption gives no lines and a height of 0, with Top moved to the unchanged
  // bottom at 264.
  wrapped.SetCaption(L"");
  EXPECT_EQ(wrapped.Height, 0);
  EXPECT_EQ(wrapped.Top, 264);
}

TEST(SmoothScrollBar, TrackShowsTheFormBeneathItAlsoWhenRepaintedInPart) {
  TestForm form;
  form.FormColor = RGB(10, 200, 10);
  // The black shape reaches under the bar's lower part: bar rows 50 to 69.
  form.plate->Left = 350, form.plate->Top = 150, form.plate->Width = 30, form.plate->Height = 20;
  // These are the bar's client rows 40 to 99. With the bar's top at form row 100, the shape's form
  // rows 150 to 169 lie under bar rows 50 to 69.
  const RECT lowerPart{0, 40, 8, 100};
  InvalidateRect(form.bar->Handle(), &lowerPart, FALSE);
  UpdateWindow(form.bar->Handle());
  Pump(50ms);
  HDC screen = GetDC(nullptr);
  POINT bar{0, 0};
  ClientToScreen(form.bar->Handle(), &bar);
  // Row 60 lies over the shape and row 45 over bare form, and both are inside the repainted part.
  // A partial repaint must therefore still draw what lies beneath at the right offset.
  EXPECT_EQ(GetPixel(screen, bar.x + 4, bar.y + 60), RGB(0, 0, 0)) << "the shape beneath";
  EXPECT_EQ(GetPixel(screen, bar.x + 4, bar.y + 45), RGB(10, 200, 10)) << "the form beneath";
  ReleaseDC(nullptr, screen);
}

TEST(SmoothScrollBar, PositionIsClampedAndEveryChangeIsReported) {
  TestForm form;
  std::vector<int> reported;
  form.bar->OnPositionChanged = [&](int position) { reported.push_back(position); };
  form.bar->SetPosition(3);
  form.bar->SetPosition(3);
  form.bar->SetPosition(99);
  form.bar->SetMax(4);
  form.bar->SetPosition(-1);
  // 3 is reported once although it is set twice, 99 comes back as 7, lowering the maximum to 4
  // moves the position from 7 to 4 and reports that, and -1 comes back as 0.
  EXPECT_EQ(reported, (std::vector<int>{3, 7, 4, 0}));
}

TEST(StringGrid, PreparesTheCanvasOfEveryVisibleCellAndFollowsTheWheel) {
  TestForm form;
  StringGrid& grid = *form.grid;
  grid.SetFont({L"Tahoma", -11, false, RGB(201, 202, 202)});
  grid.SetRowCount(30);
  std::vector<std::pair<int, int>> drawn;
  grid.OnDrawCell = [&](int column, int row, const RECT& rect) {
    CellCanvas& canvas = *grid.DrawingCanvas();
    // Each cell's canvas arrives with the colour of the grid's font and a black brush, before the
    // handler has changed anything.
    EXPECT_EQ(canvas.FontColor, RGB(201, 202, 202));
    EXPECT_EQ(canvas.BrushColor, clBlack);
    EXPECT_EQ(rect.bottom - rect.top, 21);
    drawn.emplace_back(column, row);
  };
  grid.SetRow(20);
  UpdateWindow(grid.Handle());
  ASSERT_FALSE(drawn.empty());
  // Four whole rows fit (100 / 22) and a part of a fifth: rows 17 to 21.
  EXPECT_EQ(drawn.front(), (std::pair{0, 17}));
  EXPECT_EQ(drawn.back(), (std::pair{2, 21}));
  // Five visible rows of three columns give 15 cells, the first (0, 17) and the last (2, 21).
  EXPECT_EQ(drawn.size(), 15u);

  int wheelDowns = 0;
  grid.OnMouseWheelDown = [&](bool&) { ++wheelDowns; };
  // A wheel delta of -2 * WHEEL_DELTA is two notches down. It gives two OnMouseWheelDown calls and
  // moves the row from 20 to 22.
  SendMessageW(grid.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
  EXPECT_EQ(wheelDowns, 2);
  EXPECT_EQ(grid.Row(), 22);
  // Home goes back to the first row and scrolls it to the top.
  SendMessageW(grid.Handle(), WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.TopRow(), 0);
}

}  // namespace
}  // namespace forms
