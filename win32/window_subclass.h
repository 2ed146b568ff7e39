// The one way a window of a system class is subclassed here: comctl32's SetWindowSubclass, with
// the object that handles the messages as reference data.
//
// The order, for every subclass:
//  1. Install sets the subclass. Subclasses of one window stack: the one set last sees a message
//     first; each comes off on its own, in any order.
//  2. Every message goes to the owner's handler, which passes it on with CallNext
//     (DefSubclassProc: the subclasses beneath, then the window's own procedure) unless it
//     consumes it, and may act on the outcome after CallNext returns. Nothing that runs inside
//     CallNext may destroy the owner, since the handler is still running: an action that may (a
//     button's click closing the form) is posted, not run from there.
//  3. Remove (or the owner's destruction) takes the subclass off while the window lives; when the
//     window goes first, the subclass comes off at WM_NCDESTROY after the handler has seen it.
//     Either way the handler is never called again and Window() is null.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "win32/message.h"

namespace win32 {

// GetWindowSubclass, which comctl32 exports by name but mingw-w64's import library leaves out:
// looked up once in the comctl32 this program imports SetWindowSubclass from.
inline BOOL FindWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR* referenceData) {
  using Function = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
  static const auto getWindowSubclass = [] {
    const HMODULE comctl32 = GetModuleHandleW(L"comctl32.dll");
    return comctl32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(comctl32, "GetWindowSubclass")))
                    : nullptr;
  }();
  return getWindowSubclass && getWindowSubclass(window, procedure, id, referenceData);
}

template <typename Owner, void (Owner::*Handler)(Message&)>
class WindowSubclass {
 public:
  explicit WindowSubclass(Owner& owner) : owner_(owner) {}
  ~WindowSubclass() { Remove(); }
  WindowSubclass(const WindowSubclass&) = delete;
  WindowSubclass& operator=(const WindowSubclass&) = delete;

  // False, and nothing set, when this subclass is set already, the window carries a subclass of
  // this kind already, or the system refuses.
  bool Install(HWND window) {
    if (window_ || !window || OwnerOf(window)) return false;
    if (!SetWindowSubclass(window, &Procedure, kId, reinterpret_cast<DWORD_PTR>(this))) return false;
    window_ = window;
    return true;
  }
  void Remove() {
    if (window_) RemoveWindowSubclass(window_, &Procedure, kId);
    window_ = nullptr;
  }
  HWND Window() const { return window_; }

  // Hands the message being handled on to what lies beneath this subclass.
  LRESULT CallNext(const Message& message) const {
    return DefSubclassProc(window_, message.Msg, message.WParam, message.LParam);
  }

  // The owner whose subclass of this kind the window carries; null for any other window.
  static Owner* OwnerOf(HWND window) {
    DWORD_PTR self = 0;
    if (!window || !FindWindowSubclass(window, &Procedure, kId, &self) || !self) return nullptr;
    return &reinterpret_cast<WindowSubclass*>(self)->owner_;
  }

 private:
  // The procedure tells kinds of subclass apart; one subclass of a kind per window.
  static constexpr UINT_PTR kId = 1;

  static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* subclass = reinterpret_cast<WindowSubclass*>(self);
    Message message{msg, wParam, lParam};
    (subclass->owner_.*Handler)(message);
    if (msg == WM_NCDESTROY) {
      RemoveWindowSubclass(window, &Procedure, kId);
      subclass->window_ = nullptr;
    }
    return message.Result;
  }

  Owner& owner_;
  HWND window_ = nullptr;
};

}  // namespace win32
