/*
 * Turns the command's options into the game's, copying the plain values and, for a played window,
 * adding factories for sound and system services.
 */
#include "app/GameOptions.h"

#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/window/SdlAudioDevice.h"
#include "platform/window/SdlSystemServices.h"

namespace ragdash::app {

GameOptions GameOptionsFor(const AppOptions& options, bool playedWindow) {
  GameOptions game;
  game.dataDir = options.dataDir;
  game.assetsDir = options.assetsDir;
  game.logFile = options.logFile;
  game.configUrl = options.configUrl;
  game.seed = options.seed;
  if (playedWindow) {
    // Only stored here and run later. A failed open returns null, which means silence, so a
    // machine without sound output can still play.
    game.audio = []() -> std::shared_ptr<platform::AudioDevice> {
      std::string error;
      auto device = platform::SdlAudioDevice::Open(&error);
      if (!device) platform::Log::InfoFormat("window: playing without sound ({0})", error);
      return device;
    };
    game.systemServices = [](const std::string& applicationId) {
      return std::make_shared<platform::SdlSystemServices>(applicationId);
    };
  }
  return game;
}

}  // namespace ragdash::app
