#include "shell/single_instance.h"

#include <utility>

namespace shell {

InstanceClaim ClaimInstanceOrForward(const InstanceNames& names, std::chrono::milliseconds firstWindowWait) {
  SetLastError(ERROR_SUCCESS);
  win32::UniqueMutex mutex(CreateMutexW(nullptr, FALSE, names.mutex));
  const DWORD error = GetLastError();
  InstanceClaim claim;
  // An instance started with other rights may deny us its mutex: it exists all the same. Any other
  // failure tells nothing about another instance, and the program runs.
  claim.anotherRunning = mutex ? error == ERROR_ALREADY_EXISTS : error == ERROR_ACCESS_DENIED;
  if (!claim.anotherRunning) {
    claim.mutex = std::move(mutex);
    return claim;
  }
  // Our handle would keep the name taken after the first instance ends: let it go before waiting.
  mutex.reset();
  BringWindowOfClassForward(names.windowClass, firstWindowWait);
  return claim;
}

bool BringWindowOfClassForward(const wchar_t* windowClass, std::chrono::milliseconds wait) {
  constexpr DWORD kLookAgainMs = 50;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  for (;;) {
    // FindWindowW and the state queries below send the window no message: a first instance that
    // is busy or hung cannot hold this one up.
    const HWND window = FindWindowW(windowClass, nullptr);
    if (window && IsWindowVisible(window)) {
      // Async for the same reason; the window's own thread restores it when it next reads messages.
      if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
      // Allowed: a program the user just started may set the foreground window.
      SetForegroundWindow(window);
      return true;
    }
    if (GetTickCount64() >= deadline) return false;
    Sleep(kLookAgainMs);
  }
}

}  // namespace shell
