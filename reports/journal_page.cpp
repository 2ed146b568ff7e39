/*
 * Turns a run's journal text back into typed stroke rows, derives a page's statistics and heading
 * from them, and picks from a folder listing the journal to read. ReadJournalRows checks the
 * header and then passes each CSV record to RowOfFields, which rebuilds the verdict from the raw
 * stamps and works out the counted reason when the row gives none. Lost-event lines are added to
 * the neighbouring rows. JournalWithoutPage works on names, kinds and sizes alone.
 */
#include "reports/journal_page.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "base/csv.h"
#include "base/text.h"
#include "click_race/extended_arithmetic.h"
#include "reports/session_page.h"
#include "texts/window_texts.h"

namespace reports {
namespace {

// The whole text must be one base-10 number that fits std::int64_t. Empty text, anything after the
// digits ("12a" stops at 'a'), or a value out of range all give nothing.
std::optional<std::int64_t> Integer(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A row of a file without the "counted" column, decided as the session decides: a collided stroke
// of mouse A against mouse B (its sides known) without a flag counts.
click_race::Counted CountedOfUnmarkedRow(const click_race::StrokeRow& row) {
  // The order of the checks decides which reason wins: chatter is named even on a collided stroke,
  // and a stroke that did not collide is Failed whatever other flags it has. An unset aRight
  // counts as OtherDevice.
  if (row.flags.chatter) return click_race::Counted::Chatter;
  if (!row.collided) return click_race::Counted::Failed;
  if (row.flags.beforeRun) return click_race::Counted::BeforeRun;
  if (row.flags.injected) return click_race::Counted::Injected;
  if (row.flags.sameDevice) return click_race::Counted::SameMouse;
  if (row.flags.otherDevice || !row.aRight) return click_race::Counted::OtherDevice;
  return click_race::Counted::Yes;
}

// The typed row of a stroke line. The verdict and the margin shown follow from the stamps by the
// file's own rules (its first lines), so the words they were written in need not be read; the
// flags are read in either language.
std::optional<click_race::StrokeRow> RowOfFields(const std::vector<std::string>& f) {
  // The field count must match exactly, and the stroke number must lie in 1..INT32_MAX so that the
  // cast to std::uint32_t below keeps it.
  if (f.size() != kSessionCsvFields) return std::nullopt;
  const auto number = Integer(f[0]), left = Integer(f[3]), right = Integer(f[4]), frequency = Integer(f[5]);
  if (!number || *number < 1 || *number > INT32_MAX || !left || !right || !frequency) return std::nullopt;
  const auto up = [](const std::string& text) -> std::optional<std::int64_t> {
    return text.empty() ? std::optional<std::int64_t>(0) : Integer(text);
  };
  const auto leftUp = up(f[12]), rightUp = up(f[13]);
  if (!leftUp || !rightUp) return std::nullopt;
  click_race::StrokeRow row;
  row.number = static_cast<std::uint32_t>(*number);
  row.collided = !f[2].empty();
  const double perSecond = static_cast<double>(*frequency);
  // The verdict is rebuilt from the counter stamps, turned into milliseconds at the row's own
  // frequency, and not read from the row's words.
  row.judgement = click_race::JudgeStroke(click_race::CounterToMilliseconds(*left, perSecond),
                                          click_race::CounterToMilliseconds(*right, perSecond), row.collided);
  row.leftStamp = *left;
  row.rightStamp = *right;
  row.frequency = *frequency;
  row.leftDevice = base::Utf16(f[6]);
  row.rightDevice = base::Utf16(f[7]);
  row.flags = texts::FlagsOfWords(base::Utf16(f[8])).value_or(click_race::StrokeFlags{});
  // aRight and faster stay unset unless their column holds exactly one of these tokens.
  if (f[9] == "A=left" || f[9] == "A=right") row.aRight = f[9] == "A=right";
  if (f[10] == "A" || f[10] == "B") row.faster = f[10] == "A" ? click_race::FasterMouse::A : click_race::FasterMouse::B;
  const std::optional<click_race::Counted> counted = CountedOfWord(base::Utf16(f[11]));
  row.counted = counted ? *counted : CountedOfUnmarkedRow(row);
  row.leftUp = *leftUp;
  row.rightUp = *rightUp;
  return row;
}

}  // namespace

std::optional<std::vector<click_race::StrokeRow>> ReadJournalRows(std::string_view text) {
  const std::string header = SessionCsvHeader();
  if (!text.starts_with(header)) return std::nullopt;
  text.remove_prefix(header.size());
  std::vector<click_race::StrokeRow> rows;
  std::uint64_t lostBeforeFirst = 0;
  for (const std::vector<std::string>& record : base::ReadCsvRecords(text)) {
    if (const std::optional<click_race::StrokeRow> row = RowOfFields(record)) {
      rows.push_back(*row);
      if (rows.size() == 1) rows.back().lostBefore = lostBeforeFirst;
    } else if (record.size() == kSessionCsvFields && record[0] == kEventsLostLabel) {
      const std::optional<std::int64_t> events = Integer(record[1]);
      if (events && *events > 0) (rows.empty() ? lostBeforeFirst : rows.back().lostAfter) += *events;
    }
  }
  return rows;
}

// Statistics are kept at the first row's frequency, or 0 when there are no rows. Rows at another
// frequency, or without a margin for A, are skipped. A row whose arrangement is unknown is added
// as A on the left.
click_race::SessionStatistics StatisticsOfRows(const std::vector<click_race::StrokeRow>& rows) {
  click_race::SessionStatistics statistics(rows.empty() ? 0 : rows.front().frequency);
  for (const click_race::StrokeRow& row : rows) {
    if (row.frequency != rows.front().frequency || !click_race::MarginOfA(row)) continue;
    statistics.AddStamps(row.leftStamp, row.rightStamp, row.aRight.value_or(false));
  }
  return statistics;
}

// The mice come from the first row that has a margin for A and two non-empty, different device
// names. An unknown arrangement is read as A on the left. With no such row, mouseA and mouseB keep
// their defaults, and frequency is set only when there are rows.
PageHeading JournalPageHeading(const std::vector<click_race::StrokeRow>& rows, const DateTime& start,
                               texts::Language language, wchar_t decimalSeparator) {
  PageHeading heading;
  heading.language = language;
  heading.decimalSeparator = decimalSeparator;
  heading.date = start;
  if (!rows.empty()) heading.frequency = rows.front().frequency;
  for (const click_race::StrokeRow& row : rows) {
    if (!click_race::MarginOfA(row) || row.leftDevice.empty() || row.rightDevice.empty() ||
        row.leftDevice == row.rightDevice)
      continue;
    const bool aLeft = !row.aRight.value_or(false);
    heading.mouseA = aLeft ? row.leftDevice : row.rightDevice;
    heading.mouseB = aLeft ? row.rightDevice : row.leftDevice;
    break;
  }
  return heading;
}

std::optional<JournalFile> JournalWithoutPage(const std::vector<FolderEntry>& entries) {
  const std::uint64_t headerOnly = SessionCsvHeader().size();
  const auto hasPage = [&](const std::wstring& name) {
    const std::wstring page = PageFileName(name);
    return std::any_of(entries.begin(), entries.end(), [&](const FolderEntry& e) { return e.name == page; });
  };
  std::optional<JournalFileKey> newest;
  std::optional<JournalFile> found;
  for (const FolderEntry& entry : entries) {
    if (entry.kind != FolderEntryKind::File || entry.size <= headerOnly) continue;
    const std::optional<JournalFileKey> key = ParseJournalFileName(entry.name);
    // The page check comes before newest is raised, so a newer run that has its page does not hide
    // an older one without it. A key equal to the newest so far does not skip, so of equal keys
    // the later entry wins.
    if (!key || (newest && *key < *newest) || hasPage(entry.name)) continue;
    newest = key;
    found = JournalFile{entry.name, key->start};
  }
  return found;
}

}  // namespace reports
