/*
 * Sets up a race with a chosen number of cars by editing the scene's JSON as text and loading it
 * from a temporary assets directory. BenchAssets links to the real assets and writes the one
 * changed scene, which SceneWithOpponents makes. RaceGame then prepares the game over that
 * directory, stores the race, loads the scene and moves the cars that have no grid place. A failed
 * step throws std::runtime_error.
 */
#include "RaceScenes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/AppOptions.h"
#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/time/Engine.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/WaypointContainer.h"

namespace ragdash::bench {
namespace {

namespace fs = std::filesystem;

// The race scenes' grid holds the first opponents; the rest are spread along the path.
constexpr int kGridOpponents = 5;

// A file that can't be opened gives an empty string, which SceneWithOpponents then rejects by
// throwing.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The block of the object that starts at the '{' at `open`.
std::size_t BlockEnd(const std::string& text, std::size_t open) {
  // Returns the index just past the matching brace: for "{a{b}c}" with `open` 0 that is 7. Braces
  // inside string values count too, so they must pair up.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i + 1;
  }
  throw std::runtime_error("unbalanced scene file");
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // Resumes after the inserted text, so a `to` that contains `from` can't loop forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The race scene with `opponents` opponent cars: the scene's own, then copies of Opponent1.
std::string SceneWithOpponents(std::string scene, int opponents) {
  const std::string listKey = "\"opponents\": [";
  const std::size_t list = scene.find(listKey);
  const std::size_t first = scene.find("\"name\": \"Opponent1\"");
  if (list == std::string::npos || first == std::string::npos) throw std::runtime_error("no opponents in the scene");
  // Walks back from the name to the template key and from there to the nearest '{', so the
  // template key must come before the name, with no nested object opening ahead of it in the
  // block.
  const std::size_t open = scene.rfind('{', scene.rfind("\"template\": \"OpponentCar\"", first));
  const std::size_t close = BlockEnd(scene, open);
  const std::string block = scene.substr(open, close - open);
  int own = 0;
  while (scene.find("\"name\": \"Opponent" + std::to_string(own + 1) + "\"") != std::string::npos) ++own;
  std::string copies;
  // With 5 own opponents and 7 wanted this makes Opponent6 and Opponent7; with 5 or fewer wanted
  // it makes none.
  for (int k = own + 1; k <= opponents; ++k) {
    std::string copy = block;
    // The quotes are part of the pattern, so a longer name such as "Opponent10" is left alone.
    ReplaceAll(copy, "\"Opponent1\"", "\"Opponent" + std::to_string(k) + "\"");
    // Each car its own name in the standings.
    const std::string nameKey = "\"behaviour\": \"Vehicle\", \"name\": \"";
    if (std::size_t at = copy.find(nameKey); at != std::string::npos) {
      at += nameKey.size();
      copy.replace(at, copy.find('"', at) - at, "Car " + std::to_string(k));
    }
    copies += ",\n    " + copy;
  }
  // `close` was measured on the unedited text, so this insertion comes before the list is
  // rewritten. The list must stand ahead of the block for `list` to stay valid.
  scene.insert(close, copies);
  std::string refs;
  // The scene's own opponents are never dropped: 2 wanted with 5 own still lists five.
  for (int k = 1; k <= std::max(opponents, own); ++k) refs += (k > 1 ? ", " : "") + std::string("{\"ref\": \"Opponent") + std::to_string(k) + "\"}";
  scene.replace(list, scene.find(']', list) + 1 - list, listKey + refs + "]");
  return scene;
}

}  // namespace

BenchAssets::BenchAssets(const std::string& scene, int opponents) {
  const fs::path source = RAGDASH_SOURCE_DIR "/assets";
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), dir_.Path() / entry.path().filename());
  fs::create_directory(dir_.Path() / "scenes");
  // The changed scene must not be linked: writing through the link would overwrite the real asset.
  for (const auto& entry : fs::directory_iterator(source / "scenes"))
    if (entry.path().stem() != scene) fs::create_symlink(entry.path(), dir_.Path() / "scenes" / entry.path().filename());
  std::ofstream(dir_.Path() / "scenes" / (scene + ".json"))
      << SceneWithOpponents(ReadFile(source / "scenes" / (scene + ".json")), opponents);
}

namespace {

// Copies beyond the grid wait at the start until the race sets them going: spread them along the
// path instead, alternately left and right of it, away from the grid.
void SpreadExtraCars(platform::Engine& engine, int firstExtra, int opponents) {
  auto paths = engine.FindBehaviours<platform::WaypointContainer>(true);
  if (paths.empty()) return;
  const auto& points = paths.front()->Points();
  const int n = static_cast<int>(points.size());
  if (n < 4) return;
  const int extras = opponents - firstExtra + 1;
  for (int k = firstExtra; k <= opponents; ++k) {
    platform::SceneObject* car = engine.ActiveScene().Find("Opponent" + std::to_string(k));
    if (!car) continue;
    const int i = k - firstExtra;
    // Cars go in pairs, one each side of a waypoint. With 14 extras and 100 points, the first pair
    // is at 6, the second at 6 + 90 / 7 = 18 and the last at 6 + 540 / 7 = 83.
    const int at = 6 + (i / 2) * (n - 10) / std::max(1, (extras + 1) / 2);
    const platform::Vector3 here = points[at % n], next = points[(at + 1) % n];
    platform::Vector3 along = (next - here).Normalized();
    // The horizontal perpendicular: driving along (0, 0, 1) gives (1, 0, 0), so odd cars land at
    // +2.5 on x and even ones at -2.5.
    platform::Vector3 side{along.z, 0, -along.x};
    car->GetTransform().SetPosition(here + side * (i % 2 ? 2.5f : -2.5f) + platform::Vector3{0, 0.75f, 0});
    car->GetTransform().SetRotation(platform::Quaternion::LookRotation(along));
  }
}

}  // namespace

// The player takes one of `cars`, hence cars - 1 opponents throughout. Both directories are
// members declared before setup_, so they exist before it is used and outlast it.
RaceGame::RaceGame(platform::Engine& engine, const std::string& scene, int cars, int laps,
                   const std::function<void()>& beforeLoad)
    : assets_(scene, cars - 1) {
  app::AppOptions options;
  options.assetsDir = assets_.Path();
  options.dataDir = data_.Path().string();
  options.headless = true;
  options.seed = 7;
  if (!setup_.Prepare(engine, app::GameOptionsFor(options))) throw std::runtime_error("the game did not set up");
  DataManager::Of(engine).SaveCurrentRaceInfo(
      RaceInfo("Bench", laps, cars - 1, scene, std::nullopt, RaceMode::Circuit, Reward(0, 0), false));
  if (beforeLoad) beforeLoad();
  if (!engine.LoadSceneNow(scene)) throw std::runtime_error("the race scene did not load");
  // With 20 cars there are 19 opponents: the first 5 keep their places and Opponent6 to Opponent19
  // are moved. This needs the loaded scene, where the cars are looked up by name.
  SpreadExtraCars(engine, kGridOpponents + 1, cars - 1);
}

}  // namespace ragdash::bench
