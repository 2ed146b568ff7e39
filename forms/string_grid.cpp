/*
 * Puts a GridModel on screen. The model keeps the cells, the current cell and the top row, while
 * this code turns them into pixels with columnWidths_ and rowHeight_. Each setter forwards to the
 * model and then asks for one repaint. Paint draws only the rows from the top row through one
 * partly shown row, letting OnDrawCell draw each cell on a canvas reached through DrawingCanvas.
 * Keys, wheel notches and clicks all end in SetRow or SetColumn, so the model's clamping and
 * scrolling apply to every input.
 */
#include "forms/string_grid.h"

#include <algorithm>
#include <numeric>

#include "win32/device_context.h"

namespace forms {

namespace {
constexpr wchar_t kGridClass[] = L"FormsStringGrid";
}  // namespace

StringGrid::StringGrid(Form& owner, int left, int top, int width, int height, std::vector<int> columnWidths,
                       int rowHeight)
    : WinControl(owner),
      model_(static_cast<int>(columnWidths.size()), height / rowHeight),
      columnWidths_(std::move(columnWidths)),
      rowHeight_(rowHeight) {
  Left = left, Top = top, Width = width, Height = height;
  RegisterWindowClass(kGridClass);
  CreateHandle(kGridClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, owner.Handle());
}

void StringGrid::SetFont(const FontSpec& font) {
  font_ = font;
  fontHandle_ = CreateFontFor(font_);
  Invalidate();
}

void StringGrid::SetGeometry(int left, int top, int width, int height, std::vector<int> columnWidths, int rowHeight) {
  if (rowHeight < 1 || columnWidths.size() != columnWidths_.size()) return;  // the columns are the model's
  columnWidths_ = std::move(columnWidths);
  rowHeight_ = rowHeight;
  model_.SetVisibleRows(height / rowHeight);
  SetBounds(left, top, width, height);
  Invalidate();
}

void StringGrid::SetRowCount(int rows) {
  model_.SetRowCount(rows);
  Invalidate();
}

void StringGrid::SetCell(int column, int row, std::wstring text) {
  model_.SetCell(column, row, std::move(text));
  // This repaints only when the row is among the rows Paint draws, which are the top row through
  // VisibleRows more.
  if (row >= model_.TopRow() && row < model_.TopRow() + model_.VisibleRows() + 1) Invalidate();
}

void StringGrid::SetRow(int row) {
  model_.SetRow(row);
  Invalidate();
}

void StringGrid::SetColumn(int column) {
  model_.SetColumn(column);
  Invalidate();
}

RECT StringGrid::CellRect(int column, int row) const {
  const int left = std::accumulate(columnWidths_.begin(),
                                   columnWidths_.begin() + std::clamp<int>(column, 0, columnWidths_.size()), 0);
  // The top is measured from the first visible row, so rows above it get negative tops.
  const int top = (row - model_.TopRow()) * rowHeight_;
  const int width = column >= 0 && column < static_cast<int>(columnWidths_.size()) ? columnWidths_[column] : 0;
  // Each cell gives its last column and row of pixels to the grid lines.
  return {left, top, left + width - 1, top + rowHeight_ - 1};
}

void StringGrid::Paint() {
  win32::BufferedPaint paint(Handle());
  if (!paint) return;
  const HDC dc = paint.dc();
  FillSolid(dc, paint.area(), BackgroundColor);
  if (!fontHandle_) fontHandle_ = CreateFontFor(font_);
  // One row more than fits is drawn, so a partly shown last row appears. With top 13, 7 visible
  // and 20 rows, this is min(20, 21), which draws rows 13 to 19.
  const int lastRow = std::min(model_.RowCount(), model_.TopRow() + model_.VisibleRows() + 1);
  const win32::UniqueBrush gridLines(CreateSolidBrush(ColorToRgb(GridLineColor)));
  for (int row = model_.TopRow(); row < lastRow; ++row) {
    for (int column = 0; column < model_.ColumnCount(); ++column) {
      const RECT cell = CellRect(column, row);
      // The fill also covers the cell's last column and row of pixels; the cell's own drawing then
      // covers only the inside, leaving those pixels as the grid lines.
      const RECT withLines{cell.left, cell.top, cell.right + 1, cell.bottom + 1};
      FillRect(dc, &withLines, gridLines.get());
      // The grid prepares the canvas of every cell; the selected cell looks like any other.
      CellCanvas canvas(dc, fontHandle_.get(), font_.FontColor, CellColor);
      // canvas_ points at a local, so it is cleared right after the cell is drawn, and
      // DrawingCanvas gives null outside OnDrawCell.
      canvas_ = &canvas;
      if (OnDrawCell) {
        OnDrawCell(column, row, cell);
      } else {
        canvas.FillRect(cell);
        RECT text = cell;
        const std::wstring& value = model_.Cell(column, row);
        DrawTextW(canvas.Handle(), value.c_str(), static_cast<int>(value.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      }
      canvas_ = nullptr;
    }
  }
}

void StringGrid::Wheel(int delta) {
  wheelRemainder_ += delta;
  // Partial deltas accumulate, so each full WHEEL_DELTA makes one step: a delta of 180 moves one
  // row up and keeps 60 for the next message.
  while (wheelRemainder_ <= -WHEEL_DELTA || wheelRemainder_ >= WHEEL_DELTA) {
    const bool down = wheelRemainder_ < 0;
    wheelRemainder_ += down ? WHEEL_DELTA : -WHEEL_DELTA;
    bool handled = false;
    if (down && OnMouseWheelDown) OnMouseWheelDown(handled);
    if (!down && OnMouseWheelUp) OnMouseWheelUp(handled);
    if (!handled) SetRow(Row() + (down ? 1 : -1));
  }
}

void StringGrid::KeyDown(UINT key) {
  // A page moves one row less than fits, so one row stays in view across the jump; it is at least
  // 1.
  const int page = std::max(1, model_.VisibleRows() - 1);
  switch (key) {
    case VK_UP:
      SetRow(Row() - 1);
      break;
    case VK_DOWN:
      SetRow(Row() + 1);
      break;
    case VK_PRIOR:
      SetRow(Row() - page);
      break;
    case VK_NEXT:
      SetRow(Row() + page);
      break;
    case VK_HOME:
      SetRow(0);
      break;
    case VK_END:
      SetRow(RowCount() - 1);
      break;
    case VK_LEFT:
      SetColumn(Column() - 1);
      break;
    case VK_RIGHT:
      SetColumn(Column() + 1);
      break;
  }
}

void StringGrid::WndProc(Message& message) {
  if (HandleOwnPainting(message)) return;
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS;
      return;
    case WM_KEYDOWN:
      KeyDown(message.VirtualKey());
      return;
    case WM_MOUSEWHEEL:
      Wheel(message.WheelDelta());
      return;
    case WM_LBUTTONDOWN: {
      ::SetFocus(Handle());
      const POINT point = message.Point();
      for (int column = 0, left = 0; column < static_cast<int>(columnWidths_.size()); left += columnWidths_[column++]) {
        // A click right of the last column matches no span and leaves the column unchanged.
        if (point.x >= left && point.x < left + columnWidths_[column]) SetColumn(column);
      }
      // SetRow clamps a click below the last row to the last row.
      SetRow(model_.TopRow() + point.y / rowHeight_);
      return;
    }
  }
  WinControl::WndProc(message);
}

}  // namespace forms
