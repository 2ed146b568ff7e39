#include "reports/journal_files.h"

#include <algorithm>
#include <cstdio>

#include "reports/session_csv.h"

namespace click_race {
namespace {

constexpr std::wstring_view kPrefix = L"Run ";
constexpr std::wstring_view kExtension = L".csv";

// Exactly `digits` decimal digits at the front of `text`, consumed.
std::optional<unsigned> TakeDigits(std::wstring_view& text, std::size_t digits) {
  if (text.size() < digits) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - L'0');
  }
  text.remove_prefix(digits);
  return value;
}

bool Take(std::wstring_view& text, std::wstring_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

bool Possible(const DateTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour < 24 && t.minute < 60 && t.second < 60;
}

}  // namespace

std::wstring JournalFileName(const JournalFileKey& key) {
  wchar_t name[80];
  const DateTime& t = key.start;
  if (key.copy <= 1) {
    std::swprintf(name, 80, L"Run %04u-%02u-%02u %02u-%02u-%02u.csv", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
  } else {
    std::swprintf(name, 80, L"Run %04u-%02u-%02u %02u-%02u-%02u (%u).csv", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, key.copy);
  }
  return name;
}

std::optional<JournalFileKey> ParseJournalFileName(std::wstring_view name) {
  if (!Take(name, kPrefix) || !name.ends_with(kExtension)) return std::nullopt;
  name.remove_suffix(kExtension.size());
  JournalFileKey key{{}, 1};
  DateTime& t = key.start;
  const auto year = TakeDigits(name, 4);
  if (!year || !Take(name, L"-")) return std::nullopt;
  const auto month = TakeDigits(name, 2);
  if (!month || !Take(name, L"-")) return std::nullopt;
  const auto day = TakeDigits(name, 2);
  if (!day || !Take(name, L" ")) return std::nullopt;
  const auto hour = TakeDigits(name, 2);
  if (!hour || !Take(name, L"-")) return std::nullopt;
  const auto minute = TakeDigits(name, 2);
  if (!minute || !Take(name, L"-")) return std::nullopt;
  const auto second = TakeDigits(name, 2);
  if (!second) return std::nullopt;
  t = {*year, *month, *day, *hour, *minute, *second, 0};
  if (!Possible(t)) return std::nullopt;
  if (name.empty()) return key;
  // " (n)": n from 2, decimal, no leading zero, at most 9 digits (no overflow).
  if (!Take(name, L" (") || !name.ends_with(L')')) return std::nullopt;
  name.remove_suffix(1);
  if (name.empty() || name.size() > 9 || name.front() == L'0') return std::nullopt;
  const auto copy = TakeDigits(name, name.size());
  if (!copy || *copy < 2) return std::nullopt;
  key.copy = *copy;
  return key;
}

std::vector<std::wstring> JournalFilesToRemove(const std::vector<FolderEntry>& entries, std::size_t kept,
                                               std::wstring_view current) {
  struct Candidate {
    bool strokes;
    JournalFileKey key;
    const std::wstring* name;
  };
  const std::uint64_t headerOnly = SessionCsvHeader().size();
  std::vector<Candidate> others;
  for (const FolderEntry& entry : entries) {
    if (entry.kind != FolderEntryKind::File || entry.name == current) continue;
    if (const auto key = ParseJournalFileName(entry.name)) others.push_back({entry.size > headerOnly, *key, &entry.name});
  }
  const std::size_t othersKept = kept > 0 ? kept - 1 : 0;  // the current run's file takes one place
  if (others.size() <= othersKept) return {};
  // Runs with strokes first, each kind newest first; a folder cannot hold one name twice, the name
  // only settles a listing that does.
  std::sort(others.begin(), others.end(), [](const Candidate& a, const Candidate& b) {
    if (a.strokes != b.strokes) return a.strokes;
    return a.key != b.key ? a.key > b.key : *a.name > *b.name;
  });
  std::vector<std::wstring> remove;
  for (std::size_t i = othersKept; i < others.size(); ++i) remove.push_back(*others[i].name);
  return remove;
}

}  // namespace click_race
