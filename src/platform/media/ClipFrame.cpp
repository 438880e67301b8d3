/*
 * Shrinks an RGBA8 picture with a box filter: each target pixel maps back to a block of source
 * pixels and takes that block's rounded mean, channel by channel.
 */
#include "platform/media/ClipFrame.h"

#include <algorithm>

namespace ragdash::platform {

ClipFrame ClipFrame::Scaled(int width, int height, const std::uint8_t* rgba, int targetWidth) {
  ClipFrame out;
  if (width <= 0 || height <= 0 || !rgba) return out;
  const int w = std::clamp(targetWidth, 1, width);
  const int h = std::max(1, static_cast<int>(static_cast<long long>(height) * w / width));
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Half-open and cut by the same formula, so neighbouring blocks meet without gap or overlap: 5
    // rows into 2 gives 0..2 and 2..5.
    const int y0 = y * height / h, y1 = std::max(y0 + 1, (y + 1) * height / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * width / w, x1 = std::max(x0 + 1, (x + 1) * width / w);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += rgba[(static_cast<std::size_t>(sy) * width + sx) * 4 + c];
      const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
      for (int c = 0; c < 4; ++c)
        out.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

}  // namespace ragdash::platform
