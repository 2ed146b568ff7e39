// The keeping of a run, the same on every platform: its journal begun with its first final row,
// brought up to date as rows become final or change, a journal whose writes stopped (a full disk)
// caught up when told to try again, and the run's page beside the journal at its end. The files
// themselves are the platform's (RunFiles); this decides only when each is written and with what.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "click_race/race_session.h"
#include "reports/date_time.h"
#include "reports/journal_rows.h"
#include "reports/session_csv.h"
#include "texts/language.h"

namespace front {

// A journal whose writes stopped is tried again this often, and at the run's end.
inline constexpr std::chrono::milliseconds kJournalRetrySpacing{2000};

// How the run's journal stands.
struct JournalOutcome {
  enum class State {
    None,     // no journal: no run yet, or none of its rows final
    Writing,  // every row final so far is on disk
    Paused,   // writes stopped getting through (a full disk) after `rowsKept` rows; retried until they do
    Failed,   // the file could not be made: the run goes on without it (and keeps no row)
  };
  State state = State::None;
  std::size_t rowsKept = 0;
  std::uint32_t error = 0;  // the system's error code, while paused or failed
  bool operator==(const JournalOutcome&) const = default;
};

// The platform's files of one run: its journal and the page beside it.
class RunFiles {
 public:
  virtual ~RunFiles() = default;
  // Makes the run's journal, started at `start`, with the file's header.
  virtual void BeginJournal(const reports::DateTime& start) = 0;
  // Cuts the journal to the write's offset and writes its text there, on disk; false when it did
  // not get there (the file is cut back to the offset).
  virtual bool WriteJournal(const reports::JournalWrite& write) = 0;
  // The journal has a file to write to.
  virtual bool JournalWriting() const = 0;
  // The system's error code of the journal's last failed step; 0 while every write gets through.
  virtual std::uint32_t JournalError() const = 0;
  // The run's page beside its journal; whether it was written.
  virtual bool WriteJournalPage(const std::string& page) = 0;
  // Closes the journal: the next run's is a new one.
  virtual void EndJournal() = 0;
};

class RunKeeper {
 public:
  // Rows and the page are worded in `language` with `decimalSeparator`, as the front end words its table.
  RunKeeper(RunFiles& files, texts::Language language, wchar_t decimalSeparator)
      : files_(files), language_(language), decimalSeparator_(decimalSeparator) {}

  // A run started at `start`: its journal is made with its first final row.
  void BeginRun(const reports::DateTime& start);
  // Brings the run's journal up to `session`: `changed` is what the session's TakeChangedRows gave.
  // A paused journal only notes the changes, unless `retry` (every kJournalRetrySpacing, the run's
  // end) says to try.
  JournalOutcome Keep(const click_race::RaceSession& session, std::span<const std::int32_t> changed, bool retry);
  JournalOutcome Journal() const;
  // The run ended and its last rows were kept (a Keep with `retry`): when its journal has a file
  // and the session a row, the page beside it with `pageSummary`. Whether a page was written.
  bool EndRun(const click_race::RaceSession& session, const reports::CsvSummary& pageSummary);
  const reports::DateTime& RunStart() const { return runStart_; }

 private:
  RunFiles& files_;
  texts::Language language_;
  wchar_t decimalSeparator_;
  reports::DateTime runStart_{};
  reports::JournalRows rows_;
  bool began_ = false;
};

}  // namespace front
