/*
 * Turns a reported DPI into a DisplayScale, using the system DPI when none was reported and
 * clamping to the supported range; WindowDisplayScale asks for the window's own DPI first and
 * feeds it through the same path.
 */
#include "shell/window_dpi.h"

#include <algorithm>

#include "win32/device_context.h"

namespace shell {

namespace {

int SystemDpi() {
  const win32::WindowDc screen;
  // Without a screen DC, the base DPI stands in.
  return screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : skin::DisplayScale::kBaseDpi;
}

}  // namespace

skin::DisplayScale ScaleForDpi(int dpi) {
  if (dpi <= 0) dpi = SystemDpi();
  dpi = std::clamp(dpi, skin::DisplayScale::kMinDpi, skin::DisplayScale::kMaxDpi);
  return skin::DisplayScale::FromDpi(dpi).value_or(skin::DisplayScale{});
}

skin::DisplayScale WindowDisplayScale(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto dpiForWindow =
      user32 ? reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
             : nullptr;
  return ScaleForDpi(dpiForWindow ? static_cast<int>(dpiForWindow(window)) : 0);
}

}  // namespace shell
