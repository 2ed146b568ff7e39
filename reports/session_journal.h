// The run journal: every stroke of a run goes to a file of its own once it is final, so that a new
// run, a close, a crash or a power cut loses at most the strokes not final yet. One file per run in
// <documents>\Click race sessions\, named by the run's start ("Run 2026-12-12 15-04-05.csv"), the
// header and stroke rows of a saved session, each write flushed to disk at once. What to write
// comes from JournalRows. The window's thread owns the journal; nothing here can hold up a stamp.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/journal_files.h"
#include "reports/journal_page.h"
#include "reports/journal_rows.h"
#include "win32/unique_handle.h"

namespace reports {

// The window's thread: `journal = SessionJournal::Begin(win32::DocumentsFolder().path, runStart)` when a run
// has its first row to keep, then `journal.Write(write)` for each of JournalRows' writes. A write
// that fails (a full disk) leaves the file with whole rows only and the journal paused: Error says
// why, JournalRows is told the write's rows are not held (Unwritten), and the next write, once
// there is room, brings them back and clears the error.
class SessionJournal {
 public:
  // No journal: writes nothing, has no failure to report.
  SessionJournal() = default;
  SessionJournal(SessionJournal&&) noexcept = default;
  SessionJournal& operator=(SessionJournal&&) noexcept = default;

  // Creates the journal's folder when missing, creates the run's file new (the first free
  // "Run <start>.csv", "Run <start> (2).csv", ...; never over another file, never through a link),
  // writes the header to disk, then removes the oldest journal files beyond `filesKept`. A failure
  // gives a journal that does not write and says why (Error); the run goes on without it.
  static SessionJournal Begin(const std::wstring& documentsFolder, const DateTime& runStart,
                              std::size_t filesKept = kJournalFilesKept);

  // Cuts the file to the write's offset, writes its text there and flushes it to disk. False when
  // it is not on disk: the file is cut back to the offset, so that no part of a row stays, and the
  // error is kept until a later write gets through. A header that did not get through at Begin
  // goes first.
  bool Write(const JournalWrite& write);

  bool Writing() const { return static_cast<bool>(file_); }
  // Begin made this journal, whether or not it could write.
  bool Began() const { return began_; }
  // The system's error code of the step that failed last: no file (Writing is false) or a write
  // that did not get through; 0 while every write gets through.
  DWORD Error() const { return error_; }
  // The journal's file; empty when none was created.
  std::wstring Path() const { return path_; }

 private:
  void Stop(DWORD error);
  // Cuts the file to `offset` bytes; true when it is so on disk.
  bool CutTo(std::uint64_t offset);

  win32::UniqueFile file_;
  std::wstring path_;
  DWORD error_ = 0;
  bool headerWritten_ = false;
  bool began_ = false;
};

// A run that never ended (the tool was killed, the machine lost power): the newest run's journal
// without its page (JournalWithoutPage), and the rows it holds.
struct UnfinishedRun {
  std::wstring path;
  DateTime start;
  std::vector<click_race::StrokeRow> rows;
};
std::optional<UnfinishedRun> FindUnfinishedRun(const std::wstring& documentsFolder);

// <documents>\Click race sessions
std::wstring JournalFolder(const std::wstring& documentsFolder);

// Removes from `folder` the journal files that JournalFilesToRemove chooses, each through a handle
// opened on that very entry, and only when it is still a plain file; a file in use stays. The page
// beside a removed file (same name, ".html") goes with it, on the same terms. The number of
// journal files removed.
std::size_t RemoveOldJournalFiles(const std::wstring& folder, std::size_t filesKept, std::wstring_view current);

}  // namespace reports
