/*
 * Runs the test-mode command through LoadedLibraryApi, the wrappers over the loaded device
 * library.
 */
#include "device_bridge/mode_command.h"

#include "device_bridge/library_loader.h"
#include "device_bridge/mode_switch.h"
#include "win32/system_message.h"

namespace device_bridge {

TestModeResult SwitchTestMode(TestMode mode) {
  LoadedLibraryApi library;
  return RunTestModeCommand(library, mode);
}

}  // namespace device_bridge
