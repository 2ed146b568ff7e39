// The main window opened for a window test: shown and in front for each case, then closed, the
// cursor freed and what the closing posted served.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "forms/forms.h"
#include "shell/main_form.h"
#include "win32/testing/message_pump.h"

namespace shell::testing {

class OpenMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace std::chrono_literals;
    form_ = std::make_unique<TMainForm>();
    form_->Show();
    SetForegroundWindow(form_->Handle());
    pump_(100ms);
  }
  void TearDown() override {
    using namespace std::chrono_literals;
    if (form_->Handle()) form_->Close();
    ClipCursor(nullptr);
    form_.reset();
    pump_(20ms);
  }

  std::unique_ptr<TMainForm> form_;

 private:
  const win32::testing::MessagePump pump_{&forms::Application::Dispatch};
};

}  // namespace shell::testing
