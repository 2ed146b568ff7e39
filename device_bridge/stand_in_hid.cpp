// A stand-in hid.dll for the loading tests: what a downloaded file named like the system's would
// be. It exports the names the device library imports (so that a load through it would complete)
// and, when loaded, signals the event the tests watch. Its functions are never meant to be called.
#include <windows.h>

#include "device_bridge/stand_in_hid.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (HANDLE loaded = OpenEventW(EVENT_MODIFY_STATE, FALSE, kStandInHidLoadedEvent)) {
      SetEvent(loaded);
      CloseHandle(loaded);
    }
  }
  return TRUE;
}

// Each refuses, as a missing device would.
#define STAND_IN(name) \
  extern "C" __declspec(dllexport) BOOLEAN __cdecl name() { return FALSE; }
STAND_IN(HidD_FreePreparsedData)
STAND_IN(HidD_GetAttributes)
STAND_IN(HidD_GetFeature)
STAND_IN(HidD_GetHidGuid)
STAND_IN(HidD_GetInputReport)
STAND_IN(HidD_GetPreparsedData)
STAND_IN(HidD_SetFeature)
STAND_IN(HidD_SetOutputReport)
STAND_IN(HidP_GetCaps)
