#include "click_race/session_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "win32/unique_handle.h"

namespace click_race {

namespace {

constexpr int kMaxNameAttempts = 100;

// "name.ext" as "name (n).ext" for n > 1.
std::wstring Numbered(std::wstring_view fileName, int n) {
  if (n == 1) return std::wstring(fileName);
  const std::size_t dot = fileName.rfind(L'.');
  const std::wstring_view stem = fileName.substr(0, dot), extension = dot == std::wstring_view::npos ? L"" : fileName.substr(dot);
  return std::wstring(stem) + L" (" + std::to_wstring(n) + L")" + std::wstring(extension);
}

// Created new (never an existing file) under the first free temporary name. DELETE: a failed
// save removes it, and a finished one renames it, through this handle.
DWORD CreateTemporaryFile(const std::wstring& folder, std::wstring_view fileName, win32::UniqueFile& file) {
  for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::wstring path = folder + L"\\" + TemporaryFileName(fileName, attempt);
    file.reset(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (file) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
  }
  return ERROR_FILE_EXISTS;
}

DWORD WriteAndFlush(HANDLE file, std::string_view content) {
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

// Marks the file open through `file` for deletion when the handle closes: that file, whatever
// the folder holds by then under any name.
void DeleteThroughHandle(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

std::wstring SessionFileName(const SYSTEMTIME& when) {
  wchar_t name[64];
  std::swprintf(name, 64, L"Click race %04u-%02u-%02u %02u-%02u-%02u.csv", when.wYear, when.wMonth, when.wDay, when.wHour,
                when.wMinute, when.wSecond);
  return name;
}

std::wstring TemporaryFileName(std::wstring_view fileName, unsigned attempt) {
  wchar_t suffix[40];
  std::swprintf(suffix, 40, L".%lx-%u.partial", static_cast<unsigned long>(GetCurrentProcessId()), attempt);
  return std::wstring(fileName) + suffix;
}

SaveOutcome SaveWholeFile(const std::wstring& folder, std::wstring_view fileName, std::string_view content) {
  SaveOutcome outcome;
  win32::UniqueFile temporary;
  if (const DWORD error = CreateTemporaryFile(folder, fileName, temporary); error != ERROR_SUCCESS) {
    outcome.error = error;  // nothing was created
    return outcome;
  }
  if (const DWORD error = WriteAndFlush(temporary.get(), content); error != ERROR_SUCCESS) {
    outcome.error = error;
    DeleteThroughHandle(temporary.get());
    return outcome;
  }
  FILE_BASIC_INFO basic{};  // times left as they are (0)
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(temporary.get(), FileBasicInfo, &basic, sizeof basic);
  for (int n = 1; n <= kMaxNameAttempts; ++n) {
    const std::wstring path = folder + L"\\" + Numbered(fileName, n);
    if (RenameWithoutReplacing(temporary.get(), path)) {
      outcome.saved = true;
      outcome.path = path;
      return outcome;
    }
    outcome.error = GetLastError();
    if (outcome.error != ERROR_ALREADY_EXISTS && outcome.error != ERROR_FILE_EXISTS) break;
  }
  DeleteThroughHandle(temporary.get());
  return outcome;
}

}  // namespace click_race
