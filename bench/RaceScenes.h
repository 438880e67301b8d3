#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "support/TempDirectory.h"

namespace ragdash::platform {
class Engine;
}

namespace ragdash::bench {

// An assets directory that is the game's own but for one race scene with more opponent cars:
// the scene's own, then copies of its first opponent.
class BenchAssets {
 public:
  BenchAssets(const std::string& scene, int opponents);
  std::string Path() const { return dir_.Path().string(); }

 private:
  test::TempDirectory dir_;
};

// The game set up as the executable does (seed 7), a race of `cars` cars and `laps` laps stored as
// the current one and its scene loaded, the scene's grid extended backwards
// along the road for a larger field.
class RaceGame {
 public:
  // `beforeLoad` runs once the saved game is open, before the scene loads.
  RaceGame(platform::Engine& engine, const std::string& scene, int cars, int laps,
           const std::function<void()>& beforeLoad = nullptr);

 private:
  BenchAssets assets_;
  test::TempDirectory data_;
  app::GameSetup setup_;
};

}  // namespace ragdash::bench
