// Entry point: the application object, the main window and its message loop.
#include <windows.h>

#include <exception>

#include "base/text.h"
#include "device_bridge/library_loader.h"
#include "forms/forms.h"
#include "shell/main_form.h"
#include "shell/single_instance.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything else loads a DLL: a hid.dll beside the exe must never stand in for the system's.
  device_bridge::RestrictDllSearchToSystemFolder();
  // A second start would share the first one's library file and find its hotkeys taken: it shows
  // the first one's window instead and ends before creating anything.
  const shell::InstanceClaim instance =
      shell::ClaimInstanceOrForward(shell::kClickRaceInstance, shell::kFirstWindowWait);
  if (instance.anotherRunning) return 0;
  forms::Application& application = forms::TheApplication();
  try {
    application.Initialize();
    application.MainFormOnTaskBar = true;
    application.CreateForm<TMainForm>();
    application.Run();
  } catch (const std::exception& error) {
    application.ShowException(base::Utf16(error.what()));
  } catch (...) {
    application.ShowException(L"");
  }
  return 0;
}
