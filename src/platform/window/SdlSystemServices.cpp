#include "platform/window/SdlSystemServices.h"

#include <SDL.h>

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "platform/core/log/Log.h"

namespace ragdash::platform {

SdlSystemServices::SdlSystemServices(std::string applicationIdentifier, Opener opener)
    : applicationIdentifier_(std::move(applicationIdentifier)), opener_(std::move(opener)) {
  if (!opener_) opener_ = &SystemOpen;
}

int SdlSystemServices::SystemOpen(const char* url) {
#ifdef __EMSCRIPTEN__
  // SDL's opener in the browser is a stub; the page's keeps the new tab from reaching this one.
  if (EM_ASM_INT({ return Module['ragdashOpenLink'] && Module['ragdashOpenLink'](UTF8ToString($0)) ? 1 : 0; }, url)) return 0;
  SDL_SetError("the browser did not open it (not https, or the pop-up was blocked)");
  return -1;
#else
  return SDL_OpenURL(url);
#endif
}

bool SdlSystemServices::Launch(const std::string& url) {
  Log::InfoFormat("Open URL: {0}", url);
  if (opener_(url.c_str()) == 0) return true;
  Log::ErrorFormat("Could not open \"{0}\": {1}", url, SDL_GetError());
  return false;
}

}  // namespace ragdash::platform
