// Which file at the device library's path this process may verify, write or load: pure, so that
// the rule can be tested where no link can be made.
#pragma once

#include <cstdint>

namespace device_bridge {

// The attribute bits the rule reads, as the system defines them.
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeReparsePoint = 0x400;

// A file of its own: no symbolic link, junction or other reparse point, no folder, and no second
// name (a hard link) through which writing it would change another file. Anything else at the
// path is refused: never followed, written through, loaded or deleted.
bool IsPlainFile(std::uint32_t attributes, std::uint32_t linkCount);

}  // namespace device_bridge
