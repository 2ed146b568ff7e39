/*
 * Compares a handle's final path with the final path of the folder it was opened from, joined to
 * the entry's name, ordinally and ignoring case, so a handle that landed on a link's target fails
 * the match.
 */
#include "win32/entry_path.h"

#include "win32/unique_handle.h"

namespace win32 {
namespace {

std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  // On a short buffer the call returns the size it needs, terminator included. For a 300-character
  // path it returns 301, the buffer grows to 301, and the second call returns 300, which fits. A
  // path that grew again between calls gives empty.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);  // the size it needs, its terminator included
  }
  return {};
}

}  // namespace

bool IsEntryAt(HANDLE file, const std::wstring& folder, std::wstring_view name) {
  const UniqueFile folderHandle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folderHandle) return false;
  std::wstring expected = FinalPath(folderHandle.get());
  const std::wstring actual = FinalPath(file);
  if (expected.empty() || actual.empty()) return false;
  if (expected.back() != L'\\') expected += L'\\';
  expected += name;
  return CompareStringOrdinal(expected.data(), static_cast<int>(expected.size()), actual.data(),
                              static_cast<int>(actual.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace win32
