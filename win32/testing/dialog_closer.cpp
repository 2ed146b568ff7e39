#include "win32/testing/dialog_closer.h"

#include <chrono>

namespace win32::testing {

namespace {

// The window class of dialog boxes, message boxes among them.
constexpr const wchar_t* kDialogClass = L"#32770";
// The id of a message box's text.
constexpr int kMessageBoxText = 0xFFFF;

}  // namespace

DialogCloser::DialogCloser(const wchar_t* caption)
    : caption_(caption ? caption : L""), anyCaption_(caption == nullptr), thread_([this] { Watch(); }) {}

DialogCloser::~DialogCloser() { Stop(); }

const std::wstring& DialogCloser::Text() {
  Stop();
  return text_;
}

void DialogCloser::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void DialogCloser::Watch() {
  using namespace std::chrono_literals;
  // A box is found as soon as it exists, before it shows its text: it is closed once it shows some,
  // or after a second of showing none (then the text stays empty).
  std::chrono::steady_clock::time_point firstSeen{};
  while (!stop_) {
    const HWND box = FindWindowW(kDialogClass, anyCaption_ ? nullptr : caption_.c_str());
    if (box && IsWindowVisible(box)) {
      const auto now = std::chrono::steady_clock::now();
      if (firstSeen == std::chrono::steady_clock::time_point{}) firstSeen = now;
      wchar_t text[512] = L"";
      if (GetDlgItemTextW(box, kMessageBoxText, text, 512) > 0 || now - firstSeen > 1s) {
        text_ = text;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
    }
    std::this_thread::sleep_for(5ms);
  }
}

}  // namespace win32::testing
