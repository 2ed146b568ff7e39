// The main window without its device library: this exe carries none, so deployment fails. The
// window opens all the same, with its hotkeys, says that the mice are not switched to their test
// mode, and closing it leaves alone every atom it did not add (an atom named "Close" may be
// another program's).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "forms/message_pump.h"
#include "shell/window_texts.h"
#include "shell/main_form.h"
#include "shell/system_language.h"

namespace {

using namespace std::chrono_literals;

// Closes the application's exception box (captioned with the exe's name) and keeps its text.
class ExceptionBoxCloser {
 public:
  ExceptionBoxCloser()
      : thread_([this] {
          while (!stop_) {
            HWND box = FindWindowW(L"#32770", nullptr);
            wchar_t text[512] = L"";
            // Found as soon as it exists: wait until it shows its text.
            if (box && IsWindowVisible(box) && GetDlgItemTextW(box, 0xFFFF, text, 512) > 0) {
              text_ = text;
              PostMessageW(box, WM_COMMAND, IDOK, 0);
              return;
            }
            std::this_thread::sleep_for(5ms);
          }
        }) {}
  ~ExceptionBoxCloser() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const std::wstring& Text() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return text_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::wstring text_;
  std::thread thread_;
};

TEST(CreationFailure, TheToolRunsWithoutItsLibraryAndClosingLeavesAtomsItDidNotAdd) {
  const wchar_t* names[] = {L"OpenMouseHook", L"StopTest", L"Close"};
  ATOM foreign[3];
  for (int i = 0; i < 3; ++i) ASSERT_NE(foreign[i] = GlobalAddAtomW(names[i]), 0);  // another program's
  {
    ExceptionBoxCloser closer;
    TMainForm form;
    form.Show();
    forms::Pump(20ms);
    EXPECT_EQ(closer.Text(), L"") << "no box: the window says it";
    EXPECT_EQ(form.LabelOf(TMainForm::Line::Warnings).Caption(), shell::MiceNotSwitchedLine(shell::IsChineseUi()));
    SendMessageW(form.Handle(), WM_HOTKEY, GlobalFindAtomW(L"OpenMouseHook"), 0);
    EXPECT_TRUE(form.Hooked()) << "F1 starts a run";
    SendMessageW(form.Handle(), WM_HOTKEY, GlobalFindAtomW(L"StopTest"), 0);
    form.Close();
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GlobalFindAtomW(names[i]), foreign[i]) << "another program's atom is gone";
    GlobalDeleteAtom(foreign[i]);
  }
}

}  // namespace
