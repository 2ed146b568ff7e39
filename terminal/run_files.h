// The run's files on Linux: the local time that names them, the saved session's name, and the
// run's journal (as the window keeps it: <documents>/Click race sessions/Run <start>.csv, each
// write on disk before the next stroke).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "front/run_keeper.h"
#include "posix/unique_fd.h"
#include "reports/journal_files.h"
#include "reports/journal_rows.h"
#include "terminal/command_line.h"
#include "texts/language.h"

namespace terminal {

reports::DateTime LocalNow();

// "Click race 2026-12-12 15-04-05.csv", as the window names a saved session.
std::string SessionFileName(const reports::DateTime& when);
// The page saved beside the CSV at `csvPath`: the same folder, the CSV's name with ".html".
std::string PagePath(const std::string& csvPath);

// What the command line asks that would harm a file or read one thing twice: a file written over
// one the run reads (the recording, a mouse's node), two of its files written to one, one node as
// both mice. Files are told by their identity, however they are named. One sentence, or empty.
std::string RunFilesProblem(const CommandLine& line);

// A recording's text, or why it is none: a folder, a device or anything but a plain file or a
// pipe is refused before it is read, and a text that does not start as a recording does is not
// read further (its first line says so), so that nothing fills the memory.
struct RecordingFile {
  std::string text;
  std::string problem;  // empty when `text` is the file's
};
RecordingFile ReadRecordingFile(const std::string& path);

// <documents>/Click race sessions
std::string JournalFolder(const std::string& documents);

// Removes from the journal folder open as `dir` the journal files that JournalFilesToRemove
// chooses, and the page beside each: only plain files, never one a running click-race holds
// locked (its journal). The number of journal files removed.
std::size_t RemoveOldJournalFiles(int dir, std::size_t kept, const std::string& current);

// A run whose end never came (click-race was killed, the power went) has its journal but no page:
// the newest such run's page, from its journal's rows, as the window writes it at its start. A
// journal that a running click-race holds is not such a run. Whether a page was written.
bool WriteUnfinishedRunsPage(const std::string& documents, texts::Language language);

class RunJournal {
 public:
  RunJournal() = default;
  // Creates the journal's folder when missing and the run's file new, locked for as long as the
  // journal lives (other runs do not prune it), writes the header to disk, then removes the oldest
  // journal files beyond `kept`. A failure gives a journal that writes nothing and says why.
  static RunJournal Begin(const std::string& documents, const reports::DateTime& start,
                          std::size_t kept = reports::kJournalFilesKept);
  // Cuts the file to the write's offset, writes the text there and syncs it; false when that did
  // not reach the disk (the file is cut back to the offset, so that no part of a row stays, and
  // the error is kept until a later write gets through). A header that did not get through goes
  // first.
  bool Write(const reports::JournalWrite& write);
  bool Began() const { return began_; }
  bool Writing() const { return static_cast<bool>(file_); }
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }

 private:
  int CutTo(off_t offset);
  int WriteHeader();

  posix::UniqueFd file_;
  std::string path_;
  int error_ = 0;
  bool headerWritten_ = false;
  bool began_ = false;
};

// The run's journal in the documents folder (looked up when the run has its first row) and the
// page beside it, for the keeping every front end shares.
class RunJournalFiles : public front::RunFiles {
 public:
  void BeginJournal(const reports::DateTime& start) override;
  bool WriteJournal(const reports::JournalWrite& write) override { return journal_.Write(write); }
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
