// The one window procedure of a class of window registered here: the window's object comes as
// CreateWindowExW's last argument, is kept in GWLP_USERDATA from WM_NCCREATE on, and every message
// from then on goes to its member procedure. No list of windows, no lookup beyond the window's own
// word; nothing is allocated.
//
// The order, for every window of such a class:
//  1. WM_NCCREATE attaches the object; messages before it (WM_GETMINMAXINFO) go to DefWindowProcW.
//  2. Every message goes to Handler(window, message, wParam, lParam), whose result is returned.
//  3. After the handler has seen WM_NCDESTROY the object is detached. An object that goes before
//     its window calls Detach first, and the window's later messages go to DefWindowProcW.
#pragma once

#include <windows.h>

namespace win32 {

template <typename Owner, LRESULT (Owner::*Handler)(HWND, UINT, WPARAM, LPARAM)>
class WindowProcedure {
 public:
  // For the class's lpfnWndProc.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    Owner* const owner = OwnerOf(window);
    if (!owner) return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = (owner->*Handler)(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) Detach(window);
    return result;
  }

  // The object of a window of this class; null before WM_NCCREATE and after it was detached.
  static Owner* OwnerOf(HWND window) { return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }
  static void Detach(HWND window) { SetWindowLongPtrW(window, GWLP_USERDATA, 0); }
};

}  // namespace win32
