// A system message as the error box shows it.
#pragma once

#include <string>

namespace device_bridge {

// Trailing characters below 33 (line breaks, blanks) and trailing full stops removed.
std::wstring TrimSystemMessage(std::wstring text);

}  // namespace device_bridge
