// A global hotkey of a window and the global atom that names it: added and registered together,
// unregistered and deleted together when the owner goes (move-only).
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

class RegisteredHotkey {
 public:
  RegisteredHotkey() = default;
  // Adds a reference to the atom `atomName` and registers `key` with `modifiers` for `window` under
  // it. Without the atom there is nothing to own; a registration the system refuses (another
  // program holds the key) still keeps the atom until the owner goes.
  RegisteredHotkey(HWND window, const wchar_t* atomName, UINT modifiers, UINT key)
      : window_(window), atom_(GlobalAddAtomW(atomName)) {
    if (atom_) registered_ = RegisterHotKey(window, atom_, modifiers, key) != FALSE;
  }
  RegisteredHotkey(RegisteredHotkey&& other) noexcept
      : window_(other.window_),
        atom_(std::exchange(other.atom_, ATOM{0})),
        registered_(std::exchange(other.registered_, false)) {}
  RegisteredHotkey& operator=(RegisteredHotkey&& other) noexcept {
    if (this != &other) {
      Release();
      window_ = other.window_;
      atom_ = std::exchange(other.atom_, ATOM{0});
      registered_ = std::exchange(other.registered_, false);
    }
    return *this;
  }
  RegisteredHotkey(const RegisteredHotkey&) = delete;
  RegisteredHotkey& operator=(const RegisteredHotkey&) = delete;
  ~RegisteredHotkey() { Release(); }

  // The identifier WM_HOTKEY carries; 0 when the atom could not be added.
  ATOM Id() const { return atom_; }
  bool Registered() const { return registered_; }
  explicit operator bool() const { return atom_ != 0; }

 private:
  // Only the reference this owner added: an atom of the same name may be another program's too.
  void Release() {
    if (registered_) UnregisterHotKey(window_, atom_);
    if (atom_) GlobalDeleteAtom(atom_);
    atom_ = 0;
    registered_ = false;
  }

  HWND window_ = nullptr;
  ATOM atom_ = 0;
  bool registered_ = false;
};

}  // namespace win32
