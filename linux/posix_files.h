// The program's files through plain POSIX calls: the documents folder, a file written whole, a new
// file that never replaces one already there, and the run's journal (as the window keeps it:
// <documents>/Click race sessions/Run <start>.csv, each write on disk before the next stroke).
#pragma once

#include <cstddef>
#include <string>

#include "reports/journal_files.h"
#include "reports/journal_rows.h"
#include "capture/unique_fd.h"

namespace linux_race {

// $XDG_DOCUMENTS_DIR, else $HOME/Documents when it is a folder, else $HOME, else ".".
std::string DocumentsFolder();
click_race::DateTime LocalNow();

// Writes `text` to `path` through a temporary file beside it renamed over it: the file is whole
// or as it was. 0, or the errno.
int WriteWholeFile(const std::string& path, const std::string& text);

struct NewFile {
  std::string path;  // the name it got
  int error = 0;
};
// Creates `name` in `folder` new, or "<stem> (2)<ext>", ... up to (99), and writes `text` to it.
NewFile WriteNewFile(const std::string& folder, const std::string& name, const std::string& text);

// "Click race 2026-12-12 15-04-05.csv", as the window names a saved session.
std::string SessionFileName(const click_race::DateTime& when);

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
  capture::UniqueFd file_;
  std::string path_;
  int error_ = 0;
  bool began_ = false;
};

}  // namespace linux_race
