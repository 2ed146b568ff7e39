// Entry point: the application object, the main window and its message loop.
#include <windows.h>

#include <exception>
#include <utility>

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
    TMainForm* form = application.CreateForm<TMainForm>();
    // Every way out runs the window's one shutdown, which puts back all that outlives the process
    // (hook, clip, the mice's mode, the library file, the run's journal); the process then ends
    // there and the system takes the window with it. Destroying the window first would keep the
    // process 2 s longer under Wine on a display without a window manager: its X11 driver waits
    // that long for one before it unmaps a window.
    form->OnClose = [form, close = std::move(form->OnClose)] {
      close();
      ExitProcess(0);
    };
    application.Run();
  } catch (const std::exception& error) {
    application.ShowException(base::Utf16(error.what()));
  } catch (...) {
    application.ShowException(L"");
  }
  return 0;
}
