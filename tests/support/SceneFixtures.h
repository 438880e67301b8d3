#pragma once

#include <string>

#include "support/EngineHarness.h"

namespace ragdash::test {

// Scene files for tests: tests/fixtures is the assets directory, so fixture scenes live in
// tests/fixtures/scenes/<name>.json and their template files in tests/fixtures/templates/.
std::string FixturesDirectory();
std::string FixtureScenePath(const std::string& name);

// Lets the harness's engine load fixture scenes by name (LoadSceneNow, LoadSceneAsync).
void UseFixtureScenes(EngineHarness& harness);
// Loads the fixture scene `name` as the loaded scene; false (with the error in the harness's
// log) when the file cannot be loaded.
bool LoadFixtureScene(EngineHarness& harness, const std::string& name);
// Loads JSON text as the loaded scene, named `name` (and so in its errors).
bool LoadSceneText(EngineHarness& harness, const std::string& json, const std::string& name = "inline.json");

}  // namespace ragdash::test
