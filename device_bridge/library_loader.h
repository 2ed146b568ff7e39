// The device library travels inside the exe: deployed to the documents folder, loaded by path,
// its entries looked up by name at every call, unloaded and deleted on exit.
//
// The documents folder is writable by anything the user runs, so the file is held open, sharing
// only reading, from the moment it is checked (or written) until the library is unloaded: nothing
// can replace it in between. A link or junction at its path is refused, never followed, and the
// library's own imports (hid.dll, setupapi.dll, ...) come from the system folder only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "device_bridge/device_library_api.h"

namespace device_bridge {

// Limits where this process loads DLLs from to the system folder (the exe's folder and the current
// directory no longer count), so that a DLL named like a system one and put beside the exe (in a
// downloads folder, say) is never loaded. Called first thing in wWinMain. False where the system
// cannot restrict the search; the device library is then not loaded at all.
bool RestrictDllSearchToSystemFolder();

// Writes the embedded library to "<documents>\resource.dll" unless an identical file is there,
// and returns that path, the file held open against replacement. A different plain file there (an
// older version, someone else's) is replaced when no one holds it open; one that cannot be
// replaced, and a link or junction at that path, is not loaded later. Throws when the documents
// folder cannot be found (nothing is written anywhere else), when the embedded library is
// missing, or when a new file cannot be written (it is written whole or not at all, through
// win32::ReplaceWholeFile: no partial file is left, and a file it was to replace stays).
std::wstring DeployDeviceLibrary();
// Loads the deployed library unless it is loaded (or its file is not ours), then calls its
// optional "Initial" hook with the window. Its imports are searched in the system folder only.
void OpenDeviceLibrary(HWND window, const std::wstring& dllPath);
// Calls the optional "CloseQuery" hook, unloads the library and lets go of its file.
void CloseDeviceLibrary();
// Deletes the deployed file, only when this process wrote it or found it byte for byte its own,
// and only that very file (same volume and file index): whatever another program put at the path
// since, and a foreign file at that path (locked, read-only), is never ours to remove.
void RemoveDeployedLibrary(const std::wstring& dllPath);
bool DeviceLibraryLoaded();

// One wrapper per entry the program calls, with the fall-back when the library or the entry is
// missing (-1 for counts, false for truth values). Buffers hold the library's longest output.
constexpr std::size_t kLibraryTextCapacity = 1024 + 1;
std::int32_t GetUsbDeviceFromHub(std::uint16_t vid, std::uint16_t pid, std::int32_t index, wchar_t* hubNameOut,
                                 std::int32_t* connectionIndexOut);
bool GetUsbDeviceVIDPIDFromHub(const wchar_t* hubName, std::int32_t connectionIndex, std::uint16_t* vidOut,
                               std::uint16_t* pidOut);
std::int32_t GetHidDeviceFromCustomHidList(std::uint16_t vid, std::uint16_t pid, std::uint16_t usagePage,
                                           std::uint16_t usage, std::int32_t index, wchar_t* pathOut);
bool HidSetFeatureReport(const wchar_t* hidPath, std::uint8_t* report, std::int32_t reportLength);

// The four wrappers as the device loop sees them.
class LoadedLibraryApi : public DeviceLibraryApi {
 public:
  std::int32_t GetUsbDeviceFromHub(std::uint16_t vid, std::uint16_t pid, std::int32_t index, std::wstring& hubName,
                                   std::int32_t& connectionIndex) override;
  bool GetUsbDeviceVIDPIDFromHub(const std::wstring& hubName, std::int32_t connectionIndex, std::uint16_t& vid,
                                 std::uint16_t& pid) override;
  std::int32_t GetHidDeviceFromCustomHidList(std::uint16_t vid, std::uint16_t pid, std::uint16_t usagePage,
                                             std::uint16_t usage, std::int32_t index, std::wstring* path) override;
  bool HidSetFeatureReport(const std::wstring& path, const std::uint8_t* report, std::int32_t length) override;
  std::uint32_t LastSendError() const override { return lastSendError_; }

 private:
  std::uint32_t lastSendError_ = 0;
};

}  // namespace device_bridge
