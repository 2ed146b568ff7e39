/*
 * Registers the process for raw input from every mouse, sent to one window even when it is in the
 * background, and removes that registration.
 */
#include "capture_win32/raw_input_reader.h"

namespace capture_win32 {

namespace {
constexpr USHORT kGenericDesktop = 0x01, kMouse = 0x02;  // usage page and usage of a mouse
}

bool ListenToRawMice(HWND target) {
  const RAWINPUTDEVICE mice{kGenericDesktop, kMouse, RIDEV_INPUTSINK, target};
  return RegisterRawInputDevices(&mice, 1, sizeof mice) != FALSE;
}

void StopListeningToRawMice() {
  const RAWINPUTDEVICE mice{kGenericDesktop, kMouse, RIDEV_REMOVE, nullptr};
  RegisterRawInputDevices(&mice, 1, sizeof mice);
}

}  // namespace capture_win32
