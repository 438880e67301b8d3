#pragma once

#include <cstdint>
#include <vector>

namespace ragdash::platform {

// One picture of a clip: RGBA8 pixels, top row first.
struct ClipFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // `rgba` (width x height, top row first) scaled to `targetWidth` pixels wide keeping its shape,
  // each pixel the average of those it covers; never enlarged.
  static ClipFrame Scaled(int width, int height, const std::uint8_t* rgba, int targetWidth);
};

}  // namespace ragdash::platform
