#pragma once

#include <cstdint>
#include <vector>

namespace ragdash::test {

// Makes real PNG and JPEG files in memory from RGBA8 pixels (top row first), for tests.
class PictureEncoding {
 public:
  // channels: 4 for RGBA pixels, 3 for RGB, 1 for grey.
  static std::vector<std::uint8_t> Png(int width, int height, const std::vector<std::uint8_t>& pixels,
                                       int channels = 4);
  static std::vector<std::uint8_t> Jpeg(int width, int height, const std::vector<std::uint8_t>& rgba,
                                        int quality = 95);
  // width x height pixels of one colour.
  static std::vector<std::uint8_t> Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                         std::uint8_t a = 255);
};

}  // namespace ragdash::test
