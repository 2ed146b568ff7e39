#include "device_bridge/mode_command.h"

#include <windows.h>

#include "device_bridge/library_loader.h"
#include "device_bridge/mode_switch.h"
#include "device_bridge/system_message.h"

namespace device_bridge {

std::wstring SystemMessageText(unsigned long code) {
  wchar_t text[256] = L"";
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, 256, nullptr);
  text[255] = L'\0';
  return TrimSystemMessage(text);
}

namespace {

void ShowSendError(DWORD code) { MessageBoxW(nullptr, SystemMessageText(code).c_str(), L"錯誤訊息", MB_OK); }

}  // namespace

TestModeResult SwitchTestMode(TestMode mode) {
  LoadedLibraryApi library;
  return RunTestModeCommand(library, mode);
}

bool SendTestModeCommand(TestMode mode) {
  const TestModeResult result = SwitchTestMode(mode);
  if (!result.Succeeded()) ShowSendError(result.FirstError());
  return result.Succeeded();
}

}  // namespace device_bridge
