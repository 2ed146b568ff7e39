// Writing a file whole or not at all. The bytes go to a temporary file beside the target, created
// new under a name no other file has, are flushed to disk, and only then does that file take the
// target's name. Everything after creating it (writing, renaming, removing on failure) goes
// through its handle: a file someone else keeps in the folder, whatever its name, is never
// written, renamed or removed. A crash at any point leaves the old state and at most a
// "*.partial" file, never half a file under the target's name.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "win32/unique_handle.h"

namespace win32 {

// Which file on which volume: what stays the same however the file is reached or renamed.
struct FileIdentity {
  DWORD volumeSerial = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const FileIdentity&) const = default;
};
inline FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

struct WholeFileOutcome {
  bool written = false;
  std::wstring path;      // the file written
  DWORD error = 0;        // the system's error code of the step that failed
  FileIdentity identity;  // of the file written
};

// Writes `content` to `folder`\`fileName`, or when that name is taken to the first free
// "name (n).ext" (n up to `maxCopies`); a file already there is never replaced.
WholeFileOutcome WriteNewWholeFile(const std::wstring& folder, std::wstring_view fileName, std::string_view content,
                                   int maxCopies = 100);

// Writes `content` to `folder`\`fileName` in place of `existing`: the caller's handle on the file
// now at that name, opened with DELETE access and sharing nothing (so no other program holds it),
// or an empty handle when the name is free. The old file goes only once the new one is on disk;
// when the new one cannot be written the old one stays.
WholeFileOutcome ReplaceWholeFile(const std::wstring& folder, std::wstring_view fileName, std::string_view content,
                                  UniqueFile existing);

// The name of the temporary file for `fileName` at the given attempt: "<fileName>.<process>-<attempt>.partial".
// An attempt whose name is taken moves on to the next.
std::wstring TemporaryFileName(std::wstring_view fileName, unsigned attempt);
constexpr unsigned kTemporaryNameAttempts = 16;

// All of `content` to the file, then flushed: on disk when this returns ERROR_SUCCESS.
DWORD WriteAllAndFlush(HANDLE file, std::string_view content);

// Marks the file open through `file` for deletion when its last handle closes: that file, whatever
// the folder holds by then under any name. The handle needs DELETE access.
bool DeleteThroughHandle(HANDLE file);

}  // namespace win32
