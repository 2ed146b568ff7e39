#include "capture/raw_input_reader.h"

namespace click_race {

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

}  // namespace click_race
