#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/ClipFrame.h"

namespace ragdash::platform {

// Reads an animated GIF back into whole frames (each one drawn over the last as the GIF says),
// with the delay of each; for checking what was written.
class GifReader {
 public:
  struct Clip {
    std::vector<ClipFrame> frames;
    std::vector<int> delaysCentiseconds;
  };
  // Empty frames with the reason in *error when the file is no readable GIF.
  static Clip Read(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace ragdash::platform
