/*
 * Switches the mice's test mode through the device bridge. On failure it shows the system's text
 * for the first error in a message box, which blocks the caller until dismissed.
 */
#include "shell/device_error_box.h"

#include <windows.h>

#include "device_bridge/mode_command.h"
#include "win32/system_message.h"

namespace shell {

void ShowTestModeFailure(const device_bridge::TestModeResult& result) {
  if (result.Succeeded()) return;
  MessageBoxW(nullptr, win32::SystemMessageText(result.FirstError()).c_str(), L"錯誤訊息", MB_OK);
}

bool SwitchTestModeShowingFailure(device_bridge::TestMode mode) {
  const device_bridge::TestModeResult result = device_bridge::SwitchTestMode(mode);
  // The result is returned only after the box closes.
  ShowTestModeFailure(result);
  return result.Succeeded();
}

}  // namespace shell
