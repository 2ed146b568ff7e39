// Event nodes under /dev/input: which of them are mice with both race buttons, each opened
// non-blocking with the kernel's CLOCK_MONOTONIC stamps, named, grabbed and read for its buttons.
// A named pipe in their place is a stream of input_event records that another program writes (a
// mouse forwarded from elsewhere, or a test's strokes): it is read as a mouse named by its path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "evdev/input_source.h"

namespace evdev {

class EvdevNode final : public InputSource {
 public:
  int Fd() const override { return fd_.Get(); }
  const EvdevIdentity& Identity() const override { return identity_; }
  std::optional<ButtonState> ReadButtons() override;
  int Grab(bool on) override;

  struct Opened {
    std::unique_ptr<InputSource> node;  // set for a mouse with BTN_LEFT and BTN_RIGHT, or a named pipe
    int error = 0;                      // the errno of a node that could not be opened or asked
    bool notMouse = false;              // opened, but it lacks one of the two buttons
  };
  static Opened Open(const std::string& path);

 private:
  EvdevNode(posix::UniqueFd fd, EvdevIdentity identity) : fd_(std::move(fd)), identity_(std::move(identity)) {}
  posix::UniqueFd fd_;
  EvdevIdentity identity_;
};

// The event nodes ("event<N>") in `folder`, by number.
std::vector<std::string> EventNodePaths(const std::string& folder);
// Whether a file name in /dev/input is an event node's.
bool IsEventNodeName(const std::string& name);

struct MiceFound {
  std::vector<std::unique_ptr<InputSource>> mice;
  std::size_t nodes = 0;       // event nodes seen
  std::size_t unreadable = 0;  // refused (permission) or failed to open
  int firstError = 0;
  std::string firstUnreadable;  // the node that gave firstError
};
// Opens `paths`, or every event node in `folder` when `paths` is empty, keeping the mice.
MiceFound FindMice(const std::string& folder, const std::vector<std::string>& paths);

}  // namespace evdev
