#pragma once

#include <cstdint>
#include <vector>

namespace ragdash::platform {

// The frames the window draws, for those that keep pictures of the game (clips): an engine
// service of the window. A request is served once the frame it was made in has been drawn.
class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  virtual void RequestFrame() = 0;
  // The frame drawn since the last request (RGBA8, top row first); false when there is none yet.
  virtual bool TakeFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) = 0;
};

}  // namespace ragdash::platform
