// The main window at the desk's display scale (the system DPI the desk was started with, named in
// EXPECT_DPI): size, outline, buttons, rows, fonts and the pin follow the scaling rule, a run still
// races, and a change of scale re-lays the window and ends a run cleanly.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "shell/main_form.h"
#include "shell/open_main_window.h"
#include "shell/scaled_layout.h"
#include "shell/window_layout.h"
#include "skin/display_scale.h"
#include "skin/scaled_picture.h"
#include "skin/window_outline.h"
#include "skin/window_outline_region.h"
#include "texts/system_language.h"
#include "texts/window_texts.h"
#include "win32/device_context.h"
#include "win32/testing/input.h"
#include "win32/testing/message_pump.h"

namespace {

using namespace std::chrono_literals;
using win32::testing::InputStep;
using win32::testing::Mouse;
using win32::testing::Press;

const win32::testing::InputPump Pump(&forms::Application::Dispatch);

// The DPI the desk was started with; 96 when the run names none.
int ExpectedDpi() {
  const char* dpi = std::getenv("EXPECT_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

skin::DisplayScale At(int dpi) { return skin::DisplayScale::FromDpi(dpi).value_or(skin::DisplayScale{}); }

SIZE ClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

SIZE WindowSize(HWND window) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Every layout the window can take keeps its parts inside the window, its table's rows as many as
// at 100 %, its columns filling the grid, and agrees with window_layout.h at 100 %.
TEST(ScaledLayout, KeepsItsPartsInsideAndItsRowsAtEveryScale) {
  const shell::ScaledLayout base = shell::LayoutAt(skin::DisplayScale{});
  EXPECT_EQ(base.width, 813);
  EXPECT_EQ(base.height, 553);
  EXPECT_EQ(base.pinX, shell::kPinX);
  EXPECT_EQ(base.pinY, shell::kPinY);
  EXPECT_EQ(base.table.rowHeight, shell::kResultsTable.rowHeight);
  EXPECT_EQ(base.table.columnWidths, shell::kResultsTable.columnWidths);
  EXPECT_EQ(base.gauge.radius, shell::kGauge.radius);
  for (const int dpi : {96, 106, 120, 144, 168, 192, 288, 480}) {
    const skin::DisplayScale scale = At(dpi);
    const shell::ScaledLayout layout = shell::LayoutAt(scale);
    EXPECT_EQ(layout.width, scale.Edge(813)) << dpi;
    EXPECT_EQ(layout.height, scale.Edge(553)) << dpi;
    EXPECT_EQ(layout.table.grid.height / layout.table.rowHeight, shell::kResultsTable.rowsShown) << dpi;
    const int columns = std::accumulate(layout.table.columnWidths.begin(), layout.table.columnWidths.end(), 0);
    EXPECT_EQ(columns, scale.Edge(553 + 71 + 73 + 65) - scale.Edge(553)) << dpi;
    EXPECT_EQ(layout.labelFontHeight, -scale.Edge(13)) << dpi;
    EXPECT_EQ(layout.gauge.figureFont.Height, -scale.Edge(18)) << dpi;
    for (const forms::Box& box :
         {layout.versionLabel, layout.hintPanel, layout.f1Hint, layout.escHint, layout.miceLabel, layout.sessionLabel,
          layout.table.grid, layout.table.scrollBar, layout.gauge.box}) {
      EXPECT_GE(box.left, 0) << dpi;
      EXPECT_LE(box.left + box.width, layout.width) << dpi;
      EXPECT_LE(box.top + box.height, layout.height) << dpi;
    }
    EXPECT_LT(layout.pinX, layout.width);
    EXPECT_LT(layout.pinY, layout.height);
  }
}

bool Overlap(const forms::Box& a, const forms::Box& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

// The notes at the foot of the panels grow upward from their boxes' bottom edge: at every scale
// that edge and the line above it stay clear of the panels' red corner marks and above the frame.
TEST(ScaledLayout, NotesStayClearOfThePanelsCornerMarksAtEveryScale) {
  for (const int dpi : {96, 106, 120, 144, 168, 192, 288, 480}) {
    const skin::DisplayScale scale = At(dpi);
    const shell::ScaledLayout layout = shell::LayoutAt(scale);
    for (const forms::Box& note : {layout.miceLabel, layout.missedLabel, layout.sessionLabel}) {
      // Two lines upward from the foot: a note that breaks its line covers them.
      const int bottom = note.top + note.height;
      const forms::Box lastLines{note.left, bottom - 2 * note.height, note.width, 2 * note.height};
      for (const forms::Box& mark : shell::kPanelFootMarks) {
        EXPECT_FALSE(Overlap(lastLines, shell::ScaleBox(scale, mark)))
            << "a note at " << note.left << "," << note.top << " covers the mark at " << mark.left << " at " << dpi;
      }
      EXPECT_LE(bottom, scale.Edge(shell::kPanelFrameBottom)) << "a note reaches the panel's frame at " << dpi;
    }
  }
}

// The gauge's figure, interval and summary lines, each as tall as its font, lie beneath the lowest
// point of the dial (its arc's ends) and above the results table, one under another, at every scale.
TEST(ScaledLayout, GaugeLinesStayClearOfTheDialAndTheTableAtEveryScale) {
  for (const int dpi : {96, 106, 120, 144, 168, 192, 288, 480}) {
    const panel::GaugeLayout gauge = shell::LayoutAt(At(dpi)).gauge;
    const double outer = gauge.radius + gauge.arcWidth / 2.0, pi = std::acos(-1.0);
    double lowest = 0;  // below the centre, at the arc's ends (it opens downward)
    for (const double degrees : {gauge.startDegrees, gauge.startDegrees + gauge.sweepDegrees})
      lowest = std::max(lowest, outer * std::sin(degrees * pi / 180));
    const int dialBottom = gauge.centreY + static_cast<int>(std::ceil(lowest));
    struct Line {
      const char* name;
      int offset, height;
    };
    const Line lines[] = {{"figure", gauge.figureOffset, -gauge.figureFont.Height},
                          {"interval", gauge.intervalOffset, -gauge.lineFont.Height},
                          {"summary", gauge.summaryOffset, -gauge.lineFont.Height}};
    int above = dialBottom;
    for (const Line& line : lines) {
      const int top = gauge.centreY + line.offset - (line.height + 1) / 2;
      EXPECT_GE(top, above) << "the " << line.name << " line reaches over what is above it at " << dpi;
      above = top + line.height;
    }
    EXPECT_LE(above, gauge.box.top + gauge.box.height) << "the summary reaches the table at " << dpi;
  }
}

class ScaledWindowTest : public shell::testing::OpenMainWindow {
 protected:
  // Everything that follows the scale, checked against the rule at `dpi`.
  void ExpectLaidOutAt(int dpi) const {
    const skin::DisplayScale scale = At(dpi);
    EXPECT_EQ(form_->Scale().Dpi(), dpi);
    const SIZE client = ClientSize(form_->Handle());
    EXPECT_EQ(client.cx, scale.Edge(skin::kOutlineWidth));
    EXPECT_EQ(client.cy, scale.Edge(skin::kOutlineHeight));

    win32::UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(form_->Handle(), region.get()), ERROR);
    const win32::UniqueRegion outline = skin::CreateWindowOutlineRegion(scale);
    ASSERT_TRUE(outline);
    EXPECT_TRUE(EqualRgn(region.get(), outline.get())) << "the window's shape is not the outline at " << dpi;
    RECT box{};
    GetRgnBox(region.get(), &box);
    EXPECT_EQ(box.right, scale.Edge(skin::kOutlineScanWidth));
    EXPECT_EQ(box.bottom, scale.Edge(skin::kOutlineHeight));

    // The buttons take their scaled frames (103 x 34 and 234 x 22 at 100 %) at their scaled places.
    const SIZE exit = WindowSize(form_->ExitButton()), web = WindowSize(form_->WebButton());
    EXPECT_EQ(exit.cx, scale.Edge(103));
    EXPECT_EQ(exit.cy, scale.Edge(34));
    EXPECT_EQ(web.cx, scale.Edge(234));
    EXPECT_EQ(web.cy, scale.Edge(22));
    POINT exitAt{0, 0};
    MapWindowPoints(form_->ExitButton(), form_->Handle(), &exitAt, 1);
    EXPECT_EQ(exitAt.x, scale.Edge(shell::kExitButton.left));
    EXPECT_EQ(exitAt.y, scale.Edge(shell::kExitButton.top));

    EXPECT_EQ(form_->PinPoint().x, scale.Edge(shell::kPinX));
    EXPECT_EQ(form_->PinPoint().y, scale.Edge(shell::kPinY));
    const RECT cell = form_->Table().Grid().CellRect(0, 0);
    EXPECT_EQ(cell.bottom - cell.top + 1, scale.Length(shell::kResultsTable.rowHeight));
    EXPECT_EQ(form_->LabelOf(TMainForm::Line::F1Hint).Font().Height, scale.Length(shell::kLabelFontHeight));
    EXPECT_EQ(form_->LabelOf(TMainForm::Line::Mice).Font().Height, scale.Length(shell::kSmallFontHeight));
    ExpectShowsPictureAt(scale);
  }

  // What the screen shows of the background, away from every control, is the picture for the scale:
  // at a drawn scale the set drawn for it.
  void ExpectShowsPictureAt(const skin::DisplayScale& scale) const {
    const skin::ScaledPicture expected = skin::BackgroundAt(
        GetModuleHandleW(nullptr), texts::TextsFor(texts::SystemLanguage()).BackgroundPicture, scale);
    ASSERT_TRUE(expected.bitmap);
    EXPECT_EQ(expected.source, scale.IsBase() ? skin::PictureSource::Bitmap : skin::PictureSource::DrawnSet);
    const skin::Pixels picture = skin::PixelsOf(expected.bitmap.get());
    RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump.Pending();
    const win32::WindowDc screen(form_->Handle());
    // The title, the illustration and the pin's pixel, at 100 % coordinates, where they are on the
    // screen (a window re-laid for a scale larger than the desk's reaches beyond it).
    int looked = 0;
    for (const POINT at : {POINT{406, 66}, POINT{120, 300}, POINT{shell::kPinX, shell::kPinY}, POINT{640, 120}}) {
      const int x = scale.Edge(at.x), y = scale.Edge(at.y);
      POINT onScreen{x, y};
      ClientToScreen(form_->Handle(), &onScreen);
      if (onScreen.x < 0 || onScreen.y < 0 || onScreen.x >= GetSystemMetrics(SM_CXSCREEN) ||
          onScreen.y >= GetSystemMetrics(SM_CYSCREEN))
        continue;
      ++looked;
      const std::uint32_t rgb = picture.At(x, y);
      EXPECT_EQ(GetPixel(screen.get(), x, y), RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF))
          << "at " << at.x << "," << at.y << ", " << scale.Dpi();
    }
    if (scale.Dpi() == ExpectedDpi()) {
      EXPECT_GT(looked, 0) << "the window at its desk's own scale shows none of its picture";
    }
  }

  // A stroke: one button down, `gap` later the other, then both up.
  static void Stroke(bool leftFirst, std::chrono::microseconds gap) {
    const DWORD first = leftFirst ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
    const DWORD second = leftFirst ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    Pump.Inject({Mouse(first, gap), Mouse(second, 2ms), Mouse(MOUSEEVENTF_LEFTUP), Mouse(MOUSEEVENTF_RIGHTUP)}, 20ms);
  }
};

TEST_F(ScaledWindowTest, TakesTheDisplayScaleOfItsMonitor) { ExpectLaidOutAt(ExpectedDpi()); }

TEST_F(ScaledWindowTest, F1PinsTheCursorOnTheScaledPointAndStrokesRace) {
  Pump.Inject(Press(VK_F1));
  ASSERT_TRUE(form_->Hooked());
  const POINT origin = form_->ClientOrigin();
  const skin::DisplayScale scale = At(ExpectedDpi());
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, origin.x + scale.Edge(shell::kPinX));
  EXPECT_EQ(cursor.y, origin.y + scale.Edge(shell::kPinY));
  EXPECT_EQ(WindowFromPoint(cursor), form_->Stamping().Pad()) << "the strike pad lies under the scaled pin";
  Stroke(true, 5ms);
  Stroke(false, 3ms);
  EXPECT_EQ(form_->StrokeCount(), 2);
  EXPECT_EQ(form_->Table().Grid().RowCount(), 2);
  Pump.Inject(Press(VK_F2));
  EXPECT_FALSE(form_->Hooked());
}

// The system moves the window to a monitor of another scale (here: it says so): a run ends, the
// window takes the rectangle the system suggests and lays itself out there, once, and back again.
// A scale no artwork was drawn for (110 %, 300 %) and a DPI no monitor has lay out like any other.
TEST_F(ScaledWindowTest, AChangeOfScaleReLaysTheWindowAndEndsARun) {
  Pump.Inject(Press(VK_F1));
  ASSERT_TRUE(form_->Hooked());
  const int home = ExpectedDpi();
  const struct {
    int sent, taken;
  } steps[] = {{96, 96}, {106, 106}, {288, 288}, {192, 192}, {0, home}, {100000, 480}, {home, home}};
  for (const auto& step : steps) {
    const skin::DisplayScale scale = At(step.taken);
    RECT suggested{40, 30, 40 + scale.Edge(813), 30 + scale.Edge(553)};
    SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(step.sent, step.sent),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump(30ms);
    SCOPED_TRACE("sent " + std::to_string(step.sent));
    EXPECT_FALSE(form_->Hooked()) << "the run's pin belonged to the old scale";
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right - clip.left, GetSystemMetrics(SM_CXSCREEN)) << "the cursor is free";
    ExpectLaidOutAt(step.taken);
    RECT bounds{};
    GetWindowRect(form_->Handle(), &bounds);
    EXPECT_EQ(bounds.left, 40);
    EXPECT_EQ(bounds.top, 30);
  }
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Session).Caption(), texts::RunStoppedLine(texts::SystemLanguage()));
  // A run at the new place pins on the new scaled point.
  Pump.Inject(Press(VK_F1));
  ASSERT_TRUE(form_->Hooked());
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, form_->ClientOrigin().x + form_->PinPoint().x);
  EXPECT_EQ(cursor.y, form_->ClientOrigin().y + form_->PinPoint().y);
  Pump.Inject(Press(VK_F2));
}

// Every warning at once, with the longest counts and reasons, in either language and at every
// scale: each line the warnings line draws fits its width, no character is lost to a cut, the
// lines are on the screen in the warning's colour, and the mice line sits above them, clear of
// them, inside the window.
TEST_F(ScaledWindowTest, EveryWarningAtOnceIsReadableInBothLanguagesAtEveryScale) {
  const auto words = [](const std::wstring& text) {
    std::wstring kept;
    for (const wchar_t c : text) {
      if (c != L' ' && c != L'\n') kept += c;
    }
    return kept;
  };
  for (const texts::Language language : {texts::Language::English, texts::Language::Chinese}) {
    const std::vector<std::wstring> warnings = {
        texts::MiceNotSwitchedLine(language),
        texts::JournalStoppedLine(true, 123456, L"There is not enough space on the disk", language),
        texts::MissedPressesLine(1234567, false, language),
        texts::DroppedEventsLine(12345678, language),
        texts::ChatterLine(99999, 99999, language),
    };
    form_->SetWarnings(warnings);
    form_->SetMiceLine(
        texts::MiceLine(L"Gaming Mouse Pro Wireless (046D:C08B)", L"Office Mouse (1532:0067)", language));
    std::wstring all;
    for (const std::wstring& warning : warnings) all += warning;
    for (const int dpi : {96, 144, 192, ExpectedDpi()}) {
      SCOPED_TRACE((language == texts::Language::Chinese ? "Chinese at " : "English at ") + std::to_string(dpi));
      const skin::DisplayScale scale = At(dpi);
      RECT suggested{0, 0, scale.Edge(813), scale.Edge(553)};
      SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
      Pump(30ms);
      const forms::Label& shown = form_->LabelOf(TMainForm::Line::Warnings);
      const forms::Label& mice = form_->LabelOf(TMainForm::Line::Mice);
      std::wstring drawn;
      for (const std::wstring& line : shown.Lines()) drawn += line;
      EXPECT_EQ(words(drawn), words(all)) << "every character of every warning is drawn";
      const win32::WindowDc dc(form_->Handle());
      for (const forms::Label* label : {&shown, &mice}) {
        const win32::UniqueFont font = forms::CreateFontFor(label->Font());
        const win32::SelectionGuard selected(dc.get(), font.get());
        for (const std::wstring& line : label->Lines()) {
          SIZE extent{};
          GetTextExtentPoint32W(dc.get(), line.c_str(), static_cast<int>(line.size()), &extent);
          EXPECT_LE(extent.cx, label->Width) << "cut: " << testing::PrintToString(line);
        }
        EXPECT_EQ(label->Height, label->LineHeight() * static_cast<int>(label->Lines().size()));
        EXPECT_LE(label->Left + label->Width, scale.Edge(shell::kMissedLabel.left + shell::kMissedLabel.width))
            << "within its panel";
      }
      EXPECT_EQ(shown.Top + shown.Height, scale.Edge(shell::kMissedLabel.top + shell::kMissedLabel.height));
      EXPECT_EQ(mice.Top + mice.Height, shown.Top) << "the mice line sits on the warnings";
      EXPECT_GT(mice.Top, scale.Edge(200)) << "the notes stay in the lower half of their panel";

      // On the screen: the last line of the warnings, in their colour.
      RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      Pump.Pending();
      const COLORREF ink = forms::ColorToRgb(shell::kMissedColor);
      int inked = 0;
      for (int y = shown.Top + shown.Height - shown.LineHeight(); y < shown.Top + shown.Height; ++y) {
        for (int x = shown.Left; x < shown.Left + shown.Width; ++x) inked += GetPixel(dc.get(), x, y) == ink;
      }
      if (dpi == ExpectedDpi()) {
        EXPECT_GT(inked, 10) << "the last warning's line is on the screen";
        // The corner marks of the panel beneath the notes show as the picture draws them.
        const skin::Pixels picture =
            skin::PixelsOf(skin::BackgroundAt(GetModuleHandleW(nullptr),
                                              texts::TextsFor(texts::SystemLanguage()).BackgroundPicture, scale)
                               .bitmap.get());
        ASSERT_TRUE(picture.Valid());
        int differing = 0;
        for (const forms::Box& mark : {shell::kPanelFootMarks[0], shell::kPanelFootMarks[1]}) {
          const forms::Box at = shell::ScaleBox(scale, mark);
          for (int y = at.top; y < at.top + at.height; ++y) {
            for (int x = at.left; x < at.left + at.width; ++x) {
              const std::uint32_t rgb = picture.At(x, y);
              differing += GetPixel(dc.get(), x, y) != RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
            }
          }
        }
        EXPECT_EQ(differing, 0) << "a note is drawn over a corner mark";
      }
    }
  }
}

}  // namespace
