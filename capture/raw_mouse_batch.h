// Reads the mouse records out of a batch of raw input as GetRawInputBuffer leaves it, without
// Windows headers: the record layout is written down here from its published sizes.
//
// Each record is a header (type, size, device handle, wParam) followed by its data, and records
// start on 8-byte boundaries. A 32-bit process on 64-bit Windows gets the 64-bit header (24 bytes,
// handles 8 bytes wide) in this buffer though its own header is 16 bytes, so the mouse data is
// found from the record's stated size, which covers the header that is really there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "click_race/press_matcher.h"

namespace capture {

inline constexpr std::uint32_t kRawTypeMouse = 0;                             // RIM_TYPEMOUSE
inline constexpr std::size_t kRawMouseSize = 24;                              // sizeof(RAWMOUSE) on every target
inline constexpr std::size_t kRawHeaderSize32 = 16;                           // sizeof(RAWINPUTHEADER), 32-bit
inline constexpr std::size_t kRawHeaderSize64 = 24;                           // sizeof(RAWINPUTHEADER), 64-bit
inline constexpr std::uint16_t kRawLeftDown = 0x0001, kRawLeftUp = 0x0002;    // RI_MOUSE_LEFT_BUTTON_*
inline constexpr std::uint16_t kRawRightDown = 0x0004, kRawRightUp = 0x0008;  // RI_MOUSE_RIGHT_BUTTON_*

struct RawMouseRecord {
  click_race::DeviceKey device;
  std::uint16_t buttonFlags;
  std::int32_t dx = 0, dy = 0;  // the motion it reports
  // A report of nothing: no motion, no button, no wheel. No mouse sends one; Wine makes one for
  // every move while the cursor is clipped, as it puts the cursor back.
  bool Empty() const { return buttonFlags == 0 && dx == 0 && dy == 0; }
};

// Calls `visit(const RawMouseRecord&)` for each mouse record among the first `count` records of
// `batch`, in order; returns how many records were read. Stops early, without reading past the
// batch, at a record whose size does not fit.
template <typename Visit>
std::uint32_t ForEachRawMouse(std::span<const std::byte> batch, std::uint32_t count, Visit&& visit) {
  std::size_t offset = 0;
  std::uint32_t read = 0;
  for (; read < count; ++read) {
    std::uint32_t type = 0, size = 0;
    if (batch.size() < kRawHeaderSize32 || offset > batch.size() - kRawHeaderSize32) break;
    std::memcpy(&type, batch.data() + offset, 4);
    std::memcpy(&size, batch.data() + offset + 4, 4);
    if (size < kRawHeaderSize32 || size > batch.size() - offset) break;
    if (type == kRawTypeMouse && size >= kRawHeaderSize32 + kRawMouseSize) {
      const std::size_t data = offset + size - kRawMouseSize;
      std::uint64_t device = 0;
      std::memcpy(&device, batch.data() + offset + 8, size - kRawMouseSize >= kRawHeaderSize64 ? 8 : 4);
      RawMouseRecord record{device, 0};
      std::memcpy(&record.buttonFlags, batch.data() + data + 4, 2);
      std::memcpy(&record.dx, batch.data() + data + 12, 4);
      std::memcpy(&record.dy, batch.data() + data + 16, 4);
      visit(record);
    }
    offset += (size + 7) & ~std::size_t{7};
  }
  return read;
}

}  // namespace capture
