#include "reports/session_journal.h"

#include <string_view>
#include <vector>

#include "reports/session_csv.h"
#include "reports/session_page.h"
#include "win32/entry_path.h"
#include "win32/whole_file.h"

namespace reports {
namespace {

constexpr unsigned kMaxCopies = 100;
// A run's journal read back whole: 0.28 kB a stroke, so about 500,000 strokes.
constexpr LONGLONG kMaxJournalBytes = 128LL << 20;

// The folder, created when missing; a file or anything else in its place is an error.
DWORD EnsureFolder(const std::wstring& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS) return error;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? ERROR_SUCCESS : ERROR_DIRECTORY;
}

std::vector<FolderEntry> ListFolder(const std::wstring& folder) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found;
  const win32::UniqueFindHandle search(
      FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
  if (!search) return entries;
  do {
    const FolderEntryKind kind = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? FolderEntryKind::Link
                                 : found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY   ? FolderEntryKind::Folder
                                                                                       : FolderEntryKind::File;
    entries.push_back({found.cFileName, kind, (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow});
  } while (FindNextFileW(search.get(), &found));
  return entries;
}

// Opens the entry itself (a link is not followed), checks through that handle that it is a plain
// file at that very name, and marks it for deletion through the same handle: whatever took its
// name meanwhile, only a plain file is removed.
bool RemovePlainFile(const std::wstring& folder, const std::wstring& name) {
  const std::wstring path = folder + L"\\" + name;
  win32::UniqueFile file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return false;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file.get(), &information)) return false;
  if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  if (!win32::IsEntryAt(file.get(), folder, name)) return false;  // Wine opened a link's target
  return win32::DeleteThroughHandle(file.get());
}

// The run's file, created new under the first free name of its start: "Run <start>.csv",
// "Run <start> (2).csv", ... CREATE_NEW never opens what is there; with FILE_FLAG_OPEN_REPARSE_POINT
// a link at the name (even one pointing nowhere) counts as taken instead of having its target
// created. Readers may open the file while the run writes it.
DWORD CreateRunFile(const std::wstring& folder, const DateTime& start, win32::UniqueFile& file, std::wstring& name) {
  DWORD error = ERROR_FILE_EXISTS;
  for (unsigned copy = 1; copy <= kMaxCopies; ++copy) {
    name = JournalFileName({start, copy});
    file.reset(CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file) return ERROR_SUCCESS;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return error;
}

}  // namespace

std::wstring JournalFolder(const std::wstring& documentsFolder) {
  return documentsFolder + L"\\" + std::wstring(kJournalFolderName);
}

std::size_t RemoveOldJournalFiles(const std::wstring& folder, std::size_t filesKept, std::wstring_view current) {
  std::size_t removed = 0;
  for (const std::wstring& name : JournalFilesToRemove(ListFolder(folder), filesKept, current)) {
    if (!RemovePlainFile(folder, name)) continue;
    ++removed;
    RemovePlainFile(folder, PageFileName(name));  // its page, where the run has one
  }
  return removed;
}

std::optional<UnfinishedRun> FindUnfinishedRun(const std::wstring& documentsFolder) {
  if (documentsFolder.empty()) return std::nullopt;
  const std::wstring folder = JournalFolder(documentsFolder);
  const std::optional<JournalFile> journal = JournalWithoutPage(ListFolder(folder));
  if (!journal) return std::nullopt;
  UnfinishedRun run{folder + L"\\" + journal->name, journal->start, {}};
  // The entry itself, not what a link there points at.
  const win32::UniqueFile file(CreateFileW(run.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxJournalBytes) return std::nullopt;
  std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!text.empty() &&
      (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) || read != text.size()))
    return std::nullopt;
  std::optional<std::vector<click_race::StrokeRow>> rows = ReadJournalRows(text);
  if (!rows || rows->empty()) return std::nullopt;
  run.rows = std::move(*rows);
  return run;
}

SessionJournal SessionJournal::Begin(const std::wstring& documentsFolder, const DateTime& runStart,
                                     std::size_t filesKept) {
  SessionJournal journal;
  journal.began_ = true;
  if (documentsFolder.empty()) {
    journal.Stop(ERROR_PATH_NOT_FOUND);
    return journal;
  }
  const std::wstring folder = JournalFolder(documentsFolder);
  if (const DWORD error = EnsureFolder(folder); error != ERROR_SUCCESS) {
    journal.Stop(error);
    return journal;
  }
  std::wstring name;
  if (const DWORD error = CreateRunFile(folder, runStart, journal.file_, name); error != ERROR_SUCCESS) {
    journal.Stop(error);
    return journal;
  }
  journal.path_ = folder + L"\\" + name;
  // The handle has no DELETE access (a reader that does not share deletion could not open the
  // file otherwise): a header that does not get through (a full disk) leaves an empty file that
  // the first write that gets through gives its header.
  if (const DWORD error = win32::WriteAllAndFlush(journal.file_.get(), SessionCsvHeader()); error != ERROR_SUCCESS) {
    journal.CutTo(0);
    journal.error_ = error;
  } else {
    journal.headerWritten_ = true;
  }
  RemoveOldJournalFiles(folder, filesKept, name);
  return journal;
}

bool SessionJournal::CutTo(std::uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file_.get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(file_.get()) &&
         FlushFileBuffers(file_.get());
}

bool SessionJournal::Write(const JournalWrite& write) {
  if (!file_) return false;
  DWORD error = ERROR_SUCCESS;
  if (!headerWritten_) {
    error = CutTo(0) ? win32::WriteAllAndFlush(file_.get(), SessionCsvHeader()) : GetLastError();
    headerWritten_ = error == ERROR_SUCCESS;
  }
  // Cut first: a kill between the two steps loses rows, it never leaves an old row's tail.
  if (error == ERROR_SUCCESS)
    error = CutTo(write.offset) ? win32::WriteAllAndFlush(file_.get(), write.text) : GetLastError();
  if (error == ERROR_SUCCESS) {
    error_ = ERROR_SUCCESS;
    return true;
  }
  // A full disk took part of a row: none of it stays. The file stays open for the next write.
  CutTo(headerWritten_ ? write.offset : 0);
  error_ = error;
  return false;
}

void SessionJournal::Stop(DWORD error) {
  file_.reset();
  error_ = error;
}

}  // namespace reports
