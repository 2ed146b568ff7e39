// The main window and the device library under Wine, through the real DLL boundary: creation
// deploys the exe's embedded library (here the build over a simulated world: one mouse of the
// maker with its 0xFFA7 collection) and loads it, F1 and F2 switch the mice, every way out puts
// them back and removes the file, and without the library the tool still measures.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "device_bridge/deployed_library_probe.h"
#include "device_bridge/documents_folder_redirect.h"
#include "device_bridge/library_loader.h"
#include "shell/main_form.h"
#include "texts/system_language.h"
#include "texts/window_texts.h"
#include "win32/testing/dialog_closer.h"
#include "win32/testing/message_pump.h"

namespace {

using namespace std::chrono_literals;
using namespace library_probe;
// Serves messages as the application's loop does.
const win32::testing::MessagePump Pump(&forms::Application::Dispatch);

class MainWindowLibraryTest : public testing::Test {
 protected:
  void SetUp() override { DeleteFileW(LibraryPath().c_str()); }
  void TearDown() override {
    if (form_) {
      if (form_->Handle()) form_->ExitSequence();
      form_.reset();
    }
    device_bridge::CloseDeviceLibrary();
    DeleteFileW(LibraryPath().c_str());
  }
  void Start() {
    form_ = std::make_unique<TMainForm>();
    form_->Show();
    Pump(50ms);
  }
  void Hotkey(const wchar_t* atom) { SendMessageW(form_->Handle(), WM_HOTKEY, GlobalFindAtomW(atom), 0); }

  std::unique_ptr<TMainForm> form_;
};

TEST_F(MainWindowLibraryTest, FirstStartWritesTheLibraryByteForByteAndLoadsIt) {
  Start();
  EXPECT_EQ(form_->LibraryPath(), LibraryPath());
  EXPECT_EQ(FileBytes(LibraryPath()), EmbeddedBytes());
  EXPECT_TRUE(device_bridge::DeviceLibraryLoaded());
  EXPECT_NE(GetModuleHandleW(LibraryPath().c_str()), nullptr);
}

TEST_F(MainWindowLibraryTest, F1AndF2SendTheirReportsToTheMousesTestCollection) {
  Start();
  FakeWorld world;
  ASSERT_NE(world.module, nullptr);
  Hotkey(L"OpenMouseHook");
  EXPECT_TRUE(form_->Hooked());
  Hotkey(L"StopTest");
  ASSERT_EQ(world.ReportCount(), 2);
  const auto [startPath, startReport] = world.Report(0);
  const auto [stopPath, stopReport] = world.Report(1);
  EXPECT_EQ(startReport, ExpectedReport(4));
  EXPECT_EQ(stopReport, ExpectedReport(8));
  EXPECT_NE(startPath.find(L"vid_09da&pid_1234"), std::wstring::npos) << "the mouse's path";
  wchar_t expected[device_bridge::kLibraryTextCapacity] = L"";
  device_bridge::GetHidDeviceFromCustomHidList(0x09DA, 0x1234, 0xFFA7, 0, 0, expected);
  EXPECT_EQ(startPath, expected) << "its 0xFFA7 collection";
  EXPECT_EQ(stopPath, expected);
}

TEST_F(MainWindowLibraryTest, RefusedReportShowsTheErrorBoxAndTheRunDoesNotStart) {
  Start();
  FakeWorld world;
  ASSERT_TRUE(world.UseScenario(L"bridge_mouse_refuses_report"));
  win32::testing::DialogCloser closer(L"錯誤訊息");
  Hotkey(L"OpenMouseHook");
  const std::wstring boxText = closer.Text();
  EXPECT_FALSE(boxText.empty()) << "the box shows the system's text for the error";
  EXPECT_EQ(boxText.back() == L'.', false);
  EXPECT_FALSE(form_->Hooked()) << "the run does not start";
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::F1Hint).Font().FontColor, 64767u);
  ASSERT_TRUE(world.UseScenario(L"bridge_mouse"));  // so that leaving can send its report
}

// Every way out of the tool, with a run on.
struct ClosePath {
  const char* name;
  void (*close)(TMainForm& form);
};
const ClosePath kClosePaths[] = {
    {"Escape", [](TMainForm& form) { SendMessageW(form.Handle(), WM_HOTKEY, GlobalFindAtomW(L"Close"), 0); }},
    {"ExitButton", [](TMainForm& form) { form.ExitButtonClicked(); }},
    // Alt+F4, the taskbar's close, End task.
    {"WindowClose", [](TMainForm& form) { SendMessageW(form.Handle(), WM_CLOSE, 0, 0); }},
    // Logoff and shutdown: the process ends after WM_ENDSESSION, with no WM_CLOSE.
    {"EndSession",
     [](TMainForm& form) {
       SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
       SendMessageW(form.Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
     }},
};

class EveryClose : public MainWindowLibraryTest, public testing::WithParamInterface<ClosePath> {};

TEST_P(EveryClose, PutsTheMiceBackAndReleasesTheClip) {
  Start();
  // The simulated world is read after the tool has unloaded the library: keep it loaded.
  HMODULE kept = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(0, LibraryPath().c_str(), &kept));
  FakeWorld world;
  Hotkey(L"OpenMouseHook");
  ASSERT_TRUE(form_->Hooked());
  GetParam().close(*form_);
  EXPECT_FALSE(form_->Hooked());
  RECT clip;
  GetClipCursor(&clip);
  EXPECT_EQ(clip.right - clip.left, GetSystemMetrics(SM_CXSCREEN)) << "the clip is released";
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
  if (form_->Handle()) form_->ExitSequence();  // a second way out changes nothing
  ASSERT_EQ(world.ReportCount(), 2) << "test mode on, then normal mode once";
  EXPECT_EQ(world.Report(1).second, ExpectedReport(8));
  FreeLibrary(kept);
}

TEST_P(EveryClose, RemovesTheLibraryFile) {
  Start();
  GetParam().close(*form_);
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
  EXPECT_EQ(GetFileAttributesW(LibraryPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(Paths, EveryClose, testing::ValuesIn(kClosePaths),
                         [](const testing::TestParamInfo<ClosePath>& info) { return std::string(info.param.name); });

// Without the library the tool still measures: the hotkeys work, F1 pins the cursor, and the
// window says the mice were not switched.
struct NoLibraryCase {
  const char* name;
  // Puts something in deployment's way while `start` creates the window.
  void (*create)(const std::function<void()>& start);
};

const NoLibraryCase kNoLibraryCases[] = {
    // No folder to deploy the library to.
    {"DocumentsIsAFile",
     [](const std::function<void()>& start) {
       wchar_t temporary[MAX_PATH] = L"";
       GetTempPathW(MAX_PATH, temporary);
       const std::wstring notAFolder = std::wstring(temporary) + L"documents is a file";
       { std::ofstream(std::filesystem::path(notAFolder)) << "not a folder"; }
       {
         device_bridge::DocumentsFolderRedirect redirect(notAFolder.c_str());
         start();
       }
       DeleteFileW(notAFolder.c_str());
     }},
    // Someone else's file at the library's path, held open by its program.
    {"LockedForeignFile",
     [](const std::function<void()>& start) {
       { std::ofstream(std::filesystem::path(LibraryPath()), std::ios::binary) << "someone else's file"; }
       win32::UniqueFile lock(
           CreateFileW(LibraryPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
       ASSERT_TRUE(lock);
       start();
     }},
};

class WithoutTheLibrary : public MainWindowLibraryTest, public testing::WithParamInterface<NoLibraryCase> {};

TEST_P(WithoutTheLibrary, TheToolRunsAndSaysTheMiceWereNotSwitched) {
  GetParam().create([this] { Start(); });
  ASSERT_TRUE(form_);
  EXPECT_FALSE(device_bridge::DeviceLibraryLoaded());
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Warnings).Caption(), texts::MiceNotSwitchedLine(texts::SystemLanguage()));
  Hotkey(L"OpenMouseHook");
  EXPECT_TRUE(form_->Hooked()) << "the hotkeys were registered";
  POINT cursor;
  GetCursorPos(&cursor);
  const POINT origin = form_->ClientOrigin();
  EXPECT_EQ(cursor.x, origin.x + 100);
  EXPECT_EQ(cursor.y, origin.y + 300);
  Hotkey(L"StopTest");
  form_->ExitSequence();
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutTheLibrary, testing::ValuesIn(kNoLibraryCases),
                         [](const testing::TestParamInfo<NoLibraryCase>& info) {
                           return std::string(info.param.name);
                         });

// A foreign file that deployment could not replace is not ours to delete when the tool exits.
struct ForeignFileCase {
  const char* name;
  DWORD shareMode;   // of a handle another program keeps open, or 0 for none
  DWORD attributes;  // set on the file before the tool starts
};

class ForeignLibraryFile : public MainWindowLibraryTest, public testing::WithParamInterface<ForeignFileCase> {};

TEST_P(ForeignLibraryFile, SurvivesTheExitSequence) {
  const ForeignFileCase& param = GetParam();
  const std::string foreign = "someone else's file";
  { std::ofstream(std::filesystem::path(LibraryPath()), std::ios::binary) << foreign; }
  // Sharing delete but not write: the tool cannot replace the file, yet a delete would succeed.
  win32::UniqueFile lock(param.shareMode ? CreateFileW(LibraryPath().c_str(), GENERIC_READ, param.shareMode, nullptr,
                                                       OPEN_EXISTING, 0, nullptr)
                                         : INVALID_HANDLE_VALUE);
  if (param.shareMode) {
    ASSERT_TRUE(lock);
  }
  if (param.attributes) {
    ASSERT_TRUE(SetFileAttributesW(LibraryPath().c_str(), param.attributes));
  }
  Start();
  // Wine run as root replaces a read-only file as Windows would not: the file is then ours.
  const bool replaced = device_bridge::DeviceLibraryLoaded();
  if (param.shareMode) {
    ASSERT_FALSE(replaced);
  }
  Hotkey(L"Close");
  ASSERT_EQ(form_->Handle(), nullptr) << "the exit sequence ran";
  lock.reset();
  SetFileAttributesW(LibraryPath().c_str(), FILE_ATTRIBUTE_NORMAL);
  if (replaced) {
    // Our bytes in a file that kept its read-only mark: the delete at exit was refused.
    const std::string left = FileBytes(LibraryPath());
    EXPECT_TRUE(left.empty() || left == EmbeddedBytes());
    return;
  }
  const std::string left = FileBytes(LibraryPath());
  EXPECT_EQ(std::string(left.begin(), left.end()), foreign);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignLibraryFile,
                         testing::Values(ForeignFileCase{"Locked", FILE_SHARE_READ | FILE_SHARE_DELETE, 0},
                                         ForeignFileCase{"ReadOnly", 0, FILE_ATTRIBUTE_READONLY}),
                         [](const testing::TestParamInfo<ForeignFileCase>& info) { return info.param.name; });

TEST_F(MainWindowLibraryTest, OurFileGoesWithTheExitSequenceWhetherWrittenOrFoundIdentical) {
  for (const bool writtenBefore : {false, true}) {
    SCOPED_TRACE(writtenBefore ? "found identical" : "written");
    if (writtenBefore) {
      std::ofstream file(std::filesystem::path(LibraryPath()), std::ios::binary);
      const std::string bytes = EmbeddedBytes();
      file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Start();
    Hotkey(L"Close");
    EXPECT_EQ(GetFileAttributesW(LibraryPath().c_str()), INVALID_FILE_ATTRIBUTES);
    form_.reset();
  }
}

}  // namespace
