// The user's documents folder, the one place the program writes to (saved sessions, the run
// journal, the device library). Found one way everywhere, and a failure is said, never an empty
// path that a caller could turn into "\name" at the root of the current drive.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/full_path.h"

namespace win32 {

struct FolderLookup {
  std::wstring path;  // a full path; empty when not found
  DWORD error = 0;    // the system's error code when not found
  bool Found() const { return !path.empty(); }
};

inline FolderLookup DocumentsFolder() {
  wchar_t folder[MAX_PATH] = L"";
  const HRESULT result = SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder);
  folder[MAX_PATH - 1] = L'\0';
  if (FAILED(result)) {
    return {
        {},
        HRESULT_FACILITY(result) == FACILITY_WIN32 ? static_cast<DWORD>(HRESULT_CODE(result)) : ERROR_PATH_NOT_FOUND};
  }
  if (!base::IsFullPath(folder)) return {{}, ERROR_PATH_NOT_FOUND};
  return {folder, 0};
}

}  // namespace win32
