/*
 * Pops characters off the end while the last one is below 33 or a full stop; text made only of
 * such characters becomes empty.
 */
#include "device_bridge/system_message.h"

namespace device_bridge {

std::wstring TrimSystemMessage(std::wstring text) {
  while (!text.empty() && (text.back() < 33 || text.back() == L'.')) text.pop_back();
  return text;
}

}  // namespace device_bridge
