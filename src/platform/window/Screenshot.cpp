/*
 * Reads single pixels out of a captured frame and writes the whole frame to disk as a PNG, encoded
 * in memory first and then written in one call.
 */
#include "platform/window/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stb/stb_image_write.h>

namespace ragdash::platform {

std::uint32_t Screenshot::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  // The index is widened to size_t before multiplying, so a large picture does not overflow int.
  // In a picture 100 wide, (3, 2) starts at byte 812.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool Screenshot::SavePng(const std::string& path, std::string* error) const {
  // The encoder reads width * height * 4 bytes, so a buffer of another size must not reach it.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    if (error) *error = "no picture to save";
    return false;
  }
  // Encoded in memory and written here: stb's own file writer does not notice a failed write
  // (a full disk), and the run would report a picture that is not there.
  std::vector<unsigned char> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot encode the picture for " + path;
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // Kept before fclose can change errno. Closing flushes what is still buffered, so a failure
  // there counts as a failed write too.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

}  // namespace ragdash::platform
