/*
 * Checks the scene files in two passes. While the directory check has a scene built, a callback
 * notes the races that name scenes and whether this scene could itself be driven. Once the
 * directory is done, those uses are compared with the notes. The comparison has to wait, since a
 * race may name a scene whose file is read later. Its messages are added behind those of the
 * directory check, in one list.
 */
#include "app/SceneContentCheck.h"

#include <filesystem>
#include <map>
#include <set>

#include "frontend/CareerPanel.h"
#include "frontend/StartQuickRace.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"
#include "platform/scenefile/SceneFiles.h"
#include "race/Globals.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"

namespace ragdash::app {
namespace {

using platform::Format;

// Walks up to the root and puts each parent's name in front, so an object Seat under Car under
// Track gives "Track/Car/Seat".
std::string PathOf(const platform::SceneObject& object) {
  std::string path = object.Name();
  for (const platform::SceneObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// A race that names a scene, and where it is written.
struct RaceUse {
  std::string file;
  std::string place;
  std::string race;
  std::string scene;
};

// Why the player could not drive a race in this scene; empty when it can.
std::string RaceProblem(platform::Scene& scene) {
  // The first failing test decides the message, and the emptiness test on Globals has to stand
  // before front() is used.
  if (scene.FindBehaviours<RaceManager>(true).empty()) return "holds no RaceManager to run the race";
  auto globals = scene.FindBehaviours<Globals>(true);
  if (globals.empty()) return "holds no Globals naming the player's car";
  platform::SceneObject* car = globals.front()->playerTransform.Get();
  if (!car) return "has no player's car: Globals.playerTransform names no object";
  Vehicle* vehicle = car->GetBehaviour<Vehicle>();
  if (!vehicle || vehicle->isAI)
    return Format("has no player's car: Globals.playerTransform names \"{0}\", which is no Vehicle the player drives "
                  "(a Vehicle with isAI false)",
                  PathOf(*car));
  return {};
}

}  // namespace

std::vector<std::string> SceneContentCheck::Run(const std::string& assetsDir) {
  const std::string directory = assetsDir + "/scenes";
  std::vector<RaceUse> uses;
  std::map<std::string, std::string> raceProblems;  // by scene name
  std::map<std::string, std::string> files;          // scene name -> file, for those that built
  auto problems = platform::SceneFiles::CheckDirectory(directory, assetsDir, [&](const std::string& file, platform::Scene& scene) {
    // The file name without its extension is the key, because the second pass looks scenes up by
    // the bare sceneName of a race.
    const std::string name = std::filesystem::path(file).stem().string();
    files[name] = file;
    for (CareerPanel* ladder : scene.FindBehaviours<CareerPanel>(true))
      for (std::size_t i = 0; i < ladder->races.size(); ++i)
        uses.push_back({file, Format("{0}: CareerPanel.races[{1}].sceneName", PathOf(ladder->Object()), i),
                        ladder->races[i].name, ladder->races[i].sceneName});
    for (StartQuickRace* quick : scene.FindBehaviours<StartQuickRace>(true))
      uses.push_back({file, PathOf(quick->Object()) + ": StartQuickRace.raceInfo.sceneName", quick->raceInfo.name,
                      quick->raceInfo.sceneName});
    if (std::string problem = RaceProblem(scene); !problem.empty()) raceProblems[name] = problem;
  });
  std::set<std::string> reported;
  for (const RaceUse& use : uses) {
    const std::string path = platform::SceneFiles::ScenePath(assetsDir, use.scene);
    std::error_code error;
    // With the error_code overload, a path that can't be examined counts as no file instead of
    // throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
      problems.push_back(Format("{0}: {1}: the race \"{2}\" names the scene \"{3}\", and there is no such scene (no file {4})",
                                use.file, use.place, use.race, use.scene, path.empty() ? std::string("of that name") : path));
      continue;
    }
    auto problem = raceProblems.find(use.scene);
    // The insert stands last so that it marks only scenes about to be reported: two races naming
    // the same undrivable scene give one message, worded with the first of them.
    if (problem == raceProblems.end() || !files.count(use.scene) || !reported.insert(use.scene).second) continue;
    problems.push_back(Format("{0}: the race scene of \"{1}\" ({2}: {3}) {4}", files[use.scene], use.race, use.file,
                              use.place, problem->second));
  }
  return problems;
}

}  // namespace ragdash::app
