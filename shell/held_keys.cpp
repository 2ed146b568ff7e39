/*
 * Counts only a key's first hotkey as a press, keeping it held until Settle's look finds it up.
 */
#include "shell/held_keys.h"

#include <algorithm>

namespace shell {

bool HeldKeys::Pressed(unsigned key) {
  if (std::find(held_.begin(), held_.end(), key) != held_.end()) return false;
  held_.push_back(key);
  return true;
}

void HeldKeys::Settle(const std::function<bool(unsigned)>& down) {
  std::erase_if(held_, [&](unsigned key) { return !down(key); });
}

}  // namespace shell
