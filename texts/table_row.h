// One row of the results table as the window hands it over: its three cells already worded, the
// colour its verdict word wears and the short mark beside its number. No windows.h.
#pragma once

#include <string>

namespace texts {

// Which of the table's verdict colours the row's second cell wears.
enum class WordTone { LeftFaster, RightFaster, CollisionFailed };

struct TableRow {
  std::wstring number, verdict, margin;  // the cells, left to right
  WordTone tone = WordTone::CollisionFailed;
  std::wstring mark;  // drawn to the right of the number; empty for none
  bool operator==(const TableRow&) const = default;
};

// A row's new mark (its devices or its arrangement became known after it was shown).
struct RowMark {
  int number;  // the row's stroke number, from 1
  std::wstring mark;
  bool operator==(const RowMark&) const = default;
};

}  // namespace texts
