// What keeps a session's record for the window: each run's journal, written per stroke as rows
// become final, its page when the run ends (in the sequence every front end keeps a run by), and
// the session file and its page on Ctrl+S. It returns what became of each write as a value and
// never speaks to the window: the window turns the outcomes into its warnings, captions and boxes.
// The window's thread owns it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "click_race/race_session.h"
#include "front/run_keeper.h"
#include "reports/date_time.h"
#include "reports/journal_rows.h"
#include "reports/session_csv.h"
#include "reports/session_journal.h"
#include "texts/language.h"
#include "win32/documents_folder.h"

namespace click_race {

// How the run's journal stands: kept the same on every platform.
using JournalOutcome = front::JournalOutcome;

// What Ctrl+S came to: the session file written (at `path`) or not, then its page beside it.
struct SaveOutcome {
  bool fileWritten = false;
  std::wstring path;
  bool pageWritten = false;
  DWORD error = 0;  // the system's error code of the step that failed
};

class SessionKeeper {
 public:
  // Where the files go: the user's documents folder, looked up at each use.
  using DocumentsLookup = win32::FolderLookup (*)();

  // Files are worded in `language` with `decimalSeparator`, as the window words its table.
  SessionKeeper(texts::Language language, wchar_t decimalSeparator, DocumentsLookup documents = win32::DocumentsFolder)
      : language_(language), decimalSeparator_(decimalSeparator), documents_(documents) {}
  // Its run's keeping holds on to its files.
  SessionKeeper(const SessionKeeper&) = delete;
  SessionKeeper& operator=(const SessionKeeper&) = delete;

  // A run started at `start`: its journal is made with its first final row.
  void BeginRun(const reports::DateTime& start);
  // Brings the run's journal up to `session`: `changed` is what the session's TakeChangedRows gave.
  // A paused journal only notes the changes, unless `retry` (its timer, the run's end) says to try.
  JournalOutcome Keep(const RaceSession& session, std::span<const std::int32_t> changed, bool retry);
  JournalOutcome Journal() const;
  // The run ended and its last rows were kept (a Keep with `retry`: a paused journal's last chance
  // to catch up): when its journal has a file, the page beside it, with `pageSummary` (the
  // session's statistics with the window's self-check and note). Whether a page was written; the
  // next run's journal is a new one.
  bool EndRun(const RaceSession& session, const reports::CsvSummary& pageSummary);

  // A run whose end never came (the tool was killed, the power went) has its journal but no page:
  // the newest such run's page, from its journal's rows. Whether one was written.
  bool WriteUnfinishedRunsPage() const;

  // Ctrl+S at `now`: the session file in the documents folder, new, whole or not at all, with
  // `fileSummary`; then its page with `pageSummary`.
  SaveOutcome Save(const RaceSession& session, const reports::CsvSummary& fileSummary,
                   const reports::CsvSummary& pageSummary, const reports::DateTime& now) const;

 private:
  // The run's journal in the documents folder and the page beside it.
  class JournalFiles : public front::RunFiles {
   public:
    explicit JournalFiles(DocumentsLookup documents) : documents_(documents) {}
    void BeginJournal(const reports::DateTime& start) override;
    bool WriteJournal(const reports::JournalWrite& write) override { return journal_.Write(write); }
    bool JournalWriting() const override { return journal_.Writing(); }
    std::uint32_t JournalError() const override { return journal_.Error(); }
    bool WriteJournalPage(const std::string& page) override;
    void EndJournal() override { journal_ = {}; }

   private:
    DocumentsLookup documents_;
    reports::SessionJournal journal_;
  };

  texts::Language language_;
  wchar_t decimalSeparator_;
  DocumentsLookup documents_;
  JournalFiles files_{documents_};
  front::RunKeeper run_{files_, language_, decimalSeparator_};
};

}  // namespace click_race
