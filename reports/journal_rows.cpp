/*
 * Tracks where each row the journal holds ends in the file. Next folds noted changes and newly
 * final rows into one cut-and-write, and Unwritten forgets the rows past a failed write's cut.
 */
#include "reports/journal_rows.h"

#include <algorithm>

namespace reports {

std::optional<JournalWrite> JournalRows::Next(const click_race::RaceSession& session,
                                              std::span<const std::int32_t> changed, texts::Language language,
                                              wchar_t decimalSeparator) {
  const auto& entries = session.Ledger().Entries();
  Changed(changed);
  // changedFrom_ at its maximum means nothing changed, and min clamps it to the rows held. The
  // mark is cleared at once.
  const std::size_t from = std::min(changedFrom_, ends_.size());
  changedFrom_ = std::numeric_limits<std::size_t>::max();
  std::size_t to = ends_.size();
  while (to < entries.size() && session.RowFinal(entries[to])) ++to;
  if (from == to) return std::nullopt;
  JournalWrite write;
  // Index 0 starts right after the header. With ends 100, 150, 210 and from 2, the write starts at
  // ends_[1] = 150 and rewrites the third row onward.
  write.offset = from == 0 ? SessionCsvHeader().size() : ends_[from - 1];
  ends_.resize(from);
  for (std::size_t i = from; i < to; ++i) {
    write.text += SessionCsvRow(session.Row(entries[i]), language, decimalSeparator);
    ends_.push_back(write.offset + write.text.size());
  }
  return write;
}

// Stroke n is row n. A row the journal holds that changed goes again, with every row after it:
// rows are not of one length.
void JournalRows::Changed(std::span<const std::int32_t> changed) {
  for (const std::int32_t number : changed) {
    if (number >= 1 && static_cast<std::size_t>(number) <= ends_.size())
      changedFrom_ = std::min(changedFrom_, static_cast<std::size_t>(number) - 1);
  }
}

void JournalRows::Unwritten(const JournalWrite& write) {
  // Rows ending at or before the offset survive the cut. With ends 100, 150, 210 and offset 150,
  // only the last row is dropped.
  const auto held = std::upper_bound(ends_.begin(), ends_.end(), write.offset);
  ends_.erase(held, ends_.end());
}

}  // namespace reports
