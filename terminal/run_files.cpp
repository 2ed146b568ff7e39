#include "terminal/run_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "base/text.h"
#include "posix/whole_file.h"
#include "reports/session_csv.h"
#include "reports/session_file.h"
#include "reports/session_page.h"

namespace terminal {
namespace {

std::string Narrow(const std::wstring& text) { return base::Utf8(text); }

}  // namespace

click_race::DateTime LocalNow() {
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

std::string SessionFileName(const click_race::DateTime& when) { return base::Utf8(click_race::SessionFileName(when)); }

std::string PagePath(const std::string& csvPath) {
  const std::size_t slash = csvPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : csvPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? csvPath : csvPath.substr(slash + 1);
  return folder + base::Utf8(click_race::PageFileName(base::Utf16(name)));
}

void RunJournalFiles::BeginJournal(const click_race::DateTime& start) {
  journal_ = RunJournal::Begin(posix::DocumentsFolder(), start);
}

bool RunJournalFiles::WriteJournalPage(const std::string& page) {
  return posix::WriteWholeFile(PagePath(journal_.Path()), page) == 0;
}

RunJournal RunJournal::Begin(const std::string& documents, const click_race::DateTime& start, std::size_t kept) {
  RunJournal journal;
  journal.began_ = true;
  const std::string folder = documents + "/" + Narrow(std::wstring(click_race::kJournalFolderName));
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    journal.error_ = errno;
    return journal;
  }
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
  if (!journal.Write({0, {}})) return journal;
  // The oldest runs go, as the window lets them go: never through a link, never the current one.
  std::vector<click_race::FolderEntry> entries;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      struct stat info {};
      const std::string path = folder + "/" + entry->d_name;
      if (lstat(path.c_str(), &info) != 0) continue;
      const auto kind = S_ISLNK(info.st_mode)   ? click_race::FolderEntryKind::Link
                        : S_ISDIR(info.st_mode) ? click_race::FolderEntryKind::Folder
                                                : click_race::FolderEntryKind::File;
      entries.push_back({base::Utf16(entry->d_name), kind, static_cast<std::uint64_t>(info.st_size)});
    }
    closedir(dir);
  }
  const std::wstring current = base::Utf16(journal.path_.substr(folder.size() + 1));
  for (const std::wstring& name : click_race::JournalFilesToRemove(entries, kept, current)) {
    const std::string path = folder + "/" + Narrow(name);
    unlink(path.c_str());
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
  int error = ftruncate(file_.Get(), offset) == 0 ? 0 : errno;
  if (error == 0) error = posix::WriteAll(file_.Get(), text, offset);
  if (error == 0 && fdatasync(file_.Get()) != 0) error = errno;
  if (error != 0) {
    [[maybe_unused]] const int cut = ftruncate(file_.Get(), offset);
    error_ = error;
    return false;
  }
  error_ = 0;
  return true;
}

}  // namespace terminal
