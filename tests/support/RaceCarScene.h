#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/ObjectTemplate.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "race/Globals.h"
#include "race/IRace.h"
#include "race/PositionSystem.h"
#include "race/PositionWaypoint.h"
#include "race/RaceOverPanel.h"
#include "race/Vehicle.h"
#include "support/EngineHarness.h"
#include "support/LocalHttpServer.h"
#include "support/UiScene.h"

namespace ragdash {
class AdsManager;
}

namespace ragdash::test {

// Counts the laps the race is told of.
class LapCounter : public platform::Behaviour, public IRace {
 public:
  int laps = 0;
  bool finished = false;
  void StartRace(std::shared_ptr<RaceInfo>, RaceManager&) override {}
  void RegisterAsCurrentRace() override {}
  void LapComplete() override { ++laps; }
  void RaceComplete() override { finished = true; }
  bool Finished() const override { return finished; }
  int CurrentLap() const override { return laps + 1; }
  float LapStartTime() const override { return 0; }
};

// A driver: a Ragdoll root over eleven jointed bodies on layer 10 (hips, spine, head, upper and
// lower arms and legs), the hips held to the seat by a fixed joint that breaks under
// `seatBreakForce` and forms again when the hips are put back within 0.25 m.
platform::SceneObject* BuildTestRagdoll(platform::Scene& scene, platform::SceneObject* parent,
                                        float seatBreakForce = 9000);
platform::TemplateRef TestRagdollTemplate(const std::string& name, float seatBreakForce = 9000);

// A race scene in code with what cars need from the rest of the race: globals with driver
// templates, the follow camera and the AI path, the position system with its checkpoints, a
// lap counter as the current race, a UI manager with "RaceOverPanel" and "GameUI", the main
// camera, and an ads manager fetching its document from a local server.
class RaceCarScene {
 public:
  // Checkpoints as plain objects at `checkpointPositions` (no colliders: contacts are injected),
  // or as trigger boxes across a road of `roadWidth` when `triggerCheckpoints`.
  RaceCarScene(EngineHarness& harness, std::vector<platform::Vector3> checkpointPositions,
               bool triggerCheckpoints = false, float roadWidth = 16);
  ~RaceCarScene();

  // A car with a Vehicle, RaceProxy, vehicle controller, rigid body and a body box tagged
  // "Vehicle", its seat on top. Inactive cars start when activated.
  Vehicle* AddCar(const std::string& name, bool isAI, platform::Vector3 at, float headingDegrees = 0,
                  bool active = true);
  // Replaces the AI drivers' path (by default the checkpoints' positions).
  void SetAiPath(const std::vector<platform::Vector3>& points);
  // A trigger slab over the ground with a GroundCollision.
  platform::SceneObject* AddGround(const std::string& name, platform::Vector3 centre, platform::Vector3 size);

  EngineHarness& harness;
  std::shared_ptr<platform::MemoryPreferencesStore> store;
  LocalHttpServer server;
  std::unique_ptr<UiScene> ui;
  Globals* globals = nullptr;
  PositionSystem* positions = nullptr;
  std::vector<PositionWaypoint*> checkpoints;
  platform::FollowCamera* followCamera = nullptr;
  platform::Camera* mainCamera = nullptr;
  LapCounter* race = nullptr;
  RaceOverPanel* raceOverPanel = nullptr;
  AdsManager* ads = nullptr;
  UIElement* raceOverElement = nullptr;
  UIElement* gameUiElement = nullptr;
  static constexpr const char* kAdsPath = "/ads.json";
};

}  // namespace ragdash::test
