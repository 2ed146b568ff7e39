#include "posix/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/numbered_name.h"
#include "posix/unique_fd.h"

namespace posix {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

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
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && IsFolder(documents)) return documents;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return ".";
  const std::string inHome = std::string(home) + "/Documents";
  return IsFolder(inHome) ? inHome : home;
}

int WriteWholeFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".partial";
  UniqueFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) return errno;
  int error = WriteAll(fd.Get(), text, 0);
  if (error == 0 && fsync(fd.Get()) != 0) error = errno;
  fd.Reset();
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  return error;
}

NewFile WriteNewFile(const std::string& folder, const std::string& name, const std::string& text) {
  for (unsigned copy = 1; copy <= 99; ++copy) {
    const std::string path = folder + "/" + base::NumberedName(name, copy);
    UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd && errno == EEXIST) continue;
    if (!fd) return {path, errno};
    int error = WriteAll(fd.Get(), text, 0);
    if (error == 0 && fsync(fd.Get()) != 0) error = errno;
    if (error != 0) unlink(path.c_str());
    return {path, error};
  }
  return {folder + "/" + name, EEXIST};
}

}  // namespace posix
