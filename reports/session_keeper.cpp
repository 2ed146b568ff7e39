/*
 * Keeps one race run on disk: a journal that grows row by row while the run lasts, an HTML page
 * beside it when the run ends, and a whole CSV file with its page when the user saves. BeginRun
 * sets the run's start and clears the shared journal_ and rows_ state. Keep is then called for
 * each change. EndRun reads the journal's path and clears the state again. WriteUnfinishedRunsPage
 * turns a run found left behind in the documents folder into its page.
 */
#include "reports/session_keeper.h"

#include "reports/session_file.h"
#include "reports/session_page_file.h"
#include "win32/whole_file.h"

namespace click_race {

void SessionKeeper::BeginRun(const DateTime& start) {
  runStart_ = start;
  // Clearing the journal and rows here keeps a new run from writing on after the last one's file.
  journal_ = {};
  rows_ = {};
}

JournalOutcome SessionKeeper::Journal() const {
  // A journal that never began reports the default outcome, whatever rows are waiting.
  if (!journal_.Began()) return {};
  if (!journal_.Writing()) return {JournalOutcome::State::Failed, 0, journal_.Error()};
  // An error while the journal still writes means paused: rows are kept but not yet on disk.
  return {journal_.Error() != 0 ? JournalOutcome::State::Paused : JournalOutcome::State::Writing, rows_.Rows(),
          journal_.Error()};
}

// The file is made for the run's first row: a run without one leaves none, and so never takes the
// place of a kept run. What a paused journal could not write comes again whole with the next
// write that gets through.
JournalOutcome SessionKeeper::Keep(const RaceSession& session, std::span<const std::int32_t> changed, bool retry) {
  // While paused, only record which rows changed, so that the next write that gets through carries
  // them.
  if (Journal().state == JournalOutcome::State::Paused && !retry) {
    rows_.Changed(changed);
    return Journal();
  }
  // No write means nothing new to put in the journal.
  const std::optional<JournalWrite> write = rows_.Next(session, changed, language_, decimalSeparator_);
  if (!write) return Journal();
  if (!journal_.Began()) journal_ = SessionJournal::Begin(documents_().path, runStart_);
  // A failed write on a journal that still writes goes back to rows_, to be offered again on the
  // next call.
  if (!journal_.Write(*write) && journal_.Writing()) rows_.Unwritten(*write);
  return Journal();
}

bool SessionKeeper::EndRun(const RaceSession& session, const CsvSummary& pageSummary) {
  // The path is read before the reset below clears it; an empty path means no journal was ever
  // begun.
  const std::wstring path = journal_.Path();
  journal_ = {};
  rows_ = {};
  return !path.empty() && !session.Ledger().Entries().empty() &&
         shell::SavePageBeside(path, RowsOf(session), pageSummary, session.Statistics().Gauge(),
                               PageHeadingOf(session, runStart_, language_, decimalSeparator_))
             .written;
}

bool SessionKeeper::WriteUnfinishedRunsPage() const {
  const std::optional<UnfinishedRun> run = FindUnfinishedRun(documents_().path);
  if (!run) return false;
  const SessionStatistics statistics = StatisticsOfRows(run->rows);
  return shell::SavePageBeside(run->path, run->rows, SummaryOf(statistics), statistics.Gauge(),
                               JournalPageHeading(run->rows, run->start, language_, decimalSeparator_))
      .written;
}

SaveOutcome SessionKeeper::Save(const RaceSession& session, const CsvSummary& fileSummary,
                                const CsvSummary& pageSummary, const DateTime& now) const {
  const win32::FolderLookup folder = documents_();
  // No documents folder means nothing is written, and its error is reported.
  if (!folder.Found()) return {false, {}, false, folder.error};
  const std::vector<StrokeRow> rows = RowsOf(session);
  const win32::WholeFileOutcome file = win32::WriteNewWholeFile(
      folder.path, SessionFileName(now), SessionCsv(rows, fileSummary, language_, decimalSeparator_));
  if (!file.written) return {false, {}, false, file.error};
  const win32::WholeFileOutcome page =
      shell::SavePageBeside(file.path, rows, pageSummary, session.Statistics().Gauge(),
                            PageHeadingOf(session, now, language_, decimalSeparator_));
  // The CSV counts as saved even when the page beside it fails; the page's own result and error
  // travel separately.
  return {true, file.path, page.written, page.error};
}

}  // namespace click_race
