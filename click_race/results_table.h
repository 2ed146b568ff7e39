// The results table: one row per stroke, newest at the bottom, the verdict word coloured, with
// its slim scroll bar beside it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "click_race/stroke_judge.h"
#include "forms/forms.h"
#include "forms/string_grid.h"

namespace click_race {

class ResultsTable {
 public:
  // The words the table shows depend on the interface language, looked up at every use.
  struct Language {
    std::function<std::wstring_view(StrokeVerdict)> verdictWord;
    std::function<wchar_t()> decimalSeparator;
  };

  // What the table shows beside a stroke's own three cells: a short mark drawn in its row (a
  // stroke that cannot count) and the columns Ctrl+C adds after the three, each led by a tab.
  struct RowNotes {
    std::function<std::wstring(int strokeNumber)> mark;
    std::function<std::wstring(int strokeNumber)> copyColumns;
  };

  // Creates the grid and then its scroll bar on `form`, next in its tab order.
  ResultsTable(forms::Form& form, Language language);
  ResultsTable(const ResultsTable&) = delete;
  ResultsTable& operator=(const ResultsTable&) = delete;

  // One empty row, the scroll bar back at the top of a seven-row range.
  void Clear();
  // The stroke's row; once more than seven rows exist the table scrolls to the newest.
  void AppendRow(int strokeNumber, StrokeVerdict verdict, double difference);
  int FilledRows() const { return filledRows_; }
  void SetRowNotes(RowNotes notes) { notes_ = std::move(notes); }
  // The notes of these strokes changed: redraw those of their rows that are in view.
  void NotesChanged(const std::vector<std::int32_t>& strokeNumbers);
  // The filled rows as text, one line a row, cells separated by tabs.
  std::wstring Text() const;
  void CopyToClipboard(HWND owner) const;

  std::unique_ptr<forms::StringGrid> asg_SpeedAnalysis;
  std::unique_ptr<forms::SmoothScrollBar> assb_SpeedAnalysis;

 private:
  void DrawCell(int column, int row, const RECT& rect);
  void ScrollPositionChanged();
  void MouseWheel();

  Language language_;
  RowNotes notes_;
  int filledRows_ = 0;
};

}  // namespace click_race
