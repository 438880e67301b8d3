#pragma once

#include <string>
#include <string_view>

namespace ragdash::platform {

class Engine;

// What the game asks of the device: opening an address with the system, the application's own
// identifier (its store package name), a buzz the player feels and a screen kept on.
class SystemServices {
 public:
  virtual ~SystemServices() = default;

  // Hands an http or https address to the system; true when the system opened it. Anything
  // else is refused with an error line and false.
  bool OpenUrl(std::string_view url);
  virtual std::string ApplicationIdentifier() const = 0;
  // A short buzz for the player to feel (a phone's vibration, a gamepad's rumble); nothing on a
  // device with neither.
  virtual void Vibrate(int milliseconds) { (void)milliseconds; }
  // Keeps the screen from dimming or locking while `awake` (a race being played). Called every
  // frame the answer is known; cheap when nothing changes.
  virtual void KeepScreenAwake(bool awake) { (void)awake; }

  // An http:// or https:// address (scheme in any case) with something after it and no
  // control characters or spaces.
  static bool IsOpenableUrl(std::string_view url);

  // The engine's system services; a headless one with the default settings' identifier is
  // installed when there is none yet.
  static SystemServices& Of(Engine& engine);

 protected:
  // Called with addresses that passed the check; false when the address did not open.
  virtual bool Launch(const std::string& url) = 0;
};

}  // namespace ragdash::platform
