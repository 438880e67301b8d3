// The clip's hand-off to the page in the browser build (compiled into platform/media, see
// src/platform/CMakeLists.txt): the page reads the GIF out of the page's memory, offers it as a
// download and, where the browser can share files, to share (page.js), and the file goes.
#include <emscripten/emscripten.h>

#include <string>

#include "platform/media/ClipSaver.h"

namespace ragdash::platform {

namespace {

// What the page did: 0 nothing (no page to take it), 1 offered as a download, 2 that and the
// share sheet opened, 3 that and the share left for the player's next tap.
EM_JS(int, ragdash_offer_clip, (const char* path), {
  if (!Module['ragdashOfferClip']) return 0;
  return Module['ragdashOfferClip'](UTF8ToString(path)) | 0;
});

}  // namespace

bool ClipSaver::OfferToPage(const std::filesystem::path& file, std::string* told, std::string* error) {
  const int offered = ragdash_offer_clip(file.string().c_str());
  std::error_code ec;
  std::filesystem::remove(file, ec);  // the page keeps its own copy
  if (offered == 0) {
    if (error) *error = "the page cannot take the clip";
    return false;
  }
  if (told) {
    *told = "Downloaded " + file.filename().string();
    if (offered == 2) *told += "; sharing";
    if (offered == 3) *told += "; tap to share it";
  }
  return true;
}

}  // namespace ragdash::platform
