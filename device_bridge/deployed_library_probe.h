// For Wine tests: the deployed device library's file, the bytes the exe embeds, and the simulated
// world behind the library's fake build (which reports reached its collections).
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/file_bytes.h"
#include "device_library/fake/fake_world_exports.h"

namespace library_probe {

// Where the library is deployed: "<documents>\resource.dll".
inline std::wstring LibraryPath() {
  wchar_t folder[MAX_PATH] = L"";
  SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PERSONAL, FALSE);
  return std::wstring(folder) + L"\\resource.dll";
}

using base::FileBytes;

inline void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream file(std::filesystem::path(path), std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The library as the exe carries it.
inline std::string EmbeddedBytes() {
  HRSRC resource = FindResourceW(nullptr, L"resource", L"DLL");
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
  return {bytes, bytes + SizeofResource(nullptr, resource)};
}

inline FILETIME LastWrite(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// The simulated world's own exports, in the deployed library while it is loaded.
struct FakeWorld {
  HMODULE module = GetModuleHandleW(LibraryPath().c_str());
  template <typename Entry>
  Entry Find(const char* name) const {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
  int ReportCount() const { return Find<decltype(&FakeWorldReportCount)>("FakeWorldReportCount")(); }
  std::pair<std::wstring, std::vector<std::uint8_t>> Report(int index) const {
    wchar_t path[DEVICE_LIBRARY_MAX_STRING_OUTPUT + 1] = L"";
    std::vector<std::uint8_t> bytes(256);
    std::uint8_t accepted = 0;
    const int length = Find<decltype(&FakeWorldGetReport)>("FakeWorldGetReport")(
        index, reinterpret_cast<DeviceLibraryChar*>(path), bytes.data(), static_cast<std::uint32_t>(bytes.size()),
        &accepted);
    bytes.resize(length > 0 ? length : 0);
    return {path, bytes};
  }
  bool UseScenario(const wchar_t* name) const {
    return Find<decltype(&FakeWorldUseScenario)>("FakeWorldUseScenario")(
        reinterpret_cast<const DeviceLibraryChar*>(name));
  }
};

// The test-mode report as the mice expect it, written out by hand: report id 7, a fixed 4, the mode
// at offset 8, zeros up to 72 bytes.
inline std::vector<std::uint8_t> ExpectedReport(std::uint8_t mode) {
  std::vector<std::uint8_t> bytes(72, 0);
  bytes[0] = 7, bytes[1] = 4, bytes[8] = mode;
  return bytes;
}

}  // namespace library_probe
