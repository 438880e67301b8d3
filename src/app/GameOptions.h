#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"

namespace ragdash::platform {
class AdService;
class AudioDevice;
class SystemServices;
}  // namespace ragdash::platform

namespace ragdash::app {

// What GameSetup assembles the game from: where its files are, and stand-ins for what the machine
// gives it. Left as they are, the fields give the headless game on the default data directory.
struct GameOptions {
  std::string dataDir;    // the saved game, settings.json and ragdash.log; empty: the platform default
  std::string assetsDir;  // scenes, templates, sounds, pictures; empty: the source tree's
  std::string logFile;    // log lines also go here; empty: nowhere else
  std::string configUrl;  // the remote configuration document, over settings.json's; empty: that one
  std::uint32_t seed = 1;

  // The machine's parts are made once the log is open, so that what they say reaches the file.
  // Sound; unset (or null made): a silent device. One that is also an engine system takes part
  // in the frame.
  std::function<std::shared_ptr<platform::AudioDevice>()> audio;
  // Opening addresses, made with the settings' application identifier; unset: log lines only.
  std::function<std::shared_ptr<platform::SystemServices>(const std::string& applicationId)> systemServices;
  // Adverts; null: the local stand-in answering as the settings say. One that is also an engine
  // system takes part in the frame.
  std::shared_ptr<platform::AdService> ads;
};

// The executable's options for a run: with `playedWindow` the desktop's sound (when there is
// an output) and its address opener, else silence and log lines, as a headless or screenshot
// run has.
GameOptions GameOptionsFor(const AppOptions& options, bool playedWindow = false);

}  // namespace ragdash::app
