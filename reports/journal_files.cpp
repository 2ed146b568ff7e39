/*
 * Builds journal names as "Run ", the start time with '-' separators, and ".csv", numbered by
 * base::NumberedName, and reads them back exactly. JournalFilesToRemove parses each plain file's
 * name, leaves out the current run's file, sorts the rest so the ones to keep come first, and
 * returns everything beyond the kept count.
 */
#include "reports/journal_files.h"

#include <algorithm>

#include "base/numbered_name.h"
#include "reports/session_csv.h"

namespace reports {
namespace {

constexpr std::wstring_view kPrefix = L"Run ";
constexpr std::wstring_view kExtension = L".csv";

}  // namespace

std::wstring JournalFileName(const JournalFileKey& key) {
  return base::NumberedName(std::wstring(kPrefix) + DateTimeText(key.start, L'-') + std::wstring(kExtension), key.copy);
}

std::optional<JournalFileKey> ParseJournalFileName(std::wstring_view name) {
  // The copy number is split off first, so the prefix and extension are checked on the remaining
  // name.
  const base::NameAndNumber numbered = base::NameAndNumberOf(name);
  std::wstring_view first = numbered.name;
  if (!first.starts_with(kPrefix) || !first.ends_with(kExtension)) return std::nullopt;
  first.remove_prefix(kPrefix.size());
  first.remove_suffix(kExtension.size());
  const std::optional<DateTime> start = ParseDateTimeText(first, L'-');
  if (!start) return std::nullopt;
  return JournalFileKey{*start, numbered.n};
}

std::vector<std::wstring> JournalFilesToRemove(const std::vector<FolderEntry>& entries, std::size_t kept,
                                               std::wstring_view current) {
  struct Candidate {
    bool strokes;
    JournalFileKey key;
    const std::wstring* name;
  };
  // A file no longer than the header holds no stroke; one byte more counts as having strokes.
  const std::uint64_t headerOnly = SessionCsvHeader().size();
  std::vector<Candidate> others;
  for (const FolderEntry& entry : entries) {
    // Folders, links and the current run's file never become candidates; the current file is
    // skipped by name, so it keeps its place whether or not it is listed.
    if (entry.kind != FolderEntryKind::File || entry.name == current) continue;
    if (const auto key = ParseJournalFileName(entry.name))
      others.push_back({entry.size > headerOnly, *key, &entry.name});
  }
  // A bound of 0 acts like 1, so the current file always stays; with kept 3 and four others, two
  // stay and two go.
  const std::size_t othersKept = kept > 0 ? kept - 1 : 0;  // the current run's file takes one place
  if (others.size() <= othersKept) return {};
  // Runs with strokes first, each kind newest first; a folder cannot hold one name twice, the name
  // only settles a listing that does.
  std::sort(others.begin(), others.end(), [](const Candidate& a, const Candidate& b) {
    if (a.strokes != b.strokes) return a.strokes;
    // Key comparison orders by start time and then by copy number as a number, so "(10)" sorts
    // newer than "(9)".
    return a.key != b.key ? a.key > b.key : *a.name > *b.name;
  });
  std::vector<std::wstring> remove;
  // Everything after the first othersKept candidates goes: runs with strokes are kept before any
  // without.
  for (std::size_t i = othersKept; i < others.size(); ++i) remove.push_back(*others[i].name);
  return remove;
}

}  // namespace reports
