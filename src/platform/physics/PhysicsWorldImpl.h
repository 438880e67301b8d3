#pragma once

// The inside of the physics world, shared by the files it is written in: the world and its
// lists (PhysicsWorld.cpp), bodies, colliders and their placements (PhysicsBodies.cpp), joints
// (PhysicsJoints.cpp), ray casts and the collider grid (PhysicsRays.cpp), and trigger and solid
// contacts (PhysicsContacts.cpp). It holds Bullet's types: only those files include it.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log/TextFormat.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/FrameProfile.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderGrid.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace ragdash::platform {

class Behaviour;
struct RayWalk;

constexpr float kMinExtent = 0.001f;
// How far a resting collider's bounds are widened before a ray is tested against them, so that
// rounding never hides a hit the exact test would find.
constexpr float kRayBoundsSlack = 0.01f;


struct PhysicsPose {
  Vector3 position;
  Quaternion rotation;
  bool operator==(const PhysicsPose&) const = default;
};

inline PhysicsPose WorldPose(const SceneObject& object) {
  return {object.GetTransform().Position(), object.GetTransform().Rotation()};
}

inline Vector3 AbsScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// The collider's shape frame in the world: its object's placement moved by the scaled centre.
inline btTransform ColliderFrame(const Collider& collider) {
  const Transform& t = collider.Object().GetTransform();
  Vector3 origin = t.TransformPoint(collider.Center());
  return btTransform(ToBt(t.Rotation()), ToBt(origin));
}

inline btTransform BodyFrame(const RigidBody& body) {
  const Transform& t = body.Object().GetTransform();
  return btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(body.CenterOfMass())));
}

inline std::string DescribeCollider(const Collider& collider) {
  return Format("{0} on \"{1}\"", collider.TypeName(), collider.Object().Name());
}

inline int HierarchyDepth(const SceneObject& object) {
  int depth = 0;
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) ++depth;
  return depth;
}

// One Bullet collision object: a body with its compound of solid colliders, a static collider,
// or a trigger (which follows its object, and may ride on a body).
struct PhysicsEntry {
  enum class Kind { Body, Static, Trigger };
  Kind kind = Kind::Static;
  RigidBody* body = nullptr;      // Body: itself; Trigger: the body it rides on, if any
  Collider* collider = nullptr;   // Static and Trigger
  std::vector<Collider*> children;  // Body: solid colliders, in compound order
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btMotionState> motion;
  int layer = 0;
  PhysicsPose seen;                       // its object's world pose as last taken over
  std::uint64_t seenRevision = 0;  // bodies: the object's pose revision then (0: unknown)
  bool inWorld = false;
  std::uint32_t rayStamp = 0;  // the last ray cast that met it

  SceneObject& Owner() const { return kind == Kind::Body ? body->Object() : collider->Object(); }
  // The body whose motion this object shares (triggers riding on a body count).
  const RigidBody* Mover() const { return body; }
};

// A static collider as the grid keeps it for ray casts: its layer, and a box's frame and
// measures, so that a ray tests it without reaching into Bullet's object. Kept until a static
// collider comes, goes, moves or changes layer (the grid is then made again).
struct RestingCollider {
  PhysicsEntry* entry = nullptr;
  btCollisionObject* object = nullptr;
  int layer = 0;
  bool box = false;
  btTransform frame;
  btVector3 half;
};

struct ColliderRecord {
  Collider* collider = nullptr;
  RigidBody* owner = nullptr;  // as of the last structure update
  std::unique_ptr<PhysicsEntry> entry;  // static or trigger
  bool shapeDirty = true;
  bool failed = false;  // its measures make no shape (reported once)
};

struct BodyRecord {
  RigidBody* body = nullptr;
  PhysicsEntry entry;
  bool built = false;
  bool dirty = true;
};

struct JointRecord {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  btTransform frameA;
  btTransform frameB;  // in the connected body's frame, or the world's
  bool dirty = true;
};

struct StepAction {
  const void* owner;
  std::function<void(float)> action;
  bool removed = false;  // while the actions run: still runs this step, dropped after it
};

struct ContactListener {
  const void* owner;
  std::function<void(const ContactReport&)> listener;
  bool removed = false;  // while contacts are delivered: still hears them, dropped after
};

// A pair of solid colliders touching during a step, with the impulse between them.
struct SolidContact {
  Collider* a = nullptr;
  Collider* b = nullptr;
  float impulse = 0;
  Vector3 point;
};

// Bullet sweeps a fast body along its step only when its shape is one convex shape, and every
// body here is a compound of its colliders. This world gives a swept compound body the same
// predictive contact Bullet gives a convex one: where a sphere inside it, moved along its step,
// first meets something solid.
class SweptDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  void Sweep(btRigidBody& body, btScalar timeStep);
};

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
      auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
      auto* e0 = static_cast<PhysicsEntry*>(o0->getUserPointer());
      auto* e1 = static_cast<PhysicsEntry*>(o1->getUserPointer());
      if (!e0 || !e1) return true;
      if (!impl->self.LayersCollide(e0->layer, e1->layer)) return false;
      if (!e0->Mover() && !e1->Mover()) return false;  // nothing moves: no contact to find
      if (e0->Mover() && e0->Mover() == e1->Mover()) return false;  // parts of one body
      return true;
    }
  };

  // The world and its lists (PhysicsWorld.cpp).
  ColliderRecord* Find(const Collider& c) {
    for (auto& r : colliders)
      if (r->collider == &c) return r.get();
    return nullptr;
  }
  BodyRecord* Find(const RigidBody& b) {
    return b.world_ == &self ? static_cast<BodyRecord*>(b.handle_) : nullptr;
  }
  JointRecord* Find(const Joint& j) {
    for (auto& r : joints)
      if (r->joint == &j) return r.get();
    return nullptr;
  }
  void AddToWorld(PhysicsEntry& e);
  void RemoveFromWorld(PhysicsEntry& e);
  // Layers changed from code take effect by re-entering the broadphase.
  void RefreshLayer(PhysicsEntry& e);

  // Bodies and colliders (PhysicsBodies.cpp).
  // Which body each collider belongs to, the bodies' compounds, the colliders with objects of
  // their own and the joints, brought up to date with the scene.
  void UpdateStructure();
  void AssignColliderOwners();
  void RebuildChangedBodies();
  void RebuildOwnColliders();
  void RebuildChangedJoints();
  RigidBody* OwnerOf(const Collider& collider);
  // A Bullet shape for a collider at its object's scale; null (with an error line) when the
  // collider's measures cannot make one.
  std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, std::unique_ptr<btTriangleMesh>* mesh);
  void BuildColliderEntry(ColliderRecord& r);
  void DestroyColliderEntry(ColliderRecord& r);
  // Builds or reshapes a body from its solid colliders, keeping its motion.
  void BuildBody(BodyRecord& r, const std::vector<Collider*>& children);
  btRigidBody* BuiltBody(const RigidBody* body) {
    if (!body) return nullptr;
    BodyRecord* r = Find(*body);
    return r && r->built ? static_cast<btRigidBody*>(r->entry.object.get()) : nullptr;
  }
  static void See(PhysicsEntry& e, const SceneObject& object) {
    e.seen = WorldPose(object);
    e.seenRevision = object.GetTransform().PoseRevision();
  }
  // Whether the object's world pose differs from the one its entry saw last; it sees it now.
  // A pose revision seen before names the same pose, so most calls compare one number.
  static bool Moved(PhysicsEntry& e, std::uint64_t& seenRevision, const SceneObject& object) {
    const std::uint64_t revision = object.GetTransform().PoseRevision();
    if (revision == seenRevision) return false;
    seenRevision = revision;
    const PhysicsPose now = WorldPose(object);
    if (now == e.seen) return false;
    e.seen = now;
    return true;
  }
  // The colliders with objects of their own (static ones and triggers), in the order of the
  // list of colliders, with what PushPlacements needs of each at hand.
  struct Placed {
    const SceneObject* object;
    PhysicsEntry* entry;
    std::uint64_t revision;  // the object's pose revision when its entry last saw its pose (0: none)
    int layer;               // the layer the entry is in the world with
    bool riding;             // a trigger riding on a body: placed at every push
  };
  void CollectPlaced();
  void PushPlacements();
  void PullPlacements();

  // Joints (PhysicsJoints.cpp).
  void BuildJoint(JointRecord& j);
  void DestroyJoint(JointRecord& j);
  void UpdateJoints();
  void Reattach(JointRecord& j);
  void SetJoinedBodiesCollide(JointRecord& j, bool collide);
  // After each sub-step, parents before children.
  void ProjectJointLimits();
  void ProjectJointLimit(JointRecord& j);
  void PushOut(btRigidBody& body);

  // Ray casts (PhysicsRays.cpp).
  // The bodies in the world on a layer rays can meet, in the order of the list of bodies. Up to
  // this many a ray tests them one by one (a race of 8 cars has about 25); beyond, the tree's
  // walk is quicker.
  static constexpr std::size_t kListedSolids = 40;
  struct RaySolid {
    int layer;
    const RigidBody* body;
    const btCollisionObject* object;
  };
  void CollectRaySolids();
  // True once every static collider has left the broadphase's set of moving proxies (Bullet
  // moves a proxy there when it is added or moved, and back a couple of steps later).
  bool StaticsSettled();
  // Resting solid colliders by squares of the ground plane, for ray casts; rebuilt when a static
  // collider comes, goes or is moved.
  void BuildGrid();
  // The ray against what moves (and what came to rest only lately) as Bullet's tree of moving
  // proxies holds it, then against what rests, through the grid.
  void RayAtMovers(RayWalk& walk, std::uint32_t layerMask, const RigidBody* ignore);
  void RayAtResting(RayWalk& walk, Vector3 origin);

  // Contacts (PhysicsContacts.cpp).
  static void AfterSubStep(btDynamicsWorld* world, btScalar);
  static Collider* PartOf(const PhysicsEntry& e, int childIndex) {
    if (e.kind != PhysicsEntry::Kind::Body) return e.collider;
    if (e.children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(e.children.size())) return e.children[childIndex];
    return e.children.front();
  }
  void AddPair(Collider* trigger, Collider* other) {
    if (!trigger || !other) return;
    std::pair<Collider*, Collider*> pair{trigger, other};
    if (std::find(stepPairs.begin(), stepPairs.end(), pair) == stepPairs.end()) stepPairs.push_back(pair);
  }
  void CollectTriggerContacts();
  void CollectSolidContacts();
  void DeliverTriggerContacts();
  void DeliverSolidContacts();
  void ForgetPairs(const Collider* c);

  PhysicsWorld& self;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<SweptDynamicsWorld> world;
  Filter filter;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<JointRecord>> joints;
  std::vector<StepAction> actions;
  std::vector<std::pair<int, BodyRecord*>> pullDepths;
  std::vector<BodyRecord*> pullOrder;
  std::vector<std::pair<Collider*, Collider*>> stepPairs;
  std::vector<std::pair<Collider*, Collider*>> previousPairs;
  std::vector<ContactListener> contactListeners;
  std::vector<SolidContact> stepContacts;
  std::vector<SolidContact> previousContacts;
  // Kept from step to step for the deliveries, so that a step allocates nothing.
  std::vector<SolidContact> begunContacts;
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> begunLive;
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> begunPairs;
  std::vector<Ref<Behaviour>> triggerTargets;
  std::vector<Collider*> solidParts;
  std::vector<std::pair<int, JointRecord*>> projected;  // by hierarchy depth
  bool deliveringContacts = false;
  ColliderGrid<RestingCollider> grid;
  // Bodies asleep after the last step: resting, they may have left the tree of moving proxies.
  std::vector<BodyRecord*> sleeping;
  std::uint32_t rayStamp = 0;
  bool staticsSettled = false;  // see StaticsSettled
  std::vector<RaySolid> raySolids;
  bool raySolidsValid = false;
  std::vector<Placed> placed;
  bool placedValid = false;
  btAlignedObjectArray<const btDbvtNode*> rayStack;
  // While a profile times the frames: the time of this step spent in the engine's callbacks from
  // inside Bullet's step, which is not Bullet's own.
  bool timingCallbacks = false;
  FrameProfile::Clock::duration callbackTime{};
  // Adds the time from its making to its end to the step's callback time, while that is timed.
  class CallbackTimer {
   public:
    explicit CallbackTimer(Impl& impl, bool inStep = true)
        : impl_(impl), on_(inStep && impl.timingCallbacks), start_(on_ ? FrameProfile::Clock::now() : FrameProfile::Clock::time_point{}) {}
    ~CallbackTimer() {
      if (on_) impl_.callbackTime += FrameProfile::Clock::now() - start_;
    }
    CallbackTimer(const CallbackTimer&) = delete;
    CallbackTimer& operator=(const CallbackTimer&) = delete;

   private:
    Impl& impl_;
    bool on_;
    FrameProfile::Clock::time_point start_;
  };
};


}  // namespace ragdash::platform
