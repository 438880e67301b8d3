/*
 * Serves test scenes to the engine from the compile-time fixtures directory, either by scene name
 * or as JSON text handed in by the test. Both loaders wrap a SceneFileLoader in a builder for
 * LoadSceneNow and pass its bool straight back.
 */
#include "support/SceneFixtures.h"

#include "platform/scenefile/SceneFileLoader.h"
#include "platform/scenefile/SceneFiles.h"

namespace ragdash::test {

std::string FixturesDirectory() { return RAGDASH_FIXTURES_DIR; }

std::string FixtureScenePath(const std::string& name) {
  return platform::SceneFiles::ScenePath(FixturesDirectory(), name);
}

void UseFixtureScenes(EngineHarness& harness) { platform::SceneFiles::Install(harness.Engine(), FixturesDirectory()); }

bool LoadFixtureScene(EngineHarness& harness, const std::string& name) {
  platform::SceneFileLoader loader(FixturesDirectory());
  return harness.Engine().LoadSceneNow(name, loader.FileBuilder(FixtureScenePath(name)));
}

bool LoadSceneText(EngineHarness& harness, const std::string& json, const std::string& name) {
  platform::SceneFileLoader loader(FixturesDirectory());
  // The builder borrows loader, json and name by reference, so it is valid only while this call
  // runs.
  return harness.Engine().LoadSceneNow(
      name, [&](platform::Scene& scene) { loader.LoadText(json, name, scene); });
}

}  // namespace ragdash::test
