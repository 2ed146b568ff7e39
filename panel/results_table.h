// The results table: one row per stroke, newest at the bottom, the verdict word coloured, with
// its slim scroll bar beside it. It shows the rows it is handed, as they are worded.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "forms/box.h"
#include "forms/forms.h"
#include "forms/smooth_scroll_bar.h"
#include "forms/string_grid.h"
#include "texts/table_row.h"

namespace panel {

// Where the table and its scroll bar sit on the form and how they look, as the window lays them out.
struct ResultsTableLayout {
  forms::Box grid;
  std::array<int, 3> columnWidths;  // number, verdict, margin
  int rowHeight;
  int rowsShown;         // rows in view at once: the scroll bar's range until the table outgrows it
  forms::FontSpec font;  // its colour is the text's, unless a verdict colours the word
  forms::Color background, gridLine;
  forms::Color leftFaster, rightFaster, collisionFailed;  // the verdict words, by their WordTone
  forms::Color mark;                                      // the mark of a stroke that cannot count
  forms::Box scrollBar;
  int thumbWidth = 10, thumbHeight = 28;  // the scroll bar's thumb
};

class ResultsTable {
 public:
  // Creates the grid and then its scroll bar on `form`, next in its tab order.
  ResultsTable(forms::Form& form, ResultsTableLayout layout);
  ResultsTable(const ResultsTable&) = delete;
  ResultsTable& operator=(const ResultsTable&) = delete;

  // Moves and resizes the table, its rows and its scroll bar (the display scale changed); the rows,
  // the position and the colours stay.
  void SetLayout(ResultsTableLayout layout);
  // One empty row, the scroll bar back at the top of a range of the rows shown.
  void Clear();
  // Stroke `strokeNumber`'s row (from 1); once more rows exist than are shown the table scrolls to
  // the newest.
  void AppendRow(int strokeNumber, texts::TableRow row);
  int FilledRows() const { return filledRows_; }
  // These rows' marks changed: those of them in view are redrawn.
  void ChangeMarks(std::span<const texts::RowMark> marks);
  // The filled rows as text, one line a row, cells separated by tabs; each row followed by its
  // entry of `rowTails` (columns, each led by a tab), where it has one.
  std::wstring Text(std::span<const std::wstring> rowTails = {}) const;
  void CopyToClipboard(HWND owner, std::span<const std::wstring> rowTails) const;

  forms::StringGrid& Grid() const { return *grid_; }
  forms::SmoothScrollBar& ScrollBar() const { return *scrollBar_; }

 private:
  void DrawCell(int column, int row, const RECT& rect);
  void ScrollPositionChanged();
  void MouseWheel();

  ResultsTableLayout layout_;
  // Of each filled row: the colour of its verdict word and its mark.
  struct RowLook {
    texts::WordTone tone;
    std::wstring mark;
  };
  std::vector<RowLook> looks_;
  std::unique_ptr<forms::StringGrid> grid_;
  std::unique_ptr<forms::SmoothScrollBar> scrollBar_;
  int filledRows_ = 0;
};

}  // namespace panel
