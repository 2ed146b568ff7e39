// The system's words for an error code, as every message of the program quotes them.
#pragma once

#include <windows.h>

#include <string>

#include "base/system_message.h"

namespace win32 {

// FormatMessage's text for `code` in the user's language, trimmed (base::TrimSystemMessage);
// empty for a code the system has no text for.
inline std::wstring SystemMessageText(DWORD code) {
  wchar_t text[256] = L"";
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, 256, nullptr);
  text[255] = L'\0';
  return base::TrimSystemMessage(text);
}

}  // namespace win32
