#include "platform/media/PictureDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "support/PictureEncoding.h"

namespace ragdash::platform {
namespace {

using test::PictureEncoding;

// 3 x 2: red, green, blue / white, half-transparent grey, fully transparent black.
const std::vector<std::uint8_t> kPixels = {
    255, 0, 0, 255,    0, 255, 0, 255,    0, 0, 255, 255,
    255, 255, 255, 255, 128, 128, 128, 128, 0, 0, 0, 0,
};

// PNG is lossless, so the bytes must match exactly. The half-transparent grey pixel must come back
// as 128, 128, 128, 128, which shows that colour is not multiplied by alpha on the way.
TEST(PictureDecoderTest, DecodesAPngExactlyTopRowFirst) {
  const DecodedPicture picture = PictureDecoder().Decode(PictureEncoding::Png(3, 2, kPixels));
  ASSERT_TRUE(picture.ok) << picture.error;
  EXPECT_EQ(picture.error, "");
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.rgba, kPixels);
}

TEST(PictureDecoderTest, ExpandsGreyAndRgbPngsToOpaqueRgba) {
  // The last argument is the number of bytes per pixel: two grey bytes make a 2x1 picture. Grey 10
  // must become 10, 10, 10 with alpha 255.
  const DecodedPicture grey = PictureDecoder().Decode(PictureEncoding::Png(2, 1, {10, 200}, 1));
  ASSERT_TRUE(grey.ok) << grey.error;
  EXPECT_EQ(grey.rgba, (std::vector<std::uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));

  const DecodedPicture rgb = PictureDecoder().Decode(PictureEncoding::Png(1, 1, {1, 2, 3}, 3));
  ASSERT_TRUE(rgb.ok) << rgb.error;
  EXPECT_EQ(rgb.rgba, (std::vector<std::uint8_t>{1, 2, 3, 255}));
}

// JPEG is lossy, so each colour channel may be off by up to 4. Alpha is compared exactly, because
// the format stores none and the decoder has to fill in 255.
TEST(PictureDecoderTest, DecodesAJpegCloseToItsColour) {
  const auto bytes = PictureEncoding::Jpeg(16, 8, PictureEncoding::Solid(16, 8, 200, 100, 50));
  const DecodedPicture picture = PictureDecoder().Decode(bytes);
  ASSERT_TRUE(picture.ok) << picture.error;
  EXPECT_EQ(picture.width, 16);
  EXPECT_EQ(picture.height, 8);
  // Must stop the test on a mismatch, since the loop indexes four bytes at a time: 16 x 8 x 4 =
  // 512.
  ASSERT_EQ(picture.rgba.size(), 16u * 8u * 4u);
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
    EXPECT_NEAR(picture.rgba[i], 200, 4);
    EXPECT_NEAR(picture.rgba[i + 1], 100, 4);
    EXPECT_NEAR(picture.rgba[i + 2], 50, 4);
    EXPECT_EQ(picture.rgba[i + 3], 255);
  }
}

// Takes its input by value, so the shared kPng stays whole for the other cases.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// A valid 1x1 PNG whose header claims another size (stb does not check the CRC).
std::vector<std::uint8_t> PngClaimingSize(std::uint32_t width, std::uint32_t height) {
  auto bytes = PictureEncoding::Png(1, 1, {1, 2, 3, 4});
  // The 8-byte signature and the header chunk's length and type fill bytes 0 to 15, so width sits
  // at 16 to 19 and height at 20 to 23, highest byte first. 5000 is 0x1388 and is written as 00 00
  // 13 88.
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  return bytes;
}

// A valid 8x8 JPEG whose frame header claims another size.
std::vector<std::uint8_t> JpegClaimingSize(std::uint16_t width, std::uint16_t height) {
  auto bytes = PictureEncoding::Jpeg(8, 8, PictureEncoding::Solid(8, 8, 9, 9, 9));
  // Starts after the two-byte start marker and hops from segment to segment. A segment's length
  // counts its own two bytes but not the marker's two, hence the extra 2. The bound keeps the
  // writes up to at + 8 inside the file.
  for (std::size_t at = 2; at + 9 < bytes.size(); at += 2 + ((bytes[at + 2] << 8) | bytes[at + 3])) {
    // 0xC0 marks the baseline frame header. After the length and one precision byte it holds
    // height first, then width, both highest byte first: 20000 becomes 4E 20.
    if (bytes[at + 1] != 0xC0) continue;
    bytes[at + 5] = static_cast<std::uint8_t>(height >> 8);
    bytes[at + 6] = static_cast<std::uint8_t>(height);
    bytes[at + 7] = static_cast<std::uint8_t>(width >> 8);
    bytes[at + 8] = static_cast<std::uint8_t>(width);
    break;
  }
  return bytes;
}

// A whole 1x1 PNG followed by an IDAT chunk that claims 4 GB and holds two bytes.
std::vector<std::uint8_t> ChunkPastTheEnd() {
  auto bytes = PictureEncoding::Png(1, 1, {1, 2, 3, 4});
  // The end chunk is 12 bytes: length, type and checksum of four bytes each, with no data.
  bytes.resize(bytes.size() - 12);  // no IEND
  bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 'x', 'B'});
  return bytes;
}

// A valid 8x8 JPEG whose first Huffman table claims 272 codes (stb writes past its tables).
// With `strayBytes`, a few bytes that are no marker come first (stb skips them).
std::vector<std::uint8_t> JpegWithAnOverfullHuffmanTable(bool strayBytes = false) {
  auto bytes = PictureEncoding::Jpeg(8, 8, PictureEncoding::Solid(8, 8, 9, 9, 9));
  for (std::size_t at = 2; at + 21 < bytes.size(); at += 2 + ((bytes[at + 2] << 8) | bytes[at + 3])) {
    if (bytes[at + 1] != 0xC4) continue;
    for (std::size_t i = 0; i < 16; ++i) bytes[at + 5 + i] = 17;
    if (strayBytes) bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), {0x00, 0x04, 0x00});
    break;
  }
  return bytes;
}

// A valid 8x8 JPEG whose scan names AC table 3, which no segment defines (stb reads memory it
// never set).
std::vector<std::uint8_t> JpegScanWithAnUndefinedTable() {
  auto bytes = PictureEncoding::Jpeg(8, 8, PictureEncoding::Solid(8, 8, 9, 9, 9));
  for (std::size_t at = 2; at + 7 < bytes.size(); at += 2 + ((bytes[at + 2] << 8) | bytes[at + 3])) {
    if (bytes[at + 1] != 0xDA) continue;
    bytes[at + 6] = static_cast<std::uint8_t>((bytes[at + 6] & 0xF0) | 3);
    break;
  }
  return bytes;
}

// An uncompressed 1x1 true-colour TGA: a real picture, but not one this game accepts.
const std::vector<std::uint8_t> kTga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 10, 20, 30};

struct FailureCase {
  std::string name;
  std::vector<std::uint8_t> bytes;
  // An empty initialiser in the table means default settings, under which the expected messages
  // name a limit of 4096x4096.
  PictureSettings settings;
  std::string errorContains;
  // GoogleTest finds this by argument lookup and prints the case name instead of dumping the
  // bytes.
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class PictureDecoderFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A refusal must leave no partial result: the width stays 0 and the pixels stay empty, besides an
// error containing the expected fragment.
TEST_P(PictureDecoderFailureTest, GivesNoPictureAndSaysWhy) {
  const FailureCase& c = GetParam();
  const DecodedPicture picture = PictureDecoder(c.settings).Decode(c.bytes);
  EXPECT_FALSE(picture.ok);
  EXPECT_NE(picture.error.find(c.errorContains), std::string::npos) << picture.error;
  EXPECT_EQ(picture.width, 0);
  EXPECT_TRUE(picture.rgba.empty());
}

// Built during static initialisation from kPixels, so it must stay below it in this file.
const auto kPng = PictureEncoding::Png(3, 2, kPixels);
const auto kPng5x3 = PictureEncoding::Png(5, 3, PictureEncoding::Solid(5, 3, 1, 2, 3));

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureDecoderFailureTest,
    ::testing::Values(
        FailureCase{"NoBytes", {}, {}, "not a picture"},
        FailureCase{"Text", {'h', 'e', 'l', 'l', 'o'}, {}, "neither PNG nor JPEG"},
        FailureCase{"HtmlPage", {'<', 'h', 't', 'm', 'l', '>', '<', '/', 'h', 't', 'm', 'l', '>'}, {}, "neither PNG nor JPEG"},
        FailureCase{"Tga", kTga, {}, "neither PNG nor JPEG"},
        FailureCase{"PngSignatureOnly", Truncated(kPng, 8), {}, "not a picture"},
        FailureCase{"TruncatedPng", Truncated(kPng, kPng.size() / 2), {}, "not a picture"},
        FailureCase{"JpegMarkersOnly", {0xFF, 0xD8, 0xFF, 0xD9}, {}, "not a picture"},
        FailureCase{"WiderThanTheLimit", kPng5x3, PictureSettings{4, 4}, "over the limit of 4x4"},
        FailureCase{"TallerThanTheLimit", kPng5x3, PictureSettings{8, 2}, "over the limit of 8x2"},
        // Refused by its header alone: nothing the size of the claim is ever allocated.
        FailureCase{"SmallFileClaimingAHugePicture", PngClaimingSize(5000, 5000), {}, "5000x5000 is over the limit of 4096x4096"},
        FailureCase{"PngClaimingBeyondWhatTheDecoderTakes", PngClaimingSize(20000, 20000), {},
                    "20000x20000 is over the limit of 4096x4096 (too large to show)"},
        FailureCase{"JpegClaimingBeyondWhatTheDecoderTakes", JpegClaimingSize(20000, 20000), {},
                    "20000x20000 is over the limit of 4096x4096 (too large to show)"},
        FailureCase{"ZeroSize", PngClaimingSize(0, 1), {}, "not a picture"},
        // Found by the fuzzer: a 73-byte file that made the decoder ask for 2 GB.
        FailureCase{"ChunkRunningPastTheEnd", ChunkPastTheEnd(), {}, "a PNG chunk runs past the end of the file"},
        // Found by the fuzzer once stb was built with the sanitizers: a write past stb's tables.
        FailureCase{"OverfullHuffmanTable", JpegWithAnOverfullHuffmanTable(), {},
                    "a JPEG Huffman table holds more than 256 codes"},
        FailureCase{"OverfullHuffmanTableAfterStrayBytes", JpegWithAnOverfullHuffmanTable(true), {},
                    "a JPEG Huffman table holds more than 256 codes"},
        FailureCase{"ScanWithAnUndefinedHuffmanTable", JpegScanWithAnUndefinedTable(), {},
                    "a JPEG scan uses a Huffman table that is not defined"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Cut anywhere, a picture says in words what is wrong with it: stb alone gave nothing for some
// cuts ("not a picture: ") and "ID" for others.
TEST(PictureDecoderTest, APictureCutShortSaysSoAtEveryLength) {
  const struct {
    const char* format;
    std::vector<std::uint8_t> bytes;
  } pictures[] = {
      {"PNG", PictureEncoding::Png(16, 16, PictureEncoding::Solid(16, 16, 200, 10, 10))},
      {"JPEG", PictureEncoding::Jpeg(16, 16, PictureEncoding::Solid(16, 16, 10, 200, 10))},
  };
  for (const auto& picture : pictures) {
    for (std::size_t keep = 8; keep < picture.bytes.size(); ++keep) {
      const DecodedPicture decoded = PictureDecoder().Decode(Truncated(picture.bytes, keep));
      if (decoded.ok) continue;  // stb fills a JPEG cut near its end
      SCOPED_TRACE(std::string(picture.format) + " cut to " + std::to_string(keep) + " bytes");
      const bool said = decoded.error.find("damaged or cut short") != std::string::npos ||
                        decoded.error.find("runs past the end") != std::string::npos;
      EXPECT_TRUE(said) << decoded.error;
    }
  }
}

// The limit is inclusive: 5x3 passes a limit of 5x3.
TEST(PictureDecoderTest, APictureExactlyAtTheLimitDecodes) {
  const DecodedPicture picture = PictureDecoder(PictureSettings{5, 3}).Decode(kPng5x3);
  ASSERT_TRUE(picture.ok) << picture.error;
  EXPECT_EQ(picture.width, 5);
  EXPECT_EQ(picture.height, 3);
}

// Beyond the fit size a picture is scaled down, keeping its shape and its colours.
TEST(PictureDecoderTest, APictureBeyondTheFitSizeIsScaledDownKeepingItsShape) {
  // The smaller of the two fit ratios gives the expected size: 400x200 into 100x100 has ratios
  // 0.25 and 0.5, so it becomes 100x50.
  struct Case {
    int width, height, fitWidth, fitHeight;
    int wantWidth, wantHeight;
  } cases[] = {
      {400, 200, 100, 100, 100, 50},  // wide: the width decides
      {30, 90, 100, 45, 15, 45},      // tall: the height decides
      {100, 50, 100, 100, 100, 50},   // within the fit: untouched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // Left half red, right half blue: the halves stay apart, averaged within each.
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool left = x < c.width / 2;
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(left ? 240 : 0), 0, static_cast<std::uint8_t>(left ? 0 : 240), 255});
      }
    // Only the fit size is changed. Exceeding it shrinks the picture, whereas exceeding the size
    // limit refuses it.
    PictureSettings settings;
    settings.fitWidth = c.fitWidth;
    settings.fitHeight = c.fitHeight;
    const DecodedPicture picture = PictureDecoder(settings).Decode(PictureEncoding::Png(c.width, c.height, pixels));
    ASSERT_TRUE(picture.ok) << picture.error;
    EXPECT_EQ(picture.width, c.wantWidth);
    EXPECT_EQ(picture.height, c.wantHeight);
    ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(c.wantWidth) * c.wantHeight * 4);
    // Corners are compared because they lie well inside one colour. When 30 columns shrink to 15,
    // column 7 spans source columns 14 and 15, one red and one blue.
    const std::uint8_t* topLeft = &picture.rgba[0];
    const std::uint8_t* bottomRight = &picture.rgba[picture.rgba.size() - 4];
    EXPECT_EQ(std::vector<int>(topLeft, topLeft + 4), (std::vector<int>{240, 0, 0, 255}));
    EXPECT_EQ(std::vector<int>(bottomRight, bottomRight + 4), (std::vector<int>{0, 0, 240, 255}));
  }
}

}  // namespace
}  // namespace ragdash::platform
