// A string grid window: fixed row height, no header rows, grid lines, the current row kept in
// view. Only visible rows are painted, so a long table costs no more to draw than a short one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "forms/cell_canvas.h"
#include "forms/forms.h"
#include "forms/grid_model.h"

namespace forms {

class StringGrid : public WinControl {
 public:
  StringGrid(Form& owner, int left, int top, int width, int height, std::vector<int> columnWidths, int rowHeight);

  int RowCount() const { return model_.RowCount(); }
  void SetRowCount(int rows);
  const std::wstring& Cell(int column, int row) const { return model_.Cell(column, row); }
  void SetCell(int column, int row, std::wstring text);
  int Row() const { return model_.Row(); }
  void SetRow(int row);
  int Column() const { return model_.Column(); }
  void SetColumn(int column);
  int TopRow() const { return model_.TopRow(); }
  // The rectangle of a cell inside its grid lines, in the grid's client coordinates.
  RECT CellRect(int column, int row) const;

  Color BackgroundColor = clBlack;
  Color CellColor = clBlack;
  Color GridLineColor = clBtnFace;
  void SetFont(const FontSpec& font);
  // Moves and resizes the grid and its cells (the display scale changed); the rows are kept.
  void SetGeometry(int left, int top, int width, int height, std::vector<int> columnWidths, int rowHeight);

  // The canvas of the cell being drawn: valid inside OnDrawCell only.
  CellCanvas* DrawingCanvas() const { return canvas_; }
  std::function<void(int column, int row, const RECT& rect)> OnDrawCell;
  // Called before the grid moves its current row one step for a wheel notch; set handled to
  // keep the grid from moving.
  std::function<void(bool& handled)> OnMouseWheelDown;
  std::function<void(bool& handled)> OnMouseWheelUp;

 protected:
  void WndProc(Message& message) override;
  void Paint() override;

 private:
  void Wheel(int delta);
  void KeyDown(UINT key);
  void Invalidate() { InvalidateOnce(); }

  GridModel model_;
  std::vector<int> columnWidths_;
  int rowHeight_;
  FontSpec font_;
  win32::UniqueFont fontHandle_;
  CellCanvas* canvas_ = nullptr;
  int wheelRemainder_ = 0;
};

}  // namespace forms
