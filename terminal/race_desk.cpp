/*
 * Feeds stamped events into a click_race::RaceSession and turns that session into everything the
 * terminal shows or saves: rows, the CSV and its page, the gauge's texts, polling lines, the mice
 * caption, warnings and a table of cells. Take replaces the session with a fresh one whenever
 * front::FeedStamped yields a frequency, and only after that does Lost pass loss counts on or
 * Warnings report the journal. Every other method only reads session_ through the reports, texts
 * and front helpers, always with language_ and the fixed L'.' character.
 */
#include "terminal/race_desk.h"

#include <algorithm>

#include "click_race/mouse_rates.h"
#include "front/stamped_feed.h"
#include "reports/page_verdict.h"
#include "texts/terminal_texts.h"

namespace terminal {

namespace cr = click_race;

void RaceDesk::Take(const capture::StampedEvent& event) {
  // When FeedStamped yields a frequency, the session is rebuilt at that frequency, dropping
  // whatever the old one held, and started_ is set.
  if (const std::optional<std::int64_t> frequency = front::FeedStamped(session_, event)) {
    session_ = cr::RaceSession(*frequency, true, deviceName_);
    started_ = true;
  }
}

void RaceDesk::Lost(std::uint64_t total) {
  // Totals before the first start are ignored, and an unchanged total is not written again.
  if (started_ && total != session_.EventsLost()) session_.EventsLost(total);
}

void RaceDesk::Stop() { session_.Stop(); }

std::optional<std::wstring> RaceDesk::TakeSuggestion() {
  const std::optional<cr::SwapSuggestion> suggestion = session_.TakeSuggestion();
  if (!suggestion) return std::nullopt;
  return texts::SwapSuggestion(suggestion->nowSwapped, suggestion->byKey, language_);
}

std::vector<cr::StrokeRow> RaceDesk::Rows() const { return reports::RowsOf(session_); }

reports::CsvSummary RaceDesk::Summary() const {
  reports::CsvSummary summary = reports::SummaryOf(session_);
  // The stamps note always comes first; a journal note follows after "; " only when one was set.
  summary.note = kStampsNote;
  // The file's note is in English whatever the language, as the window's is.
  if (!journalNote_.empty()) summary.note += L"; " + journalNote_;
  return summary;
}

// The CSV and the page are built from the same Rows and Summary, so they agree on every stroke.
std::string RaceDesk::Csv() const { return reports::SessionCsv(Rows(), Summary(), language_, L'.'); }

std::string RaceDesk::Page(const reports::DateTime& date) const {
  // The heading is made for the given date, then given the verdict of the session's gauge.
  return reports::SessionPage(
      Rows(), Summary(),
      reports::WithVerdict(reports::PageHeadingOf(session_, date, language_, L'.'), session_.Statistics().Gauge()));
}

texts::GaugeTexts RaceDesk::Gauge() const {
  return texts::GaugeTextsFor(session_.Statistics().Gauge(), language_, L'.');
}

std::wstring RaceDesk::VerdictLine() const {
  const texts::GaugeTexts texts = Gauge();
  std::wstring line = texts.figure;
  // Each non-empty part follows two spaces: a figure F, an empty interval and a summary S give "F
  // S".
  for (const std::wstring* part : {&texts.interval, &texts.summary})
    if (!part->empty()) line += L"  " + *part;
  return line;
}

// The rates the Linux reader measured: none yet, so the view says nothing of them either.
cr::MouseFloor RaceDesk::Floor() const {
  return cr::FloorOf(session_, cr::MouseRates(session_.Frequency()), cr::FloorUse::Window);
}

std::vector<std::wstring> RaceDesk::PollingLines() const {
  const texts::GaugeView view = front::GaugeViewOf(session_.Statistics().Gauge(), Floor(), View());
  std::vector<std::wstring> lines;
  // The order is fixed, polling alone, beyond, needed; empty lines are dropped, so there are zero
  // to three.
  for (std::wstring line : {view.pollingAlone, view.beyond, view.needed}) {
    if (line.empty()) continue;
    std::replace(line.begin(), line.end(), L'\n', L' ');  // the gauge breaks it beside its dial
    lines.push_back(std::move(line));
  }
  return lines;
}

std::wstring RaceDesk::MiceLine() const {
  // Until the ledger has named the mice the caption is empty.
  if (!session_.Ledger().Naming().Named()) return {};
  return front::MiceCaptionOf(session_, Floor(), View(), false);
}

std::vector<std::wstring> RaceDesk::Warnings(const front::JournalOutcome& journal,
                                             const std::wstring& journalReason) const {
  front::WarningFacts facts;
  // A journal problem is reported only once a session has started and the outcome carries a
  // non-zero error; the flag records whether its state is Paused.
  if (started_ && journal.error != 0)
    facts.journal = {journal.state == front::JournalOutcome::State::Paused, journal.rowsKept, journalReason};
  facts.droppedEvents = session_.EventsLost();
  facts.chatter = session_.Chatter();
  return front::WarningLines(facts, View());
}

std::vector<std::vector<std::wstring>> RaceDesk::Table() const {
  const texts::TerminalTexts& words = texts::TerminalTextsFor(language_);
  std::vector<std::vector<std::wstring>> table = {
      {words.strokeHead, words.verdictHead, words.marginHead, words.fasterHead, words.flagsHead}};
  for (const cr::StrokeRow& row : Rows()) {
    // The flags in words, else the window's mark of a row struck the other way round.
    std::wstring flags = texts::FlagWords(row.flags, language_);
    if (flags.empty()) flags = front::RowMarkOf(session_, row.number, View());
    // The margin cell is filled only for rows whose strokes collided; the others leave it empty.
    table.push_back({std::to_wstring(row.number), std::wstring(texts::VerdictWord(row.judgement.verdict, language_)),
                     row.collided ? texts::MarginText(row.judgement.difference, L'.') : std::wstring(),
                     std::wstring(texts::FasterWord(row.faster)), std::move(flags)});
  }
  return table;
}

}  // namespace terminal
