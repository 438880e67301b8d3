#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ragdash::platform {

struct PictureSettings {
  int maxWidth = 4096;   // larger pictures are refused
  int maxHeight = 4096;
  int fitWidth = 1024;   // larger ones are scaled down to fit, keeping their shape
  int fitHeight = 1024;
};

struct DecodedPicture {
  bool ok = false;
  std::string error;  // why the bytes gave no picture; empty when ok
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

// Decodes PNG and JPEG bytes into RGBA8. Other formats, damaged data and pictures larger
// than the settings allow give a failed result; the size is checked before any pixel is
// decoded, so a small file claiming a huge picture costs nothing. A picture beyond the fit
// size is scaled down (averaging the pixels it covers), so a big picture does not stay big in
// memory and on the graphics card.
class PictureDecoder {
 public:
  explicit PictureDecoder(PictureSettings settings = {}) : settings_(settings) {}

  const PictureSettings& Settings() const { return settings_; }
  DecodedPicture Decode(std::span<const std::uint8_t> bytes) const;
  // Every check of Decode that needs no pixels: a failure, or ok with the size and no pixels.
  DecodedPicture Inspect(std::span<const std::uint8_t> bytes) const;
  struct Size {
    int width;
    int height;
  };
  // The size a picture of this size is shown at: scaled down to the fit size, keeping its shape.
  Size FittedSize(int width, int height) const;

 private:
  PictureSettings settings_;
};

}  // namespace ragdash::platform
