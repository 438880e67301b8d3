#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math/Vector2.h"

namespace ragdash::platform {

// A TrueType font baked into one alpha texture, and the layout of text with it. Text is UTF-8;
// characters the atlas lacks show as '?'.
class FontAtlas {
 public:
  // One glyph to draw: a rectangle in pixels relative to the text block's top-left corner (y
  // down), and its place in the atlas (0..1, v down).
  struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
  };
  struct TextLayout {
    std::vector<Quad> quads;
    Vector2 size;  // of the whole block
  };

  // The interface's font, relative to the assets directory.
  static constexpr const char* kInterfaceFont = "fonts/DejaVuSans-Bold.ttf";

  // Loads and bakes a .ttf file; nullptr with the reason in *error when it is not a usable font.
  static std::unique_ptr<FontAtlas> Load(const std::string& path, std::string* error);
  static std::unique_ptr<FontAtlas> FromBytes(std::vector<std::uint8_t> bytes, std::string* error);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // width * height coverage values, top row first.
  const std::vector<std::uint8_t>& Alpha() const { return alpha_; }

  // Lays out text at `pixelSize` (line height in pixels); lines break at '\n' and, when
  // `maxWidth` > 0, between words that would pass it. Each line is centred in the block.
  TextLayout Layout(std::string_view text, float pixelSize, float maxWidth = 0) const;
  float LineHeight(float pixelSize) const;
  // Whether the character is drawn with a glyph of its own, not the '?' stand-in.
  bool HasGlyph(std::uint32_t codepoint) const;
  // Each character of a UTF-8 text that HasGlyph refuses, once, in order.
  std::vector<std::uint32_t> MissingGlyphs(std::string_view text) const;

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // offsets from the pen at the baked size
    float u0, v0, u1, v1;
    float advance;
  };
  FontAtlas() = default;
  const Glyph& GlyphFor(std::uint32_t codepoint) const;

  static constexpr std::uint32_t kFirst = 32;
  static constexpr std::uint32_t kCount = 224;  // printable ASCII and Latin-1
  static constexpr float kBakedSize = 64;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> alpha_;
  std::vector<Glyph> glyphs_;
  std::vector<bool> present_;  // by codepoint - kFirst: the font has the glyph
  float ascent_ = 0;   // at the baked size
  float lineGap_ = 0;  // ascent - descent + gap, at the baked size
};

}  // namespace ragdash::platform
