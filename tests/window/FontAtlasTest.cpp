#include <gtest/gtest.h>

#include <string>

#include "platform/window/FontAtlas.h"

namespace ragdash {
namespace {

using platform::FontAtlas;

const std::string kFont = RAGDASH_SOURCE_DIR "/assets/fonts/DejaVuSans-Bold.ttf";

TEST(FontAtlasTest, TheShippedFontBakesAndLaysOutText) {
  std::string error;
  auto font = FontAtlas::Load(kFont, &error);
  ASSERT_TRUE(font) << error;

  auto wide = font->Layout("WWWW", 40);
  auto narrow = font->Layout("iiii", 40);
  EXPECT_GT(wide.size.x, narrow.size.x * 2);
  EXPECT_FLOAT_EQ(wide.size.y, font->LineHeight(40));
  // Twice the size, twice the width.
  EXPECT_NEAR(font->Layout("WWWW", 80).size.x, wide.size.x * 2, 1);
  // Glyphs lie inside the block and point into the atlas.
  for (const auto& q : wide.quads) {
    EXPECT_GE(q.x0, 0);
    EXPECT_LE(q.x1, wide.size.x + 1);
    EXPECT_LT(q.u0, q.u1);
    EXPECT_LT(q.v0, q.v1);
  }
}

TEST(FontAtlasTest, LinesBreakAtNewlinesAndBetweenWordsThatPassTheWidth) {
  auto font = FontAtlas::Load(kFont, nullptr);
  ASSERT_TRUE(font);
  const float line = font->LineHeight(30);
  struct Case {
    const char* text;
    float maxWidth;
    int lines;
  };
  const float oneWord = font->Layout("Reward", 30).size.x;
  const Case cases[] = {
      {"Reward 100$", 0, 1},
      {"Reward\n100$", 0, 2},
      {"Reward 100$ now", oneWord * 1.2f, 3},
      {"Unbreakablewordlongerthanthebox", oneWord, 1},  // a word alone stays whole
  };
  for (const auto& c : cases) {
    auto layout = font->Layout(c.text, 30, c.maxWidth);
    EXPECT_FLOAT_EQ(layout.size.y, line * static_cast<float>(c.lines)) << c.text;
  }
  // Centred lines: a short line starts further in than a long one.
  auto block = font->Layout("Long first line\nab", 30);
  float lastLineLeft = block.quads[block.quads.size() - 2].x0;
  EXPECT_GT(lastLineLeft, block.quads.front().x0 + 20);
}

TEST(FontAtlasTest, BadFontsAndTextGiveAnErrorOrAStandIn) {
  std::string error;
  EXPECT_FALSE(FontAtlas::Load("/nonexistent/font.ttf", &error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_FALSE(FontAtlas::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}, &error));
  EXPECT_FALSE(FontAtlas::FromBytes({}, &error));

  auto font = FontAtlas::Load(kFont, nullptr);
  ASSERT_TRUE(font);
  // Latin-1 letters are in the atlas; others, and broken UTF-8, show as '?'.
  EXPECT_EQ(font->Layout("\xC3\xA9", 30).quads.size(), 1u);  // é
  auto question = font->Layout("?", 30).size.x;
  EXPECT_FLOAT_EQ(font->Layout("\xE2\x82\xAC", 30).size.x, question);  // €
  EXPECT_FLOAT_EQ(font->Layout("\xC3", 30).size.x, question);          // cut short
}

}  // namespace
}  // namespace ragdash
