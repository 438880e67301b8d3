// Picture bytes as a download gives them, decoded into a texture. The limits are smaller than
// the game's so that a claimed size the decoder accepts stays quick to fill.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzQuiet.h"
#include "platform/media/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ragdash::platform;
  ragdash::fuzz::QuietLog();
  PictureSettings limits;
  limits.maxWidth = limits.maxHeight = 1024;
  limits.fitWidth = limits.fitHeight = 64;
  Texture texture(1, 1);
  texture.LoadImage(std::span<const std::uint8_t>(data, size), PictureDecoder(limits));
  return 0;
}
