#include "terminal/race_desk.h"

#include <cstring>
#include <type_traits>
#include <variant>

#include "base/text.h"
#include "reports/page_verdict.h"

namespace terminal {

namespace cr = click_race;

void RaceDesk::Take(const capture::StampedEvent& event) {
  std::visit(
      [this](const auto& item) {
        using Item = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<Item, capture::RunStarted>) {
          session_ = cr::RaceSession(item.frequency, true, deviceName_);
          journal_ = {};
          changed_.clear();
          started_ = true;
        } else if constexpr (std::is_same_v<Item, capture::ButtonDown>) {
          session_.Press(item.side, item.stamp, item.injected);
        } else if constexpr (std::is_same_v<Item, capture::ButtonUp>) {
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
  if (started_ && total != session_.EventsLost()) session_.EventsLost(total);
}

void RaceDesk::Stop() { session_.Stop(); }

std::optional<cr::JournalWrite> RaceDesk::JournalNext() {
  const std::vector<std::int32_t> changed = session_.TakeChangedRows();
  return journal_.Next(session_, changed, language_, L'.');
}

std::optional<std::wstring> RaceDesk::TakeSuggestion() {
  const std::optional<cr::SwapSuggestion> suggestion = session_.TakeSuggestion();
  if (!suggestion) return std::nullopt;
  return shell::SwapSuggestion(suggestion->nowSwapped, suggestion->byKey, language_);
}

std::vector<cr::StrokeRow> RaceDesk::Rows() const { return cr::RowsOf(session_); }

cr::CsvSummary RaceDesk::Summary() const {
  cr::CsvSummary summary = cr::SummaryOf(session_);
  summary.note = kStampsNote;
  // The file's note is in English whatever the language, as the window's is.
  if (const std::wstring trouble = JournalTrouble(shell::Language::English); !trouble.empty())
    summary.note += L"; " + trouble;
  return summary;
}

std::wstring RaceDesk::JournalTrouble(shell::Language language) const {
  if (journalError_ == 0) return {};
  return shell::JournalStoppedLine(journalWriting_, journal_.Rows(), base::Utf16(std::strerror(journalError_)),
                                   language);
}

std::string RaceDesk::Csv() const { return cr::SessionCsv(Rows(), Summary(), language_, L'.'); }

std::string RaceDesk::Page(const cr::DateTime& date) const {
  return cr::SessionPage(
      Rows(), Summary(),
      shell::WithVerdict(cr::PageHeadingOf(session_, date, language_, L'.'), session_.Statistics().Gauge()));
}

shell::GaugeTexts RaceDesk::Gauge() const {
  return shell::GaugeTextsFor(session_.Statistics().Gauge(), language_, L'.');
}

std::wstring RaceDesk::VerdictLine() const {
  const shell::GaugeTexts texts = Gauge();
  std::wstring line = texts.figure;
  for (const std::wstring* part : {&texts.interval, &texts.summary})
    if (!part->empty()) line += L"  " + *part;
  return line;
}

std::wstring RaceDesk::MiceLine() const {
  const cr::MouseNaming& naming = session_.Ledger().Naming();
  if (!naming.Named()) return {};
  const auto idsOf = [this](cr::DeviceIndex device) {
    const std::wstring text = session_.DeviceText(device);
    return text.empty() ? std::wstring(L"?") : text;
  };
  return shell::MiceLine(idsOf(naming.A()), idsOf(naming.B()), language_);
}

std::vector<std::wstring> RaceDesk::Warnings() const {
  std::vector<std::wstring> warnings;
  if (const std::wstring trouble = JournalTrouble(language_); !trouble.empty()) warnings.push_back(trouble);
  if (session_.EventsLost() > 0) warnings.push_back(shell::DroppedEventsLine(session_.EventsLost(), language_));
  const cr::ChatterCounts chatter = session_.Chatter();
  if (chatter.a + chatter.b > 0) warnings.push_back(shell::ChatterLine(chatter.a, chatter.b, language_));
  return warnings;
}

}  // namespace terminal
