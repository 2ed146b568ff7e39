// Whether a path names its place on its own: a drive and a root ("C:\...") or a server and share
// ("\\server\..."). A folder the system answers with must be such a path before anything is
// written under it: an empty or relative answer would put the file under the current directory
// or at the root of the current drive.
#pragma once

#include <string_view>

namespace base {

constexpr bool IsFullPath(std::wstring_view path) {
  if (path.size() < 3) return false;
  const bool drive = ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                     path[1] == L':' && path[2] == L'\\';
  const bool server = path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
  return drive || server;
}

}  // namespace base
