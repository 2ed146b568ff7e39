// Files written whole through plain POSIX calls, and the documents folder they go to.
//
// The bytes go to a temporary file beside the target, created new under a short name no other file
// has (O_EXCL, never through a link), are synced to disk, and only then does that file take the
// target's name: a file someone else keeps in the folder, whatever its name, is never written or
// removed, and a crash leaves the old state and at most a ".click-race-*.partial" file.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace posix {

// $XDG_DOCUMENTS_DIR, else $HOME/Documents when it is a folder, else $HOME, else ".".
std::string DocumentsFolder();

// Writes `text` to `path` through a new temporary file beside it renamed over it: the file is whole
// or as it was. 0, or the errno.
int WriteWholeFile(const std::string& path, const std::string& text);

struct NewFile {
  std::string path;  // the name it got
  int error = 0;
};
// Creates `name` in `folder` new, or "<stem> (2)<ext>", ... up to (99), and writes `text` to it:
// whole under that name, or nothing there.
NewFile WriteNewFile(const std::string& folder, const std::string& name, const std::string& text);

// Writes all of `text` at `offset`; 0, or the errno.
int WriteAll(int fd, const std::string& text, off_t offset);

// Which file on which device: the same however the file is reached.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether writing `written` could put another file at, or over, `other`: both lead to one file
// (through any link), or both name one entry of one folder (neither there yet).
bool SameFile(const std::string& written, const std::string& other);

}  // namespace posix
