// The main window without its device library: this exe carries none, so deployment fails. The
// window opens all the same, with its hotkeys, says that the mice are not switched to their test
// mode, and closing it leaves alone every atom it did not add (an atom named "Close" may be
// another program's).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "forms/forms.h"
#include "shell/main_form.h"
#include "texts/system_language.h"
#include "texts/window_texts.h"
#include "win32/testing/dialog_closer.h"
#include "win32/testing/message_pump.h"

namespace {

using namespace std::chrono_literals;

TEST(CreationFailure, TheToolRunsWithoutItsLibraryAndClosingLeavesAtomsItDidNotAdd) {
  const wchar_t* names[] = {L"OpenMouseHook", L"StopTest", L"Close"};
  ATOM foreign[3];
  for (int i = 0; i < 3; ++i) ASSERT_NE(foreign[i] = GlobalAddAtomW(names[i]), 0);  // another program's
  {
    // Closes a box should one appear (the application's exception box would), keeping its text.
    win32::testing::DialogCloser closer;
    TMainForm form;
    form.Show();
    win32::testing::MessagePump (&forms::Application::Dispatch)(20ms);
    EXPECT_EQ(closer.Text(), L"") << "no box: the window says it";
    EXPECT_EQ(form.LabelOf(TMainForm::Line::Warnings).Caption(), texts::MiceNotSwitchedLine(texts::SystemLanguage()));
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
