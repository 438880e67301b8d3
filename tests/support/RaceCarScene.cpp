/*
 * Builds a small race scene in code: a jointed test driver, checkpoints, the AI path, cars and
 * ground triggers. The RaceCarScene constructor installs the services and makes the shared
 * objects, and Globals ties them together last because it refers to the camera and the path.
 * AddCar, SetAiPath and AddGround then work on those objects, so the cars, the path and the race
 * over panel are shared through the one scene. Drivers are not placed in cars here; Globals only
 * receives templates that build them on demand.
 */
#include "support/RaceCarScene.h"

#include "ads/AdsManager.h"
#include "data/DataManager.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WaypointContainer.h"
#include "race/GroundCollision.h"
#include "race/RaceProxy.h"
#include "race/Ragdoll.h"
#include "support/CodeTemplate.h"
#include "support/TestTrack.h"

namespace ragdash::test {
using namespace platform;
namespace {

constexpr int kRagdollLayer = 10;

// The position is relative to the parent part, so moving the hips carries the whole body along.
// The rigid body is added here because JoinTo later looks it up on the part it connects to.
SceneObject* Part(Scene& scene, SceneObject* parent, const char* name, Vector3 localPosition, float mass) {
  SceneObject* part = scene.CreateObject(name, parent);
  part->SetLayer(kRagdollLayer);
  part->GetTransform().SetLocalPosition(localPosition);
  part->AddBehaviour<RigidBody>()->SetMass(mass);
  part->GetBehaviour<RigidBody>()->SetDamping(0.05f, 0.4f);
  return part;
}

void Box(SceneObject* part, Vector3 size) { part->AddBehaviour<BoxCollider>()->SetSize(size); }

// The anchor is in the part's own space. A null `to` leaves the joint without a connected body.
// Limits are set for hinges and balls only, so a fixed joint gets none.
Joint* JoinTo(SceneObject* part, SceneObject* to, JointKind kind, Vector3 anchor, Vector3 axis = {1, 0, 0}) {
  auto* joint = part->AddBehaviour<Joint>();
  joint->SetKind(kind);
  joint->SetConnectedBody(to ? to->GetBehaviour<RigidBody>() : nullptr);
  joint->SetAnchor(anchor);
  joint->SetAxis(axis);
  if (kind == JointKind::Hinge) joint->SetHingeLimits(-10, 100);
  if (kind == JointKind::Ball) joint->SetBallLimits(35, 20);
  return joint;
}

}  // namespace

// Builds a seated pose with the legs straight out along +z. Each anchor lies near the gap between
// two boxes: the spine's centre is 0.33 above the hips and its anchor 0.22 below that, so the
// pivot is at 0.11, just over the hips' top at 0.1. Change a size and its offsets together. The
// masses add up to 45.
SceneObject* BuildTestRagdoll(Scene& scene, SceneObject* parent, float seatBreakForce) {
  SceneObject* root = scene.CreateObject("Driver", parent);
  auto* ragdoll = root->AddBehaviour<Ragdoll>();
  SceneObject* hips = Part(scene, root, "Hips", {0, 0.1f, 0}, 8);
  Box(hips, {0.32f, 0.2f, 0.22f});
  SceneObject* spine = Part(scene, hips, "Spine", {0, 0.33f, 0}, 10);
  Box(spine, {0.34f, 0.44f, 0.2f});
  JoinTo(spine, hips, JointKind::Ball, {0, -0.22f, 0}, {0, 1, 0});
  SceneObject* head = Part(scene, spine, "Head", {0, 0.37f, 0}, 4);
  head->AddBehaviour<SphereCollider>()->SetRadius(0.12f);
  JoinTo(head, spine, JointKind::Ball, {0, -0.13f, 0}, {0, 1, 0});
  for (float side : {-1.0f, 1.0f}) {
    SceneObject* upperArm = Part(scene, spine, side < 0 ? "UpperArmL" : "UpperArmR", {side * 0.24f, 0.04f, 0}, 2);
    Box(upperArm, {0.1f, 0.3f, 0.1f});
    JoinTo(upperArm, spine, JointKind::Ball, {0, 0.15f, 0}, {0, -1, 0});
    SceneObject* lowerArm = Part(scene, upperArm, side < 0 ? "LowerArmL" : "LowerArmR", {0, -0.3f, 0}, 1.5f);
    Box(lowerArm, {0.09f, 0.28f, 0.09f});
    JoinTo(lowerArm, upperArm, JointKind::Hinge, {0, 0.14f, 0}, {-1, 0, 0});  // the forearm bends forward
    SceneObject* upperLeg = Part(scene, hips, side < 0 ? "UpperLegL" : "UpperLegR", {side * 0.1f, 0, 0.25f}, 5);
    Box(upperLeg, {0.14f, 0.14f, 0.4f});
    JoinTo(upperLeg, hips, JointKind::Ball, {0, 0, -0.2f}, {0, 0, 1});
    SceneObject* lowerLeg = Part(scene, upperLeg, side < 0 ? "LowerLegL" : "LowerLegR", {0, 0, 0.41f}, 3);
    Box(lowerLeg, {0.12f, 0.12f, 0.4f});
    // The knee takes the default +x axis, opposite to the elbow's -x, so the same limits of -10 to
    // 100 degrees bend it the other way.
    JoinTo(lowerLeg, upperLeg, JointKind::Hinge, {0, 0, -0.2f});
  }
  // The hips sit at 0.1 above the root and the anchor 0.1 below their centre, which puts the seat
  // joint at the root's origin.
  Joint* seat = JoinTo(hips, nullptr, JointKind::Fixed, {0, -0.1f, 0});
  seat->SetBreakForce(seatBreakForce);
  seat->SetReattachDistance(0.25f);
  ragdoll->hips = hips;
  ragdoll->seatAttachment = seat;
  return root;
}

TemplateRef TestRagdollTemplate(const std::string& name, float seatBreakForce) {
  // The force is captured by value because the template builds its drivers after this call has
  // returned.
  return std::make_shared<CodeTemplate>(name, [seatBreakForce](Scene& scene, SceneObject* parent) {
    return BuildTestRagdoll(scene, parent, seatBreakForce);
  });
}

RaceCarScene::RaceCarScene(EngineHarness& h, std::vector<Vector3> checkpointPositions, bool triggerCheckpoints,
                           float roadWidth)
    : harness(h), store(std::make_shared<MemoryPreferencesStore>()) {
  // Installed before any scene object is made, so that behaviours looking up the preferences store
  // find this one.
  h.Engine().SetService<platform::PreferencesStore>(store);
  server.ServeText(kAdsPath, R"({"TotalInterstitialPerc":"0","HouseInterstitialPerc":"0"})");
  ui = std::make_unique<UiScene>(h);
  raceOverElement = ui->AddElement("RaceOverPanel", true);
  gameUiElement = ui->AddElement("GameUI", false);
  raceOverPanel = raceOverElement->Object().AddBehaviour<RaceOverPanel>();

  SceneObject* eye = h.CreateObject("Main Camera");
  eye->SetTag(Camera::kMainCameraTag);
  mainCamera = eye->AddBehaviour<Camera>();
  followCamera = eye->AddBehaviour<FollowCamera>();

  SceneObject* adsObject = h.CreateObject("AdsManager");
  ads = adsObject->AddBehaviour<AdsManager>();
  ads->url = server.Url(kAdsPath);

  SceneObject* path = h.CreateObject("AI Path");
  path->AddBehaviour<WaypointContainer>();
  SceneObject* system = h.CreateObject("PositionSystem");
  positions = system->AddBehaviour<PositionSystem>();
  for (std::size_t i = 0; i < checkpointPositions.size(); ++i) {
    SceneObject* point = h.CreateObject("Checkpoint" + std::to_string(i), system);
    point->GetTransform().SetPosition(checkpointPositions[i]);
    // The modulo makes the last checkpoint face the first, closing the lap. A single checkpoint is
    // its own successor, so the length is zero and its rotation is left alone.
    Vector3 next = checkpointPositions[(i + 1) % checkpointPositions.size()];
    Vector3 along = next - checkpointPositions[i];
    if (along.Length() > 1e-3f) point->GetTransform().SetRotation(Quaternion::LookRotation({along.x, 0, along.z}));
    if (triggerCheckpoints) {
      auto* box = point->AddBehaviour<BoxCollider>();
      // The checkpoint's local z points along the road, so the road's width goes on x. With a
      // height of 4 and a centre at 2, the box spans 0 to 4 above the point.
      box->SetSize({roadWidth, 4, 1.5f});
      box->SetCenter({0, 2, 0});
      box->SetTrigger(true);
    }
    auto* checkpoint = point->AddBehaviour<PositionWaypoint>();
    // Numbers start at 0 and match the index in both checkpoint lists and the path's P0, P1 and so
    // on.
    checkpoint->waypointNumber = static_cast<int>(i);
    checkpoints.push_back(checkpoint);
    positions->positionWaypoints.emplace_back(checkpoint);
    h.CreateObject("P" + std::to_string(i), path)->GetTransform().SetPosition(checkpointPositions[i]);
  }

  SceneObject* globalsObject = h.CreateObject("Globals");
  globals = globalsObject->AddBehaviour<Globals>();
  globals->playerRagdollTemplate = TestRagdollTemplate("PlayerDriver");
  globals->ragdollTemplates = {TestRagdollTemplate("DriverA"), TestRagdollTemplate("DriverB")};
  globals->followCam = eye;
  globals->waypointsContainer = path;
  race = globalsObject->AddBehaviour<LapCounter>();
  globals->SetCurrentRace(race);
}

RaceCarScene::~RaceCarScene() = default;

Vehicle* RaceCarScene::AddCar(const std::string& name, bool isAI, Vector3 at, float headingDegrees, bool active) {
  SceneObject* car = BuildTestCar(harness.Scene(), at, headingDegrees, name.c_str());
  car->SetTag("Vehicle");
  // Deactivated before the race behaviours are added, so they join an object that is already
  // inactive.
  if (!active) car->SetActive(false);
  SceneObject* seat = harness.CreateObject("Seat", car);
  seat->GetTransform().SetLocalPosition({0, 0.42f, -0.4f});
  car->AddBehaviour<RaceProxy>();
  auto* vehicle = car->AddBehaviour<Vehicle>();
  vehicle->name = name;
  vehicle->isAI = isAI;
  vehicle->ragdollSpawnPoint = seat;
  // There is one player slot: adding a second car that is not AI replaces the first here.
  if (!isAI) globals->playerTransform = car;
  if (isAI) {
    auto* ai = car->AddBehaviour<AiDriver>();
    ai->SetWaypoints(globals->waypointsContainer->GetBehaviour<WaypointContainer>());
    ai->SetMaxSpeed(70);
  }
  return vehicle;
}

void RaceCarScene::SetAiPath(const std::vector<Vector3>& points) {
  SceneObject* path = globals->waypointsContainer.Get();
  // Only the children are replaced. The container object stays, so AI cars added before and after
  // this call refer to the same one.
  for (SceneObject* child : path->Children()) child->Destroy();
  int i = 0;
  for (Vector3 p : points) harness.CreateObject("P" + std::to_string(i++), path)->GetTransform().SetPosition(p);
}

SceneObject* RaceCarScene::AddGround(const std::string& name, Vector3 centre, Vector3 size) {
  SceneObject* ground = harness.CreateObject(name);
  ground->GetTransform().SetPosition(centre);
  auto* box = ground->AddBehaviour<BoxCollider>();
  box->SetSize(size);
  box->SetTrigger(true);
  ground->AddBehaviour<GroundCollision>()->raceOverPanel = raceOverPanel;
  return ground;
}

}  // namespace ragdash::test
