// For Wine tests: the user's documents folder pointed elsewhere for a while.
#pragma once

#include <windows.h>

#include <cwchar>

namespace device_bridge {

// Points the user's documents folder elsewhere while it lives, then puts it back.
class DocumentsFolderRedirect {
 public:
  explicit DocumentsFolderRedirect(const wchar_t* value) {
    RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
    DWORD size = sizeof saved_;
    hadValue_ = RegQueryValueExW(key_, L"Personal", nullptr, &savedType_, reinterpret_cast<BYTE*>(saved_), &size) ==
                ERROR_SUCCESS;
    savedSize_ = size;
    RegSetValueExW(key_, L"Personal", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
  }
  ~DocumentsFolderRedirect() {
    if (hadValue_) {
      RegSetValueExW(key_, L"Personal", 0, savedType_, reinterpret_cast<const BYTE*>(saved_), savedSize_);
    } else {
      RegDeleteValueW(key_, L"Personal");
    }
    RegCloseKey(key_);
  }
  DocumentsFolderRedirect(const DocumentsFolderRedirect&) = delete;
  DocumentsFolderRedirect& operator=(const DocumentsFolderRedirect&) = delete;

 private:
  static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  HKEY key_ = nullptr;
  wchar_t saved_[MAX_PATH] = L"";
  DWORD savedType_ = REG_EXPAND_SZ, savedSize_ = 0;
  bool hadValue_ = false;
};

}  // namespace device_bridge
