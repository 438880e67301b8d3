#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ragdash::platform {

// A captured frame: RGBA8 pixels, top row first.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) from the top-left corner, as 0xRRGGBBAA; 0 outside.
  std::uint32_t PixelAt(int x, int y) const;
  // Writes a PNG file; false with the reason in *error.
  bool SavePng(const std::string& path, std::string* error = nullptr) const;
};

}  // namespace ragdash::platform
