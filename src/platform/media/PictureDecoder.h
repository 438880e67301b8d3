#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ragdash::platform {

struct PictureSettings {
  int maxWidth = 4096;
  int maxHeight = 4096;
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
// decoded, so a small file claiming a huge picture costs nothing.
class PictureDecoder {
 public:
  explicit PictureDecoder(PictureSettings settings = {}) : settings_(settings) {}

  const PictureSettings& Settings() const { return settings_; }
  DecodedPicture Decode(std::span<const std::uint8_t> bytes) const;

 private:
  PictureSettings settings_;
};

}  // namespace ragdash::platform
