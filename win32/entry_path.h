// Whether a handle opened from a folder and a name is the entry at that name itself.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win32 {

// True when `file`, opened from `folder`\`name`, is the very entry at that name. Windows opens a
// link itself with FILE_FLAG_OPEN_REPARSE_POINT; Wine 8 neither marks a Unix symbolic link as a
// reparse point nor honours that flag, and opens the link's target, whose final path then names
// the target instead. The folder's own final path is the base, so a folder reached through a link
// (Wine's documents folder often is one) still matches. False when either path cannot be read.
bool IsEntryAt(HANDLE file, const std::wstring& folder, std::wstring_view name);

}  // namespace win32
