// The run journal's files: their names, and which of them to remove so that only the newest stay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/date_time.h"

namespace reports {

// The journal's own folder, under the user's documents folder.
inline constexpr std::wstring_view kJournalFolderName = L"Click race sessions";
// Journal files kept in that folder, the newest run's included.
inline constexpr std::size_t kJournalFilesKept = 50;

// What a journal file's name says: when its run started (to the second), and which of the runs started in that
// second it is (1 for the first, whose name has no number).
struct JournalFileKey {
  DateTime start;
  unsigned copy;
  friend bool operator==(const JournalFileKey&, const JournalFileKey&) = default;
  friend auto operator<=>(const JournalFileKey&, const JournalFileKey&) = default;
};

// "Run 2026-12-12 15-04-05.csv" for copy 1, "Run 2026-12-12 15-04-05 (2).csv" for copy 2, ...
std::wstring JournalFileName(const JournalFileKey& key);

// The key of a name JournalFileName gives, exactly as it gives it (case, digits, no leading zero
// in the copy, no "(1)", a date and time that can be); nothing for any other name.
std::optional<JournalFileKey> ParseJournalFileName(std::wstring_view name);

enum class FolderEntryKind { File, Folder, Link };  // Link: any reparse point, whatever it points at

struct FolderEntry {
  std::wstring name;
  FolderEntryKind kind;
  std::uint64_t size = 0;  // bytes; a journal no longer than the session file's header holds no stroke
};

// The journal files in `entries` to remove so that at most `kept` remain, `current` (the file of
// the run just started) always among them: files without a stroke first, then the oldest by the
// run start in their names, then by copy, so that a run with strokes never goes to keep one
// without. Only plain files named as JournalFileName names them are ever chosen.
std::vector<std::wstring> JournalFilesToRemove(const std::vector<FolderEntry>& entries, std::size_t kept,
                                               std::wstring_view current);

}  // namespace reports
