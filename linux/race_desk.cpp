/*
 * Holds the current race session, feeds it stamped events, and words what it holds for the window:
 * journal writes, a swap suggestion, CSV and page text, gauge texts and warnings. A run's start
 * replaces the session and resets the journal state and the changed set. Every other event goes to
 * the session in hand-over order.
 */
#include "linux/race_desk.h"

#include <type_traits>
#include <variant>

#include "reports/page_verdict.h"

namespace linux_race {

namespace cr = click_race;

void RaceDesk::Take(const cr::StampedEvent& event) {
  std::visit(
      [this](const auto& item) {
        using Item = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<Item, cr::RunStarted>) {
          // The new session takes the run's counter frequency. The journal is reset so the new
          // run's writes start afresh.
          session_ = cr::RaceSession(item.frequency, true, deviceName_);
          journal_ = {};
          changed_.clear();
          started_ = true;
        } else if constexpr (std::is_same_v<Item, cr::ButtonDown>) {
          session_.Press(item.side, item.stamp, item.injected);
        } else if constexpr (std::is_same_v<Item, cr::ButtonUp>) {
          session_.Release(item.side, item.stamp);
        } else if constexpr (std::is_same_v<Item, cr::Stroke>) {
          session_.AddStroke(item);
        } else if constexpr (std::is_same_v<Item, cr::RawButtonUp>) {
          session_.RawUp(item);
        } else {
          session_.RawDown(item);
        }
      },
      event);
}

void RaceDesk::Lost(std::uint64_t total) {
  // Totals reported before any run started are dropped, and an unchanged total is not passed on
  // again.
  if (started_ && total != session_.EventsLost()) session_.EventsLost(total);
}

void RaceDesk::Stop() { session_.Stop(); }

std::optional<cr::JournalWrite> RaceDesk::JournalNext() {
  const std::vector<std::int32_t> changed = session_.TakeChangedRows();
  // The journal gets the session with its changed rows and decides the next write, if any.
  return journal_.Next(session_, changed, Words());
}

std::optional<std::wstring> RaceDesk::TakeSuggestion() {
  const std::optional<cr::SwapSuggestion> suggestion = session_.TakeSuggestion();
  if (!suggestion) return std::nullopt;
  return shell::SwapSuggestion(suggestion->nowSwapped, suggestion->byKey, chinese_);
}

cr::RowWords RaceDesk::Words() const {
  const bool chinese = chinese_;
  // The lambdas capture the flag by value, not this, so the returned words do not depend on this
  // desk staying alive.
  return {[chinese](cr::StrokeVerdict verdict) { return std::wstring(shell::VerdictWord(verdict, chinese)); },
          [chinese](cr::StrokeFlags flags) { return shell::FlagWords(flags, chinese); }, L'.'};
}

std::vector<cr::CsvStrokeRow> RaceDesk::Rows() const {
  const cr::RowWords words = Words();
  std::vector<cr::CsvStrokeRow> rows;
  // One CSV row per ledger entry, in ledger order.
  for (const cr::LedgerEntry& entry : session_.Ledger().Entries()) rows.push_back(cr::CsvRowOf(session_.Row(entry), words));
  return rows;
}

cr::CsvSummary RaceDesk::Summary() const {
  cr::CsvSummary summary = cr::SummaryOf(session_);
  // Both Csv and Page go through Summary, so both carry kStampsNote.
  summary.note = kStampsNote;
  return summary;
}

std::string RaceDesk::Csv() const { return cr::SessionCsv(Rows(), Summary()); }

std::string RaceDesk::Page(const cr::RunStartTime& date) const {
  return cr::SessionPage(Rows(), Summary(),
                         shell::WithVerdict(cr::PageHeadingOf(session_, date, chinese_), session_.Statistics().Gauge(), L'.'));
}

shell::GaugeTexts RaceDesk::Gauge() const {
  return shell::GaugeTextsFor(session_.Statistics().Gauge(), chinese_, L'.');
}

std::wstring RaceDesk::VerdictLine() const {
  const shell::GaugeTexts texts = Gauge();
  std::wstring line = texts.figure;
  // Example: figure "12.3", an empty interval and summary "x" give "12.3  x"; empty parts add no
  // spaces.
  for (const std::wstring* part : {&texts.interval, &texts.summary})
    if (!part->empty()) line += L"  " + *part;
  return line;
}

std::wstring RaceDesk::MiceLine() const {
  const cr::MouseNaming& naming = session_.Ledger().Naming();
  if (!naming.Named()) return {};
  const auto idsOf = [this](cr::DeviceIndex device) {
    const std::wstring text = session_.DeviceText(device);
    // A device with no text shows as "?" so the line keeps a place for each mouse.
    return text.empty() ? std::wstring(L"?") : text;
  };
  return shell::MiceLine(idsOf(naming.A()), idsOf(naming.B()), chinese_);
}

std::vector<std::wstring> RaceDesk::Warnings() const {
  std::vector<std::wstring> warnings;
  if (session_.EventsLost() > 0) warnings.push_back(shell::DroppedEventsLine(session_.EventsLost(), chinese_));
  const cr::ChatterCounts chatter = session_.Chatter();
  // Chatter gets one warning for both mice, when either count is above zero.
  if (chatter.a + chatter.b > 0) warnings.push_back(shell::ChatterLine(chatter.a, chatter.b, chinese_));
  return warnings;
}

}  // namespace linux_race
