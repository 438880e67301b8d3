/*
 * Builds a race of a chosen size for the benches without changing the game's own assets. A
 * temporary assets directory links to the real one except for the raced scene's file, whose text
 * is edited to hold more opponents. The game is set up over that directory, the race saved as the
 * current one and the scene loaded, in that order; extra grid slots come last, as they are
 * measured from the loaded objects. A scene without an opponents list or an Opponent1, or a failed
 * set-up or load, throws.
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
#include "race/RaceField.h"

namespace ragdash::bench {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The block of the object that starts at the '{' at `open`.
std::size_t BlockEnd(const std::string& text, std::size_t open) {
  // Returns the index just past the matching '}': "{a{b}}" opened at 0 gives 6. Quoted text is not
  // told apart, so braces inside strings must balance.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i + 1;
  }
  throw std::runtime_error("unbalanced scene file");
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty, or the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The race scene with `opponents` opponent cars: the scene's own, then copies of Opponent1.
std::string SceneWithOpponents(std::string scene, int opponents) {
  const std::string listKey = "\"opponents\": [";
  const std::size_t list = scene.find(listKey);
  const std::size_t first = scene.find("\"name\": \"Opponent1\"");
  if (list == std::string::npos || first == std::string::npos) throw std::runtime_error("no opponents in the scene");
  // Searches back from the name to the template key, then to the nearest '{', so the template must
  // stand before the name with no nested object opened ahead of it.
  const std::size_t open = scene.rfind('{', scene.rfind("\"template\": \"OpponentCar\"", first));
  const std::size_t close = BlockEnd(scene, open);
  const std::string block = scene.substr(open, close - open);
  int own = 0;
  while (scene.find("\"name\": \"Opponent" + std::to_string(own + 1) + "\"") != std::string::npos) ++own;
  std::string copies;
  for (int k = own + 1; k <= opponents; ++k) {
    std::string copy = block;
    // The quotes are part of the match, so "Opponent10" is left alone.
    ReplaceAll(copy, "\"Opponent1\"", "\"Opponent" + std::to_string(k) + "\"");
    // Each car its own name in the standings.
    const std::string nameKey = "\"behaviour\": \"Vehicle\", \"name\": \"";
    if (std::size_t at = copy.find(nameKey); at != std::string::npos) {
      at += nameKey.size();
      copy.replace(at, copy.find('"', at) - at, "Car " + std::to_string(k));
    }
    copies += ",\n    " + copy;
  }
  // `list` was found before this insertion, so the opponents list has to stand earlier in the file
  // than Opponent1's block.
  scene.insert(close, copies);
  std::string refs;
  // With 5 opponents in the scene and 7 asked for, refs 1 to 7 are written; with 3 asked for, all
  // 5 stay listed, since their objects remain.
  for (int k = 1; k <= std::max(opponents, own); ++k) refs += (k > 1 ? ", " : "") + std::string("{\"ref\": \"Opponent") + std::to_string(k) + "\"}";
  scene.replace(list, scene.find(']', list) + 1 - list, listKey + refs + "]");
  return scene;
}

}  // namespace

BenchAssets::BenchAssets(const std::string& scene, int opponents) {
  const fs::path source = RAGDASH_SOURCE_DIR "/assets";
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), dir_.Path() / entry.path().filename());
  // A real directory, since a file created through a link would land in the game's own scenes.
  fs::create_directory(dir_.Path() / "scenes");
  // The raced scene gets no link, as opening one for writing would overwrite the game's file.
  for (const auto& entry : fs::directory_iterator(source / "scenes"))
    if (entry.path().stem() != scene) fs::create_symlink(entry.path(), dir_.Path() / "scenes" / entry.path().filename());
  std::ofstream(dir_.Path() / "scenes" / (scene + ".json"))
      << SceneWithOpponents(ReadFile(source / "scenes" / (scene + ".json")), opponents);
}

namespace {

// The point `distance` metres back along the closed path from the point nearest `from`, and the
// path's forward direction there.
struct PathPlace {
  platform::Vector3 at;
  platform::Vector3 forward;
};

PathPlace BackAlongThePath(const std::vector<platform::Vector3>& points, const platform::Vector3& from, float distance) {
  const int n = static_cast<int>(points.size());
  // The walk starts at a waypoint, not at the closest spot on the road between two.
  int nearest = 0;
  for (int i = 1; i < n; ++i)
    if ((points[i] - from).Length() < (points[nearest] - from).Length()) nearest = i;
  platform::Vector3 here = points[nearest];
  // With points 10 m apart and a distance of 25, two segments are used up (25, 15, 5) and the
  // place lies halfway along the third.
  for (int i = nearest, steps = 0; steps < n; ++steps) {
    const platform::Vector3 previous = points[(i - 1 + n) % n];
    const platform::Vector3 back = previous - here;
    const float length = back.Length();
    if (length >= distance && length > 0) {
      const platform::Vector3 forward = back.Normalized() * -1.0f;
      return {here + back * (distance / length), forward};
    }
    distance -= length;
    here = previous;
    i = (i - 1 + n) % n;
  }
  // The whole loop was shorter than the distance: n steps have led back to the nearest point.
  return {here, (points[(nearest + 1) % n] - points[nearest]).Normalized()};
}

// A field larger than the scene's grid starts as a real one: the grid goes on backwards along the
// road, two abreast, rows as far apart as the scene's own, so every car starts behind the line and
// the player's car behind the opponents (no copies parked on the racing line ahead).
void ExtendTheGrid(platform::Engine& engine, int cars) {
  auto fields = engine.FindBehaviours<RaceField>(true);
  auto paths = engine.FindBehaviours<platform::WaypointContainer>(true);
  if (fields.empty() || paths.empty()) return;
  auto& slots = fields.front()->gridSlots;
  const auto& points = paths.front()->Points();
  // Slots 0 and 1 are taken as the front row and slot 2 as the row behind, which gives the
  // spacing.
  if (slots.size() < 4 || points.size() < 4 || static_cast<int>(slots.size()) >= cars) return;
  for (const auto& slot : slots)
    if (!slot) return;
  auto position = [&](std::size_t i) { return slots[i]->GetTransform().Position(); };
  const float rowGap = (position(2) - position(0)).Length();
  const float halfWidth = (position(1) - position(0)).Length() / 2;
  const float height = position(0).y;
  // Of 8 slots the last row is 6 and 7, measured from their midpoint; of 7 it is slot 6 alone.
  const std::size_t last = slots.size() - (slots.size() % 2 == 0 ? 2 : 1);
  const platform::Vector3 lastRow = slots.size() % 2 == 0 ? (position(last) + position(last + 1)) * 0.5f : position(last);
  platform::SceneObject* grid = slots.back()->Parent();
  int row = 1;
  while (static_cast<int>(slots.size()) < cars) {
    const PathPlace place = BackAlongThePath(points, lastRow, rowGap * row++);
    // Level and at right angles to the road: forward (0, 0, 1) gives side (1, 0, 0).
    const platform::Vector3 side{place.forward.z, 0, -place.forward.x};
    for (float way : {-1.0f, 1.0f}) {
      // An odd number of missing cars leaves the last row with one slot.
      if (static_cast<int>(slots.size()) >= cars) break;
      platform::SceneObject* slot =
          engine.ActiveScene().CreateObject("Slot" + std::to_string(slots.size()), grid);
      platform::Vector3 at = place.at + side * (way * halfWidth);
      at.y = height;
      slot->GetTransform().SetPosition(at);
      slot->GetTransform().SetRotation(platform::Quaternion::LookRotation(place.forward));
      slots.emplace_back(slot);
    }
  }
}

}  // namespace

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
  ExtendTheGrid(engine, cars);
}

}  // namespace ragdash::bench
