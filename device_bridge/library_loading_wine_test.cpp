// Deploying and loading the real device library under Wine: which hid.dll comes with it, whether
// its file can be swapped between the check and the load, links at its path, a documents folder
// that cannot be found, and which file the exit deletes. A stand-in hid.dll lies beside this exe
// and signals an event when anything loads it.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ascii_case.h"
#include "base/file_bytes.h"
#include "device_bridge/documents_folder_redirect.h"
#include "device_bridge/library_loader.h"
#include "device_bridge/stand_in_hid.h"
#include "win32/documents_folder.h"
#include "win32/unique_handle.h"

namespace {

std::wstring DocumentsFolder() { return win32::DocumentsFolder().path; }

std::wstring LibraryPath() { return DocumentsFolder() + L"\\resource.dll"; }

std::wstring ExeFolder() {
  wchar_t exe[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  return std::filesystem::path(exe).parent_path().wstring();
}

using base::FileBytes;

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream file(std::filesystem::path(path), std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string EmbeddedBytes() {
  HRSRC resource = FindResourceW(nullptr, L"resource", L"DLL");
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
  return {bytes, bytes + SizeofResource(nullptr, resource)};
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The paths compared here are ASCII: folding A-Z is enough.
std::wstring Lower(const std::wstring& text) { return base::AsciiLowered(text); }

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

class LibraryLoadingTest : public testing::Test {
 protected:
  // wWinMain does this first; the process keeps it.
  static void SetUpTestSuite() { ASSERT_TRUE(device_bridge::RestrictDllSearchToSystemFolder()); }
  void SetUp() override {
    ASSERT_TRUE(Exists(ExeFolder() + L"\\hid.dll")) << "the stand-in lies beside the exe";
    loaded_.reset(CreateEventW(nullptr, TRUE, FALSE, kStandInHidLoadedEvent));
    ASSERT_TRUE(loaded_);
    ResetEvent(loaded_.get());
    DeleteFileW(LibraryPath().c_str());
  }
  void TearDown() override {
    device_bridge::CloseDeviceLibrary();
    DeleteFileW(LibraryPath().c_str());
  }
  bool StandInLoaded() const { return WaitForSingleObject(loaded_.get(), 0) == WAIT_OBJECT_0; }

  win32::UniqueKernelObject loaded_;
};

// ---- which hid.dll comes with the library

TEST_F(LibraryLoadingTest, StandInBesideTheExeOrTheLibraryIsNeverLoaded) {
  for (const bool besideTheLibrary : {false, true}) {
    SCOPED_TRACE(besideTheLibrary ? "a stand-in beside the library as well" : "a stand-in beside the exe");
    const std::wstring second = DocumentsFolder() + L"\\hid.dll";
    if (besideTheLibrary) {
      ASSERT_TRUE(CopyFileW((ExeFolder() + L"\\hid.dll").c_str(), second.c_str(), FALSE));
    }
    const std::wstring path = device_bridge::DeployDeviceLibrary();
    device_bridge::OpenDeviceLibrary(nullptr, path);
    ASSERT_TRUE(device_bridge::DeviceLibraryLoaded()) << "loaded, its imports found in the system folder";
    EXPECT_FALSE(StandInLoaded());
    const HMODULE hid = GetModuleHandleW(L"hid.dll");
    ASSERT_NE(hid, nullptr);
    EXPECT_NE(Lower(ModulePath(hid)).find(L"\\system32\\"), std::wstring::npos) << ModulePath(hid);
    device_bridge::CloseDeviceLibrary();
    DeleteFileW(second.c_str());
  }
}

// Run only as the child process of the test below: loads the library the way the program used to.
TEST(DefaultSearchChild, DISABLED_LoadsTheDeployedLibraryWithLoadLibraryW) {
  ASSERT_NE(LoadLibraryW(LibraryPath().c_str()), nullptr);
}

TEST_F(LibraryLoadingTest, WithoutTheRestrictionTheStandInWouldBeLoaded) {
  // The same library file loaded with the default search, in a process that did not restrict it:
  // the stand-in beside the exe is taken for the system's hid.dll. So the event above can tell.
  device_bridge::DeployDeviceLibrary();  // held by this process, shared for reading
  std::wstring command = L"\"" + ExeFolder() + L"\\library_loading_wine_test.exe\"" +
                         L" --gtest_filter=DefaultSearchChild.* --gtest_also_run_disabled_tests";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
  win32::UniqueKernelObject process(child.hProcess), thread(child.hThread);
  ASSERT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.get(), &exitCode);
  EXPECT_EQ(exitCode, 0u) << "the child loaded the library";
  EXPECT_TRUE(StandInLoaded());
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
}

// ---- the file from the check to the load, and at exit

// What another program tries against the library's file; each attempt's error, 0 when it worked.
struct SwapAttempts {
  DWORD openForWriting, deletion, renameAway, replaceByMove;
};

SwapAttempts TryToSwap(const std::wstring& path) {
  SwapAttempts result{};
  const std::wstring foreign = DocumentsFolder() + L"\\foreign.dll", away = DocumentsFolder() + L"\\away.dll";
  WriteBytes(foreign, "MZx");
  {
    win32::UniqueFile writer(CreateFileW(path.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         0, nullptr));
    result.openForWriting = writer ? 0 : GetLastError();
  }
  result.deletion = DeleteFileW(path.c_str()) ? 0 : GetLastError();
  result.renameAway = MoveFileExW(path.c_str(), away.c_str(), 0) ? 0 : GetLastError();
  if (result.renameAway == 0) MoveFileExW(away.c_str(), path.c_str(), 0);
  result.replaceByMove = MoveFileExW(foreign.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : GetLastError();
  DeleteFileW(foreign.c_str());
  return result;
}

TEST_F(LibraryLoadingTest, TheFileCannotBeSwappedFromTheCheckUntilTheLibraryIsUnloaded) {
  for (const bool foundIdentical : {false, true}) {
    SCOPED_TRACE(foundIdentical ? "found identical" : "written");
    if (foundIdentical) WriteBytes(LibraryPath(), EmbeddedBytes());
    const std::wstring path = device_bridge::DeployDeviceLibrary();

    const SwapAttempts beforeLoad = TryToSwap(path);
    EXPECT_EQ(beforeLoad.openForWriting, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_NE(beforeLoad.deletion, 0u);
    EXPECT_NE(beforeLoad.renameAway, 0u);
    EXPECT_NE(beforeLoad.replaceByMove, 0u);
    RecordProperty(foundIdentical ? "identical_delete_error" : "written_delete_error",
                   std::to_string(beforeLoad.deletion));

    device_bridge::OpenDeviceLibrary(nullptr, path);
    ASSERT_TRUE(device_bridge::DeviceLibraryLoaded());
    EXPECT_EQ(Lower(ModulePath(GetModuleHandleW(path.c_str()))), Lower(path));
    EXPECT_EQ(FileBytes(path), EmbeddedBytes()) << "what was loaded is ours";
    const SwapAttempts whileLoaded = TryToSwap(path);
    EXPECT_NE(whileLoaded.openForWriting, 0u);
    EXPECT_NE(whileLoaded.deletion, 0u);
    EXPECT_NE(whileLoaded.renameAway, 0u);
    EXPECT_NE(whileLoaded.replaceByMove, 0u);

    // Unloaded, the file is let go: the same attempts now work, so the refusals above were the hold.
    device_bridge::CloseDeviceLibrary();
    win32::UniqueFile writer(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(writer) << GetLastError();
    writer.reset();
    device_bridge::RemoveDeployedLibrary(path);
    EXPECT_FALSE(Exists(path));
  }
}

TEST_F(LibraryLoadingTest, TheExitDeletesOnlyTheFileItDeployed) {
  const std::wstring path = device_bridge::DeployDeviceLibrary();
  device_bridge::OpenDeviceLibrary(nullptr, path);
  ASSERT_TRUE(device_bridge::DeviceLibraryLoaded());
  device_bridge::CloseDeviceLibrary();
  // Between the unload and the delete another program puts its own file at the path.
  const std::wstring ours = DocumentsFolder() + L"\\ours-moved.dll";
  ASSERT_TRUE(MoveFileExW(path.c_str(), ours.c_str(), 0));
  WriteBytes(path, EmbeddedBytes());  // even with the same bytes it is not the same file
  device_bridge::RemoveDeployedLibrary(path);
  EXPECT_EQ(FileBytes(path), EmbeddedBytes()) << "the other program's file stays";
  EXPECT_TRUE(Exists(ours));
  DeleteFileW(ours.c_str());
}

// ---- a link at the library's path

// The link's target is another program's file, holding the library's very bytes or other ones:
// following the link would verify and load it (or write into it) and later delete it.
struct LinkCase {
  const char* name;
  bool symbolic;  // a symbolic link, else a second hard link to the target
  bool targetIsIdentical;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkAtTheLibraryPath : public LibraryLoadingTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkAtTheLibraryPath, IsRefusedNeverFollowed) {
  const LinkCase& c = GetParam();
  const std::wstring target = DocumentsFolder() + L"\\link-target.dll";
  const std::string targetBytes = c.targetIsIdentical ? EmbeddedBytes() : std::string("MZ!");
  WriteBytes(target, targetBytes);
  const bool made = c.symbolic ? CreateSymbolicLinkW(LibraryPath().c_str(), target.c_str(),
                                                     SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)
                               : CreateHardLinkW(LibraryPath().c_str(), target.c_str(), nullptr);
  const DWORD error = GetLastError();
  // Wine 8.0's CreateSymbolicLinkW reports success and makes nothing: only a link that is there counts.
  if (!made || !Exists(LibraryPath())) {
    DeleteFileW(target.c_str());
    if (made) GTEST_SKIP() << "no link could be made here: reported made, yet nothing is at the path";
    GTEST_SKIP() << "no link could be made here: error " << error;
  }
  const std::wstring path = device_bridge::DeployDeviceLibrary();
  device_bridge::OpenDeviceLibrary(nullptr, path);
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
  device_bridge::CloseDeviceLibrary();
  device_bridge::RemoveDeployedLibrary(path);
  EXPECT_EQ(FileBytes(target), targetBytes) << "the target was neither written nor deleted";
  EXPECT_TRUE(Exists(path)) << "the link is left where it is";
  DeleteFileW(path.c_str());
  DeleteFileW(target.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkAtTheLibraryPath,
                         testing::Values(LinkCase{"SymbolicLinkToOurBytes", true, true},
                                         LinkCase{"SymbolicLinkToOtherBytes", true, false},
                                         LinkCase{"HardLinkToOurBytes", false, true},
                                         LinkCase{"HardLinkToOtherBytes", false, false}),
                         [](const auto& info) { return info.param.name; });

// ---- a documents folder that cannot be found

TEST_F(LibraryLoadingTest, NoDocumentsFolderFailsClearlyAndWritesNothingAtTheDriveRoot) {
  const win32::FolderLookup found = win32::DocumentsFolder();
  ASSERT_TRUE(found.Found());
  EXPECT_EQ(found.error, 0u);
  const std::wstring documents = found.path;
  wchar_t current[MAX_PATH] = L"";
  GetCurrentDirectoryW(MAX_PATH, current);
  const std::wstring driveRoot = std::wstring(current).substr(0, 3);  // "C:\"
  const std::wstring atRoot = driveRoot + L"resource.dll";
  ASSERT_FALSE(Exists(atRoot));
  std::string message;
  {
    device_bridge::DocumentsFolderRedirect redirect(L"C:\\no such folder\\Documents");
    const win32::FolderLookup lookup = win32::DocumentsFolder();
    RecordProperty("documents_lookup_error", std::to_string(lookup.error));
    ASSERT_FALSE(lookup.Found()) << "the lookup fails while the folder is missing";
    EXPECT_TRUE(lookup.path.empty());
    EXPECT_NE(lookup.error, 0u) << "and says why";
    try {
      device_bridge::DeployDeviceLibrary();
    } catch (const std::runtime_error& error) {
      message = error.what();
    }
  }
  EXPECT_NE(message.find("documents folder could not be found"), std::string::npos) << message;
  EXPECT_FALSE(Exists(atRoot)) << "nothing at the root of the current drive";
  EXPECT_FALSE(Exists(L"C:\\no such folder"));
  EXPECT_FALSE(Exists(documents + L"\\resource.dll"));
  EXPECT_EQ(DocumentsFolder(), documents) << "the folder is back";
  device_bridge::OpenDeviceLibrary(nullptr, atRoot);
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
  DeleteFileW(atRoot.c_str());
}

}  // namespace
