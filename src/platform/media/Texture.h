#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/media/PictureDecoder.h"

namespace ragdash::platform {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

// An RGBA8 picture in memory, top row first. The renderer uploads it when Revision() moves.
class Texture {
 public:
  // A texture of the given size, every pixel opaque white. Sizes below 1 become 1.
  Texture(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Outside the texture: transparent black.
  Rgba8 PixelAt(int x, int y) const;
  // Goes up by one whenever the pixels or the size change.
  std::uint64_t Revision() const { return revision_; }

  // Replaces size and pixels with the decoded picture. On failure the texture keeps what it
  // held, the reason goes to *error, and false is returned.
  bool LoadImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
  bool LoadImage(std::span<const std::uint8_t> bytes, const PictureDecoder& decoder, std::string* error = nullptr);
  // The same with a picture decoded elsewhere (PictureDecoding).
  bool SetPicture(DecodedPicture picture, std::string* error = nullptr);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 0;
};

}  // namespace ragdash::platform
