#include "click_race/journal_rows.h"

#include <algorithm>

namespace click_race {

std::optional<JournalWrite> JournalRows::Next(const RaceSession& session, std::span<const std::int32_t> changed,
                                              const RowWords& words) {
  const auto& entries = session.Ledger().Entries();
  // Stroke n is row n. A row the journal holds that changed goes again, with every row after it:
  // rows are not of one length.
  std::size_t from = ends_.size();
  for (const std::int32_t number : changed) {
    if (number >= 1 && static_cast<std::size_t>(number) <= ends_.size())
      from = std::min(from, static_cast<std::size_t>(number) - 1);
  }
  std::size_t to = ends_.size();
  while (to < entries.size() && session.RowFinal(entries[to])) ++to;
  if (from == to) return std::nullopt;
  JournalWrite write;
  write.offset = from == 0 ? SessionCsvHeader().size() : ends_[from - 1];
  ends_.resize(from);
  for (std::size_t i = from; i < to; ++i) {
    write.text += SessionCsvRow(session.SavedRow(entries[i], words));
    ends_.push_back(write.offset + write.text.size());
  }
  return write;
}

}  // namespace click_race
