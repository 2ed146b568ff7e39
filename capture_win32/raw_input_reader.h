// Reads the raw input a WM_INPUT message brings, and whatever else waits for the thread, in
// batches. One reader per thread that reads raw input; it owns the batch's buffer.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

#include "capture/raw_mouse_batch.h"

namespace capture_win32 {

class RawInputReader {
 public:
  // Calls `visit(const RawMouseRecord&)` for the message's own mouse record, then for each one
  // waiting, oldest first; at most `maxBatches` batches before the thread looks at its other
  // messages again.
  template <typename Visit>
  void Read(HRAWINPUT current, int maxBatches, Visit&& visit) {
    RAWINPUT raw{};
    UINT size = sizeof raw;
    if (GetRawInputData(current, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) != static_cast<UINT>(-1) &&
        raw.header.dwType == RIM_TYPEMOUSE) {
      visit(capture::RawMouseRecord{
          static_cast<click_race::DeviceKey>(reinterpret_cast<std::uintptr_t>(raw.header.hDevice)),
          raw.data.mouse.usButtonFlags, raw.data.mouse.lLastX, raw.data.mouse.lLastY});
    }
    const std::span<const std::byte> batch(batch_, sizeof batch_);
    for (int round = 0; round < maxBatches; ++round) {
      UINT bytes = sizeof batch_;
      const UINT count = GetRawInputBuffer(reinterpret_cast<RAWINPUT*>(batch_), &bytes, sizeof(RAWINPUTHEADER));
      if (count == 0 || count == static_cast<UINT>(-1)) break;
      capture::ForEachRawMouse(batch, count, visit);
    }
  }

 private:
  alignas(8) std::byte batch_[16384];
};

// Every mouse's raw input reaches `target`, whichever window is active; it takes the
// registration over from any other window of the process. False when the system refused.
bool ListenToRawMice(HWND target);
// No window of the process gets mouse raw input any more.
void StopListeningToRawMice();

}  // namespace capture_win32
