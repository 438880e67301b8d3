/*
 * Holds an RGBA8 picture whose size and bytes are replaced together: both loaders end in
 * SetPicture, so a failed decode leaves everything as it was.
 */
#include "platform/media/Texture.h"

#include <algorithm>

namespace ragdash::platform {

Texture::Texture(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0xFF) {}

Rgba8 Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // Rows follow each other without padding, four bytes a pixel: in a texture 4 wide, (1, 2) starts
  // at (2 * 4 + 1) * 4 = 36.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

bool Texture::LoadImage(std::span<const std::uint8_t> bytes, std::string* error) {
  return LoadImage(bytes, PictureDecoder(), error);
}

bool Texture::LoadImage(std::span<const std::uint8_t> bytes, const PictureDecoder& decoder, std::string* error) {
  return SetPicture(decoder.Decode(bytes), error);
}

bool Texture::SetPicture(DecodedPicture picture, std::string* error) {
  if (!picture.ok) {
    if (error != nullptr) *error = std::move(picture.error);
    return false;
  }
  width_ = picture.width;
  height_ = picture.height;
  pixels_ = std::move(picture.rgba);
  // Reached only on success, so a refused picture causes no new upload.
  ++revision_;
  if (error != nullptr) error->clear();
  return true;
}

}  // namespace ragdash::platform
