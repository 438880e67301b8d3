/*
 * Exercises textures and the sprites cut from them. Picture bytes are built in memory by
 * PictureEncoding and reach a texture either directly through LoadImage or by way of a
 * PictureDecoding on another thread and SetPicture; both routes must agree on result, size, pixels
 * and error text. A load that fails must leave the texture's earlier content alone. The sprite
 * tests cut rectangles from a 4 by 2 texture and check the UVs, then the inputs for which Create
 * returns no sprite.
 */
#include "platform/media/Texture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/media/PictureDecoding.h"
#include "platform/media/Sprite.h"
#include "support/PictureEncoding.h"

namespace ragdash::platform {
namespace {

using test::PictureEncoding;

constexpr Rgba8 kWhite{255, 255, 255, 255};

TEST(TextureTest, StartsOpaqueWhiteAndAtLeastOnePixel) {
  // Sizes below one are raised to one, so 0 by -3 becomes a single pixel and PixelAt(1, 0) is
  // already outside, which reads as a default Rgba8.
  const Texture texture(0, -3);
  EXPECT_EQ(texture.Width(), 1);
  EXPECT_EQ(texture.Height(), 1);
  EXPECT_EQ(texture.PixelAt(0, 0), kWhite);
  EXPECT_EQ(texture.PixelAt(1, 0), Rgba8{});
}

TEST(TextureTest, TakesTheSizeAndPixelsOfALoadedPicture) {
  Texture texture(1, 1);
  const auto revision = texture.Revision();
  const std::vector<std::uint8_t> pixels = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255,
                                            10, 11, 12, 255, 13, 14, 15, 128, 16, 17, 18, 0};
  // Starts non-empty so that the check below proves a successful load clears an old message.
  std::string error = "stale";

  ASSERT_TRUE(texture.LoadImage(PictureEncoding::Png(3, 2, pixels), &error)) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(texture.Width(), 3);
  EXPECT_EQ(texture.Height(), 2);
  EXPECT_EQ(texture.Pixels(), pixels);
  // Rows follow one another at four bytes a pixel, so (1, 1) starts at byte (1 * 3 + 1) * 4 = 16.
  // The colour stays 13, 14, 15 beside alpha 128, so it is not multiplied by alpha.
  EXPECT_EQ(texture.PixelAt(1, 1), (Rgba8{13, 14, 15, 128}));
  EXPECT_NE(texture.Revision(), revision);
}

TEST(TextureTest, KeepsWhatItHeldWhenThePictureDoesNotDecode) {
  Texture texture(2, 2);
  const auto revision = texture.Revision();
  std::string error;
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};

  EXPECT_FALSE(texture.LoadImage(garbage, &error));
  EXPECT_NE(error, "");
  EXPECT_EQ(texture.Width(), 2);
  EXPECT_EQ(texture.Height(), 2);
  EXPECT_EQ(texture.PixelAt(1, 1), kWhite);
  // The revision moves on a successful load and must stay put here, so that comparing revisions
  // tells whether the pixels changed.
  EXPECT_EQ(texture.Revision(), revision);
}

// A picture decoded off the frame path: the decode runs on a thread of its own and gives the
// texture what decoding on the spot would, failures with their reason included.
TEST(TextureTest, APictureDecodedAwayFromTheFrameGivesWhatLoadingDoes) {
  const std::vector<std::vector<std::uint8_t>> inputs = {
      PictureEncoding::Png(1500, 1200, PictureEncoding::Solid(1500, 1200, 10, 20, 30)),  // scaled down to fit
      PictureEncoding::Jpeg(16, 8, PictureEncoding::Solid(16, 8, 0, 0, 255)),
      {'n', 'o', 'p', 'e'},
  };
  for (const auto& bytes : inputs) {
    SCOPED_TRACE(bytes.size());
    auto decoding = PictureDecoding::Start(bytes);
    // The wait is bounded: a decode that never ends fails the assertion below after at least 20
    // seconds instead of hanging the test run.
    for (int i = 0; i < 20000 && !decoding->IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(decoding->IsDone());
    EXPECT_NE(decoding->DecodedOn(), std::this_thread::get_id()) << "decoded inside the caller's frame";
    // Both start alike, so for the input that does not decode the size and pixel comparisons still
    // hold: each keeps its one white pixel.
    Texture offFrame(1, 1), onTheSpot(1, 1);
    std::string offError, spotError;
    const bool off = offFrame.SetPicture(decoding->TakePicture(), &offError);
    EXPECT_EQ(off, onTheSpot.LoadImage(bytes, &spotError));
    EXPECT_EQ(offError, spotError);
    EXPECT_EQ(offFrame.Width(), onTheSpot.Width());
    EXPECT_EQ(offFrame.Height(), onTheSpot.Height());
    EXPECT_EQ(offFrame.Pixels(), onTheSpot.Pixels());
  }
}

TEST(TextureTest, LoadHonoursTheDecodersLimit) {
  Texture texture(1, 1);
  std::string error;
  // A picture 3 wide against settings of 2 and 2 is refused with a reason, and the texture keeps
  // its old width.
  EXPECT_FALSE(texture.LoadImage(PictureEncoding::Png(3, 1, PictureEncoding::Solid(3, 1, 0, 0, 0)),
                                 PictureDecoder(PictureSettings{2, 2}), &error));
  EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
  EXPECT_EQ(texture.Width(), 1);
}

TEST(SpriteTest, CoversARectangleOfItsTextureWithAPivot) {
  auto texture = std::make_shared<Texture>(4, 2);
  const auto whole = Sprite::Create(texture, {0, 0, 4, 2}, {0.5f, 0.5f});
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->SourceTexture(), texture);
  EXPECT_EQ(whole->Rect(), (TextureRect{0, 0, 4, 2}));
  EXPECT_EQ(whole->Pivot(), (SpritePivot{0.5f, 0.5f}));
  EXPECT_EQ(whole->UvRect(), (TextureRect{0, 0, 1, 1}));

  // UVs are the pixel rectangle divided by the texture's size: x 1/4 = 0.25, width 2/4 = 0.5,
  // height 2/2 = 1.
  const auto part = Sprite::Create(texture, {1, 0, 2, 2}, {0, 1});
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(part->UvRect(), (TextureRect{0.25f, 0, 0.5f, 1}));
  EXPECT_EQ(part->Pivot(), (SpritePivot{0, 1}));
}

struct BadSpriteCase {
  std::string name;
  bool withTexture;
  TextureRect rect;
  // GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
  friend void PrintTo(const BadSpriteCase& c, std::ostream* os) { *os << c.name; }
};

class SpriteRefusalTest : public ::testing::TestWithParam<BadSpriteCase> {};

TEST_P(SpriteRefusalTest, GivesNoSprite) {
  const BadSpriteCase& c = GetParam();
  auto texture = c.withTexture ? std::make_shared<Texture>(4, 2) : nullptr;
  EXPECT_FALSE(Sprite::Create(texture, c.rect, {}).has_value());
}

// Each case breaks one condition on the 4 by 2 texture: the right edge reaches 1 + 4 = 5, the
// bottom 1 + 2 = 3. NaN needs its own case because comparisons such as width <= 0 are false for
// it. The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteRefusalTest,
    ::testing::Values(BadSpriteCase{"NoTexture", false, {0, 0, 1, 1}},
                      BadSpriteCase{"PastTheRightEdge", true, {1, 0, 4, 2}},
                      BadSpriteCase{"PastTheBottomEdge", true, {0, 1, 4, 2}},
                      BadSpriteCase{"NegativeOrigin", true, {-1, 0, 2, 2}},
                      BadSpriteCase{"ZeroWidth", true, {0, 0, 0, 2}},
                      BadSpriteCase{"NotANumber", true, {0, 0, std::nanf(""), 2}}),
    [](const ::testing::TestParamInfo<BadSpriteCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ragdash::platform
