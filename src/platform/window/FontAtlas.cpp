/*
 * Bakes a fixed range of a font's characters into one texture and places text with the result.
 * Load reads a file and passes its bytes to FromBytes, which fills the pixels, the glyph table and
 * the line metrics once. After that the const methods only read them. Layout decodes UTF-8, breaks
 * it into lines and scales the baked measures to the size asked for, so one texture serves all
 * sizes.
 */
#include "platform/window/FontAtlas.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace ragdash::platform {
namespace {

// Decodes one UTF-8 sequence; malformed bytes come out as U+FFFD one byte at a time.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // The lead byte's high bits give the number of bytes that follow, with -1 for a byte that cannot
  // start a sequence.
  int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
    ++i;
    return 0xFFFD;
  }
  // The mask drops the length bits: 0xC3 0xA9 gives 3 from the lead, then 3 * 64 + 0x29 = 233,
  // which is U+00E9.
  std::uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Advancing by one byte only lets decoding pick up again at the byte that broke the
      // sequence.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read font file " + path;
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto atlas = FromBytes(std::move(bytes), error);
  if (!atlas && error) *error = path + ": " + *error;
  return atlas;
}

std::unique_ptr<FontAtlas> FontAtlas::FromBytes(std::vector<std::uint8_t> bytes, std::string* error) {
  stbtt_fontinfo info;
  // Data too short for the 12-byte header of a TrueType file is turned down before stb reads it.
  // The font info keeps pointing into `bytes`, which therefore has to live until the last stb call
  // below.
  int offset = bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) {
    if (error) *error = "not a TrueType font";
    return nullptr;
  }
  std::unique_ptr<FontAtlas> atlas(new FontAtlas());
  atlas->width_ = 1024;
  atlas->height_ = 1024;
  atlas->alpha_.assign(static_cast<std::size_t>(atlas->width_) * atlas->height_, 0);

  std::vector<stbtt_packedchar> packed(kCount);
  stbtt_pack_context pack;
  // Two texels of padding keep neighbouring glyphs apart when the texture is filtered.
  if (!stbtt_PackBegin(&pack, atlas->alpha_.data(), atlas->width_, atlas->height_, 0, 2, nullptr)) {
    if (error) *error = "cannot bake the font";
    return nullptr;
  }
  int ok = stbtt_PackFontRange(&pack, bytes.data(), offset, kBakedSize, static_cast<int>(kFirst),
                               static_cast<int>(kCount), packed.data());
  // Ends the packing before the result is checked, so its working memory is released on failure
  // too.
  stbtt_PackEnd(&pack);
  if (!ok) {
    if (error) *error = "the font's glyphs do not fit the atlas";
    return nullptr;
  }

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakedSize);
  atlas->ascent_ = ascent * scale;
  // The descent is negative below the baseline, so subtracting it adds its depth. The scale makes
  // ascent - descent 64 pixels, and the font's own gap comes on top.
  atlas->lineGap_ = (ascent - descent + gap) * scale;

  auto w = static_cast<float>(atlas->width_), h = static_cast<float>(atlas->height_);
  for (const auto& p : packed) {
    atlas->glyphs_.push_back({p.xoff, p.yoff, p.xoff2, p.yoff2, p.x0 / w, p.y0 / h, p.x1 / w, p.y1 / h, p.xadvance});
  }
  for (std::uint32_t cp = kFirst; cp < kFirst + kCount; ++cp)
    atlas->present_.push_back(stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) != 0);
  return atlas;
}

bool FontAtlas::HasGlyph(std::uint32_t codepoint) const {
  // The control characters from 127 to 159 lie inside the baked range but are refused. The range
  // check also keeps the index below within `present_`.
  if (codepoint < kFirst || codepoint >= kFirst + kCount || (codepoint >= 127 && codepoint < 160)) return false;
  return present_[codepoint - kFirst];
}

std::vector<std::uint32_t> FontAtlas::MissingGlyphs(std::string_view text) const {
  std::vector<std::uint32_t> missing;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = NextCodepoint(text, i);
    // Malformed bytes arrive as U+FFFD, which lies outside the baked range, so they are reported
    // as one missing character.
    if (cp != '\n' && !HasGlyph(cp) && std::find(missing.begin(), missing.end(), cp) == missing.end()) missing.push_back(cp);
  }
  return missing;
}

// The reference points into the atlas and lasts as long as it does.
const FontAtlas::Glyph& FontAtlas::GlyphFor(std::uint32_t codepoint) const {
  // A font without '?' still draws something: its own "missing" box.
  if (!HasGlyph(codepoint)) codepoint = '?';
  return glyphs_[codepoint - kFirst];
}

float FontAtlas::LineHeight(float pixelSize) const { return lineGap_ * pixelSize / kBakedSize; }

FontAtlas::TextLayout FontAtlas::Layout(std::string_view text, float pixelSize, float maxWidth) const {
  const float scale = pixelSize / kBakedSize;
  // Break into lines of codepoints first, so each line can be centred.
  std::vector<std::vector<std::uint32_t>> lines(1);
  std::vector<float> widths(1, 0);
  std::size_t lastSpace = 0;  // index after the last space in the current line, 0: none
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      lastSpace = 0;
      continue;
    }
    // Dropped, so that "\r\n" counts as a single break.
    if (cp == '\r') continue;
    float advance = GlyphFor(cp).advance * scale;
    auto& line = lines.back();
    // A space may hang over the edge, and a word with no space before it is left whole however
    // long it is.
    if (maxWidth > 0 && cp != ' ' && widths.back() + advance > maxWidth && lastSpace > 0) {
      // Move the word after the last space to a new line.
      std::vector<std::uint32_t> word(line.begin() + static_cast<std::ptrdiff_t>(lastSpace), line.end());
      // Drops the space at the break as well. With advances of 10 and a limit of 45, "ab cd"
      // overflows at 'd': the line becomes "ab", width 20, and 'c' starts the next one, where 'd'
      // joins it.
      line.resize(lastSpace - 1);
      float width = 0;
      for (std::uint32_t c : line) width += GlyphFor(c).advance * scale;
      widths.back() = width;
      float wordWidth = 0;
      for (std::uint32_t c : word) wordWidth += GlyphFor(c).advance * scale;
      lines.push_back(std::move(word));
      widths.push_back(wordWidth);
      lastSpace = 0;
    }
    lines.back().push_back(cp);
    widths.back() += advance;
    if (cp == ' ') lastSpace = lines.back().size();
  }

  TextLayout layout;
  float blockWidth = 0;
  for (float w : widths) blockWidth = std::max(blockWidth, w);
  const float lineHeight = LineHeight(pixelSize);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    float x = (blockWidth - widths[l]) / 2;
    float baseline = lineHeight * static_cast<float>(l) + ascent_ * scale;
    for (std::uint32_t cp : lines[l]) {
      const Glyph& g = GlyphFor(cp);
      // Blank glyphs such as the space need no quad but still move the pen.
      if (g.x1 > g.x0) {
        layout.quads.push_back({x + g.x0 * scale, baseline + g.y0 * scale, x + g.x1 * scale, baseline + g.y1 * scale,
                                g.u0, g.v0, g.u1, g.v1});
      }
      x += g.advance * scale;
    }
  }
  // Empty text still has one line, so its block is one line high and 0 wide.
  layout.size = {blockWidth, lineHeight * static_cast<float>(lines.size())};
  return layout;
}

}  // namespace ragdash::platform
