#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameOptions.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/ui/PointerSystem.h"

namespace ragdash::platform {
class Engine;
class LogSink;
class SqlitePreferencesStore;
}  // namespace ragdash::platform

namespace ragdash::app {

// The one place the game is assembled, for the executable and the tests alike: the data
// directory and the saved game, the log files, the behaviour types, the scenes, and the engine's
// services and systems (physics, visibility, the input state and the pointer system a window
// feeds or a headless run scripts). What differs between runs comes in through GameOptions.
class GameSetup {
 public:
  // False (after logging why) when the game cannot start.
  bool Prepare(platform::Engine& engine, const GameOptions& options);
  // The content alone, with no saved game and no services (what the scene check needs): the
  // asset directories, the behaviour types and the scenes.
  void PrepareContent(platform::Engine& engine, const GameOptions& options);
  ~GameSetup();

  const std::string& AssetsDir() const { return assetsDir_; }
  // The scene to start in: `scene` when given, else the menu.
  std::string StartScene(const std::string& scene = {}) const;

  const std::shared_ptr<platform::SqlitePreferencesStore>& Store() const { return store_; }
  platform::HeadlessInputDevice& Input() const { return *input_; }
  platform::PointerSystem& Pointers() const { return *pointers_; }

 private:
  void PrepareSavedGame(platform::Engine& engine, const std::filesystem::path& dataDir);
  void PrepareServices(platform::Engine& engine, const GameOptions& options, const std::filesystem::path& dataDir);

  std::shared_ptr<platform::LogSink> fileLog_;  // ragdash.log in the data directory
  std::shared_ptr<platform::LogSink> logFile_;  // GameOptions::logFile
  std::string assetsDir_;
  std::shared_ptr<platform::SqlitePreferencesStore> store_;
  std::shared_ptr<platform::HeadlessInputDevice> input_;
  std::shared_ptr<platform::PointerSystem> pointers_;
};

// The assets directory: the one given, else the source tree's.
std::string ResolveAssetsDir(const std::string& assetsDir);

}  // namespace ragdash::app
