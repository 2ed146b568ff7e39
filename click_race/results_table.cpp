/*
 * Builds the results grid and its scroll bar, fills one row per stroke, and draws every cell
 * itself through DrawCell. Verdict words get their colour by matching the cell's text against the
 * current language's words, and column 0 can also carry a mark from the row notes. The bar and the
 * grid follow each other: moving the bar selects that grid row, and a wheel notch sets the bar to
 * the grid's row. filledRows_ is shared by drawing and copying, so marks and copied lines stop at
 * the last appended stroke even while the grid shows a blank row.
 */
#include "click_race/results_table.h"

#include <cstring>

#include "click_race/number_text.h"
#include "skin/window_layout.h"
#include "win32/device_context.h"

namespace click_race {

namespace {

// DrawCell searches these pairs in order and uses the first whose word equals the cell's text; a
// cell matching none keeps whatever FontColor the canvas already had.
struct VerdictColor {
  StrokeVerdict verdict;
  forms::Color color;
};
constexpr VerdictColor kVerdictColors[] = {
    {StrokeVerdict::LeftFaster, skin::kLeftFasterColor},
    {StrokeVerdict::RightFaster, skin::kRightFasterColor},
    {StrokeVerdict::CollisionFailed, skin::kCollisionFailedColor},
};

// The scroll bar's thumb: a 10 × 28 red bar, lit along its left edge.
win32::UniqueBitmap MakeThumbPicture() {
  // The bitmap is made compatible with the screen's DC so it shares the screen's colour format,
  // and it is painted through a memory DC it is selected into.
  const win32::WindowDc screen;
  win32::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 10, 28));
  win32::UniqueDc dc(CreateCompatibleDC(screen.get()));
  win32::SelectionGuard select(dc.get(), bitmap.get());
  for (int x = 0; x < 10; ++x) {
    // The red falls 12 a column, from 230 at x = 0 to 122 at x = 9, while the green rises from 16
    // to 25; this gives the bright left edge.
    const int red = 230 - x * 12;
    win32::UniqueBrush brush(CreateSolidBrush(RGB(red, 16 + x, 24)));
    const RECT column{x, 0, x + 1, 28};
    FillRect(dc.get(), &column, brush.get());
  }
  return bitmap;
}

}  // namespace

ResultsTable::ResultsTable(forms::Form& form, Language language) : language_(std::move(language)) {
  using namespace skin;
  asg_SpeedAnalysis = std::make_unique<forms::StringGrid>(
      form, kResultsGrid.left, kResultsGrid.top, kResultsGrid.width, kResultsGrid.height,
      std::vector<int>(kResultsColumnWidths.begin(), kResultsColumnWidths.end()), kResultsRowHeight);
  asg_SpeedAnalysis->BackgroundColor = kResultsBackground;
  asg_SpeedAnalysis->CellColor = forms::clBlack;
  asg_SpeedAnalysis->GridLineColor = kResultsGridLine;
  asg_SpeedAnalysis->SetFont({L"Tahoma", -11, false, kResultsText});
  // These handlers capture this. The class can be neither copied nor moved, so the pointer stays
  // valid for as long as the table exists.
  asg_SpeedAnalysis->OnDrawCell = [this](int column, int row, const RECT& rect) { DrawCell(column, row, rect); };
  // Both wheel directions run the same sync, and the bool& argument is left untouched.
  asg_SpeedAnalysis->OnMouseWheelDown = [this](bool&) { MouseWheel(); };
  asg_SpeedAnalysis->OnMouseWheelUp = [this](bool&) { MouseWheel(); };

  assb_SpeedAnalysis = std::make_unique<forms::SmoothScrollBar>(form, kResultsScrollBar.left, kResultsScrollBar.top,
                                                                kResultsScrollBar.width, kResultsScrollBar.height,
                                                                kResultsRowsShown, 2, 3);
  assb_SpeedAnalysis->SetThumbPicture(MakeThumbPicture());
  assb_SpeedAnalysis->OnPositionChanged = [this](int) { ScrollPositionChanged(); };
}

void ResultsTable::Clear() {
  // The grid keeps one blank row while filledRows_ is 0, so Text copies nothing and no mark is
  // drawn in that row.
  filledRows_ = 0;
  asg_SpeedAnalysis->SetRowCount(1);
  for (int column = 0; column < 3; ++column) asg_SpeedAnalysis->SetCell(column, 0, L"");
  assb_SpeedAnalysis->SetPosition(0);
  assb_SpeedAnalysis->SetMin(0);
  assb_SpeedAnalysis->SetMax(skin::kResultsRowsShown);
}

void ResultsTable::AppendRow(int strokeNumber, StrokeVerdict verdict, double difference) {
  // Strokes are numbered from 1, and the row count follows the number. For example, stroke 3 fills
  // row 2 of 3.
  const int row = strokeNumber - 1;
  filledRows_ = strokeNumber;
  asg_SpeedAnalysis->SetRowCount(strokeNumber);
  asg_SpeedAnalysis->SetCell(0, row, std::to_wstring(strokeNumber));
  asg_SpeedAnalysis->SetCell(1, row, std::wstring(language_.verdictWord(verdict)));
  asg_SpeedAnalysis->SetCell(2, row, verdict == StrokeVerdict::CollisionFailed
                                         ? std::wstring()
                                         : FormatDifference(difference, language_.decimalSeparator()) + L" ms");
  // Only past the rows in view does the bar change its range, then jump to the newest. With seven
  // rows shown, stroke 9 gives a range of 0 to 8 at position 8, and the grid's row is read back
  // from the bar.
  if (strokeNumber > skin::kResultsRowsShown) {
    assb_SpeedAnalysis->SetMin(0);
    assb_SpeedAnalysis->SetMax(strokeNumber - 1);
    assb_SpeedAnalysis->SetPosition(strokeNumber - 1);
    asg_SpeedAnalysis->SetRow(assb_SpeedAnalysis->Position());
    asg_SpeedAnalysis->SetColumn(0);
  }
}

void ResultsTable::DrawCell(int column, int row, const RECT& rect) {
  forms::Canvas& canvas = *asg_SpeedAnalysis->DrawingCanvas();
  const std::wstring& text = asg_SpeedAnalysis->Cell(column, row);
  for (const VerdictColor& entry : kVerdictColors) {
    if (text == language_.verdictWord(entry.verdict)) {
      canvas.FontColor = entry.color;
      break;
    }
  }
  canvas.FillRect(rect);
  RECT textRect = rect;
  // A mark is drawn only in column 0 of a filled row when a mark callback is set, and row + 1
  // turns the row back into its stroke number.
  const std::wstring mark = column == 0 && row < filledRows_ && notes_.mark ? notes_.mark(row + 1) : std::wstring();
  if (mark.empty()) {
    DrawTextW(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return;
  }
  // A marked row: its number to the left, the mark to the right of the number's cell.
  constexpr int kPadding = 4;
  textRect.left += kPadding, textRect.right -= kPadding;
  DrawTextW(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The previous text colour is restored so that later cells drawn on the same handle are not left
  // in the mark's colour.
  const COLORREF previous = SetTextColor(canvas.Handle(), skin::kFlagMarkColor);
  DrawTextW(canvas.Handle(), mark.c_str(), static_cast<int>(mark.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  SetTextColor(canvas.Handle(), previous);
}

void ResultsTable::NotesChanged(const std::vector<std::int32_t>& strokeNumbers) {
  const int top = asg_SpeedAnalysis->TopRow();
  for (const std::int32_t number : strokeNumbers) {
    const int row = number - 1;
    // Only rows in view are invalidated. With the top row at 5 and seven rows shown, only strokes
    // 6 to 12 are redrawn. The rectangle is column 0's, since marks are drawn only there, and
    // FALSE skips erasing because DrawCell fills the rectangle itself.
    if (row < top || row >= top + skin::kResultsRowsShown) continue;
    const RECT cells = asg_SpeedAnalysis->CellRect(0, row);
    InvalidateRect(asg_SpeedAnalysis->Handle(), &cells, FALSE);
  }
}

void ResultsTable::ScrollPositionChanged() {
  if (asg_SpeedAnalysis->RowCount() < 2) return;
  const int position = assb_SpeedAnalysis->Position();
  // Clear sets the bar's range to the rows in view even when the grid has fewer, so a position
  // past the last row is ignored.
  if (position < asg_SpeedAnalysis->RowCount()) {
    asg_SpeedAnalysis->SetRow(position);
    asg_SpeedAnalysis->SetColumn(0);
  }
}

// Called before the grid takes its own step for the notch: the scroll bar shows the row the
// grid had before the step.
void ResultsTable::MouseWheel() { assb_SpeedAnalysis->SetPosition(asg_SpeedAnalysis->Row()); }

std::wstring ResultsTable::Text() const {
  std::wstring text;
  for (int row = 0; row < filledRows_ && row < asg_SpeedAnalysis->RowCount(); ++row) {
    text += asg_SpeedAnalysis->Cell(0, row) + L'\t' + asg_SpeedAnalysis->Cell(1, row) + L'\t' + asg_SpeedAnalysis->Cell(2, row);
    if (notes_.copyColumns) text += notes_.copyColumns(row + 1);
    text += L"\r\n";
  }
  return text;
}

void ResultsTable::CopyToClipboard(HWND owner) const {
  const std::wstring text = Text();
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  // The size includes the terminating null: 10 characters take 22 bytes.
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  // Clipboard data must be GMEM_MOVEABLE global memory. Nothing is placed on the clipboard if
  // OpenClipboard or any allocation fails.
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* target = GlobalLock(memory)) {
      std::memcpy(target, text.c_str(), bytes);
      GlobalUnlock(memory);
      // On success the clipboard owns the memory; otherwise it is still ours.
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

}  // namespace click_race
