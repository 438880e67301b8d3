/*
 * Hands an address to an opener callback, SDL_OpenURL unless the caller supplies another, logging
 * each attempt first and, on a nonzero result, an error with SDL's message.
 */
#include "platform/window/SdlSystemServices.h"

#include <SDL.h>

#include <utility>

#include "platform/core/log/Log.h"

namespace ragdash::platform {

SdlSystemServices::SdlSystemServices(std::string applicationIdentifier, Opener opener)
    : applicationIdentifier_(std::move(applicationIdentifier)), opener_(std::move(opener)) {
  if (!opener_) opener_ = [](const char* url) { return SDL_OpenURL(url); };
}

void SdlSystemServices::Launch(const std::string& url) {
  Log::InfoFormat("Open URL: {0}", url);
  if (opener_(url.c_str()) != 0) Log::ErrorFormat("Could not open \"{0}\": {1}", url, SDL_GetError());
}

}  // namespace ragdash::platform
