/*
 * Rebuilds whole frames from a GIF's images, which may each cover only part of the screen. giflib
 * loads the entire file first; each image is then painted onto one canvas kept across the loop,
 * and a copy of the canvas becomes the frame. Built without giflib, Read gives no frames and an
 * error.
 */
#include "platform/media/GifReader.h"

#if __has_include(<gif_lib.h>)
#include <gif_lib.h>
#define RAGDASH_HAS_GIFLIB 1
#endif

namespace ragdash::platform {

#ifdef RAGDASH_HAS_GIFLIB

GifReader::Clip GifReader::Read(const std::filesystem::path& path, std::string* error) {
  Clip clip;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.string().c_str(), &code);
  if (!gif) {
    if (error) *error = path.string() + ": " + GifErrorString(code);
    return clip;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    if (error) *error = path.string() + ": " + GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return clip;
  }
  const int width = gif->SWidth, height = gif->SHeight;
  // Starts with alpha 0, so pixels that no image has painted yet stay transparent.
  ClipFrame canvas{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // An image's own palette wins over the shared one. With neither, nothing is painted and the
    // frame repeats the canvas as it was.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    // Set before the call below, which leaves the block untouched when the image has no graphics
    // control extension; the zero from initialisation would make colour 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; map && y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int px = d.Left + x, py = d.Top + y;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        const int index = image.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
        if (index == control.TransparentColor || index >= map->ColorCount) continue;
        std::uint8_t* p = &canvas.rgba[(static_cast<std::size_t>(py) * width + px) * 4];
        p[0] = map->Colors[index].Red;
        p[1] = map->Colors[index].Green;
        p[2] = map->Colors[index].Blue;
        p[3] = 255;
      }
    clip.frames.push_back(canvas);
    clip.delaysCentiseconds.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &code);
  return clip;
}

#else

GifReader::Clip GifReader::Read(const std::filesystem::path& path, std::string* error) {
  if (error) *error = path.string() + ": this build has no GIF decoder";
  return {};
}

#endif

}  // namespace ragdash::platform
