// The results table: one row per stroke, newest at the bottom, the verdict word coloured, with
// its slim scroll bar beside it.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "click_race/stroke_judge.h"
#include "forms/box.h"
#include "forms/forms.h"
#include "forms/smooth_scroll_bar.h"
#include "forms/string_grid.h"
#include "texts/language.h"

namespace click_race {

// Where the table and its scroll bar sit on the form and how they look, as the window lays them out.
struct ResultsTableLayout {
  forms::Box grid;
  std::array<int, 3> columnWidths;  // number, verdict, margin
  int rowHeight;
  int rowsShown;         // rows in view at once: the scroll bar's range until the table outgrows it
  forms::FontSpec font;  // its colour is the text's, unless a verdict colours the word
  forms::Color background, gridLine;
  forms::Color leftFaster, rightFaster, collisionFailed;  // the verdict words
  forms::Color mark;                                      // the mark of a stroke that cannot count
  forms::Box scrollBar;
  int thumbWidth = 10, thumbHeight = 28;  // the scroll bar's thumb
};

class ResultsTable {
 public:
  // What the table shows beside a stroke's own three cells: a short mark drawn in its row (a
  // stroke that cannot count) and the columns Ctrl+C adds after the three, each led by a tab.
  struct RowNotes {
    std::function<std::wstring(int strokeNumber)> mark;
    std::function<std::wstring(int strokeNumber)> copyColumns;
  };

  // Creates the grid and then its scroll bar on `form`, next in its tab order. Verdicts are worded
  // in `language`, margins written with `decimalSeparator`.
  ResultsTable(forms::Form& form, ResultsTableLayout layout, shell::Language language, wchar_t decimalSeparator);
  ResultsTable(const ResultsTable&) = delete;
  ResultsTable& operator=(const ResultsTable&) = delete;

  // Moves and resizes the table, its rows and its scroll bar (the display scale changed); the rows,
  // the position and the colours stay.
  void SetLayout(ResultsTableLayout layout);
  // One empty row, the scroll bar back at the top of a range of the rows shown.
  void Clear();
  // The stroke's row; once more rows exist than are shown the table scrolls to the newest.
  void AppendRow(int strokeNumber, StrokeVerdict verdict, double difference);
  int FilledRows() const { return filledRows_; }
  void SetRowNotes(RowNotes notes) { notes_ = std::move(notes); }
  // The notes of these strokes changed: redraw those of their rows that are in view.
  void NotesChanged(const std::vector<std::int32_t>& strokeNumbers);
  // The filled rows as text, one line a row, cells separated by tabs.
  std::wstring Text() const;
  void CopyToClipboard(HWND owner) const;

  forms::StringGrid& Grid() const { return *grid_; }
  forms::SmoothScrollBar& ScrollBar() const { return *scrollBar_; }

 private:
  void DrawCell(int column, int row, const RECT& rect);
  void ScrollPositionChanged();
  void MouseWheel();

  ResultsTableLayout layout_;
  shell::Language language_;
  wchar_t decimalSeparator_;
  RowNotes notes_;
  std::unique_ptr<forms::StringGrid> grid_;
  std::unique_ptr<forms::SmoothScrollBar> scrollBar_;
  int filledRows_ = 0;
};

}  // namespace click_race
