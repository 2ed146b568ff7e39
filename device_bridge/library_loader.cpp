#include "device_bridge/library_loader.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "device_bridge/library_file_rule.h"
#include "device_library/device_library.h"
#include "win32/documents_folder.h"
#include "win32/entry_path.h"
#include "win32/unique_handle.h"
#include "win32/whole_file.h"

namespace device_bridge {
namespace {

using win32::DeleteThroughHandle;
using win32::FileIdentity;
using win32::IdentityOf;

constexpr wchar_t kLibraryFileName[] = L"resource.dll";

// The library's file as this process deployed it.
struct DeployedFile {
  std::wstring path;
  FileIdentity identity;
  // Opened for reading, sharing reading only: while it is open no one can write, replace, rename
  // or delete the file. Held from the check until the library is unloaded.
  win32::UniqueFile held;
  // True once this process wrote the file at the library's path or found it identical to its own;
  // a foreign file that could not be replaced is neither loaded nor deleted.
  bool ours = false;
};

// The one module handle of the library in this process.
win32::UniqueModule LibraryModule;
DeployedFile Deployed;

// The library's entries, typed by its header: C calling convention, 16-bit arguments in 32-bit
// slots, one-byte truth values, UTF-16 text.
using GetUsbDeviceFromHubEntry = decltype(&::GetUsbDeviceFromHub);
using GetUsbDeviceVIDPIDFromHubEntry = decltype(&::GetUsbDeviceVIDPIDFromHub);
using GetHidDeviceFromCustomHidListEntry = decltype(&::GetHidDeviceFromCustomHidList);
using HidSetFeatureReportEntry = decltype(&::HidSetFeatureReport);
using InitialEntry = DeviceLibraryInitialHook;
using CloseQueryEntry = DeviceLibraryCloseQueryHook;

static_assert(sizeof(wchar_t) == sizeof(DeviceLibraryChar), "the library's text is UTF-16, as wchar_t is here");
static_assert(kLibraryTextCapacity == DEVICE_LIBRARY_MAX_STRING_OUTPUT + 1, "the longest output and its terminator");
DeviceLibraryChar* LibraryText(wchar_t* text) { return reinterpret_cast<DeviceLibraryChar*>(text); }
const DeviceLibraryChar* LibraryText(const wchar_t* text) { return reinterpret_cast<const DeviceLibraryChar*>(text); }

template <typename Entry>
Entry Lookup(const char* name) {
  if (!LibraryModule) return nullptr;
  return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(LibraryModule.get(), name)));
}

struct EmbeddedLibrary {
  const std::uint8_t* bytes;
  DWORD size;
};

EmbeddedLibrary FindEmbeddedLibrary() {
  const HMODULE self = GetModuleHandleW(nullptr);
  HRSRC resource = FindResourceW(self, L"resource", L"DLL");
  HGLOBAL loaded = resource ? LoadResource(self, resource) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) throw std::runtime_error("The device library is missing from the program's resources.");
  return {static_cast<const std::uint8_t*>(bytes), SizeofResource(self, resource)};
}

// The documents folder, or a clear failure: nothing is written anywhere else.
std::wstring DocumentsFolderOrThrow() {
  const win32::FolderLookup documents = win32::DocumentsFolder();
  if (!documents.Found())
    throw std::runtime_error("The documents folder could not be found: the device library was not written.");
  return documents.path;
}

struct OpenedFile {
  win32::UniqueFile file;
  BY_HANDLE_FILE_INFORMATION information{};
};

// Opens what is at the path itself, a link or junction included (never what it points to), and
// reads its attributes. An empty file handle when it cannot be opened; GetLastError says why.
OpenedFile OpenWithoutFollowing(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
  OpenedFile opened{win32::UniqueFile(CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr))};
  if (opened.file && !GetFileInformationByHandle(opened.file.get(), &opened.information)) opened.file.reset();
  // Wine opens a Unix link's target and calls it a plain file: it is a link all the same.
  const std::size_t slash = path.find_last_of(L'\\');
  if (opened.file && slash != std::wstring::npos &&
      !win32::IsEntryAt(opened.file.get(), path.substr(0, slash), std::wstring_view(path).substr(slash + 1)))
    opened.information.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  return opened;
}

static_assert(kAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY &&
              kAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);

bool IsPlainFile(const BY_HANDLE_FILE_INFORMATION& information) {
  return device_bridge::IsPlainFile(information.dwFileAttributes, information.nNumberOfLinks);
}

bool HoldsExactly(HANDLE file, const BY_HANDLE_FILE_INFORMATION& information, const EmbeddedLibrary& library) {
  if (information.nFileSizeHigh != 0 || information.nFileSizeLow != library.size) return false;
  std::vector<std::uint8_t> content(library.size);
  DWORD read = 0;
  return ReadFile(file, content.data(), library.size, &read, nullptr) && read == library.size &&
         std::equal(content.begin(), content.end(), library.bytes);
}

enum class Found { Nothing, Identical, Different, Refused };

struct FileCheck {
  Found found = Found::Nothing;
  win32::UniqueFile held;  // for an identical file: held as DeployedFile::held says
  FileIdentity identity;
};

FileCheck CheckFile(const std::wstring& path, const EmbeddedLibrary& library) {
  FileCheck check;
  OpenedFile opened = OpenWithoutFollowing(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!opened.file) {
    const DWORD error = GetLastError();
    // Something is there that cannot be opened now (held by another program): it may be replaced.
    check.found = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Found::Nothing : Found::Different;
    return check;
  }
  if (!IsPlainFile(opened.information)) {
    check.found = Found::Refused;
  } else if (HoldsExactly(opened.file.get(), opened.information, library)) {
    check.found = Found::Identical;
    check.held = std::move(opened.file);
    check.identity = IdentityOf(opened.information);
  } else {
    check.found = Found::Different;
  }
  return check;
}

// Writes the library whole to the folder: a new file, or in place of a plain file that no one else
// has open (a link is never written through). Returns the written file's identity; nothing when it
// could not be written, and then whatever was at the path is still there.
std::optional<FileIdentity> WriteLibraryFile(const std::wstring& folder, const EmbeddedLibrary& library,
                                             bool replacing) {
  win32::UniqueFile existing;
  if (replacing) {
    // Sharing nothing: fails while another program has the file open.
    OpenedFile opened =
        OpenWithoutFollowing(folder + L"\\" + kLibraryFileName, DELETE | FILE_READ_ATTRIBUTES, 0, OPEN_EXISTING);
    if (!opened.file && GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;  // held by someone else
    if (opened.file && !IsPlainFile(opened.information)) return std::nullopt;
    existing = std::move(opened.file);  // none when it went meanwhile: then the name is free
  }
  const std::string_view bytes(reinterpret_cast<const char*>(library.bytes), library.size);
  const win32::WholeFileOutcome outcome = win32::ReplaceWholeFile(folder, kLibraryFileName, bytes, std::move(existing));
  if (!outcome.written) return std::nullopt;
  return outcome.identity;
}

}  // namespace

bool RestrictDllSearchToSystemFolder() {
  // Looked up at run time: Windows 7 has it only with its loader update, and a missing import
  // would keep the program from starting at all.
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  const bool restricted = setDefaultDllDirectories && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetDllDirectoryW(L"");  // takes the current directory out of the older search order as well
  return restricted;
}

std::wstring DeployDeviceLibrary() {
  const std::wstring folder = DocumentsFolderOrThrow();
  const std::wstring path = folder + L"\\" + kLibraryFileName;
  const EmbeddedLibrary library = FindEmbeddedLibrary();

  Deployed = DeployedFile{};
  Deployed.path = path;
  FileCheck check = CheckFile(path, library);
  if (check.found == Found::Identical) {  // used as it is, without writing it again
    Deployed.held = std::move(check.held);
    Deployed.identity = check.identity;
    Deployed.ours = true;
    return path;
  }
  if (check.found == Found::Refused) return path;  // a link or a folder: not ours, not loaded

  const std::optional<FileIdentity> written = WriteLibraryFile(folder, library, check.found == Found::Different);
  if (!written) {
    if (check.found == Found::Nothing) {
      throw std::runtime_error("The device library could not be written to the documents folder.");
    }
    return path;  // someone else's file that cannot be replaced
  }
  // The written file closed, it is opened again to be held: only when it is still the very file
  // written, with our bytes, is it ours to load and later delete.
  FileCheck again = CheckFile(path, library);
  if (again.found == Found::Identical && again.identity == *written) {
    Deployed.held = std::move(again.held);
    Deployed.identity = again.identity;
    Deployed.ours = true;
  }
  return path;
}

void OpenDeviceLibrary(HWND window, const std::wstring& dllPath) {
  if (!LibraryModule && Deployed.ours && Deployed.held && dllPath == Deployed.path) {
    // The library by its full path; its imports from the system folder only. Unlike
    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR, this keeps a hid.dll put beside it in the documents folder out.
    LibraryModule.reset(LoadLibraryExW(dllPath.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  }
  if (auto initial = Lookup<InitialEntry>("Initial")) initial(window);
}

void RemoveDeployedLibrary(const std::wstring& dllPath) {
  if (!Deployed.ours || dllPath.empty() || dllPath != Deployed.path || LibraryModule) return;
  Deployed.held.reset();  // our own sharing would refuse the delete below
  // Sharing everything, as DeleteFileW does: only another program's sharing can refuse the delete.
  OpenedFile opened = OpenWithoutFollowing(dllPath, DELETE | FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (opened.file && IdentityOf(opened.information) == Deployed.identity && DeleteThroughHandle(opened.file.get())) {
    Deployed.ours = false;
  }
}

void CloseDeviceLibrary() {
  if (auto closeQuery = Lookup<CloseQueryEntry>("CloseQuery")) closeQuery();
  LibraryModule.reset();
  Deployed.held.reset();
}

bool DeviceLibraryLoaded() { return static_cast<bool>(LibraryModule); }

std::int32_t GetUsbDeviceFromHub(std::uint16_t vid, std::uint16_t pid, std::int32_t index, wchar_t* hubNameOut,
                                 std::int32_t* connectionIndexOut) {
  auto entry = Lookup<GetUsbDeviceFromHubEntry>("GetUsbDeviceFromHub");
  return entry ? entry(vid, pid, index, LibraryText(hubNameOut), connectionIndexOut) : -1;
}

bool GetUsbDeviceVIDPIDFromHub(const wchar_t* hubName, std::int32_t connectionIndex, std::uint16_t* vidOut,
                               std::uint16_t* pidOut) {
  auto entry = Lookup<GetUsbDeviceVIDPIDFromHubEntry>("GetUsbDeviceVIDPIDFromHub");
  return entry && entry(LibraryText(hubName), connectionIndex, vidOut, pidOut) != 0;
}

std::int32_t GetHidDeviceFromCustomHidList(std::uint16_t vid, std::uint16_t pid, std::uint16_t usagePage,
                                           std::uint16_t usage, std::int32_t index, wchar_t* pathOut) {
  auto entry = Lookup<GetHidDeviceFromCustomHidListEntry>("GetHidDeviceFromCustomHidList");
  return entry ? entry(vid, pid, usagePage, usage, index, LibraryText(pathOut)) : -1;
}

bool HidSetFeatureReport(const wchar_t* hidPath, std::uint8_t* report, std::int32_t reportLength) {
  auto entry = Lookup<HidSetFeatureReportEntry>("HidSetFeatureReport");
  return entry && entry(LibraryText(hidPath), report, static_cast<std::uint32_t>(reportLength)) != 0;
}

std::int32_t LoadedLibraryApi::GetUsbDeviceFromHub(std::uint16_t vid, std::uint16_t pid, std::int32_t index,
                                                   std::wstring& hubName, std::int32_t& connectionIndex) {
  wchar_t buffer[kLibraryTextCapacity] = L"";
  std::int32_t connection = connectionIndex;
  const std::int32_t count = device_bridge::GetUsbDeviceFromHub(vid, pid, index, buffer, &connection);
  buffer[kLibraryTextCapacity - 1] = L'\0';
  hubName = buffer;
  connectionIndex = connection;
  return count;
}

bool LoadedLibraryApi::GetUsbDeviceVIDPIDFromHub(const std::wstring& hubName, std::int32_t connectionIndex,
                                                 std::uint16_t& vid, std::uint16_t& pid) {
  return device_bridge::GetUsbDeviceVIDPIDFromHub(hubName.c_str(), connectionIndex, &vid, &pid);
}

std::int32_t LoadedLibraryApi::GetHidDeviceFromCustomHidList(std::uint16_t vid, std::uint16_t pid,
                                                             std::uint16_t usagePage, std::uint16_t usage,
                                                             std::int32_t index, std::wstring* path) {
  if (!path) return device_bridge::GetHidDeviceFromCustomHidList(vid, pid, usagePage, usage, index, nullptr);
  wchar_t buffer[kLibraryTextCapacity] = L"";
  const std::int32_t count = device_bridge::GetHidDeviceFromCustomHidList(vid, pid, usagePage, usage, index, buffer);
  buffer[kLibraryTextCapacity - 1] = L'\0';
  *path = buffer;
  return count;
}

bool LoadedLibraryApi::HidSetFeatureReport(const std::wstring& path, const std::uint8_t* report, std::int32_t length) {
  std::vector<std::uint8_t> copy(report, report + length);  // the entry takes a writable buffer
  const bool sent = device_bridge::HidSetFeatureReport(path.c_str(), copy.data(), length);
  if (!sent) lastSendError_ = GetLastError();  // the send's own error, before anything else can change it
  return sent;
}

}  // namespace device_bridge
