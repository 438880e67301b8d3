#pragma once

#include <functional>
#include <string>

#include "platform/system/SystemServices.h"

namespace ragdash::platform {

// The window build's system services: an address that passes SystemServices' check goes to the
// desktop's URL opener through SDL_OpenURL (in the browser: the page's own opener, a new tab
// with no way back to the game, https only, from the player's tap); when that fails, an error
// line says so. A buzz is the browser's vibration (and its gamepads' rumble) or the rumble of the
// desktop's open gamepads; the screen is kept on by the browser's wake lock (on the desktop SDL
// keeps the screen saver off for the whole run).
class SdlSystemServices : public SystemServices {
 public:
  // Opens an address; 0 when it went to the system, else -1 with SDL_GetError() saying why.
  using Opener = std::function<int(const char* url)>;

  explicit SdlSystemServices(std::string applicationIdentifier, Opener opener = {});

  std::string ApplicationIdentifier() const override { return applicationIdentifier_; }
  void Vibrate(int milliseconds) override;
  void KeepScreenAwake(bool awake) override;

 protected:
  bool Launch(const std::string& url) override;

 private:
  static int SystemOpen(const char* url);

  std::string applicationIdentifier_;
  Opener opener_;
};

}  // namespace ragdash::platform
