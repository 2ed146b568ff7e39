/*
 * Writes files whole by first writing the bytes to a new temporary file in the target's folder,
 * syncing it, and only then renaming or linking it to the final name, so the target is only ever
 * its old content or the complete new one. WriteTemporary creates and fills that temporary.
 * WriteWholeFile renames it over the target; WriteNewFile moves it to the first free numbered name
 * without replacing anything. Before each move, StillThere checks that the temporary's name still
 * holds the opened file, and any failure unlinks only that file. A successful move is followed by
 * a sync of the folder.
 */
#include "posix/whole_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/numbered_name.h"
#include "posix/unique_fd.h"

namespace posix {
namespace {

// Each attempt draws a fresh name and only EEXIST retries, so sixteen collisions in a row end with
// EEXIST as the error.
constexpr int kTemporaryNameAttempts = 16;

// stat follows links, so a link to a folder counts as a folder here.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct FolderAndName {
  std::string folder, name;
};
// "a/b/c.csv" gives {"a/b", "c.csv"}, "/c.csv" gives {"/", "c.csv"} and "c.csv" gives {".",
// "c.csv"}; a trailing slash, as in "a/", leaves an empty name, which WriteWholeFile refuses.
FolderAndName Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Checking the trailing slash keeps a folder of "/" from producing "//name".
std::string Join(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// A short name of its own, whatever the target's length: this process's id, its count of
// temporaries and the clock, so that runs beside each other and threads of one never meet.
std::string TemporaryName() {
  static std::atomic<unsigned> made{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char name[64];
  // Uniqueness against other runs rests on the pid, and within one run on the counter; the clock's
  // seconds and nanoseconds are folded into a single hex field.
  std::snprintf(name, sizeof name, ".click-race-%ld-%u-%lx.partial", static_cast<long>(getpid()), made++,
                static_cast<unsigned long>(now.tv_nsec) ^ static_cast<unsigned long>(now.tv_sec));
  return name;
}

// The temporary file, written and synced: its descriptor and where it is.
struct Temporary {
  UniqueFd fd;
  std::string path;
  // 0 on success, else the errno of the step that failed; by then any file that was made has
  // already been unlinked.
  int error = 0;
  // Its name still holds this very file: nobody put anything else there meanwhile.
  bool StillThere() const {
    struct stat named {
    }, held{};
    // lstat rather than stat: if the name was swapped for a symlink, the link's own identity
    // differs from the descriptor's and the check fails instead of following it.
    return lstat(path.c_str(), &named) == 0 && fstat(fd.Get(), &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
  }
  // Unlinks only while the name still leads to this descriptor's file, so anything placed at that
  // name meanwhile is left alone; the descriptor itself closes with the Temporary.
  void Remove() {
    if (fd && StillThere()) unlink(path.c_str());
  }
};

Temporary WriteTemporary(const std::string& folder, const std::string& text) {
  Temporary temporary;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && !temporary.fd; ++attempt) {
    temporary.path = Join(folder, TemporaryName());
    // O_CREAT with O_EXCL makes only a new file and fails with EEXIST if any entry, a dangling
    // link included, already holds the name.
    temporary.fd.Reset(open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    // Any failure other than a name collision (a missing folder, no permission) ends the attempts
    // at once.
    if (!temporary.fd && errno != EEXIST) break;
  }
  if (!temporary.fd) {
    // errno still holds the last open's failure; Remove is not needed because no file was made.
    temporary.error = errno;
    return temporary;
  }
  // fsync runs before any rename, so the final name never leads to bytes not yet on disk.
  temporary.error = WriteAll(temporary.fd.Get(), text, 0);
  if (temporary.error == 0 && fsync(temporary.fd.Get()) != 0) temporary.error = errno;
  if (temporary.error != 0) temporary.Remove();
  return temporary;
}

// The rename itself on disk, as far as the folder lets it be.
void SyncFolder(const std::string& folder) {
  // A failure here is ignored because the file already has its name; the sync only makes the new
  // entry durable.
  const UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) fsync(fd.Get());
}

}  // namespace

// Partial writes advance both the source position and the file offset, EINTR retries, and a
// zero-byte write returns EIO instead of looping; empty text writes nothing and returns 0.
int WriteAll(int fd, const std::string& text, off_t offset) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = pwrite(fd, text.data() + done, text.size() - done, offset + static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

std::string DocumentsFolder() {
  // The variable is used only when it names an existing folder; an unset or empty HOME gives ".".
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && IsFolder(documents)) return documents;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return ".";
  const std::string inHome = std::string(home) + "/Documents";
  return IsFolder(inHome) ? inHome : home;
}

int WriteWholeFile(const std::string& path, const std::string& text) {
  const FolderAndName place = Split(path);
  // An empty name, ".", or ".." would name a folder, so it is refused before any temporary is
  // made.
  if (place.name.empty() || place.name == "." || place.name == "..") return EISDIR;
  Temporary temporary = WriteTemporary(place.folder, text);
  if (temporary.error != 0) return temporary.error;
  // The check comes right before the rename: if the temporary's name no longer holds the written
  // file, nothing is renamed and ENOENT is returned.
  int error = temporary.StillThere() ? 0 : ENOENT;
  // rename replaces the target entry atomically; where the target is a symlink, the link itself is
  // replaced, not the file it points at.
  if (error == 0 && rename(temporary.path.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    temporary.Remove();
    return error;
  }
  SyncFolder(place.folder);
  return 0;
}

// One temporary is written once and then offered each name in turn, copy 1 being the name itself.
NewFile WriteNewFile(const std::string& folder, const std::string& name, const std::string& text) {
  Temporary temporary = WriteTemporary(folder, text);
  if (temporary.error != 0) return {Join(folder, name), temporary.error};
  for (unsigned copy = 1; copy <= 99; ++copy) {
    const std::string path = Join(folder, base::NumberedName(name, copy));
    // The whole file takes the name only where no entry is: never over another file. Where the
    // file system cannot rename so, it gets the name as a second link.
    if (!temporary.StillThere()) return {path, ENOENT};
    // With RENAME_NOREPLACE, an existing entry of any kind makes this fail with EEXIST.
    bool renamed = renameat2(AT_FDCWD, temporary.path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    // EINVAL or ENOSYS means the file system or kernel lacks RENAME_NOREPLACE; link also refuses
    // an existing name with EEXIST, and on success the temporary name is unlinked so the file
    // keeps only its new name.
    if (!renamed && (errno == EINVAL || errno == ENOSYS) && link(temporary.path.c_str(), path.c_str()) == 0) {
      temporary.Remove();
      renamed = true;
    }
    // A taken name, from either route, moves on to the next number and keeps the temporary.
    if (!renamed && errno == EEXIST) continue;
    if (!renamed) {
      const int error = errno;
      temporary.Remove();
      return {path, error};
    }
    SyncFolder(folder);
    return {path, 0};
  }
  // All 99 names are taken: the temporary goes and EEXIST is reported against the unnumbered path.
  temporary.Remove();
  return {Join(folder, name), EEXIST};
}

// stat follows links, so a symlink reports its target's device and inode.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// If both paths exist, identity decides. Otherwise the last parts must match and both folders must
// exist with one identity, so "x" and "sub/../x" match before x exists, while a missing folder
// never matches.
bool SameFile(const std::string& written, const std::string& other) {
  const std::optional<FileIdentity> writtenFile = IdentityOf(written), otherFile = IdentityOf(other);
  if (writtenFile && otherFile) return *writtenFile == *otherFile;
  const FolderAndName a = Split(written), b = Split(other);
  if (a.name != b.name) return false;
  const std::optional<FileIdentity> folderA = IdentityOf(a.folder), folderB = IdentityOf(b.folder);
  return folderA && folderB && *folderA == *folderB;
}

}  // namespace posix
