#include "front/run_keeper.h"

#include <optional>

#include "reports/page_verdict.h"
#include "reports/session_page.h"

namespace front {

void RunKeeper::BeginRun(const reports::DateTime& start) {
  runStart_ = start;
  rows_ = {};
  began_ = false;
}

JournalOutcome RunKeeper::Journal() const {
  if (!began_) return {};
  const std::uint32_t error = files_.JournalError();
  if (!files_.JournalWriting()) return {JournalOutcome::State::Failed, 0, error};
  return {error != 0 ? JournalOutcome::State::Paused : JournalOutcome::State::Writing, rows_.Rows(), error};
}

// The file is made for the run's first row: a run without one leaves none, and so never takes the
// place of a kept run. What a paused journal could not write comes again whole with the next
// write that gets through.
JournalOutcome RunKeeper::Keep(const click_race::RaceSession& session, std::span<const std::int32_t> changed,
                               bool retry) {
  if (Journal().state == JournalOutcome::State::Paused && !retry) {
    rows_.Changed(changed);
    return Journal();
  }
  const std::optional<reports::JournalWrite> write = rows_.Next(session, changed, language_, decimalSeparator_);
  if (!write) return Journal();
  if (!began_) {
    files_.BeginJournal(runStart_);
    began_ = true;
  }
  if (!files_.WriteJournal(*write) && files_.JournalWriting()) rows_.Unwritten(*write);
  return Journal();
}

bool RunKeeper::EndRun(const click_race::RaceSession& session, const reports::CsvSummary& pageSummary) {
  const bool withPage = began_ && files_.JournalWriting() && !session.Ledger().Entries().empty();
  bool written = false;
  if (withPage) {
    written = files_.WriteJournalPage(reports::SessionPage(
        reports::RowsOf(session), pageSummary,
        reports::WithVerdict(reports::PageHeadingOf(session, runStart_, language_, decimalSeparator_),
                             session.Statistics().Gauge())));
  }
  files_.EndJournal();
  rows_ = {};
  began_ = false;
  return written;
}

}  // namespace front
