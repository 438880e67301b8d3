#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"

namespace ragdash::platform {
class Engine;
class LogSink;
class SqlitePreferencesStore;
}  // namespace ragdash::platform

namespace ragdash::app {

// Everything the executable sets up before the first scene: the data directory and the saved
// game, the log file, the behaviour types, the scenes and the engine's services.
class GameSetup {
 public:
  // False (after logging why) when the game cannot start.
  bool Prepare(platform::Engine& engine, const AppOptions& options);
  ~GameSetup();

  const std::string& AssetsDir() const { return assetsDir_; }
  // The scene to start in: the one asked for, else the menu.
  std::string StartScene(const AppOptions& options) const;

 private:
  void PrepareSavedGame(platform::Engine& engine, const std::filesystem::path& dataDir);
  void PrepareServices(platform::Engine& engine, const AppOptions& options, const std::filesystem::path& dataDir);
  void PrepareContent(platform::Engine& engine, const AppOptions& options);

  std::shared_ptr<platform::LogSink> fileLog_;  // ragdash.log in the data directory
  std::shared_ptr<platform::LogSink> logFile_;  // --log-file
  std::string assetsDir_;
  std::shared_ptr<platform::SqlitePreferencesStore> store_;
};

// The assets directory: the one given, else the source tree's.
std::string ResolveAssetsDir(const AppOptions& options);

}  // namespace ragdash::app
