#include "click_race/session_file.h"

#include <shlobj.h>

#include <cstdio>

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

DWORD WriteAndFlush(const std::wstring& path, std::string_view content) {
  win32::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
  if (!file) return GetLastError();
  std::size_t done = 0;
  while (done < content.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file.get(), content.data() + done, chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_DISK_FULL;
    done += written;
  }
  // On disk before it takes the real name: a crash then leaves the old state, never half a file.
  if (!FlushFileBuffers(file.get())) return GetLastError();
  return ERROR_SUCCESS;
}

}  // namespace

std::wstring SessionFileName(const SYSTEMTIME& when) {
  wchar_t name[64];
  std::swprintf(name, 64, L"Click race %04u-%02u-%02u %02u-%02u-%02u.csv", when.wYear, when.wMonth, when.wDay, when.wHour,
                when.wMinute, when.wSecond);
  return name;
}

SaveOutcome SaveWholeFile(const std::wstring& folder, std::wstring_view fileName, std::string_view content) {
  SaveOutcome outcome;
  const std::wstring temporary = folder + L"\\" + std::wstring(fileName) + L".partial";
  if (const DWORD error = WriteAndFlush(temporary, content); error != ERROR_SUCCESS) {
    DeleteFileW(temporary.c_str());
    outcome.error = error;
    return outcome;
  }
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  for (int n = 1; n <= kMaxNameAttempts; ++n) {
    const std::wstring path = folder + L"\\" + Numbered(fileName, n);
    // Without MOVEFILE_REPLACE_EXISTING: a name already taken is never overwritten.
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
      outcome.saved = true;
      outcome.path = path;
      return outcome;
    }
    outcome.error = GetLastError();
    if (outcome.error != ERROR_ALREADY_EXISTS && outcome.error != ERROR_FILE_EXISTS) break;
  }
  DeleteFileW(temporary.c_str());
  return outcome;
}

std::wstring DocumentsFolder() {
  wchar_t folder[MAX_PATH] = L"";
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return folder;
}

}  // namespace click_race
