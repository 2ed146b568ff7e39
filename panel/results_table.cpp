/*
 * Builds a three-column StringGrid and a SmoothScrollBar on a form and keeps them in step.
 * AppendRow stores each row's tone and mark in looks_ beside the grid's text, and DrawCell reads
 * looks_ to colour the verdict word and draw the mark. Scrolling flows from the bar to the grid; a
 * wheel notch first moves the bar to the grid's row. Text and CopyToClipboard turn the filled rows
 * into tab-separated lines.
 */
#include "panel/results_table.h"

#include <cstring>
#include <utility>

#include "win32/device_context.h"

namespace panel {

namespace {

// The scroll bar's thumb: a red bar (10 × 28 at 100 %), lit along its left edge.
win32::UniqueBitmap MakeThumbPicture(int width, int height) {
  const win32::WindowDc screen;
  win32::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  win32::UniqueDc dc(CreateCompatibleDC(screen.get()));
  win32::SelectionGuard select(dc.get(), bitmap.get());
  for (int x = 0; x < width; ++x) {
    // Example: at width 10 each shade is one column wide; at width 20, x runs 0..19 and step goes
    // 0,0,1,1,…,9,9.
    const int step = x * 10 / width;  // the ten shades of the 100 % bar, each as wide as the scale makes it
    // Red falls from 230 at step 0 to 122 at step 9, so the left edge is the brightest.
    const int red = 230 - step * 12;
    win32::UniqueBrush brush(CreateSolidBrush(RGB(red, 16 + step, 24)));
    const RECT column{x, 0, x + 1, height};
    FillRect(dc.get(), &column, brush.get());
  }
  return bitmap;
}

}  // namespace

ResultsTable::ResultsTable(forms::Form& form, ResultsTableLayout layout) : layout_(std::move(layout)) {
  const forms::Box& grid = layout_.grid;
  grid_ = std::make_unique<forms::StringGrid>(
      form, grid.left, grid.top, grid.width, grid.height,
      std::vector<int>(layout_.columnWidths.begin(), layout_.columnWidths.end()), layout_.rowHeight);
  grid_->BackgroundColor = layout_.background;
  grid_->CellColor = forms::clBlack;
  grid_->GridLineColor = layout_.gridLine;
  grid_->SetFont(layout_.font);
  grid_->OnDrawCell = [this](int column, int row, const RECT& rect) { DrawCell(column, row, rect); };
  grid_->OnMouseWheelDown = [this](bool&) { MouseWheel(); };
  grid_->OnMouseWheelUp = [this](bool&) { MouseWheel(); };

  const forms::Box& bar = layout_.scrollBar;
  scrollBar_ =
      std::make_unique<forms::SmoothScrollBar>(form, bar.left, bar.top, bar.width, bar.height, layout_.rowsShown, 2, 3);
  // The thumb is built at the layout's size, which is why SetLayout builds it again.
  scrollBar_->SetThumbPicture(MakeThumbPicture(layout_.thumbWidth, layout_.thumbHeight));
  scrollBar_->OnPositionChanged = [this](int) { ScrollPositionChanged(); };
}

void ResultsTable::SetLayout(ResultsTableLayout layout) {
  layout_ = std::move(layout);
  const forms::Box& grid = layout_.grid;
  grid_->SetGeometry(grid.left, grid.top, grid.width, grid.height,
                     std::vector<int>(layout_.columnWidths.begin(), layout_.columnWidths.end()), layout_.rowHeight);
  grid_->SetFont(layout_.font);
  const forms::Box& bar = layout_.scrollBar;
  scrollBar_->SetBounds(bar.left, bar.top, bar.width, bar.height);
  scrollBar_->SetThumbPicture(MakeThumbPicture(layout_.thumbWidth, layout_.thumbHeight));
}

void ResultsTable::Clear() {
  filledRows_ = 0;
  looks_.clear();
  // Clear leaves one blank row rather than none; filledRows_ at 0 keeps Text from copying it.
  grid_->SetRowCount(1);
  for (int column = 0; column < 3; ++column) grid_->SetCell(column, 0, L"");
  scrollBar_->SetPosition(0);
  scrollBar_->SetMin(0);
  scrollBar_->SetMax(layout_.rowsShown);
}

void ResultsTable::AppendRow(int strokeNumber, texts::TableRow row) {
  // strokeNumber counts from 1 and rows from 0. Stroke 3 lands in row 2 and makes the grid three
  // rows long.
  const int index = strokeNumber - 1;
  filledRows_ = strokeNumber;
  // Any skipped rows are filled with a CollisionFailed tone and no mark. Looks beyond strokeNumber
  // are dropped, so the row given is always the last.
  looks_.resize(static_cast<std::size_t>(strokeNumber), {texts::WordTone::CollisionFailed, {}});
  looks_[index] = {row.tone, std::move(row.mark)};
  grid_->SetRowCount(strokeNumber);
  grid_->SetCell(0, index, std::move(row.number));
  grid_->SetCell(1, index, std::move(row.verdict));
  grid_->SetCell(2, index, std::move(row.margin));
  // Example: with 8 rows shown, stroke 9 sets the range 0..8 and the position 8. The grid's
  // current row then follows the bar to the newest row.
  if (strokeNumber > layout_.rowsShown) {
    scrollBar_->SetMin(0);
    scrollBar_->SetMax(strokeNumber - 1);
    scrollBar_->SetPosition(strokeNumber - 1);
    grid_->SetRow(scrollBar_->Position());
    grid_->SetColumn(0);
  }
}

void ResultsTable::DrawCell(int column, int row, const RECT& rect) {
  forms::CellCanvas& canvas = *grid_->DrawingCanvas();
  const std::wstring& text = grid_->Cell(column, row);
  const RowLook* look = row < static_cast<int>(looks_.size()) ? &looks_[row] : nullptr;
  // Only a non-empty verdict cell takes its tone's colour; other cells keep the canvas font colour
  // as it already stands.
  if (look && column == 1 && !text.empty()) {
    switch (look->tone) {
      case texts::WordTone::LeftFaster:
        canvas.FontColor = layout_.leftFaster;
        break;
      case texts::WordTone::RightFaster:
        canvas.FontColor = layout_.rightFaster;
        break;
      case texts::WordTone::CollisionFailed:
        canvas.FontColor = layout_.collisionFailed;
        break;
    }
  }
  canvas.FillRect(rect);
  RECT textRect = rect;
  static const std::wstring kNoMark;
  // Only the number column draws a mark. kNoMark is used elsewhere so the reference always binds
  // to a string that lives on.
  const std::wstring& mark = look && column == 0 ? look->mark : kNoMark;
  if (mark.empty()) {
    DrawTextW(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return;
  }
  // A marked row: its number to the left, the mark to the right of the number's cell.
  constexpr int kPadding = 4;
  textRect.left += kPadding, textRect.right -= kPadding;
  DrawTextW(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &textRect,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The mark's colour is set for this draw only and the previous text colour restored, so later
  // cells are not tinted.
  const COLORREF previous = SetTextColor(canvas.Handle(), layout_.mark);
  DrawTextW(canvas.Handle(), mark.c_str(), static_cast<int>(mark.size()), &textRect,
            DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  SetTextColor(canvas.Handle(), previous);
}

void ResultsTable::ChangeMarks(std::span<const texts::RowMark> marks) {
  const int top = grid_->TopRow();
  for (const texts::RowMark& changed : marks) {
    const int row = changed.number - 1;
    // Marks for rows not yet appended are skipped. The rest are stored even out of view, so they
    // show once scrolled to.
    if (row < 0 || row >= static_cast<int>(looks_.size())) continue;
    looks_[row].mark = changed.mark;
    // Only the number cell is invalidated, without erasing, and only when its row lies among the
    // rows shown from the grid's top row.
    if (row < top || row >= top + layout_.rowsShown) continue;
    const RECT cells = grid_->CellRect(0, row);
    InvalidateRect(grid_->Handle(), &cells, FALSE);
  }
}

void ResultsTable::ScrollPositionChanged() {
  // With fewer than two rows there is nothing to move, and a position at or past the row count is
  // ignored.
  if (grid_->RowCount() < 2) return;
  const int position = scrollBar_->Position();
  if (position < grid_->RowCount()) {
    grid_->SetRow(position);
    grid_->SetColumn(0);
  }
}

// Called before the grid takes its own step for the notch: the scroll bar shows the row the
// grid had before the step.
void ResultsTable::MouseWheel() { scrollBar_->SetPosition(grid_->Row()); }

std::wstring ResultsTable::Text(std::span<const std::wstring> rowTails) const {
  std::wstring text;
  for (int row = 0; row < filledRows_ && row < grid_->RowCount(); ++row) {
    text += grid_->Cell(0, row) + L'\t' + grid_->Cell(1, row) + L'\t' + grid_->Cell(2, row);
    if (static_cast<std::size_t>(row) < rowTails.size()) text += rowTails[row];
    text += L"\r\n";
  }
  return text;
}

void ResultsTable::CopyToClipboard(HWND owner, std::span<const std::wstring> rowTails) const {
  const std::wstring text = Text(rowTails);
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  // The size counts the terminating null, which CF_UNICODETEXT needs; memcpy copies it along from
  // c_str.
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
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

}  // namespace panel
