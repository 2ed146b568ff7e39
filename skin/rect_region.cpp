/*
 * Builds a GDI region from a list of rectangles in one ExtCreateRegion call. It lays out an
 * RGNDATA block: a header, followed by the rectangles copied as they are. The bounding box in the
 * header is the union of all the rectangles. The overload with a buffer reuses the caller's
 * vector, while the other makes a fresh one on each call.
 */
#include "skin/rect_region.h"

#include <algorithm>
#include <cstring>

namespace skin {

win32::UniqueRegion RegionFromRects(std::span<const RECT> rects, std::vector<unsigned char>& buffer) {
  // An empty list takes this path, so rects.front() below is never read on an empty span.
  if (rects.empty()) return win32::UniqueRegion(CreateRectRgn(0, 0, 0, 0));
  RGNDATAHEADER header{};
  header.dwSize = sizeof header;
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects.size());
  header.nRgnSize = static_cast<DWORD>(rects.size_bytes());
  // Starting from the first rectangle keeps the origin out of the box: {100,50,120,60} and
  // {90,60,130,70} give {90,50,130,70}.
  header.rcBound = rects.front();
  for (const RECT& r : rects) {
    header.rcBound.left = std::min(header.rcBound.left, r.left);
    header.rcBound.top = std::min(header.rcBound.top, r.top);
    header.rcBound.right = std::max(header.rcBound.right, r.right);
    header.rcBound.bottom = std::max(header.rcBound.bottom, r.bottom);
  }
  // Resizing keeps the vector's capacity, so rebuilding at the same size does not allocate.
  buffer.resize(sizeof header + rects.size_bytes());
  std::memcpy(buffer.data(), &header, sizeof header);
  std::memcpy(buffer.data() + sizeof header, rects.data(), rects.size_bytes());
  return win32::UniqueRegion(
      ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), reinterpret_cast<const RGNDATA*>(buffer.data())));
}

win32::UniqueRegion RegionFromRects(std::span<const RECT> rects) {
  std::vector<unsigned char> buffer;
  return RegionFromRects(rects, buffer);
}

}  // namespace skin
