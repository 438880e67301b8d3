#pragma once

#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "data/RaceInfo.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "support/EngineHarness.h"
#include "support/PointerDriver.h"
#include "support/TempDirectory.h"

namespace ragdash {
class UIElement;
}

namespace ragdash::platform {
class HttpClient;
class NullAudioDevice;
struct ServiceSettings;
}  // namespace ragdash::platform

namespace ragdash::test {

// The game as the executable assembles it (GameSetup), on the headless engine: the scene files of
// assets/, a fresh data directory, the remote document's address refusing, and a silent audio
// device that records what it was asked to play. Taps go through the pointer system.
class GameWorld {
 public:
  GameWorld();
  ~GameWorld();

  platform::Engine& Engine() { return harness.Engine(); }
  // Loads a scene by name and runs its first frame.
  void Load(const std::string& scene);
  // A three-lap quick race of `mode` against five cars in the race scene `scene` (called `name`),
  // loaded as the menu starts one: the quickest graphics preset and the on-screen buttons already
  // chosen, the race stored as the current one. Runs its first frame.
  void StartRace(const std::string& name, const std::string& scene, RaceMode mode = RaceMode::Circuit);
  // Closes the store and opens the data directory's file again, as the next run would.
  std::unique_ptr<platform::SqlitePreferencesStore> ReopenStore() const;

  // Null when the active scene has no object at the path.
  platform::SceneObject* Find(const std::string& path);
  platform::SceneObject& Get(const std::string& path);
  template <typename T>
  T& Get(const std::string& path) {
    T* behaviour = Get(path).GetBehaviour<T>();
    if (!behaviour) throw std::runtime_error(path + " lacks the expected behaviour");
    return *behaviour;
  }
  std::string Label(const std::string& path);
  // The scene's UI element of that name, or null.
  UIElement* Element(const std::string& name);
  bool Shown(const std::string& name);
  // Taps the middle of an interface object, which must be on top there, then lets `settle`
  // seconds pass.
  void Tap(const std::string& path, double settle = 1.0);

  TempDirectory dataDir;
  EngineHarness harness;
  std::shared_ptr<platform::NullAudioDevice> audio;
  app::GameSetup setup;
  // The game's own, as the setup made them.
  std::shared_ptr<platform::SqlitePreferencesStore> store;
  platform::HttpClient* http = nullptr;
  std::shared_ptr<platform::ServiceSettings> settings;
  PointerDriver pointer{harness};
};

}  // namespace ragdash::test
