#include "terminal/run_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/text.h"
#include "evdev/event_recording.h"
#include "posix/whole_file.h"
#include "reports/journal_page.h"
#include "reports/page_verdict.h"
#include "reports/session_csv.h"
#include "reports/session_file.h"
#include "reports/session_page.h"

namespace terminal {
namespace {

std::string Narrow(const std::wstring& text) { return base::Utf8(text); }

// `name` in `dir` is still the file open as `fd`: nobody removed or replaced it meanwhile.
bool StillNamed(int dir, const std::string& name, int fd) {
  struct stat named {
  }, held{};
  return fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &held) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Removes the plain file `name` in `dir` unless a run holds it (its lock): the file is opened,
// never through a link, locked without waiting, and removed only while the name is still it.
bool RemoveUnlessInUse(int dir, const std::string& name) {
  const posix::UniqueFd file(openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  return StillNamed(dir, name, file.Get()) && unlinkat(dir, name.c_str(), 0) == 0;
}

// The run's file in the journal folder `dir`, created new under the first free name of its start
// and locked for the run; a pruning run that removed it before the lock was taken makes it
// again.
int CreateRunFile(int dir, const reports::DateTime& start, posix::UniqueFd& file, std::string& name) {
  for (unsigned copy = 1, attempts = 0; copy <= 99 && attempts < 200; ++attempts) {
    name = Narrow(reports::JournalFileName({start, copy}));
    file.Reset(openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file && errno == EEXIST) {
      ++copy;
      continue;
    }
    if (!file) return errno;
    while (flock(file.Get(), LOCK_EX) != 0)
      if (errno != EINTR) return errno;
    if (StillNamed(dir, name, file.Get())) return 0;
  }
  file.Reset();
  return EEXIST;
}

// What the folder open as `dir` holds, links and folders told apart from plain files.
std::vector<reports::FolderEntry> ListFolder(int dir) {
  std::vector<reports::FolderEntry> entries;
  posix::UniqueFd listed(dup(dir));
  const posix::UniqueDir list(listed ? fdopendir(listed.Get()) : nullptr);
  if (!list) return entries;
  listed.Release();  // the listing owns it now
  rewinddir(list.get());
  while (const dirent* entry = readdir(list.get())) {
    struct stat info {};
    if (fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const auto kind = S_ISLNK(info.st_mode)   ? reports::FolderEntryKind::Link
                      : S_ISREG(info.st_mode) ? reports::FolderEntryKind::File
                                              : reports::FolderEntryKind::Folder;
    entries.push_back({base::Utf16(entry->d_name), kind, static_cast<std::uint64_t>(info.st_size)});
  }
  return entries;
}

}  // namespace

reports::DateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {static_cast<unsigned>(local.tm_year + 1900),
          static_cast<unsigned>(local.tm_mon + 1),
          static_cast<unsigned>(local.tm_mday),
          static_cast<unsigned>(local.tm_hour),
          static_cast<unsigned>(local.tm_min),
          static_cast<unsigned>(local.tm_sec),
          0};
}

std::string SessionFileName(const reports::DateTime& when) { return base::Utf8(reports::SessionFileName(when)); }

std::string PagePath(const std::string& csvPath) {
  const std::size_t slash = csvPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : csvPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? csvPath : csvPath.substr(slash + 1);
  return folder + base::Utf8(reports::PageFileName(base::Utf16(name)));
}

std::string RunFilesProblem(const CommandLine& line) {
  struct Named {
    std::string path, what;
  };
  std::vector<Named> read, written;
  if (!line.replay.empty()) read.push_back({line.replay, "the recording --replay reads"});
  if (!line.mouseA.empty()) read.push_back({line.mouseA, "mouse A's node"});
  if (!line.mouseB.empty()) read.push_back({line.mouseB, "mouse B's node"});
  if (!line.save.empty()) {
    written.push_back({line.save, "the session --save writes"});
    written.push_back({PagePath(line.save), "the page saved beside it"});
  }
  if (!line.record.empty()) written.push_back({line.record, "the recording --record writes"});
  if (read.size() == 2 && read[0].path != read[1].path && posix::SameFile(read[0].path, read[1].path))
    return "--mouse-a " + read[0].path + " and --mouse-b " + read[1].path + " are one node: name two mice";
  for (std::size_t w = 0; w < written.size(); ++w) {
    for (const Named& other : read)
      if (posix::SameFile(written[w].path, other.path))
        return written[w].what + " (" + written[w].path + ") would replace " + other.what + " (" + other.path +
               "): choose another file";
    for (std::size_t o = 0; o < w; ++o)
      if (posix::SameFile(written[w].path, written[o].path))
        return written[w].what + " (" + written[w].path + ") and " + written[o].what + " (" + written[o].path +
               ") are one file: choose another";
  }
  return {};
}

RecordingFile ReadRecordingFile(const std::string& path) {
  const auto failed = [&](const std::string& why) { return RecordingFile{{}, "cannot read " + path + ": " + why}; };
  const posix::UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!file || fstat(file.Get(), &info) != 0) return failed(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return failed("it is a folder, not a recording");
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) return failed("it is a device, not a recording");
  // A pipe is waited on: the writer may still be starting.
  const int flags = fcntl(file.Get(), F_GETFL);
  if (flags < 0 || fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return failed(std::strerror(errno));
  RecordingFile read;
  char buffer[1 << 16];
  bool firstLineChecked = false;
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed(std::strerror(errno));
    if (got == 0) break;
    read.text.append(buffer, static_cast<std::size_t>(got));
    if (!firstLineChecked && (read.text.find('\n') != std::string::npos || read.text.size() >= 4096)) {
      firstLineChecked = true;
      const evdev::RecordingText start = evdev::ReadRecording(read.text.substr(0, read.text.find('\n') + 1));
      if (!start.readable) return {{}, path + ": " + start.problems.front()};
    }
  }
  return read;
}

std::string JournalFolder(const std::string& documents) {
  return documents + "/" + Narrow(std::wstring(reports::kJournalFolderName));
}

std::size_t RemoveOldJournalFiles(int dir, std::size_t kept, const std::string& current) {
  const std::vector<reports::FolderEntry> entries = ListFolder(dir);
  std::size_t removed = 0;
  for (const std::wstring& name : reports::JournalFilesToRemove(entries, kept, base::Utf16(current))) {
    if (!RemoveUnlessInUse(dir, Narrow(name))) continue;
    ++removed;
    RemoveUnlessInUse(dir, Narrow(reports::PageFileName(name)));
  }
  return removed;
}

bool WriteUnfinishedRunsPage(const std::string& documents, texts::Language language) {
  // A run's journal read back whole: 0.28 kB a stroke, so about 500,000 strokes.
  constexpr off_t kMaxJournalBytes = off_t{128} << 20;
  const posix::UniqueFd dir(open(JournalFolder(documents).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir) return false;
  const std::optional<reports::JournalFile> journal = reports::JournalWithoutPage(ListFolder(dir.Get()));
  if (!journal) return false;
  const std::string name = Narrow(journal->name);
  const posix::UniqueFd file(openat(dir.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxJournalBytes) return false;
  if (flock(file.Get(), LOCK_SH | LOCK_NB) != 0) return false;  // its run is still going
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  if (pread(file.Get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return false;
  const std::optional<std::vector<click_race::StrokeRow>> rows = reports::ReadJournalRows(text);
  if (!rows || rows->empty()) return false;
  const click_race::SessionStatistics statistics = reports::StatisticsOfRows(*rows);
  const std::string page = reports::SessionPage(
      *rows, reports::SummaryOf(statistics),
      reports::WithVerdict(reports::JournalPageHeading(*rows, journal->start, language, L'.'), statistics.Gauge()));
  return posix::WriteNewFile(JournalFolder(documents), Narrow(reports::PageFileName(journal->name)), page).error == 0;
}

void RunJournalFiles::BeginJournal(const reports::DateTime& start) {
  journal_ = RunJournal::Begin(posix::DocumentsFolder(), start);
}

bool RunJournalFiles::WriteJournalPage(const std::string& page) {
  return posix::WriteWholeFile(PagePath(journal_.Path()), page) == 0;
}

RunJournal RunJournal::Begin(const std::string& documents, const reports::DateTime& start, std::size_t kept) {
  RunJournal journal;
  journal.began_ = true;
  const std::string folder = JournalFolder(documents);
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    journal.error_ = errno;
    return journal;
  }
  // The journal folder itself; one that is a link is written through, but its target, another
  // folder, is never pruned.
  posix::UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  const bool prune = static_cast<bool>(dir);
  // (O_NOFOLLOW with O_DIRECTORY says a link is no folder.)
  if (!dir && (errno == ELOOP || errno == ENOTDIR)) dir.Reset(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) {
    journal.error_ = errno;
    return journal;
  }
  std::string name;
  if (const int error = CreateRunFile(dir.Get(), start, journal.file_, name)) {
    journal.error_ = error;
    return journal;
  }
  journal.path_ = folder + "/" + name;
  journal.WriteHeader();
  if (prune) RemoveOldJournalFiles(dir.Get(), kept, name);
  return journal;
}

// Cuts the file to `offset`; 0 when it is so on disk, else the errno.
int RunJournal::CutTo(off_t offset) {
  if (ftruncate(file_.Get(), offset) != 0) return errno;
  return fdatasync(file_.Get()) == 0 ? 0 : errno;
}

// A header that did not get through (a full disk) leaves an empty file: the first write that gets
// through gives it its header, so that rows never follow anything else.
int RunJournal::WriteHeader() {
  int error = CutTo(0);
  if (error == 0) error = posix::WriteAll(file_.Get(), reports::SessionCsvHeader(), 0);
  if (error == 0 && fdatasync(file_.Get()) != 0) error = errno;
  headerWritten_ = error == 0;
  if (error != 0) CutTo(0);
  error_ = error;
  return error;
}

bool RunJournal::Write(const reports::JournalWrite& write) {
  if (!file_) return false;
  if (!headerWritten_ && WriteHeader() != 0) return false;
  // Offsets count the header. Cut first: a kill between the steps loses rows, never leaves an old row's tail.
  const off_t offset = static_cast<off_t>(std::max<std::uint64_t>(write.offset, reports::SessionCsvHeader().size()));
  int error = CutTo(offset);
  if (error == 0) error = posix::WriteAll(file_.Get(), write.text, offset);
  if (error == 0 && fdatasync(file_.Get()) != 0) error = errno;
  if (error != 0) {
    // A full disk took part of a row: none of it stays. The file stays open for the next write.
    CutTo(offset);
    error_ = error;
    return false;
  }
  error_ = 0;
  return true;
}

}  // namespace terminal
