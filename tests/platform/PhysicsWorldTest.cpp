/*
 * Builds small scenes of boxes, spheres, capsules, hulls and meshes, steps simulated time, and
 * checks where bodies end up, what triggers and contact listeners hear, and what raycasts meet. A
 * test first sets transforms, layers and behaviours, then lets the harness step, then compares
 * positions or recorded events with values worked out by hand. Trigger events reach the tests
 * through a recording behaviour on the trigger's object, solid contacts through listeners added to
 * the world. Positions are compared within tolerances, since bodies move in discrete steps and
 * settle only approximately. Some tests change the scene and query it without a step in between,
 * because the world has to answer for the present state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/FrameProfile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/ContactInjection.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

// What a trigger's object heard, as the game reads it.
struct TriggerRecorder : Behaviour {
  // Values copied during the callback, so later changes to the other object don't alter what was
  // recorded.
  struct Contact {
    std::string tag;
    int layer;
    std::string root;
    bool active;
  };
  std::vector<Contact> contacts;
  void OnTriggerBegin(Collider& other) override {
    SceneObject& o = other.Object();
    // The braces fill Contact by position, so this order must match its fields. Tag, layer and
    // active flag come from the object that holds the collider, the name from the top of its
    // hierarchy.
    contacts.push_back({o.Tag(), o.Layer(), o.Root()->Name(), o.ActiveSelf()});
  }
};

// GoogleTest builds a new fixture for each test, so no body, listener or layer setting carries
// over from one test to the next. Tests that need a separate world for each case or run make their
// own harness inside the loop or lambda.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  // The harness is a member and so is already built when this body runs; the world can therefore
  // be installed before the test creates its first object.
  PhysicsWorldTest() { world = &PhysicsWorld::Install(harness.Engine()); }

  SceneObject* Ground(float top = 0, int layer = 0) {
    SceneObject* ground = harness.CreateObject("Ground");
    ground->SetLayer(layer);
    // The box is 1 high and centred on the object, so its centre sits half a unit under the wanted
    // surface: top 0 gives centre -0.5 and a slab from -1 to 0. It reaches 20 to each side along x
    // and z.
    ground->GetTransform().SetPosition({0, top - 0.5f, 0});
    ground->AddBehaviour<BoxCollider>()->SetSize({40, 1, 40});
    return ground;
  }
  SceneObject* Crate(Vector3 at, int layer = 0, SceneObject* parent = nullptr) {
    SceneObject* crate = harness.CreateObject("Crate", parent);
    crate->SetLayer(layer);
    // This is a world position even when a parent is given: a crate placed at y 6 under a carrier
    // at y 6 stands at 6, not 12.
    crate->GetTransform().SetPosition(at);
    crate->AddBehaviour<RigidBody>()->SetMass(2);
    crate->AddBehaviour<BoxCollider>();
    return crate;
  }
  float Height(SceneObject* o) const { return o->GetTransform().Position().y; }

  test::EngineHarness harness;
  PhysicsWorld* world = nullptr;
};

TEST_F(PhysicsWorldTest, AFallingBodyLandsAndRestsOnTheGround) {
  Ground();
  SceneObject* crate = Crate({0, 5, 0});
  harness.StepSeconds(0.5);
  // Half a second of free fall covers about 0.5 * 9.81 * 0.25 = 1.2, so the crate should be near
  // 3.8.
  EXPECT_LT(Height(crate), 4.0f);  // falling
  harness.StepSeconds(2.5);
  // The unit box rests with its centre half a unit above the ground. The fall of 4.5 takes just
  // under a second, which leaves about two for settling.
  EXPECT_NEAR(Height(crate), 0.5f, 0.05f);
  EXPECT_NEAR(crate->GetBehaviour<RigidBody>()->Velocity().Length(), 0.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, ShapesRestAtTheirOwnHeight) {
  struct Case {
    const char* name;
    // The sphere and capsule rest with their origin at half their height. The hull's points start
    // at y 0, so its origin comes to lie on the ground itself.
    float expected;  // resting height of the object's origin
  } cases[] = {{"sphere", 0.5f}, {"capsule", 1.0f}, {"hull", 0.0f}};
  for (const auto& c : cases) {
    // A new engine for each shape keeps the bodies of earlier cases out of the way; all of them
    // are dropped at the same spot.
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    SceneObject* ground = h.CreateObject("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddBehaviour<BoxCollider>()->SetSize({20, 1, 20});
    SceneObject* o = h.CreateObject(c.name);
    o->GetTransform().SetPosition({0, 3, 0});
    o->AddBehaviour<RigidBody>()->SetAngularVelocity({});
    std::string name = c.name;
    if (name == "sphere") o->AddBehaviour<SphereCollider>();
    if (name == "capsule") o->AddBehaviour<CapsuleCollider>();
    if (name == "hull")  // a flat-bottomed block from y 0 to 1
      o->AddBehaviour<ConvexHullCollider>()->SetPoints(
          {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}});
    h.StepSeconds(3);
    EXPECT_NEAR(o->GetTransform().Position().y, c.expected, 0.08f) << c.name;
  }
}

TEST_F(PhysicsWorldTest, AStaticTriangleMeshCarriesBodies) {
  SceneObject* road = harness.CreateObject("Road");
  // Four corners and two triangles that share the diagonal 0-2. Both are wound so that their
  // right-hand normal points up, towards the falling crate. The object has no rigid body, so the
  // road stays put.
  road->AddBehaviour<MeshCollider>()->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                              {0, 2, 1, 0, 3, 2});
  SceneObject* crate = Crate({0, 2, 0});
  harness.StepSeconds(2);
  EXPECT_NEAR(Height(crate), 0.5f, 0.06f);
}

TEST_F(PhysicsWorldTest, BadShapesAreReportedAndTakeNoPart) {
  SceneObject* hull = harness.CreateObject("Hull");
  // Three points span only a flat triangle, one short of the four a solid hull needs.
  hull->AddBehaviour<ConvexHullCollider>()->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  SceneObject* mesh = harness.CreateObject("Mesh");
  // With three vertices the valid indices are 0 to 2, so 7 points outside the list.
  mesh->AddBehaviour<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
  SceneObject* crate = Crate({0, 1, 0});
  harness.StepSeconds(1);
  // Both bad shapes lie at the origin, right in the crate's path. Falling freely from 1 for a
  // second brings it to about -3.9, while a shape that held it would keep it near or above 0.
  EXPECT_LT(Height(crate), -2.0f);  // nothing held it
  EXPECT_TRUE(harness.Log().Contains("Hull"));
  EXPECT_TRUE(harness.Log().Contains("Mesh"));
  EXPECT_TRUE(harness.Log().Contains("at least 4 points"));
  EXPECT_TRUE(harness.Log().Contains("triangle index 7"));
}

// The rigid body is on the parent and the collider on the child. The contact must therefore carry
// the child's tag and layer, with the parent showing only as the root.
TEST_F(PhysicsWorldTest, ATriggerHearsTheOtherCollidersTagLayerAndRootOnce) {
  SceneObject* zone = harness.CreateObject("Zone");
  zone->GetTransform().SetPosition({0, 2, 0});
  auto* box = zone->AddBehaviour<BoxCollider>();
  box->SetSize({4, 1, 4});
  box->SetTrigger(true);
  auto* recorder = zone->AddBehaviour<TriggerRecorder>();
  SceneObject* car = harness.CreateObject("Car");
  car->GetTransform().SetPosition({0, 5, 0});
  car->AddBehaviour<RigidBody>();
  SceneObject* body = harness.CreateObject("Body", car);
  body->SetTag("Vehicle");
  body->SetLayer(8);
  body->AddBehaviour<BoxCollider>();
  harness.StepSeconds(2);
  // The box overlaps the zone for several steps while falling through, yet only the beginning
  // counts. The size is asserted because the lines below read the first entry.
  ASSERT_EQ(recorder->contacts.size(), 1u);
  EXPECT_EQ(recorder->contacts[0].tag, "Vehicle");
  EXPECT_EQ(recorder->contacts[0].layer, 8);
  EXPECT_EQ(recorder->contacts[0].root, "Car");
  EXPECT_TRUE(recorder->contacts[0].active);
  EXPECT_LT(Height(car), 0.0f);  // a trigger holds nothing up
}

// Two separate rules: a disabled behaviour on an active object still gets its trigger calls, while
// an inactive object's behaviours get none.
TEST_F(PhysicsWorldTest, ABehaviourSwitchedOffStillHearsContactsButNotOnAnInactiveObject) {
  SceneObject* zone = harness.CreateObject("Zone");
  zone->GetTransform().SetPosition({0, 2, 0});
  zone->AddBehaviour<BoxCollider>()->SetTrigger(true);
  auto* recorder = zone->AddBehaviour<TriggerRecorder>();
  recorder->SetEnabled(false);
  SceneObject* other = harness.CreateObject("Other");
  SceneObject* listenerObject = harness.CreateObject("Listener", other);
  auto* inactive = listenerObject->AddBehaviour<TriggerRecorder>();
  listenerObject->SetActive(false);
  other->AddBehaviour<BoxCollider>()->SetTrigger(true);
  Crate({0, 5, 0});
  harness.StepSeconds(1.5);
  EXPECT_EQ(recorder->contacts.size(), 1u);
  // The listener has no collider of its own, so the contact is injected instead of simulated. Its
  // parent stays active; only the listener's own inactive state can keep the call away.
  test::InjectTriggerContact(*listenerObject, *other->GetBehaviour<BoxCollider>());
  EXPECT_TRUE(inactive->contacts.empty());
}

TEST_F(PhysicsWorldTest, TheLayerMatrixDecidesWhatCollidesAndWhatTriggers) {
  struct Case {
    bool collide;
    // With collisions on, the crate passes the zone and rests at 0.5. With them off it falls for
    // all 2.5 seconds, about 30.7 from height 6, ending near -24.7 and so well under the bound of
    // -20.
    float expectedHeight;
    std::size_t expectedTriggers;
  } cases[] = {{true, 0.5f, 1}, {false, -20.0f, 0}};
  for (const auto& c : cases) {
    test::EngineHarness h;
    PhysicsWorld& w = PhysicsWorld::Install(h.Engine());
    // Set before any object exists. The crate is on 8, the ground and the zone on 9, so this one
    // pair governs both the landing and the trigger.
    w.SetLayersCollide(8, 9, c.collide);
    SceneObject* ground = h.CreateObject("Ground");
    ground->SetLayer(9);
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddBehaviour<BoxCollider>()->SetSize({20, 1, 20});
    SceneObject* zone = h.CreateObject("Zone");
    zone->SetLayer(9);
    zone->GetTransform().SetPosition({0, 3, 0});
    zone->AddBehaviour<BoxCollider>()->SetTrigger(true);
    auto* recorder = zone->AddBehaviour<TriggerRecorder>();
    SceneObject* crate = h.CreateObject("Crate");
    crate->SetLayer(8);
    crate->GetTransform().SetPosition({0, 6, 0});
    crate->AddBehaviour<RigidBody>();
    crate->AddBehaviour<BoxCollider>();
    h.StepSeconds(2.5);
    float y = crate->GetTransform().Position().y;
    if (c.collide) EXPECT_NEAR(y, c.expectedHeight, 0.05f);
    else EXPECT_LT(y, c.expectedHeight);
    EXPECT_EQ(recorder->contacts.size(), c.expectedTriggers) << "collide " << c.collide;
    // Asked with the layers swapped, because the setting has to hold in both directions.
    EXPECT_EQ(w.LayersCollide(9, 8), c.collide);
  }
}

TEST_F(PhysicsWorldTest, AColliderSwitchedToTriggerLetsBodiesThroughAndBackToSolidHoldsThem) {
  SceneObject* floor = Ground();
  auto* recorder = floor->AddBehaviour<TriggerRecorder>();
  SceneObject* first = Crate({0, 1, 0});
  harness.StepSeconds(1);
  EXPECT_NEAR(Height(first), 0.5f, 0.05f);
  EXPECT_TRUE(recorder->contacts.empty());  // solid: no trigger contacts

  // The crate already rests on the floor at this point. The switch must both drop it and count the
  // existing touch as one new trigger contact, although nothing has moved into the floor from
  // outside.
  floor->GetBehaviour<BoxCollider>()->SetTrigger(true);
  harness.StepSeconds(1.5);
  EXPECT_LT(Height(first), -2.0f);
  EXPECT_EQ(recorder->contacts.size(), 1u);

  floor->GetBehaviour<BoxCollider>()->SetTrigger(false);
  // Placed 5 to the side, clear of the first crate, which is by now far below the floor.
  SceneObject* second = Crate({5, 1, 0});
  harness.StepSeconds(1);
  EXPECT_NEAR(Height(second), 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, AnInactiveObjectsBodyTakesNoPartAndTravelsWithItsParent) {
  Ground();
  SceneObject* carrier = harness.CreateObject("Carrier");
  carrier->GetTransform().SetPosition({0, 6, 0});
  SceneObject* crate = Crate({0, 6, 0}, 0, carrier);
  crate->SetActive(false);
  harness.StepSeconds(1);
  EXPECT_FLOAT_EQ(Height(crate), 6.0f);  // not simulated
  EXPECT_FALSE(crate->GetBehaviour<RigidBody>()->IsSimulated());

  // Moves the carrier by (10, -2, 0), which should take the inactive crate from (0, 6, 0) to (10,
  // 4, 0).
  carrier->GetTransform().SetPosition({10, 4, 0});
  harness.Step();
  EXPECT_FLOAT_EQ(crate->GetTransform().Position().x, 10.0f);

  // The body has to start from where its parent has carried it, not from where it was created. The
  // ground reaches x 20, so it still lands, straight below at x 10.
  crate->SetActive(true);
  harness.StepSeconds(2);
  EXPECT_NEAR(crate->GetTransform().Position().x, 10.0f, 0.01f);
  EXPECT_NEAR(Height(crate), 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, AnInactiveCollidersObjectIsNotAContact) {
  SceneObject* zone = harness.CreateObject("Zone");
  zone->AddBehaviour<BoxCollider>()->SetSize({4, 1, 4});
  zone->GetBehaviour<BoxCollider>()->SetTrigger(true);
  auto* recorder = zone->AddBehaviour<TriggerRecorder>();
  SceneObject* car = Crate({0, 3, 0});
  SceneObject* part = harness.CreateObject("Part", car);
  // A layer of its own tells the part from the crate: were the part reported, the recorder would
  // show a second contact or layer 10.
  part->SetLayer(10);
  part->AddBehaviour<SphereCollider>()->SetTrigger(true);
  part->SetActive(false);
  harness.StepSeconds(1.5);
  ASSERT_EQ(recorder->contacts.size(), 1u);  // the crate only
  EXPECT_EQ(recorder->contacts[0].layer, 0);
}

TEST_F(PhysicsWorldTest, PlacingABodyFromCodeMovesItAndKeepsItsMotion) {
  SceneObject* crate = Crate({0, 50, 0});
  auto* body = crate->GetBehaviour<RigidBody>();
  // Without gravity the only motion is the steady 1 per second along x, so every expected position
  // is the starting point plus the elapsed time.
  body->SetUseGravity(false);
  body->SetVelocity({1, 0, 0});
  harness.StepSeconds(1);
  EXPECT_NEAR(crate->GetTransform().Position().x, 1.0f, 0.03f);
  // Overwrites the position in mid-flight. A second later x should be -5 + 1 = -4, which shows
  // that the velocity survived the move.
  crate->GetTransform().SetPosition({-5, 50, 0});
  harness.StepSeconds(1);
  EXPECT_NEAR(crate->GetTransform().Position().x, -4.0f, 0.03f);
  EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-3f);
  // Placed and reshaped (a new mass, a collider fewer) in one frame: it still goes there.
  crate->GetTransform().SetPosition({10, 50, 0});
  body->SetMass(5);
  harness.Step();
  EXPECT_NEAR(crate->GetTransform().Position().x, 10.0f, 0.05f);
  crate->GetTransform().SetPosition({20, 50, 0});
  // This is the body's only collider, so it goes on without a shape; both the new position and the
  // velocity must outlast that change.
  crate->GetBehaviour<BoxCollider>()->SetEnabled(false);
  harness.Step();
  EXPECT_NEAR(crate->GetTransform().Position().x, 20.0f, 0.05f);
  EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, ABodyUnderAMovingBodyKeepsItsOwnMotion) {
  SceneObject* sled = Crate({0, 50, 0});
  sled->GetBehaviour<RigidBody>()->SetUseGravity(false);
  sled->GetBehaviour<RigidBody>()->SetVelocity({4, 0, 0});
  // The sled's top is at 50.5 and the rider's underside at 51.5, so they never touch. Only the
  // parent link could drag the rider, and it would then end near x 4.
  SceneObject* rider = Crate({0, 52, 0}, 0, sled);
  rider->GetBehaviour<RigidBody>()->SetUseGravity(false);
  harness.StepSeconds(1);
  EXPECT_NEAR(sled->GetTransform().Position().x, 4.0f, 0.05f);
  EXPECT_NEAR(rider->GetTransform().Position().x, 0.0f, 0.01f);  // not dragged by its parent
}

TEST_F(PhysicsWorldTest, RaycastsFindSolidCollidersAndPassThroughTriggers) {
  Ground(0, 3);
  SceneObject* zone = harness.CreateObject("Zone");
  zone->GetTransform().SetPosition({0, 3, 0});
  zone->AddBehaviour<BoxCollider>()->SetTrigger(true);
  harness.Step();
  // The trigger fills y 2.5 to 3.5, right in the ray's way. Passing through it, the ray meets the
  // ground's top at 0, a distance of 10.
  auto hit = world->Raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
  ASSERT_NE(hit->collider, nullptr);
  EXPECT_EQ(hit->collider->Object().Name(), "Ground");
  // The mask has one bit for each layer; clearing bit 3 leaves out the ground, the only solid
  // collider here.
  EXPECT_FALSE(world->Raycast({0, 10, 0}, {0, -1, 0}, 20, ~(1u << 3)).has_value());
  // A ray of length 5 ends at y 5, short of the ground.
  EXPECT_FALSE(world->Raycast({0, 10, 0}, {0, -1, 0}, 5).has_value());
}

TEST_F(PhysicsWorldTest, ARayMeetsATurnedBoxOnTheFaceItEntersBy) {
  // A 4 x 2 x 6 box at (10, 1, 0) turned 90 degrees about up: 6 wide along x, 4 along z.
  SceneObject* box = harness.CreateObject("Box");
  box->GetTransform().SetPosition({10, 1, 0});
  box->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  box->AddBehaviour<BoxCollider>()->SetSize({4, 2, 6});
  harness.Step();
  struct Case {
    Vector3 from, direction;
    float distance;  // negative: no hit
    Vector3 normal;
  };
  // Turned, the box fills x 7 to 13, y 0 to 2 and z -2 to 2. The slanting ray is at y 3.6 over the
  // near end and 2.4 over the far one, so it clears the top all the way; the ray at x 13.5 passes
  // half a unit beyond the far end.
  const Case cases[] = {
      {{10, 5, 0}, {0, -1, 0}, 3, {0, 1, 0}},     // onto the top
      {{0, 1, 0}, {1, 0, 0}, 7, {-1, 0, 0}},      // the near end, 3 m from the middle along x
      {{10, 1, -8}, {0, 0, 1}, 6, {0, 0, -1}},    // the side, 2 m from the middle along z
      {{0, 5, 0}, {1, -0.2f, 0}, -1, {}},         // passes over it
      {{13.5f, 5, 0}, {0, -1, 0}, -1, {}},        // beside it
      {{10, 0.5f, 0}, {0, -1, 0}, -1, {}},        // from inside: nothing
  };
  for (const Case& c : cases) {
    auto hit = world->Raycast(c.from, c.direction, 20);
    if (c.distance < 0) {
      EXPECT_FALSE(hit.has_value()) << c.from.x << " " << c.from.y << " " << c.from.z;
      continue;
    }
    ASSERT_TRUE(hit.has_value()) << c.from.x << " " << c.from.y << " " << c.from.z;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.from.x << " " << c.from.y << " " << c.from.z;
    // For two unit vectors the dot product is 1 only when they point the same way, so one number
    // checks the whole normal.
    EXPECT_NEAR(Vector3::Dot(hit->normal, c.normal), 1.0f, 1e-4f) << c.from.x << " " << c.from.y << " " << c.from.z;
    EXPECT_EQ(hit->collider, box->GetBehaviour<BoxCollider>());
  }
  // Moved from code, a resting box is met where it stands now, and carries a body there.
  box->GetTransform().SetPosition({30, 1, 0});
  // No step runs between the move and these two rays, so the query itself must take account of the
  // changed transform.
  EXPECT_FALSE(world->Raycast({10, 5, 0}, {0, -1, 0}, 20).has_value());
  auto moved = world->Raycast({30, 5, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(moved.has_value());
  EXPECT_NEAR(moved->distance, 3.0f, 1e-4f);
  SceneObject* crate = Crate({30, 4, 0});
  harness.StepSeconds(2);
  // The crate is now on top of the box: its surface at 2 plus half a crate.
  EXPECT_NEAR(Height(crate), 2.5f, 0.05f);
  // Long after it came to rest the crate is still met, by a short ray and by one across the map.
  harness.StepSeconds(5);
  auto onCrate = world->Raycast({30, 5, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(onCrate.has_value());
  EXPECT_EQ(onCrate->collider, crate->GetBehaviour<BoxCollider>());
  // The ray starts at half its length to the left of the origin. At y 2.5 it passes over the box
  // and meets the crate's side at x 29.5, so a length of 600 gives 300 + 29.5 = 329.5. At y 1.5 it
  // runs under the crate and meets the box's end at x 27.
  for (float length : {600.0f, 2000.0f}) {
    auto overBox = world->Raycast({-length / 2, 2.5f, 0}, {1, 0, 0}, length);
    ASSERT_TRUE(overBox.has_value()) << length;
    EXPECT_EQ(overBox->collider, crate->GetBehaviour<BoxCollider>()) << length;
    EXPECT_NEAR(overBox->distance, length / 2 + 29.5f, 1e-2f) << length;
    auto intoBox = world->Raycast({-length / 2, 1.5f, 0}, {1, 0, 0}, length);
    ASSERT_TRUE(intoBox.has_value()) << length;
    EXPECT_EQ(intoBox->collider, box->GetBehaviour<BoxCollider>()) << length;
    EXPECT_NEAR(intoBox->distance, length / 2 + 27.0f, 1e-2f) << length;  // the box's near end
  }
}

TEST_F(PhysicsWorldTest, RaysMeetWhatStandsThereNowJustAfterLoadingAndLongAfter) {
  Ground();
  SceneObject* rack = harness.CreateObject("Rack");
  rack->GetTransform().SetPosition({5, 0, 0});
  SceneObject* shelf = harness.CreateObject("Shelf", rack);
  shelf->GetTransform().SetLocalPosition({0, 1, 0});
  shelf->AddBehaviour<BoxCollider>()->SetSize({2, 2, 2});
  // Held in place (kinematic bodies never sleep), so the rays see them moving in both rounds.
  SceneObject* crate = Crate({-5, 0.5f, 0});
  SceneObject* driver = Crate({-5, 0.5f, 4}, 10);
  crate->GetBehaviour<RigidBody>()->SetKinematic(true);
  driver->GetBehaviour<RigidBody>()->SetKinematic(true);
  // Names what a downward ray of length 10 meets, followed by the distance in rounded tenths, so
  // that small float errors don't matter. From y 5 the shelf's top at 2 gives "Shelf 30", a
  // crate's top at 1 gives "Crate 40" and the ground gives "Ground 50".
  auto hitName = [&](Vector3 from, std::uint32_t mask = 0xffffffffu, const RigidBody* ignore = nullptr) {
    auto hit = world->Raycast(from, {0, -1, 0}, 10, mask, ignore);
    return hit && hit->collider ? hit->collider->Object().Name() + " " + std::to_string(std::lround(hit->distance * 10))
                                : std::string("nothing");
  };
  // Just after loading (the broadphase still counts the scenery as moving), then at rest.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "just loaded" : "at rest");
    if (round == 0) harness.Step();
    else harness.StepSeconds(3);
    EXPECT_EQ(hitName({5, 5, 0}), "Shelf 30");
    EXPECT_EQ(hitName({-5, 5, 0}), "Crate 40");
    // With the crate's own body ignored, the ray goes on to the ground beneath it.
    EXPECT_EQ(hitName({-5, 5, 0}, 0xffffffffu, crate->GetBehaviour<RigidBody>()), "Ground 50");
    EXPECT_EQ(hitName({-5, 5, 4}), "Crate 40");
    EXPECT_EQ(hitName({-5, 5, 4}, ~(1u << 10)), "Ground 50") << "a layer masked out is not met";
  }
  // Moved through its parent, the resting shelf is met where it stands now.
  rack->GetTransform().SetPosition({12, 0, 0});
  EXPECT_EQ(hitName({5, 5, 0}), "Ground 50");
  EXPECT_EQ(hitName({12, 5, 0}), "Shelf 30");
  harness.StepSeconds(1);
  EXPECT_EQ(hitName({12, 5, 0}), "Shelf 30");
  // Put on another layer, it leaves the rays of the layers it left.
  shelf->SetLayer(4);
  EXPECT_EQ(hitName({12, 5, 0}, ~(1u << 4)), "Ground 50");
  EXPECT_EQ(hitName({12, 5, 0}, 1u << 4), "Shelf 30");
  harness.Step();
  EXPECT_EQ(hitName({12, 5, 0}, ~(1u << 4)), "Ground 50");
  // A driver put on the cars' layer is met by their rays again.
  driver->SetLayer(0);
  EXPECT_EQ(hitName({-5, 5, 4}, 1u << 0), "Crate 40");
}

TEST_F(PhysicsWorldTest, TheSameRunGivesTheSameResult) {
  // Each run builds its own engine and scene, so nothing but the simulation can make the two
  // results differ.
  auto run = [] {
    test::EngineHarness h;
    PhysicsWorld::Install(h.Engine());
    SceneObject* ground = h.CreateObject("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddBehaviour<BoxCollider>()->SetSize({40, 1, 40});
    std::vector<SceneObject*> crates;
    for (int i = 0; i < 6; ++i) {
      SceneObject* c = h.CreateObject("Crate");
      // Every crate is shifted, raised and turned a little more than the one below, so they tumble
      // onto each other. The many contacts would magnify even a small difference in solving order.
      c->GetTransform().SetPosition({0.3f * i, 1.0f + 1.1f * i, 0.2f * i});
      c->GetTransform().SetEulerAngles({10.0f * i, 20.0f * i, 0});
      c->AddBehaviour<RigidBody>();
      c->AddBehaviour<BoxCollider>();
      crates.push_back(c);
    }
    h.StepSeconds(3);
    // Plain numbers are returned because the crates belong to a harness that ends with the run.
    std::vector<float> out;
    for (auto* c : crates) {
      Vector3 p = c->GetTransform().Position();
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  // Compares the floats exactly, with no tolerance: the runs have to agree in every coordinate.
  EXPECT_EQ(run(), run());
}

TEST_F(PhysicsWorldTest, AContactIsReportedOnceWhenItBeginsWithTheImpulseOfTheBlow) {
  // Crates dropped from two heights: each landing is one report, the higher drop the harder.
  SceneObject* ground = Ground();
  SceneObject* low = Crate({-3, 1.5f, 0});
  SceneObject* high = Crate({3, 6, 0});
  struct Heard {
    std::string name;
    float impulse;
  };
  std::vector<Heard> heard;
  // Only the address matters: it is the key under which the listener is added and later removed.
  int owner = 0;
  world->AddContactListener(&owner, [&](const ContactReport& r) {
    // The ground may be either side of the report, so the crate is whichever side isn't the
    // ground.
    SceneObject* crate = &r.a->Object() == ground ? &r.b->Object() : &r.a->Object();
    EXPECT_TRUE(&r.a->Object() == ground || &r.b->Object() == ground);
    heard.push_back({crate == low ? "low" : crate == high ? "high" : "?", r.impulse});
  });
  harness.StepSeconds(3);  // both have landed and come to rest
  // At least two, not exactly two, since a crate that bounces begins a new contact.
  ASSERT_GE(heard.size(), 2u);
  // The low crate falls 1 and lands after about 0.45 seconds; the high one falls 5.5 and needs
  // about 1.06.
  EXPECT_EQ(heard[0].name, "low");
  float lowFirst = heard[0].impulse, highFirst = 0;
  // Takes the high crate's first report only, so a later, weaker bounce can't replace the landing.
  for (const Heard& h : heard)
    if (h.name == "high" && highFirst == 0) highFirst = h.impulse;
  EXPECT_GT(lowFirst, 2 * 9.81f * 0.02f) << "more than resting weight for a step";
  // Impact speed grows with the root of the drop: about 4.4 against 10.4 for equal masses, a ratio
  // near 2.3, which leaves room above the 1.5 asked for.
  EXPECT_GT(highFirst, lowFirst * 1.5f);
  const std::size_t settled = heard.size();
  harness.StepSeconds(1);
  EXPECT_EQ(heard.size(), settled) << "resting contacts are not heard again";

  world->RemoveContactListeners(&owner);
  // Lifted and dropped again, the crate makes a fresh landing that a listener still registered
  // would have heard.
  low->GetTransform().SetPosition({-3, 3, 0});
  harness.StepSeconds(2);
  EXPECT_EQ(heard.size(), settled) << "a removed listener hears nothing";
}

TEST_F(PhysicsWorldTest, ListenersChangedWhileAStepsContactsAreHeardKeepToThatStepsList) {
  // Two crates land in one step, a third later. On the first report the first listener removes
  // the second and adds a third: the second still hears that step's contacts, the third only
  // those of later steps.
  Ground();
  // Equal heights make these two land in the same step; the third, from 6, lands well after them.
  Crate({-3, 1.5f, 0});
  Crate({3, 1.5f, 0});
  Crate({0, 6, 0});
  int first = 0, second = 0, added = 0;
  int firstOwner = 0, secondOwner = 0, addedOwner = 0;
  world->AddContactListener(&firstOwner, [&](const ContactReport&) {
    // Counts each report, but changes the listeners on the first one only.
    if (++first > 1) return;
    world->RemoveContactListeners(&secondOwner);
    world->AddContactListener(&addedOwner, [&](const ContactReport&) { ++added; });
  });
  world->AddContactListener(&secondOwner, [&](const ContactReport&) { ++second; });
  harness.StepSeconds(3);
  EXPECT_EQ(second, 2);
  // The first listener hears everything, and the added one misses just the two contacts of the
  // step in which it was added.
  EXPECT_EQ(added, first - 2);
  // Without this, the equality above would also hold at 0 = 0 if the third crate never landed.
  EXPECT_GE(added, 1);
}

// The floor under a frame: Bullet's own step is timed as a part of the simulation phase, only
// while a profile is attached.
TEST_F(PhysicsWorldTest, AProfileTimesBulletsOwnStepWithinTheSimulation) {
  Ground();
  // Four rows of five. Gaps of 0.5 sideways and 0.2 upwards keep the crates apart at the start, so
  // contacts arise from the fall.
  for (int i = 0; i < 20; ++i) Crate({static_cast<float>(i % 5) * 1.5f, 1.0f + static_cast<float>(i / 5) * 1.2f, 0});
  harness.Step(5);
  FrameProfile profile;
  harness.Engine().SetProfile(&profile);
  harness.Step(60);
  // The profile is a local and ends before the fixture's harness, so the engine must let go of it
  // here.
  harness.Engine().SetProfile(nullptr);
  const auto timed = profile.BackendStep();
  EXPECT_GT(timed.count(), 0);
  // The backend's step is a part of the phase, so its time can't exceed the phase's total.
  EXPECT_LE(timed, profile.Spent(FrameProfile::Phase::PhysicsSimulation));
  harness.Step(30);
  EXPECT_EQ(profile.BackendStep(), timed) << "nothing is timed once detached";
}

}  // namespace
}  // namespace ragdash::platform
