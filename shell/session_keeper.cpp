/*
 * Keeps a session's files for the window: each run's journal and page go through front::RunKeeper,
 * which drives them via JournalFiles over a reports::SessionJournal in the documents folder.
 * Recovering an unfinished run and saving on Ctrl+S both work straight from the folder, looking it
 * up afresh each time.
 */
#include "shell/session_keeper.h"

#include "reports/session_file.h"
#include "reports/session_page_file.h"
#include "win32/whole_file.h"

namespace click_race {

void SessionKeeper::JournalFiles::BeginJournal(const reports::DateTime& start) {
  // The folder is looked up at each run's start, so a new journal follows wherever the documents
  // folder is now.
  journal_ = reports::SessionJournal::Begin(documents_().path, start);
}

bool SessionKeeper::JournalFiles::WriteJournalPage(const std::string& page) {
  // Only whether the page was written reaches RunKeeper; the error code is dropped here.
  return reports::WritePageBeside(journal_.Path(), page).written;
}

void SessionKeeper::BeginRun(const reports::DateTime& start) { run_.BeginRun(start); }

JournalOutcome SessionKeeper::Keep(const RaceSession& session, std::span<const std::int32_t> changed, bool retry) {
  return run_.Keep(session, changed, retry);
}

JournalOutcome SessionKeeper::Journal() const { return run_.Journal(); }

bool SessionKeeper::EndRun(const RaceSession& session, const reports::CsvSummary& pageSummary) {
  return run_.EndRun(session, pageSummary);
}

bool SessionKeeper::WriteUnfinishedRunsPage() const {
  const std::optional<reports::UnfinishedRun> run = reports::FindUnfinishedRun(documents_().path);
  if (!run) return false;
  // No session stands behind the run, so its statistics are rebuilt from the journal's rows alone.
  const SessionStatistics statistics = reports::StatisticsOfRows(run->rows);
  return reports::SavePageBeside(run->path, run->rows, reports::SummaryOf(statistics), statistics.Gauge(),
                                 reports::JournalPageHeading(run->rows, run->start, language_, decimalSeparator_))
      .written;
}

SaveOutcome SessionKeeper::Save(const RaceSession& session, const reports::CsvSummary& fileSummary,
                                const reports::CsvSummary& pageSummary, const reports::DateTime& now) const {
  const win32::FolderLookup folder = documents_();
  if (!folder.Found()) return {false, {}, false, folder.error};
  const std::vector<StrokeRow> rows = reports::RowsOf(session);
  const win32::WholeFileOutcome file = win32::WriteNewWholeFile(
      folder.path, reports::SessionFileName(now), reports::SessionCsv(rows, fileSummary, language_, decimalSeparator_));
  if (!file.written) return {false, {}, false, file.error};
  // The file is written first because its page goes beside the file's path; if the page fails, the
  // file stays, reported as fileWritten true with the page's error.
  const win32::WholeFileOutcome page =
      reports::SavePageBeside(file.path, rows, pageSummary, session.Statistics().Gauge(),
                              reports::PageHeadingOf(session, now, language_, decimalSeparator_));
  return {true, file.path, page.written, page.error};
}

}  // namespace click_race
