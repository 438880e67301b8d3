/*
 * Encodes equally sized RGBA frames as an endlessly looping GIF. All frames are checked before a
 * file is opened; then the header, the loop extension and each frame's control block, palette and
 * rows go out in the order the format demands. The data goes to a partial file that takes the
 * final name only after a successful close, and the failure paths after opening remove it. Without
 * giflib, Write just reports that there is no encoder.
 */
#include "platform/media/GifWriter.h"

#include <cstdio>
#include <system_error>

#if __has_include(<gif_lib.h>)
#include <gif_lib.h>
#define RAGDASH_HAS_GIFLIB 1
#endif

namespace ragdash::platform {
namespace {

// Returns false so that a caller can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

#ifdef RAGDASH_HAS_GIFLIB

bool GifWriter::Available() { return true; }

bool GifWriter::Write(const std::filesystem::path& path, const std::vector<ClipFrame>& frames, int delayCentiseconds,
                      std::string* error) {
  if (frames.empty()) return Fail(error, "no frames to write");
  // The first frame sets the size that the others must match, since one screen size and one set of
  // buffers serve them all.
  const int width = frames.front().width, height = frames.front().height;
  if (width <= 0 || height <= 0) return Fail(error, "the frames have no size");
  for (const ClipFrame& f : frames)
    if (f.width != width || f.height != height || f.rgba.size() != static_cast<std::size_t>(width) * height * 4)
      return Fail(error, "the frames differ in size");
  // Written beside and renamed over, so that a failure leaves no half a file.
  std::filesystem::path partial = path;
  // Appending to the full path keeps the partial file in the same folder, so the final rename does
  // not have to cross file systems.
  partial += ".partial";
  int code = 0;
  GifFileType* gif = EGifOpenFileName(partial.string().c_str(), false, &code);
  if (!gif) return Fail(error, partial.string() + ": " + GifErrorString(code));
  // Only for use while gif is open: it closes the encoder before removing its file. Callers read
  // gif->Error while building the argument, before the close frees gif.
  auto abandon = [&](const std::string& why) {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    return Fail(error, path.string() + ": " + why);
  };
  // Must come before the screen descriptor, which writes the version stamp; the extensions below
  // belong to GIF89.
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) != GIF_OK) return abandon(GifErrorString(gif->Error));
  // Loop for ever (the NETSCAPE2.0 application block).
  const unsigned char loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const unsigned char times[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif, sizeof loop, loop) != GIF_OK || EGifPutExtensionBlock(gif, sizeof times, times) != GIF_OK ||
      EGifPutExtensionTrailer(gif) != GIF_OK)
    return abandon(GifErrorString(gif->Error));
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  // The quantizer takes each colour channel as a separate plane. The buffers are made once and
  // overwritten for each frame; alpha is not carried over.
  std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
  std::vector<GifColorType> palette(256);
  for (const ClipFrame& f : frames) {
    for (std::size_t i = 0; i < pixels; ++i) {
      red[i] = f.rgba[i * 4];
      green[i] = f.rgba[i * 4 + 1];
      blue[i] = f.rgba[i * 4 + 2];
    }
    // Reset for each frame because the quantizer takes the palette's capacity here and writes back
    // the number of colours it used.
    int colours = 256;
    if (GifQuantizeBuffer(width, height, &colours, red.data(), green.data(), blue.data(), indices.data(), palette.data()) !=
        GIF_OK)
      return abandon("the frame's colours could not be reduced");
    // Passes the full 256 rather than colours, since giflib accepts only powers of two for a map's
    // size.
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    if (!map) return abandon("out of memory");
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delayCentiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType block[4];
    const std::size_t length = EGifGCBToExtension(&control, block);
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, map) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) ok = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * width, width) == GIF_OK;
    // Freed before ok is tested, so success and failure both release it; the image descriptor
    // keeps its own copy.
    GifFreeMapObject(map);
    if (!ok) return abandon(GifErrorString(gif->Error));
  }
  // Closing writes the GIF's trailer, so it can fail like any other write. The cleanup is spelled
  // out here because abandon would close gif again.
  if (EGifCloseFile(gif, &code) != GIF_OK) {
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    return Fail(error, path.string() + ": " + GifErrorString(code));
  }
  std::error_code ec;
  // A clip is for sharing: readable by all, as any other file the user makes.
  std::filesystem::permissions(partial,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                               ec);
  // Comes last, so the final name appears with its permissions already set. It also overwrites ec,
  // so a failed permission change does not fail the save.
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    return Fail(error, path.string() + ": " + ec.message());
  }
  return true;
}

#else

bool GifWriter::Available() { return false; }

bool GifWriter::Write(const std::filesystem::path&, const std::vector<ClipFrame>&, int, std::string* error) {
  return Fail(error, "this build has no GIF encoder");
}

#endif

}  // namespace ragdash::platform
