#include "platform/window/SdlSystemServices.h"

#include <SDL.h>

#include <algorithm>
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

void SdlSystemServices::Vibrate(int milliseconds) {
  milliseconds = std::clamp(milliseconds, 0, 5000);
  if (milliseconds == 0) return;
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module['ragdashVibrate']) Module['ragdashVibrate']($0); }, milliseconds);
#else
  // The gamepads the game reads (the input has them open); a closed one is left alone.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
      SDL_GameControllerRumble(pad, 0xC000, 0xFFFF, static_cast<Uint32>(milliseconds));
  }
#endif
}

void SdlSystemServices::KeepScreenAwake(bool awake) {
#ifdef __EMSCRIPTEN__
  // The page holds the lock, lets go of it when hidden and asks again when shown.
  EM_ASM({ if (Module['ragdashKeepAwake']) Module['ragdashKeepAwake']($0 !== 0); }, awake ? 1 : 0);
#else
  (void)awake;
#endif
}

bool SdlSystemServices::Launch(const std::string& url) {
  Log::InfoFormat("Open URL: {0}", url);
  if (opener_(url.c_str()) == 0) return true;
  Log::ErrorFormat("Could not open \"{0}\": {1}", url, SDL_GetError());
  return false;
}

}  // namespace ragdash::platform
