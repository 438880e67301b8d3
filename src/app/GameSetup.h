#pragma once

#include <memory>

#include "app/AppOptions.h"

namespace ragdash::platform {
class Engine;
class LogSink;
}  // namespace ragdash::platform

namespace ragdash::app {

// Everything the executable sets up before the first scene: the data directory and the saved
// game, the log file, the behaviour types, the scenes and the engine's services.
class GameSetup {
 public:
  // False (after logging why) when the game cannot start.
  bool Prepare(platform::Engine& engine, const AppOptions& options);
  ~GameSetup();

 private:
  std::shared_ptr<platform::LogSink> fileLog_;
};

}  // namespace ragdash::app
