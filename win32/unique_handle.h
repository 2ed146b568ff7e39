// One move-only owner per Win32 handle: the traits say how a handle is closed and what "none" is.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::Invalid(); }

  // Closes the handle held, keeping the caller's last-error value intact.
  void reset(Handle handle = Traits::Invalid()) {
    if (handle_ != Traits::Invalid()) {
      const DWORD lastError = GetLastError();
      Traits::Close(handle_);
      SetLastError(lastError);
    }
    handle_ = handle;
  }
  [[nodiscard]] Handle release() { return std::exchange(handle_, Traits::Invalid()); }

 private:
  Handle handle_ = Traits::Invalid();
};

template <typename H, auto CloseFunction, LONG_PTR InvalidValue = 0>
struct HandleTraits {
  using Handle = H;
  static Handle Invalid() { return reinterpret_cast<Handle>(InvalidValue); }
  static void Close(Handle handle) { CloseFunction(handle); }
};

inline void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }

using UniqueWindow = UniqueHandle<HandleTraits<HWND, DestroyWindow>>;
using UniqueDc = UniqueHandle<HandleTraits<HDC, DeleteDC>>;  // from CreateCompatibleDC
using UniqueBitmap = UniqueHandle<HandleTraits<HBITMAP, DeleteGdiObject>>;
using UniqueRegion = UniqueHandle<HandleTraits<HRGN, DeleteGdiObject>>;
using UniqueFont = UniqueHandle<HandleTraits<HFONT, DeleteGdiObject>>;
using UniqueBrush = UniqueHandle<HandleTraits<HBRUSH, DeleteGdiObject>>;
using UniquePen = UniqueHandle<HandleTraits<HPEN, DeleteGdiObject>>;
using UniqueHook = UniqueHandle<HandleTraits<HHOOK, UnhookWindowsHookEx>>;
using UniqueModule = UniqueHandle<HandleTraits<HMODULE, FreeLibrary>>;
using UniqueKernelObject = UniqueHandle<HandleTraits<HANDLE, CloseHandle>>;  // threads, events
// CreateMutexW fails with null. A named mutex's name stays taken until its last handle is closed.
using UniqueMutex = UniqueHandle<HandleTraits<HANDLE, CloseHandle>>;
// CreateFileW fails with INVALID_HANDLE_VALUE, not null.
using UniqueFile = UniqueHandle<HandleTraits<HANDLE, CloseHandle, -1>>;
// FindFirstFileExW's search, closed with FindClose; fails with INVALID_HANDLE_VALUE.
using UniqueFindHandle = UniqueHandle<HandleTraits<HANDLE, FindClose, -1>>;

// Gives the region to the window (SetWindowRgn). Once set it belongs to the system; when setting
// fails it is deleted here. False when it was not set.
inline bool SetWindowRegion(HWND window, UniqueRegion region, bool redraw) {
  if (!region || !SetWindowRgn(window, region.get(), redraw)) return false;
  static_cast<void>(region.release());
  return true;
}

}  // namespace win32
