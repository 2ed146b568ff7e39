// The run's files on Linux: the local time that names them, the saved session's name, and the
// run's journal (as the window keeps it: <documents>/Click race sessions/Run <start>.csv, each
// write on disk before the next stroke).
#pragma once

#include <cstddef>
#include <string>

#include "front/run_keeper.h"
#include "posix/unique_fd.h"
#include "reports/journal_files.h"
#include "reports/journal_rows.h"

namespace terminal {

click_race::DateTime LocalNow();

// "Click race 2026-12-12 15-04-05.csv", as the window names a saved session.
std::string SessionFileName(const click_race::DateTime& when);
// The page beside the CSV at `csvPath`: the same name with ".html".
std::string PagePath(const std::string& csvPath);

class RunJournal {
 public:
  RunJournal() = default;
  // Creates the journal's folder when missing and the run's file new, writes the header to disk,
  // then removes the oldest journal files beyond `kept`. A failure gives a journal that writes
  // nothing and says why.
  static RunJournal Begin(const std::string& documents, const click_race::DateTime& start,
                          std::size_t kept = click_race::kJournalFilesKept);
  // Cuts the file to the write's offset, writes the text there and syncs it; false when that did
  // not reach the disk (the file is cut back to the offset).
  bool Write(const click_race::JournalWrite& write);
  bool Began() const { return began_; }
  bool Writing() const { return static_cast<bool>(file_); }
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }

 private:
  posix::UniqueFd file_;
  std::string path_;
  int error_ = 0;
  bool began_ = false;
};

// The run's journal in the documents folder (looked up when the run has its first row) and the
// page beside it, for the keeping every front end shares.
class RunJournalFiles : public front::RunFiles {
 public:
  void BeginJournal(const click_race::DateTime& start) override;
  bool WriteJournal(const click_race::JournalWrite& write) override { return journal_.Write(write); }
  bool JournalWriting() const override { return journal_.Writing(); }
  std::uint32_t JournalError() const override { return static_cast<std::uint32_t>(journal_.Error()); }
  bool WriteJournalPage(const std::string& page) override;
  void EndJournal() override { journal_ = {}; }
  // The journal's file; empty when it has none.
  const std::string& Path() const { return journal_.Path(); }

 private:
  RunJournal journal_;
};

}  // namespace terminal
