/*
 * Encodes raw pixels to PNG or JPEG through stb's callback writers, so no file is written, and
 * builds single-colour pixel blocks to feed them.
 */
#include "support/PictureEncoding.h"

#include <stb_image_write.h>

namespace ragdash::test {

namespace {
// The writer may deliver one image in several calls, so each is added to the end of the caller's
// vector.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> PictureEncoding::Png(int width, int height, const std::vector<std::uint8_t>& pixels,
                                               int channels) {
  std::vector<std::uint8_t> out;
  // Rows are tightly packed: 4 RGBA pixels make a stride of 16 bytes. The vector must hold width *
  // height * channels bytes.
  stbi_write_png_to_func(&Append, &out, width, height, channels, pixels.data(), width * channels);
  return out;
}

std::vector<std::uint8_t> PictureEncoding::Jpeg(int width, int height, const std::vector<std::uint8_t>& rgba,
                                                int quality) {
  std::vector<std::uint8_t> out;
  // Takes four components per pixel, but the JPEG writer ignores alpha.
  stbi_write_jpg_to_func(&Append, &out, width, height, 4, rgba.data(), quality);
  return out;
}

std::vector<std::uint8_t> PictureEncoding::Solid(int width, int height, std::uint8_t r, std::uint8_t g,
                                                 std::uint8_t b, std::uint8_t a) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b, a});
  return pixels;
}

}  // namespace ragdash::test
