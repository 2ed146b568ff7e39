/*
 * Passes a file only when neither reparse-point nor folder bit is set and it has exactly one name.
 */
#include "device_bridge/library_file_rule.h"

namespace device_bridge {

bool IsPlainFile(std::uint32_t attributes, std::uint32_t linkCount) {
  return (attributes & (kAttributeReparsePoint | kAttributeDirectory)) == 0 && linkCount == 1;
}

}  // namespace device_bridge
