// Saving a session: the whole file or nothing. The text goes to a temporary file beside the target,
// is flushed to disk, and only then takes its name; a name already taken gets " (2)", " (3)", ...
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace click_race {

struct SaveOutcome {
  bool saved = false;
  std::wstring path;  // the file written
  DWORD error = 0;    // the system's error code of the step that failed
};

// "Click race 2026-12-12 15-04-05.csv": the local date and time of `when`.
std::wstring SessionFileName(const SYSTEMTIME& when);

// Writes `content` to `folder`\`fileName` (or the first free "name (n).ext"). On any failure no
// file of it is left behind, the temporary one included.
SaveOutcome SaveWholeFile(const std::wstring& folder, std::wstring_view fileName, std::string_view content);

// The user's documents folder; empty when the system has none for this user.
std::wstring DocumentsFolder();

}  // namespace click_race
