// What the run journal holds, row for row, and what to write next so that its rows stay the rows
// of the file Ctrl+S would save for the same run (which adds the mice's report rates after the
// header and the statistics after the rows). A row goes in once it is final; a row the
// journal holds that changes after all (a run that reaches two mice flags its earlier strokes
// anew) is written again in place. Nothing here touches a file: the caller writes what it is told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "click_race/race_session.h"
#include "reports/session_csv.h"

namespace reports {

// Cut the file to `offset` bytes, then write `text` from there. The file starts with the session
// file's header (SessionCsvHeader), written when it is made: offsets count it.
struct JournalWrite {
  std::uint64_t offset = 0;
  std::string text;
};

class JournalRows {
 public:
  // The write that brings the journal up to `session`: the rows it holds from the first one named
  // in `changed` (what the session's TakeChangedRows gave since the last call) on, then every row
  // now final, in stroke order, up to the first that is not. Nothing when the journal is up to
  // date: a run without a final row needs no file. Call after every change of the session,
  // and after its Stop, which makes every row final.
  // Rows are worded in `language` with `decimalSeparator`, as the window words them.
  std::optional<JournalWrite> Next(const click_race::RaceSession& session, std::span<const std::int32_t> changed,
                                   texts::Language language, wchar_t decimalSeparator);
  // Notes the changed rows for a later Next, without making the write: while writes do not get
  // through, the caller need not build the same rows again for every stroke.
  void Changed(std::span<const std::int32_t> changed);

  // A write that did not reach the disk: the file was cut back to its offset, so the rows from
  // there on are not held any more. The next write starts with them again.
  void Unwritten(const JournalWrite& write);

  std::size_t Rows() const { return ends_.size(); }

 private:
  std::vector<std::uint64_t> ends_;  // where each row ends in the file
  std::size_t changedFrom_ =
      std::numeric_limits<std::size_t>::max();  // the first held row that changed since the last write
};

}  // namespace reports
