// A control's place on its form: client coordinates and size in pixels.
#pragma once

namespace forms {

struct Box {
  int left, top, width, height;
};

}  // namespace forms
