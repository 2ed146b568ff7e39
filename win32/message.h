// A window message with its parameters decoded, in the one place that knows how each message
// packs them.
#pragma once

#include <windows.h>
#include <windowsx.h>

namespace win32 {

struct Message {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result = 0;

  // Each decoder is meaningful for the messages named beside it only.
  // Mouse messages: the cursor in client coordinates, signed on multiple monitors.
  POINT Point() const { return {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}; }
  // WM_MOUSEWHEEL: signed, in multiples or fractions of WHEEL_DELTA.
  int WheelDelta() const { return GET_WHEEL_DELTA_WPARAM(WParam); }
  // WM_KEYDOWN, WM_KEYUP.
  UINT VirtualKey() const { return static_cast<UINT>(WParam); }
  // WM_COMMAND from a control: its notification code and its window.
  UINT CommandCode() const { return GET_WM_COMMAND_CMD(WParam, LParam); }
  HWND CommandWindow() const { return GET_WM_COMMAND_HWND(WParam, LParam); }
  // WM_TIMER.
  UINT_PTR TimerId() const { return WParam; }
  // WM_HOTKEY: the identifier given to RegisterHotKey.
  int HotkeyId() const { return static_cast<int>(WParam); }
  // WM_INPUT: the input's handle, for GetRawInputData.
  HRAWINPUT RawInput() const { return reinterpret_cast<HRAWINPUT>(LParam); }
  // BM_SETSTATE: true for pressed.
  bool ButtonState() const { return WParam != 0; }
};

}  // namespace win32
