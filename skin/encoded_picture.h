// Pictures stored compressed (PNG and whatever else the system's imaging codecs read), decoded by
// the system's own decoders into 0xRRGGBB pixels.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

#include "skin/picture_scaling.h"

namespace skin {

// The decoded pixels; an empty picture for bytes no decoder reads, a picture larger than
// kLargestPictureSide on a side, or when the system's imaging component cannot be started.
Pixels DecodePicture(std::span<const std::byte> encoded);

// The bytes of an RCDATA resource of `module`; empty when there is none of that name.
std::span<const std::byte> ResourceBytes(HMODULE module, const wchar_t* name);

}  // namespace skin
