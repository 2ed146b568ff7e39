// Which hotkeys are held down, so that a held key is one press. A key held down comes again and
// again (the keyboard repeats it), and Wine sends the hotkey for every repeat even when it was
// registered with MOD_NOREPEAT; the hotkey message carries no repeat flag, so the window keeps
// the keys it acted on until it sees them up.
#pragma once

#include <functional>
#include <vector>

namespace shell {

class HeldKeys {
 public:
  // A hotkey came for `key`: true when it is a press, false when the key is still held since the
  // press acted on (a repeat). The key counts as held from here until Settle finds it up.
  bool Pressed(unsigned key);
  // Forgets every held key that `down` says is up now.
  void Settle(const std::function<bool(unsigned)>& down);
  bool Any() const { return !held_.empty(); }

 private:
  std::vector<unsigned> held_;
};

}  // namespace shell
