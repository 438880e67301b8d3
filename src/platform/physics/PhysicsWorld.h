#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/time/EngineSystem.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace ragdash::platform {

class Collider;
class Engine;

// Two solid colliders that came into contact during a physics step, at least one of them on a
// moving body, and the impulse (newton seconds) that passed between them in that step.
struct ContactReport {
  Collider* a = nullptr;
  Collider* b = nullptr;
  float impulse = 0;
  Vector3 point;
};
class Joint;
class RigidBody;
class SceneObject;

// The physics simulation of an engine (on Bullet): one fixed step per engine physics step, in
// kSubSteps sub-steps. Before a step, placements set from code are taken over and registered step
// actions run (vehicles); after it, body placements are written back to their objects, parents
// before children, and trigger contacts that began during the step are delivered.
class PhysicsWorld : public EngineSystem {
 public:
  static constexpr int kLayerCount = 32;
  // Bullet steps each engine physics step in this many equal sub-steps.
  static constexpr int kSubSteps = 1;

  PhysicsWorld();
  ~PhysicsWorld() override;

  // The world of `engine`, added when missing; colliders and bodies already enabled join it.
  static PhysicsWorld& Install(Engine& engine);
  // Null when none is installed: colliders and bodies are then inert.
  static PhysicsWorld* Of(Engine& engine);

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity);

  // The collision matrix of physics layers (0..31); every pair collides by default. Layers
  // outside the range collide with nothing.
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerB < 0 || layerA >= kLayerCount || layerB >= kLayerCount) return false;
    return (matrix_[layerA] >> layerB) & 1u;
  }

  // The nearest solid collider along the ray, ignoring triggers, layers masked out of
  // `layerMask`, and the colliders of `ignore` (a body). Outside a step it first takes over
  // the scene's latest changes.
  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                    std::uint32_t layerMask = 0xffffffffu, const RigidBody* ignore = nullptr);

  // Runs `action` before every simulation step while `owner` lives (vehicle controllers).
  void AddStepAction(const void* owner, std::function<void(float)> action);
  void RemoveStepActions(const void* owner);

  // Calls `listener` after every simulation step, once for each pair of solid colliders whose
  // contact began in that step (impacts, landings), while `owner` lives. A pair that stays in
  // touch is reported again only after it has been apart for a step.
  void AddContactListener(const void* owner, std::function<void(const ContactReport&)> listener);
  void RemoveContactListeners(const void* owner);

  // Brings the simulation up to date with the scene (structure and placements) without stepping.
  void Synchronise();

  void OnPhysicsSimulate(Engine& engine, float stepSeconds) override;

  // Used by colliders, bodies and joints.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(RigidBody& body);
  void Remove(RigidBody& body);
  void Add(Joint& joint);
  void Remove(Joint& joint);
  void MarkDirty() { dirty_ = true; }
  void MarkBodyDirty(RigidBody& body);
  void ReattachJoint(Joint& joint);

  // The backend, for the engine layer's own physics classes (bodies, vehicles).
  btDiscreteDynamicsWorld& BulletWorld();
  // Null while the body takes no part.
  btRigidBody* BulletBody(const RigidBody& body) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0, -9.81f, 0};
  std::array<std::uint32_t, kLayerCount> matrix_;
  bool dirty_ = true;
  std::uint64_t pushedChanges_ = 0;  // Transform::SceneChanges() at the last push
  bool stepping_ = false;
  bool runningActions_ = false;
};

}  // namespace ragdash::platform
