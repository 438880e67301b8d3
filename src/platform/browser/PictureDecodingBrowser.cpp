// The advert picture's decoding in the browser build, which has no threads: the checks that need
// no pixels here, the pixels from the browser's own decoder, which works off the page's main
// thread, scales as it decodes and answers between frames. Compiled into platform/media in place
// of the desktop's Start (see src/platform/CMakeLists.txt).
#include <emscripten/emscripten.h>

#include <map>
#include <memory>
#include <utility>

#include "platform/media/PictureDecoding.h"

namespace ragdash::platform {

namespace {

// Decodings the browser is working on, by number; it answers between frames.
std::map<int, std::shared_ptr<void>>& Pending() {
  static std::map<int, std::shared_ptr<void>> pending;
  return pending;
}

// The browser's own decoder, which works off the page's main thread and scales as it decodes:
// this build has no threads of its own. It answers with the pixels (ragdash_picture_pixels, then
// ragdash_picture_done) or with a failure.
EM_JS(void, ragdash_browser_decode, (int id, const std::uint8_t* bytes, int size, int width, int height), {
  const blob = new Blob([HEAPU8.slice(bytes, bytes + size)]);
  createImageBitmap(blob, {resizeWidth: width, resizeHeight: height, resizeQuality: 'high',
                           premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
      .then((bitmap) => {
        const canvas = new OffscreenCanvas(width, height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        bitmap.close();
        const pixels = context.getImageData(0, 0, width, height).data;
        const at = _ragdash_picture_pixels(id, width, height);
        HEAPU8.set(pixels, at);
        _ragdash_picture_done(id, 1);
      })
      .catch(() => _ragdash_picture_done(id, 0));
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE std::uint8_t* ragdash_picture_pixels(int id, int width, int height) {
  return PictureDecoding::BrowserPixels(id, width, height);
}

extern "C" EMSCRIPTEN_KEEPALIVE void ragdash_picture_done(int id, int ok) { PictureDecoding::BrowserDone(id, ok != 0); }

std::uint8_t* PictureDecoding::BrowserPixels(int id, int width, int height) {
  auto it = Pending().find(id);
  if (it == Pending().end()) return nullptr;
  auto& state = *static_cast<State*>(it->second.get());
  state.picture.width = width;
  state.picture.height = height;
  state.picture.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  return state.picture.rgba.data();
}

void PictureDecoding::BrowserDone(int id, bool ok) {
  auto it = Pending().find(id);
  if (it == Pending().end()) return;
  auto state = std::static_pointer_cast<State>(it->second);
  Pending().erase(it);
  state->picture.ok = ok && !state->picture.rgba.empty();
  if (!state->picture.ok) {
    state->picture = {};
    state->picture.error = "not a picture: the browser could not decode it";
  }
  state->Finish();
}


std::shared_ptr<PictureDecoding> PictureDecoding::Start(std::span<const std::uint8_t> bytes, PictureDecoder decoder) {
  auto decoding = std::make_shared<PictureDecoding>();
  auto& state = decoding->state_;
  state->bytes.assign(bytes.begin(), bytes.end());
  state->decoder = decoder;
  inFlight_.fetch_add(1, std::memory_order_acq_rel);
  DecodedPicture inspected = decoder.Inspect(state->bytes);
  if (!inspected.ok) {
    state->picture = std::move(inspected);
    state->Finish();
    return decoding;
  }
  static int next = 0;
  const int id = ++next;
  Pending()[id] = state;
  const PictureDecoder::Size fitted = decoder.FittedSize(inspected.width, inspected.height);
  ragdash_browser_decode(id, state->bytes.data(), static_cast<int>(state->bytes.size()), fitted.width, fitted.height);
  return decoding;
}

}  // namespace ragdash::platform
