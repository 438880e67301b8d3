#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/ClipFrame.h"

namespace ragdash::platform {

// Writes frames of one size as a looping animated GIF through giflib, each frame with its own
// palette of up to 256 colours (giflib's median cut). Builds without giflib (the browser's) have
// no writer: Write says so.
class GifWriter {
 public:
  static bool Available();
  // `delayCentiseconds` between frames; false with the reason in *error (nothing left behind).
  static bool Write(const std::filesystem::path& path, const std::vector<ClipFrame>& frames, int delayCentiseconds,
                    std::string* error = nullptr);
};

}  // namespace ragdash::platform
