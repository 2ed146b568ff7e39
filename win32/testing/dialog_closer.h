// Closes the message box a test expects (a modal box would hold the test until its time limit):
// a thread of its own watches for it, keeps its text and presses OK.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace win32::testing {

class DialogCloser {
 public:
  // Watches for a dialog box with this caption, or with any caption when none is given.
  explicit DialogCloser(const wchar_t* caption = nullptr);
  ~DialogCloser();
  DialogCloser(const DialogCloser&) = delete;
  DialogCloser& operator=(const DialogCloser&) = delete;

  // Stops watching; the text of the box it closed, empty when none appeared.
  const std::wstring& Text();

 private:
  void Watch();
  void Stop();

  std::wstring caption_;
  bool anyCaption_;
  std::atomic<bool> stop_{false};
  std::wstring text_;
  std::thread thread_;  // last: starts once the members it reads are set
};

}  // namespace win32::testing
