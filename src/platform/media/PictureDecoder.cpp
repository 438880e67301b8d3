#include "platform/media/PictureDecoder.h"

#include <algorithm>
#include <array>
#include <climits>

#include <stb_image.h>

#include "platform/core/log/TextFormat.h"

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

// The size a PNG (its first chunk, IHDR) or a JPEG (its frame header) claims, read before the
// decoder sees the bytes: stb gives up on very large sizes with "unknown image type".
bool ClaimedSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
  auto be16 = [&](std::size_t at) { return (bytes[at] << 8) | bytes[at + 1]; };
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
  };
  if (bytes[0] == 0x89) {
    if (bytes.size() < 24 || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) return false;
    width = static_cast<int>(std::min<std::uint32_t>(be32(16), INT_MAX));
    height = static_cast<int>(std::min<std::uint32_t>(be32(20), INT_MAX));
    return true;
  }
  for (std::size_t at = 2; at + 9 < bytes.size();) {
    if (bytes[at] != 0xFF) return false;
    const int marker = bytes[at + 1];
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // Start of frame: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      height = be16(at + 5);
      width = be16(at + 7);
      return true;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;
    at += 2 + static_cast<std::size_t>(be16(at + 2));
  }
  return false;
}

// Whether each PNG chunk up to IEND lies inside the bytes. stb trusts a chunk's length and
// grows its buffer to fit it, so a few damaged bytes could make it ask for gigabytes.
bool PngChunksFit(std::span<const std::uint8_t> bytes) {
  std::size_t at = 8;
  while (at + 8 <= bytes.size()) {
    const std::uint64_t length = (std::uint64_t{bytes[at]} << 24) | (std::uint64_t{bytes[at + 1]} << 16) |
                                 (std::uint64_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length + 12 > bytes.size() - at) return false;
    if (std::equal(bytes.begin() + at + 4, bytes.begin() + at + 8, "IEND")) return true;
    at += 12 + length;
  }
  return true;  // what is left is too short for a chunk: stb's to judge
}

// What is wrong with a JPEG's Huffman tables, or nothing. This stb trusts them: tables whose
// counts add up to more than 256 codes make it write past its tables, and a scan that uses a
// table no segment defined makes it read memory it never set (both found by the fuzzer once
// stb was built with the sanitizers). Tables come before a scan and, in a progressive JPEG,
// between scans; they are read here as stb reads them.
std::string JpegHuffmanProblem(std::span<const std::uint8_t> bytes) {
  auto byteAt = [&](std::size_t i) -> std::size_t { return i < bytes.size() ? bytes[i] : 0; };
  bool defined[2][4] = {};  // [DC, AC][table]
  bool progressive = false;
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    // stb skips bytes that are no marker, looking for the next one: so does this.
    if (bytes[at] != 0xFF) {
      ++at;
      continue;
    }
    const int marker = bytes[at + 1];
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD9) return {};
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
    const std::size_t end = std::min(bytes.size(), at + 2 + length);
    if (marker == 0xC2) progressive = true;
    if (marker == 0xC4) {
      // Tables while the segment's length lasts (a table may reach past it), bytes past the
      // end of the file read as zeros.
      long left = static_cast<long>(length) - 2;
      for (std::size_t table = at + 4; left > 0;) {
        const std::size_t kind = byteAt(table);
        std::size_t codes = 0;
        for (std::size_t i = 1; i <= 16; ++i) codes += byteAt(table + i);
        if (codes > 256) return "a JPEG Huffman table holds more than 256 codes";
        if ((kind >> 4) <= 1 && (kind & 15) <= 3) defined[kind >> 4][kind & 15] = true;
        table += 17 + codes;
        left -= static_cast<long>(17 + codes);
        if (table >= bytes.size()) return {};
      }
    }
    if (marker == 0xDA) {
      const std::size_t components = byteAt(at + 4);
      const std::size_t start = byteAt(at + 5 + 2 * components);
      const std::size_t approximation = byteAt(at + 7 + 2 * components) >> 4;
      // A progressive scan uses its DC tables on a first DC pass and its AC tables on AC passes.
      const bool usesDc = !progressive || (start == 0 && approximation == 0);
      const bool usesAc = !progressive || start > 0;
      for (std::size_t c = 0; c < components; ++c) {
        const std::size_t tables = byteAt(at + 6 + 2 * c);
        if ((usesDc && (tables >> 4) <= 3 && !defined[0][tables >> 4]) ||
            (usesAc && (tables & 15) <= 3 && !defined[1][tables & 15]))
          return "a JPEG scan uses a Huffman table that is not defined";
      }
    }
    at = end;
    if (marker == 0xDA) {
      // The scan's coded data runs to the next marker that is not a stuffed byte or a restart.
      while (at + 1 < bytes.size() &&
             !(bytes[at] == 0xFF && bytes[at + 1] != 0 && bytes[at + 1] != 0xFF && (bytes[at + 1] < 0xD0 || bytes[at + 1] > 0xD7)))
        ++at;
    }
  }
  return {};
}

// Averages the source pixels each target pixel covers.
std::vector<std::uint8_t> ScaledDown(const stbi_uc* pixels, int width, int height, int toWidth, int toHeight) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(toWidth) * static_cast<std::size_t>(toHeight) * 4);
  for (int y = 0; y < toHeight; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * height / toHeight);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * height / toHeight));
    for (int x = 0; x < toWidth; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * width / toWidth);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * width / toWidth));
      std::array<std::uint64_t, 4> sum{};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += pixels[(static_cast<std::size_t>(sy) * width + sx) * 4 + c];
      const std::uint64_t count = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
      std::uint8_t* target = &out[(static_cast<std::size_t>(y) * toWidth + x) * 4];
      for (int c = 0; c < 4; ++c) target[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return out;
}

// stb's reasons are terse ("bad zlib header"), cryptic ("ID") or missing (for some data cut
// short): say what is wrong in plain words and keep the decoder's word for it.
std::string DecodeProblem(std::span<const std::uint8_t> bytes) {
  const char* reason = stbi_failure_reason();
  std::string problem = std::string("not a picture: the ") + (bytes[0] == 0x89 ? "PNG" : "JPEG") +
                        " data is damaged or cut short";
  if (reason != nullptr && *reason != '\0') problem += Format(" (the decoder says \"{0}\")", reason);
  return problem;
}

DecodedPicture Failure(std::string error) {
  DecodedPicture picture;
  picture.error = std::move(error);
  return picture;
}

}  // namespace

DecodedPicture PictureDecoder::Inspect(std::span<const std::uint8_t> bytes) const {
  if (bytes.empty()) return Failure("not a picture: no bytes");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Failure("not a picture: too many bytes");
  if (!IsPngOrJpeg(bytes)) return Failure("not a picture: neither PNG nor JPEG");

  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  auto tooLarge = [&] {
    return Failure(Format("picture of {0}x{1} is over the limit of {2}x{3} (too large to show)", width, height,
                          settings_.maxWidth, settings_.maxHeight));
  };
  if (bytes[0] == 0x89 && !PngChunksFit(bytes)) return Failure("not a picture: a PNG chunk runs past the end of the file");
  if (bytes[0] == 0xFF)
    if (std::string problem = JpegHuffmanProblem(bytes); !problem.empty()) return Failure("not a picture: " + problem);
  if (ClaimedSize(bytes, width, height) && (width > settings_.maxWidth || height > settings_.maxHeight)) return tooLarge();
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) return Failure(DecodeProblem(bytes));
  if (width <= 0 || height <= 0) return Failure("not a picture: empty size");
  if (width > settings_.maxWidth || height > settings_.maxHeight) return tooLarge();

  DecodedPicture picture;
  picture.ok = true;
  picture.width = width;
  picture.height = height;
  return picture;
}

PictureDecoder::Size PictureDecoder::FittedSize(int width, int height) const {
  const int fitWidth = std::max(1, settings_.fitWidth);
  const int fitHeight = std::max(1, settings_.fitHeight);
  if (width <= fitWidth && height <= fitHeight) return {width, height};
  const double scale = std::min(static_cast<double>(fitWidth) / width, static_cast<double>(fitHeight) / height);
  return {std::clamp(static_cast<int>(width * scale + 0.5), 1, fitWidth),
          std::clamp(static_cast<int>(height * scale + 0.5), 1, fitHeight)};
}

DecodedPicture PictureDecoder::Decode(std::span<const std::uint8_t> bytes) const {
  const DecodedPicture inspected = Inspect(bytes);
  if (!inspected.ok) return inspected;
  const int length = static_cast<int>(bytes.size());
  int width = inspected.width;
  int height = inspected.height;
  int channels = 0;

  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (pixels == nullptr) return Failure(DecodeProblem(bytes));

  DecodedPicture picture;
  picture.ok = true;
  const Size fitted = FittedSize(width, height);
  if (fitted.width != width || fitted.height != height) {
    picture.width = fitted.width;
    picture.height = fitted.height;
    picture.rgba = ScaledDown(pixels, width, height, picture.width, picture.height);
  } else {
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  }
  stbi_image_free(pixels);
  return picture;
}

}  // namespace ragdash::platform
