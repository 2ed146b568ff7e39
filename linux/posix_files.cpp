/*
 * Handles the program's files with POSIX calls. A whole-file write goes to a ".partial" sibling,
 * is synced, then renamed over the target. New files are made with O_EXCL, taking a numbered name
 * on a clash. RunJournal::Begin creates the folder and a new run file, writes the header through
 * Write, then prunes older journals as JournalFilesToRemove picks them; each later Write truncates
 * to its offset and syncs from there.
 */
#include "linux/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "base/text.h"
#include "reports/session_csv.h"
#include "reports/session_file.h"

namespace linux_race {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Writes all of `text` at `offset`; 0, or the errno.
int WriteAll(int fd, const std::string& text, off_t offset) {
  // pwrite may write fewer bytes than asked, so the loop advances by what it wrote. EINTR retries,
  // and a zero-byte write returns EIO so the loop cannot spin.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = pwrite(fd, text.data() + done, text.size() - done, offset + static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

std::string Narrow(const std::wstring& text) { return base::Utf8(text); }

}  // namespace

std::string DocumentsFolder() {
  // An environment value that is not an existing folder is passed over rather than returned.
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && IsFolder(documents)) return documents;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return ".";
  const std::string inHome = std::string(home) + "/Documents";
  return IsFolder(inHome) ? inHome : home;
}

click_race::DateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions; the last field is always 0.
  return {static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
          static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
          static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec), 0};
}

int WriteWholeFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".partial";
  capture::UniqueFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) return errno;
  int error = WriteAll(fd.Get(), text, 0);
  if (error == 0 && fsync(fd.Get()) != 0) error = errno;
  // The descriptor is closed before the rename. On any failure the temporary is removed and the
  // target keeps its old contents.
  fd.Reset();
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  return error;
}

NewFile WriteNewFile(const std::string& folder, const std::string& name, const std::string& text) {
  const std::size_t dot = name.rfind('.');
  const std::string stem = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot);
  // Example: "run.csv" tries "run.csv", then "run (2).csv" up to "run (99).csv". A name without a
  // dot gets " (2)" at its very end.
  for (int copy = 1; copy <= 99; ++copy) {
    const std::string path =
        folder + "/" + (copy == 1 ? name : stem + " (" + std::to_string(copy) + ")" + extension);
    // O_EXCL fails on an existing name instead of replacing it, and O_NOFOLLOW refuses a link
    // there. Only EEXIST moves on to the next number; any other failure returns at once.
    capture::UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd && errno == EEXIST) continue;
    if (!fd) return {path, errno};
    int error = WriteAll(fd.Get(), text, 0);
    if (error == 0 && fsync(fd.Get()) != 0) error = errno;
    if (error != 0) unlink(path.c_str());
    return {path, error};
  }
  return {folder + "/" + name, EEXIST};
}

std::string SessionFileName(const click_race::DateTime& when) { return base::Utf8(click_race::SessionFileName(when)); }

RunJournal RunJournal::Begin(const std::string& documents, const click_race::DateTime& start, std::size_t kept) {
  RunJournal journal;
  journal.began_ = true;
  const std::string folder = documents + "/" + Narrow(std::wstring(click_race::kJournalFolderName));
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    journal.error_ = errno;
    return journal;
  }
  // The loop stops at the first file created. An error other than EEXIST ends it early, and errno
  // is read below for the error.
  for (unsigned copy = 1; copy <= 99 && !journal.file_; ++copy) {
    journal.path_ = folder + "/" + Narrow(click_race::JournalFileName({start, copy}));
    journal.file_.Reset(open(journal.path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!journal.file_ && errno != EEXIST) break;
  }
  if (!journal.file_) {
    journal.error_ = errno;
    journal.path_.clear();
    return journal;
  }
  // Offset 0 with empty text writes just the header. If that fails, Write has set error_ and the
  // journal returns without pruning anything.
  if (!journal.Write({0, {}})) return journal;
  // The oldest runs go, as the window lets them go: never through a link, never the current one.
  std::vector<click_race::FolderEntry> entries;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      struct stat info{};
      const std::string path = folder + "/" + entry->d_name;
      if (lstat(path.c_str(), &info) != 0) continue;
      const auto kind = S_ISLNK(info.st_mode)  ? click_race::FolderEntryKind::Link
                        : S_ISDIR(info.st_mode) ? click_race::FolderEntryKind::Folder
                                                : click_race::FolderEntryKind::File;
      entries.push_back({base::Utf16(entry->d_name), kind, static_cast<std::uint64_t>(info.st_size)});
    }
    closedir(dir);
  }
  // This is the bare file name, relative to the folder, as the listed entries are named.
  const std::wstring current = base::Utf16(journal.path_.substr(folder.size() + 1));
  for (const std::wstring& name : click_race::JournalFilesToRemove(entries, kept, current)) {
    const std::string path = folder + "/" + Narrow(name);
    unlink(path.c_str());
    // Each removed name loses its last four characters, and that stem with ".html" is removed too.
    unlink((path.substr(0, path.size() - 4) + ".html").c_str());
  }
  return journal;
}

bool RunJournal::Write(const click_race::JournalWrite& write) {
  if (!file_) return false;
  // The header goes first, at the file's start; offsets count it.
  const std::string header = write.offset == 0 ? click_race::SessionCsvHeader() : std::string();
  const off_t offset = static_cast<off_t>(write.offset == 0 ? 0 : write.offset);
  const std::string text = write.offset == 0 ? header + write.text : write.text;
  // Truncating first drops everything past the offset, so a shorter rewrite leaves no old bytes.
  // On failure the file is cut back to the offset again.
  int error = ftruncate(file_.Get(), offset) == 0 ? 0 : errno;
  if (error == 0) error = WriteAll(file_.Get(), text, offset);
  if (error == 0 && fdatasync(file_.Get()) != 0) error = errno;
  if (error != 0) {
    [[maybe_unused]] const int cut = ftruncate(file_.Get(), offset);
    error_ = error;
    return false;
  }
  error_ = 0;
  return true;
}

}  // namespace linux_race
