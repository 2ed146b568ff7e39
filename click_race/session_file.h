// Saving a session: the whole file or nothing. The text goes to a temporary file beside the target,
// is flushed to disk, and only then takes its name; a name already taken gets " (2)", " (3)", ...
// The temporary file is created new under a name no other file has, and everything after that
// (writing, renaming, removing on failure) goes through the handle of that file: a file someone
// else keeps in the folder, whatever its name, is never written, renamed or removed.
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

// The name of the temporary file for `fileName` at the given attempt: "<fileName>.<process>-<attempt>.partial".
// An attempt whose name is taken moves on to the next.
std::wstring TemporaryFileName(std::wstring_view fileName, unsigned attempt);
constexpr unsigned kTemporaryNameAttempts = 16;

}  // namespace click_race
