// One open device the reader reads: an evdev node, or any readable stream of input_event records
// (a pipe) with an identity given to it.
#pragma once

#include <functional>
#include <optional>

#include "evdev/evdev_identity.h"
#include "evdev/evdev_reports.h"
#include "posix/unique_fd.h"

namespace evdev {

class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual int Fd() const = 0;
  virtual const EvdevIdentity& Identity() const = 0;
  // The buttons as the device has them now (after a drop); nothing when they cannot be read.
  virtual std::optional<ButtonState> ReadButtons() = 0;
  // Takes or gives back every event of the device for this reader alone: 0, or the errno.
  virtual int Grab(bool on) = 0;
  // Whether a grab means anything: a stream has no other reader to keep its events from.
  virtual bool Grabbable() const { return true; }
};

// A stream with no device behind it: its buttons come from `buttons`; there is nothing to grab, so a
// grab does nothing and never fails.
class StreamSource final : public InputSource {
 public:
  StreamSource(posix::UniqueFd fd, EvdevIdentity identity, std::function<std::optional<ButtonState>()> buttons = {})
      : fd_(std::move(fd)), identity_(std::move(identity)), buttons_(std::move(buttons)) {}
  int Fd() const override { return fd_.Get(); }
  const EvdevIdentity& Identity() const override { return identity_; }
  std::optional<ButtonState> ReadButtons() override { return buttons_ ? buttons_() : std::nullopt; }
  int Grab(bool) override { return 0; }
  bool Grabbable() const override { return false; }

 private:
  posix::UniqueFd fd_;
  EvdevIdentity identity_;
  std::function<std::optional<ButtonState>()> buttons_;
};

}  // namespace evdev
