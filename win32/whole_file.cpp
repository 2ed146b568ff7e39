#include "win32/whole_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/numbered_name.h"

namespace win32 {
namespace {

// Created new (never an existing file) under the first free temporary name. DELETE: a failed
// write removes it, and a finished one renames it, through this handle.
DWORD CreateTemporaryFile(const std::wstring& folder, std::wstring_view fileName, UniqueFile& file) {
  for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::wstring path = folder + L"\\" + TemporaryFileName(fileName, attempt);
    file.reset(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (file) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
  }
  return ERROR_FILE_EXISTS;
}

// Gives the open file the name `path`, never over a file already there.
bool RenameWithoutReplacing(HANDLE file, const std::wstring& path) {
  std::vector<std::uint8_t> record(offsetof(FILE_RENAME_INFO, FileName) + (path.size() + 1) * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  std::copy(path.begin(), path.end(), rename->FileName);
  return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(record.size()));
}

// The temporary file with the whole content on disk, its temporary mark taken off; an empty
// handle (and no file) on failure.
UniqueFile WrittenTemporaryFile(const std::wstring& folder, std::wstring_view fileName, std::string_view content,
                                WholeFileOutcome& outcome) {
  UniqueFile temporary;
  if (const DWORD error = CreateTemporaryFile(folder, fileName, temporary); error != ERROR_SUCCESS) {
    outcome.error = error;  // nothing was created
    return {};
  }
  BY_HANDLE_FILE_INFORMATION information{};
  DWORD error = WriteAllAndFlush(temporary.get(), content);
  if (error == ERROR_SUCCESS && !GetFileInformationByHandle(temporary.get(), &information)) error = GetLastError();
  if (error != ERROR_SUCCESS) {
    outcome.error = error;
    DeleteThroughHandle(temporary.get());
    return {};
  }
  outcome.identity = IdentityOf(information);
  FILE_BASIC_INFO basic{};  // times left as they are (0)
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(temporary.get(), FileBasicInfo, &basic, sizeof basic);
  return temporary;
}

}  // namespace

std::wstring TemporaryFileName(std::wstring_view fileName, unsigned attempt) {
  wchar_t suffix[40];
  std::swprintf(suffix, 40, L".%lx-%u.partial", static_cast<unsigned long>(GetCurrentProcessId()), attempt);
  return std::wstring(fileName) + suffix;
}

DWORD WriteAllAndFlush(HANDLE file, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, content.data() + done, chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_DISK_FULL;
    done += written;
  }
  // On disk before it takes the real name: a crash then leaves the old state, never half a file.
  if (!FlushFileBuffers(file)) return GetLastError();
  return ERROR_SUCCESS;
}

bool DeleteThroughHandle(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

WholeFileOutcome WriteNewWholeFile(const std::wstring& folder, std::wstring_view fileName, std::string_view content,
                                   int maxCopies) {
  WholeFileOutcome outcome;
  const UniqueFile temporary = WrittenTemporaryFile(folder, fileName, content, outcome);
  if (!temporary) return outcome;
  for (int n = 1; n <= maxCopies; ++n) {
    const std::wstring path = folder + L"\\" + base::NumberedName(fileName, static_cast<unsigned>(n));
    if (RenameWithoutReplacing(temporary.get(), path)) {
      outcome.written = true;
      outcome.path = path;
      outcome.error = 0;
      return outcome;
    }
    outcome.error = GetLastError();
    if (outcome.error != ERROR_ALREADY_EXISTS && outcome.error != ERROR_FILE_EXISTS) break;
  }
  DeleteThroughHandle(temporary.get());
  return outcome;
}

WholeFileOutcome ReplaceWholeFile(const std::wstring& folder, std::wstring_view fileName, std::string_view content,
                                  UniqueFile existing) {
  WholeFileOutcome outcome;
  const UniqueFile temporary = WrittenTemporaryFile(folder, fileName, content, outcome);
  if (!temporary) return outcome;
  if (existing) {
    // Held by this process alone: once it is marked and closed, the name is free.
    if (!DeleteThroughHandle(existing.get())) {
      outcome.error = GetLastError();
      DeleteThroughHandle(temporary.get());
      return outcome;
    }
    existing.reset();
  }
  const std::wstring path = folder + L"\\" + std::wstring(fileName);
  if (!RenameWithoutReplacing(temporary.get(), path)) {
    outcome.error = GetLastError();  // someone took the name in between: theirs stays
    DeleteThroughHandle(temporary.get());
    return outcome;
  }
  outcome.written = true;
  outcome.path = path;
  return outcome;
}

}  // namespace win32
