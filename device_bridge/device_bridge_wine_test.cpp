// The device bridge under Wine, through the real DLL boundary and its own interface only: the
// exe's embedded library (here the build over a simulated world: one mouse of the maker with its
// 0xFFA7 collection) is deployed to the documents folder, loaded by path and called by name.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "device_bridge/deployed_library_probe.h"
#include "device_bridge/documents_folder_redirect.h"
#include "device_bridge/library_loader.h"
#include "device_bridge/mode_command.h"
#include "win32/unique_handle.h"

namespace {

using namespace std::chrono_literals;
using namespace library_probe;
using device_bridge::TestMode;

class DeviceBridgeTest : public testing::Test {
 protected:
  void SetUp() override { DeleteFileW(LibraryPath().c_str()); }
  void TearDown() override {
    device_bridge::CloseDeviceLibrary();
    device_bridge::RemoveDeployedLibrary(LibraryPath());
    SetFileAttributesW(LibraryPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(LibraryPath().c_str());
  }
  // Deployment and loading, as the window's creation does them; the path deployment returned.
  std::wstring DeployAndOpen() {
    const std::wstring path = device_bridge::DeployDeviceLibrary();
    device_bridge::OpenDeviceLibrary(nullptr, path);
    return path;
  }
  // Unloading and removal, as every way out of the tool does them.
  void CloseAndRemove(const std::wstring& path) {
    device_bridge::CloseDeviceLibrary();
    device_bridge::RemoveDeployedLibrary(path);
  }
};

TEST_F(DeviceBridgeTest, DeploymentWritesTheLibraryByteForByteAndOpeningLoadsIt) {
  const std::wstring path = device_bridge::DeployDeviceLibrary();
  EXPECT_EQ(path, LibraryPath());
  EXPECT_EQ(FileBytes(LibraryPath()), EmbeddedBytes());
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded()) << "deployment alone loads nothing";
  device_bridge::OpenDeviceLibrary(nullptr, path);
  EXPECT_TRUE(device_bridge::DeviceLibraryLoaded());
  EXPECT_NE(GetModuleHandleW(LibraryPath().c_str()), nullptr);
}

TEST_F(DeviceBridgeTest, StartAndStopSendTheirReportsToTheMousesTestCollection) {
  DeployAndOpen();
  FakeWorld world;
  ASSERT_NE(world.module, nullptr);
  const device_bridge::TestModeResult started = device_bridge::SwitchTestMode(TestMode::ModeRunStart);
  EXPECT_TRUE(started.Succeeded());
  EXPECT_EQ(started.tried, 1);
  EXPECT_TRUE(device_bridge::SwitchTestMode(TestMode::ModeRunStop).Succeeded());
  ASSERT_EQ(world.ReportCount(), 2);
  const auto [startPath, startReport] = world.Report(0);
  const auto [stopPath, stopReport] = world.Report(1);
  EXPECT_EQ(startReport, ExpectedReport(4));
  EXPECT_EQ(stopReport, ExpectedReport(8));
  EXPECT_NE(startPath.find(L"vid_09da&pid_1234"), std::wstring::npos) << "the mouse's path";
  // Its 0xFFA7 collection, as the simulated world names it.
  const std::wstring vendorCollection =
      LR"(\\?\hid#vid_09da&pid_1234&mi_01&col02#8&1a2b0001&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030})";
  EXPECT_EQ(startPath, vendorCollection);
  EXPECT_EQ(stopPath, vendorCollection);
}

// The bridge reports a refusal with the system's error and shows nothing: the window decides when a
// box can be read (its box is tested with the window).
TEST_F(DeviceBridgeTest, ARefusedReportIsReportedWithTheSystemsError) {
  DeployAndOpen();
  FakeWorld world;
  ASSERT_TRUE(world.UseScenario(L"bridge_mouse_refuses_report"));
  const device_bridge::TestModeResult result = device_bridge::SwitchTestMode(TestMode::ModeRunStart);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.tried, 1);
  EXPECT_NE(result.FirstError(), 0u);
  EXPECT_EQ(FindWindowW(nullptr, L"\u932F\u8AA4\u8A0A\u606F"), nullptr) << "no box of the bridge's own";
  ASSERT_TRUE(world.UseScenario(L"bridge_mouse"));
}

TEST_F(DeviceBridgeTest, ClosingUnloadsTheLibrary) {
  DeployAndOpen();
  ASSERT_TRUE(device_bridge::DeviceLibraryLoaded());
  device_bridge::CloseDeviceLibrary();
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
  EXPECT_EQ(GetModuleHandleW(LibraryPath().c_str()), nullptr);
  EXPECT_EQ(device_bridge::GetUsbDeviceFromHub(0, 0, 0, nullptr, nullptr), -1) << "wrappers fall back";
}

TEST_F(DeviceBridgeTest, WithDocumentsAFileDeploymentFailsAndWritesNothing) {
  wchar_t temporary[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temporary);
  const std::wstring notAFolder = std::wstring(temporary) + L"documents is a file";
  { std::ofstream(std::filesystem::path(notAFolder)) << "not a folder"; }
  {
    device_bridge::DocumentsFolderRedirect redirect(notAFolder.c_str());
    EXPECT_THROW(device_bridge::DeployDeviceLibrary(), std::runtime_error);
  }
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
  const std::string left = FileBytes(notAFolder);
  EXPECT_EQ(std::string(left.begin(), left.end()), "not a folder");
  DeleteFileW(notAFolder.c_str());
}

TEST_F(DeviceBridgeTest, ASecondDeploymentLoadsAnIdenticalFileWithoutWritingIt) {
  WriteFileBytes(LibraryPath(), EmbeddedBytes());
  FILETIME old{};
  old.dwLowDateTime = 0x12345678;
  old.dwHighDateTime = 0x01D00000;
  {
    win32::UniqueFile file(
        CreateFileW(LibraryPath().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    SetFileTime(file.get(), nullptr, nullptr, &old);
  }
  DeployAndOpen();
  const FILETIME now = LastWrite(LibraryPath());
  EXPECT_EQ(CompareFileTime(&old, &now), 0) << "not written again";
  EXPECT_TRUE(device_bridge::DeviceLibraryLoaded());
}

TEST_F(DeviceBridgeTest, ADifferentFileIsReplaced) {
  { std::ofstream(std::filesystem::path(LibraryPath()), std::ios::binary) << "an older library"; }
  DeployAndOpen();
  EXPECT_EQ(FileBytes(LibraryPath()), EmbeddedBytes());
  EXPECT_TRUE(device_bridge::DeviceLibraryLoaded());
}

TEST_F(DeviceBridgeTest, ALockedDifferentFileIsNotLoaded) {
  { std::ofstream(std::filesystem::path(LibraryPath()), std::ios::binary) << "someone else's file"; }
  win32::UniqueFile lock(
      CreateFileW(LibraryPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  EXPECT_EQ(DeployAndOpen(), LibraryPath());
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
  EXPECT_EQ(device_bridge::GetUsbDeviceFromHub(0, 0, 0, nullptr, nullptr), -1) << "wrappers fall back";
  EXPECT_TRUE(device_bridge::SwitchTestMode(TestMode::ModeRunStart).Succeeded()) << "nothing to switch, nothing failed";
  lock.reset();
  EXPECT_NE(FileBytes(LibraryPath()), EmbeddedBytes()) << "the foreign file was left alone";
}

// What unloading and removal leave at the library's path.
struct RemovalCase {
  const char* name;
  const char* foreign;  // someone else's file there before deployment, or null for none
  bool ourBytesBefore;  // the embedded library there before deployment
  DWORD shareMode;      // of a handle another program keeps open over the foreign file, or 0 for none
  DWORD attributes;     // set on the file before deployment
};

class Removal : public DeviceBridgeTest, public testing::WithParamInterface<RemovalCase> {};

TEST_P(Removal, TakesOurFileAndLeavesAForeignOne) {
  const RemovalCase& param = GetParam();
  if (param.foreign) {
    std::ofstream(std::filesystem::path(LibraryPath()), std::ios::binary) << param.foreign;
  }
  if (param.ourBytesBefore) WriteFileBytes(LibraryPath(), EmbeddedBytes());
  // Sharing delete but not write: the bridge cannot replace the file, yet a delete would succeed.
  win32::UniqueFile lock(param.shareMode ? CreateFileW(LibraryPath().c_str(), GENERIC_READ, param.shareMode, nullptr,
                                                       OPEN_EXISTING, 0, nullptr)
                                         : INVALID_HANDLE_VALUE);
  if (param.shareMode) {
    ASSERT_TRUE(lock);
  }
  if (param.attributes) {
    ASSERT_TRUE(SetFileAttributesW(LibraryPath().c_str(), param.attributes));
  }
  const std::wstring path = DeployAndOpen();
  // Wine run as root replaces a read-only file as Windows would not: the file is then ours.
  const bool replaced = device_bridge::DeviceLibraryLoaded();
  if (param.shareMode) {
    ASSERT_FALSE(replaced);
  }
  CloseAndRemove(path);
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
  lock.reset();
  SetFileAttributesW(LibraryPath().c_str(), FILE_ATTRIBUTE_NORMAL);
  const std::string left = FileBytes(LibraryPath());
  if (!param.foreign) {
    EXPECT_EQ(GetFileAttributesW(LibraryPath().c_str()), INVALID_FILE_ATTRIBUTES) << "our file is gone";
  } else if (replaced) {
    // Our bytes in a file that kept its read-only mark: the delete was refused.
    EXPECT_TRUE(left.empty() || left == EmbeddedBytes());
  } else {
    EXPECT_EQ(std::string(left.begin(), left.end()), param.foreign);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Removal,
    testing::Values(RemovalCase{"Written", nullptr, false, 0, 0}, RemovalCase{"FoundIdentical", nullptr, true, 0, 0},
                    RemovalCase{"ForeignLocked", "someone else's file", false, FILE_SHARE_READ | FILE_SHARE_DELETE, 0},
                    RemovalCase{"ForeignReadOnly", "someone else's file", false, 0, FILE_ATTRIBUTE_READONLY}),
    [](const testing::TestParamInfo<RemovalCase>& info) { return info.param.name; });

}  // namespace
