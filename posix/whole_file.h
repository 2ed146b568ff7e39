// Files written whole through plain POSIX calls, and the documents folder they go to.
#pragma once

#include <sys/types.h>

#include <string>

namespace posix {

// $XDG_DOCUMENTS_DIR, else $HOME/Documents when it is a folder, else $HOME, else ".".
std::string DocumentsFolder();

// Writes `text` to `path` through a temporary file beside it renamed over it: the file is whole
// or as it was. 0, or the errno.
int WriteWholeFile(const std::string& path, const std::string& text);

struct NewFile {
  std::string path;  // the name it got
  int error = 0;
};
// Creates `name` in `folder` new, or "<stem> (2)<ext>", ... up to (99), and writes `text` to it.
NewFile WriteNewFile(const std::string& folder, const std::string& name, const std::string& text);

// Writes all of `text` at `offset`; 0, or the errno.
int WriteAll(int fd, const std::string& text, off_t offset);

}  // namespace posix
