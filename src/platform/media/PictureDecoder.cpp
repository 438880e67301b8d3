#include "platform/media/PictureDecoder.h"

#include <algorithm>
#include <array>
#include <climits>

#include <stb_image.h>

#include "platform/core/TextFormat.h"

namespace ragdash::platform {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// stb_image also reads formats without a signature (TGA), so garbage could "decode": only
// bytes that start like a PNG or a JPEG reach it.
bool IsPngOrJpeg(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::array<std::uint8_t, 3> kJpeg = {0xFF, 0xD8, 0xFF};
  return StartsWith(bytes, kPng) || StartsWith(bytes, kJpeg);
}

DecodedPicture Failure(std::string error) {
  DecodedPicture picture;
  picture.error = std::move(error);
  return picture;
}

}  // namespace

DecodedPicture PictureDecoder::Decode(std::span<const std::uint8_t> bytes) const {
  if (bytes.empty()) return Failure("not a picture: no bytes");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Failure("not a picture: too many bytes");
  if (!IsPngOrJpeg(bytes)) return Failure("not a picture: neither PNG nor JPEG");

  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
    return Failure(Format("not a picture: {0}", stbi_failure_reason()));
  }
  if (width <= 0 || height <= 0) return Failure("not a picture: empty size");
  if (width > settings_.maxWidth || height > settings_.maxHeight) {
    return Failure(Format("picture of {0}x{1} is over the limit of {2}x{3}", width, height,
                          settings_.maxWidth, settings_.maxHeight));
  }

  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (pixels == nullptr) return Failure(Format("not a picture: {0}", stbi_failure_reason()));

  DecodedPicture picture;
  picture.ok = true;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(pixels);
  return picture;
}

}  // namespace ragdash::platform
