#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderGrid.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"

namespace ragdash::platform {
namespace {

constexpr float kMinExtent = 0.001f;
// How far a resting collider's bounds are widened before a ray is tested against them, so that
// rounding never hides a hit the exact test would find.
constexpr float kRayBoundsSlack = 0.01f;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()).Normalized(); }

struct Pose {
  Vector3 position;
  Quaternion rotation;
  bool operator==(const Pose&) const = default;
};

Pose WorldPose(const SceneObject& object) {
  return {object.GetTransform().Position(), object.GetTransform().Rotation()};
}

Vector3 AbsScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// The collider's shape frame in the world: its object's placement moved by the scaled centre.
btTransform ColliderFrame(const Collider& collider) {
  const Transform& t = collider.Object().GetTransform();
  Vector3 origin = t.TransformPoint(collider.Center());
  return btTransform(ToBt(t.Rotation()), ToBt(origin));
}

btTransform BodyFrame(const RigidBody& body) {
  const Transform& t = body.Object().GetTransform();
  return btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(body.CenterOfMass())));
}

std::string Describe(const Collider& collider) {
  return Format("{0} on \"{1}\"", collider.TypeName(), collider.Object().Name());
}

int Depth(const SceneObject& object) {
  int depth = 0;
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) ++depth;
  return depth;
}

}  // namespace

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
  Pose seen;                       // its object's world pose as last taken over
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

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner) : self(owner) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
    world->getPairCache()->setOverlapFilterCallback(&filter);
    world->setInternalTickCallback(&Impl::AfterSubStep, this, false);
    // Static colliders rest: their bounds are refreshed only when code moves them.
    world->setForceUpdateAllAabbs(false);
    filter.impl = this;
  }
  ~Impl() {
    for (auto& j : joints)
      if (j->constraint) world->removeConstraint(j->constraint.get());
    for (auto& c : colliders)
      if (c->entry && c->entry->inWorld) world->removeCollisionObject(c->entry->object.get());
    for (auto& b : bodies)
      if (b->entry.inWorld) world->removeRigidBody(static_cast<btRigidBody*>(b->entry.object.get()));
  }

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

  static void AfterSubStep(btDynamicsWorld* world, btScalar) {
    auto* impl = static_cast<Impl*>(world->getWorldUserInfo());
    impl->CollectTriggerContacts();
    if (!impl->contactListeners.empty()) impl->CollectSolidContacts();
  }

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

  void CollectTriggerContacts() {
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      auto* e0 = static_cast<PhysicsEntry*>(m->getBody0()->getUserPointer());
      auto* e1 = static_cast<PhysicsEntry*>(m->getBody1()->getUserPointer());
      if (!e0 || !e1) continue;
      bool t0 = e0->kind == PhysicsEntry::Kind::Trigger;
      bool t1 = e1->kind == PhysicsEntry::Kind::Trigger;
      if (!t0 && !t1) continue;
      for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& point = m->getContactPoint(p);
        if (point.getDistance() > 0) continue;
        Collider* c0 = PartOf(*e0, point.m_index0);
        Collider* c1 = PartOf(*e1, point.m_index1);
        if (t0) AddPair(c0, c1);
        if (t1) AddPair(c1, c0);
        break;
      }
    }
  }

  void CollectSolidContacts() {
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      auto* e0 = static_cast<PhysicsEntry*>(m->getBody0()->getUserPointer());
      auto* e1 = static_cast<PhysicsEntry*>(m->getBody1()->getUserPointer());
      if (!e0 || !e1 || e0->kind == PhysicsEntry::Kind::Trigger || e1->kind == PhysicsEntry::Kind::Trigger) continue;
      float impulse = 0;
      Collider* c0 = nullptr;
      Collider* c1 = nullptr;
      btVector3 where(0, 0, 0);
      for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& point = m->getContactPoint(p);
        if (point.getDistance() > 0) continue;
        if (!c0) {
          c0 = PartOf(*e0, point.m_index0);
          c1 = PartOf(*e1, point.m_index1);
          where = point.getPositionWorldOnA();
        }
        impulse += point.getAppliedImpulse();
      }
      if (!c0 || !c1) continue;
      // Keyed by the pair in one order, so either order of the manifold finds the same entry.
      if (c1 < c0) std::swap(c0, c1);
      auto it = std::find_if(stepContacts.begin(), stepContacts.end(),
                             [&](const SolidContact& c) { return c.a == c0 && c.b == c1; });
      if (it == stepContacts.end()) stepContacts.push_back({c0, c1, impulse, FromBt(where)});
      else it->impulse += impulse;
    }
  }

  void DeliverSolidContacts() {
    begunContacts.clear();
    for (const auto& c : stepContacts) {
      bool before = std::any_of(previousContacts.begin(), previousContacts.end(),
                                [&](const SolidContact& p) { return p.a == c.a && p.b == c.b; });
      if (!before) begunContacts.push_back(c);
    }
    // The lists trade places, so that both keep their room from step to step.
    std::swap(previousContacts, stepContacts);
    stepContacts.clear();
    if (begunContacts.empty()) return;
    begunLive.clear();
    for (const auto& c : begunContacts) begunLive.emplace_back(c.a, c.b);
    // The listeners there now hear every contact of the step, even one removed meanwhile; one
    // added waits for the next step. A listener may add or remove listeners, so each runs
    // from a local.
    const std::size_t listeners = contactListeners.size();
    deliveringContacts = true;
    for (std::size_t i = 0; i < begunContacts.size(); ++i) {
      for (std::size_t l = 0; l < listeners; ++l) {
        if (!begunLive[i].first || !begunLive[i].second) break;
        std::function<void(const ContactReport&)> listener = std::move(contactListeners[l].listener);
        listener(ContactReport{begunLive[i].first.Get(), begunLive[i].second.Get(), begunContacts[i].impulse,
                               begunContacts[i].point});
        contactListeners[l].listener = std::move(listener);
      }
    }
    deliveringContacts = false;
    std::erase_if(contactListeners, [](const ContactListener& l) { return l.removed; });
    begunLive.clear();
  }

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

  RigidBody* OwnerOf(const Collider& collider) {
    for (const SceneObject* o = &collider.Object(); o; o = o->Parent()) {
      if (auto* body = o->GetBehaviour<RigidBody>(); body && body->world_ == &self && body->handle_) return body;
    }
    return nullptr;
  }

  void AddToWorld(PhysicsEntry& e) {
    e.layer = e.Owner().Layer();
    if (e.kind == PhysicsEntry::Kind::Body) {
      auto* rb = static_cast<btRigidBody*>(e.object.get());
      world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      if (!e.body->UsesGravity()) rb->setGravity(btVector3(0, 0, 0));
    } else {
      world->addCollisionObject(e.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    e.inWorld = true;
    if (e.kind == PhysicsEntry::Kind::Static) staticsSettled = false, grid.Clear();
    if (e.kind == PhysicsEntry::Kind::Body) raySolidsValid = false;
    else placedValid = false;
  }

  // The bodies in the world on a layer rays can meet, in the order of the list of bodies. Up to
  // this many a ray tests them one by one (a race of 8 cars has about 25); beyond, the tree's
  // walk is quicker.
  static constexpr std::size_t kListedSolids = 40;
  struct RaySolid {
    int layer;
    const RigidBody* body;
    const btCollisionObject* object;
  };
  void CollectRaySolids() {
    raySolids.clear();
    for (auto& b : bodies) {
      const PhysicsEntry& e = b->entry;
      if (e.inWorld && e.layer >= 0 && e.layer < kLayerCount) raySolids.push_back({e.layer, e.body, e.object.get()});
    }
    raySolidsValid = true;
  }

  // True once every static collider has left the broadphase's set of moving proxies (Bullet
  // moves a proxy there when it is added or moved, and back a couple of steps later).
  bool StaticsSettled() {
    if (staticsSettled) return true;
    for (auto& r : colliders) {
      const PhysicsEntry* e = r->entry.get();
      if (!e || e->kind != PhysicsEntry::Kind::Static || !e->inWorld) continue;
      if (static_cast<const btDbvtProxy*>(e->object->getBroadphaseHandle())->stage != btDbvtBroadphase::STAGECOUNT)
        return false;
    }
    staticsSettled = true;
    return true;
  }

  void RemoveFromWorld(PhysicsEntry& e) {
    if (!e.inWorld) return;
    if (e.kind == PhysicsEntry::Kind::Body)
      world->removeRigidBody(static_cast<btRigidBody*>(e.object.get()));
    else
      world->removeCollisionObject(e.object.get());
    e.inWorld = false;
    if (e.kind == PhysicsEntry::Kind::Static) grid.Clear();
    if (e.kind == PhysicsEntry::Kind::Body) raySolidsValid = false;
    else placedValid = false;
  }

  // A Bullet shape for a collider at its object's scale; null (with an error line) when the
  // collider's measures cannot make one.
  std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, std::unique_ptr<btTriangleMesh>* mesh) {
    ColliderShape shape = collider.Shape();
    Vector3 scale = AbsScale(collider.Object().GetTransform().LossyScale());
    float maxScale = std::max({scale.x, scale.y, scale.z});
    switch (shape.kind) {
      case ColliderShapeKind::Box: {
        Vector3 half = AbsScale(Vector3::Scale(shape.size, scale)) * 0.5f;
        return std::make_unique<btBoxShape>(btVector3(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
                                                      std::max(half.z, kMinExtent)));
      }
      case ColliderShapeKind::Sphere:
        return std::make_unique<btSphereShape>(std::max(std::fabs(shape.radius) * maxScale, kMinExtent));
      case ColliderShapeKind::Capsule: {
        float radius = std::max(std::fabs(shape.radius) * std::max(scale.x, scale.z), kMinExtent);
        float cylinder = std::max(std::fabs(shape.height) * scale.y - 2 * radius, 0.0f);
        return std::make_unique<btCapsuleShape>(radius, cylinder);
      }
      case ColliderShapeKind::ConvexHull: {
        if (shape.points.size() < 4) {
          Log::ErrorFormat("{0}: a convex hull needs at least 4 points, has {1}; it takes no part",
                           Describe(collider), shape.points.size());
          return nullptr;
        }
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vector3 p : shape.points) hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
        hull->recalcLocalAabb();
        return hull;
      }
      case ColliderShapeKind::TriangleMesh: {
        const auto& v = shape.points;
        const auto& idx = shape.indices;
        if (idx.empty() || idx.size() % 3 != 0) {
          Log::ErrorFormat("{0}: a triangle mesh needs three indices per triangle, has {1}; it takes no part",
                           Describe(collider), idx.size());
          return nullptr;
        }
        for (int i : idx) {
          if (i < 0 || i >= static_cast<int>(v.size())) {
            Log::ErrorFormat("{0}: triangle index {1} is outside the {2} vertices; it takes no part",
                             Describe(collider), i, v.size());
            return nullptr;
          }
        }
        *mesh = std::make_unique<btTriangleMesh>();
        for (std::size_t i = 0; i < idx.size(); i += 3) {
          (*mesh)->addTriangle(ToBt(Vector3::Scale(v[idx[i]], scale)), ToBt(Vector3::Scale(v[idx[i + 1]], scale)),
                               ToBt(Vector3::Scale(v[idx[i + 2]], scale)));
        }
        return std::make_unique<btBvhTriangleMeshShape>(mesh->get(), true);
      }
    }
    return nullptr;
  }

  void BuildColliderEntry(ColliderRecord& r) {
    Collider& c = *r.collider;
    auto e = std::make_unique<PhysicsEntry>();
    e->collider = &c;
    e->kind = c.IsTrigger() ? PhysicsEntry::Kind::Trigger : PhysicsEntry::Kind::Static;
    e->body = c.IsTrigger() ? r.owner : nullptr;
    e->shape = MakeShape(c, &e->mesh);
    if (!e->shape) return;
    e->object = std::make_unique<btCollisionObject>();
    e->object->setCollisionShape(e->shape.get());
    e->object->setWorldTransform(ColliderFrame(c));
    e->object->setUserPointer(e.get());
    int flags = e->object->getCollisionFlags();
    if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags |= btCollisionObject::CF_STATIC_OBJECT;
    e->object->setCollisionFlags(flags);
    // Only a trigger riding on a body moves by itself; everything else rests until code moves it.
    e->object->setActivationState(e->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    e->seen = WorldPose(c.Object());
    AddToWorld(*e);
    placedValid = false;
    if (e->kind == PhysicsEntry::Kind::Static) grid.Clear();
    r.entry = std::move(e);
  }

  void DestroyColliderEntry(ColliderRecord& r) {
    if (!r.entry) return;
    RemoveFromWorld(*r.entry);
    placedValid = false;
    if (r.entry->kind == PhysicsEntry::Kind::Static) grid.Clear();
    r.entry.reset();
  }

  // Resting solid colliders by squares of the ground plane, for ray casts; rebuilt when a static
  // collider comes, goes or is moved.
  void BuildGrid() {
    grid.Clear();
    for (auto& r : colliders) {
      PhysicsEntry* e = r->entry.get();
      if (!e || e->kind != PhysicsEntry::Kind::Static || !e->inWorld) continue;
      const btCollisionShape* shape = e->object->getCollisionShape();
      btVector3 lo, hi;
      shape->getAabb(e->object->getWorldTransform(), lo, hi);
      RestingCollider resting;
      resting.entry = e;
      resting.object = e->object.get();
      resting.layer = e->layer;
      resting.box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
      resting.frame = e->object->getWorldTransform();
      resting.half = resting.box ? static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() : btVector3(0, 0, 0);
      grid.Add(resting, FromBt(lo), FromBt(hi), kRayBoundsSlack);
    }
    grid.Build();
  }

  // Builds or reshapes a body from its solid colliders, keeping its motion.
  void BuildBody(BodyRecord& r, const std::vector<Collider*>& children) {
    RigidBody& body = *r.body;
    PhysicsEntry& e = r.entry;
    btVector3 velocity = ToBt(body.pendingVelocity_);
    btVector3 angular = ToBt(body.pendingAngularVelocity_);
    btTransform frame = BodyFrame(body);
    if (r.built) {
      auto* old = static_cast<btRigidBody*>(e.object.get());
      velocity = old->getLinearVelocity();
      angular = old->getAngularVelocity();
      // Placed from code since the last step: it goes there, as an unchanged body would.
      if (WorldPose(body.Object()) == e.seen) frame = old->getWorldTransform();
      RemoveFromWorld(e);
    }
    auto compound = std::make_unique<btCompoundShape>();
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<Collider*> used;
    btTransform inverse = BodyFrame(body).inverse();
    for (Collider* c : children) {
      std::unique_ptr<btTriangleMesh> unused;
      auto shape = MakeShape(*c, &unused);
      if (!shape) {
        if (ColliderRecord* record = Find(*c)) record->failed = true;
        continue;
      }
      if (ColliderRecord* record = Find(*c)) record->failed = false;
      compound->addChildShape(inverse * ColliderFrame(*c), shape.get());
      shapes.push_back(std::move(shape));
      used.push_back(c);
    }
    float mass = body.IsKinematic() ? 0.0f : std::max(body.Mass(), 0.0001f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
      if (used.empty()) inertia = btVector3(mass, mass, mass) * 0.1f;
      else compound->calculateLocalInertia(mass, inertia);
    }
    if (!r.built) {
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
      e.object = std::make_unique<btRigidBody>(info);
      e.object->setUserPointer(&e);
    } else {
      auto* rb = static_cast<btRigidBody*>(e.object.get());
      rb->setCollisionShape(compound.get());
      rb->setMassProps(mass, inertia);
      rb->updateInertiaTensor();
    }
    auto* rb = static_cast<btRigidBody*>(e.object.get());
    e.kind = PhysicsEntry::Kind::Body;
    e.body = &body;
    e.children = std::move(used);
    e.childShapes = std::move(shapes);
    e.shape = std::move(compound);
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.IsKinematic()) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      if (!e.motion) e.motion = std::make_unique<btDefaultMotionState>(frame);
      rb->setMotionState(e.motion.get());
      rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
      rb->setMotionState(nullptr);
      e.motion.reset();
      rb->forceActivationState(ACTIVE_TAG);
    }
    rb->setCollisionFlags(flags);
    int gravityFlags = rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!body.UsesGravity()) gravityFlags |= BT_DISABLE_WORLD_GRAVITY;
    rb->setFlags(gravityFlags);
    rb->setDamping(std::clamp(body.LinearDamping(), 0.0f, 1.0f), std::clamp(body.AngularDamping(), 0.0f, 1.0f));
    rb->setWorldTransform(frame);
    rb->setInterpolationWorldTransform(frame);
    rb->setLinearVelocity(body.IsKinematic() ? btVector3(0, 0, 0) : velocity);
    rb->setAngularVelocity(body.IsKinematic() ? btVector3(0, 0, 0) : angular);
    See(e, body.Object());
    r.built = true;
    r.dirty = false;
    AddToWorld(e);
    rb->activate(true);
  }

  void DestroyJoint(JointRecord& j) {
    if (!j.constraint) return;
    world->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
  }

  btRigidBody* BuiltBody(const RigidBody* body) {
    if (!body) return nullptr;
    BodyRecord* r = Find(*body);
    return r && r->built ? static_cast<btRigidBody*>(r->entry.object.get()) : nullptr;
  }

  void BuildJoint(JointRecord& j) {
    Joint& joint = *j.joint;
    RigidBody* own = joint.Object().GetBehaviour<RigidBody>();
    btRigidBody* a = BuiltBody(own);
    RigidBody* connected = joint.ConnectedBody();
    btRigidBody* b = BuiltBody(connected);
    if (!a || (connected && !b)) return;  // waits for its bodies
    if (!joint.framesSet_) {
      Vector3 axis = joint.Axis().Normalized();
      if (axis.Length() < 0.5f) axis = {1, 0, 0};
      // Bullet's hinge turns about the frame's z axis; its cone twists about the frame's x axis.
      btVector3 reference = joint.Kind() == JointKind::Hinge ? btVector3(0, 0, 1) : btVector3(1, 0, 0);
      btQuaternion local = shortestArcQuat(reference, ToBt(axis));
      const Transform& t = joint.Object().GetTransform();
      btTransform world(ToBt(t.Rotation()) * local, ToBt(t.TransformPoint(joint.Anchor())));
      btTransform frameA = a->getWorldTransform().inverse() * world;
      btTransform frameB = b ? b->getWorldTransform().inverse() * world : world;
      joint.framePositionA_ = FromBt(frameA.getOrigin());
      joint.frameRotationA_ = FromBt(frameA.getRotation());
      joint.framePositionB_ = FromBt(frameB.getOrigin());
      joint.frameRotationB_ = FromBt(frameB.getRotation());
      joint.framesSet_ = true;
    }
    j.frameA = btTransform(ToBt(joint.frameRotationA_), ToBt(joint.framePositionA_));
    j.frameB = btTransform(ToBt(joint.frameRotationB_), ToBt(joint.framePositionB_));
    btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
    constexpr float kDegrees = SIMD_PI / 180.0f;
    switch (joint.Kind()) {
      case JointKind::Fixed:
        j.constraint = std::make_unique<btFixedConstraint>(*a, other, j.frameA, j.frameB);
        break;
      case JointKind::Hinge: {
        auto hinge = std::make_unique<btHingeConstraint>(*a, other, j.frameA, j.frameB);
        hinge->setLimit(joint.lowerLimit_ * kDegrees, joint.upperLimit_ * kDegrees);
        j.constraint = std::move(hinge);
        break;
      }
      case JointKind::Ball: {
        auto cone = std::make_unique<btConeTwistConstraint>(*a, other, j.frameA, j.frameB);
        cone->setLimit(joint.swingLimit_ * kDegrees, joint.swingLimit_ * kDegrees, joint.twistLimit_ * kDegrees);
        j.constraint = std::move(cone);
        break;
      }
    }
    if (joint.BreakForce() > 0)
      j.constraint->setBreakingImpulseThreshold(joint.BreakForce() * FrameTime::kFixedDeltaTime / PhysicsWorld::kSubSteps);
    j.constraint->setEnabled(!joint.broken_);
    world->addConstraint(j.constraint.get(), true);
    j.a = a;
    j.b = b;
    j.dirty = false;
  }

  void UpdateStructure() {
    // Which body each collider belongs to now.
    for (auto& r : colliders) {
      RigidBody* owner = OwnerOf(*r->collider);
      if (owner != r->owner) {
        r->owner = owner;
        r->shapeDirty = true;
      }
      r->collider->attachedBody_ = owner;
    }
    // Bodies: their solid parts.
    for (auto& b : bodies) {
      std::vector<Collider*>& children = solidParts;
      children.clear();
      bool childDirty = false;
      for (auto& r : colliders) {
        Collider& c = *r->collider;
        if (r->owner != b->body || c.IsTrigger() || c.Shape().kind == ColliderShapeKind::TriangleMesh) continue;
        if (r->failed && !r->shapeDirty) continue;
        children.push_back(&c);
        childDirty = childDirty || r->shapeDirty;
      }
      if (!b->built || b->dirty || childDirty || children != b->entry.children) {
        for (auto& j : joints)
          if (j->a == b->entry.object.get() || j->b == b->entry.object.get()) j->dirty = true;
        BuildBody(*b, children);
      }
    }
    // Colliders with objects of their own: static ones and triggers.
    for (auto& r : colliders) {
      Collider& c = *r->collider;
      bool solidPart = !c.IsTrigger() && r->owner;
      if (solidPart && c.Shape().kind == ColliderShapeKind::TriangleMesh) {
        if (r->shapeDirty && !r->failed)
          Log::ErrorFormat("{0}: a triangle mesh cannot move with a rigid body; it takes no part", Describe(c));
        DestroyColliderEntry(*r);
        r->failed = true;
        r->shapeDirty = false;
        continue;
      }
      if (solidPart) {
        DestroyColliderEntry(*r);
      } else {
        auto wanted = c.IsTrigger() ? PhysicsEntry::Kind::Trigger : PhysicsEntry::Kind::Static;
        bool stale = r->shapeDirty || (!r->entry && !r->failed) || (r->entry && r->entry->kind != wanted) ||
                     (r->entry && wanted == PhysicsEntry::Kind::Trigger && r->entry->body != r->owner);
        if (stale) {
          DestroyColliderEntry(*r);
          BuildColliderEntry(*r);
          r->failed = !r->entry;
        }
      }
      r->shapeDirty = false;
    }
    for (auto& j : joints) {
      if (j->constraint && !j->dirty) continue;
      DestroyJoint(*j);
      BuildJoint(*j);
    }
  }

  // Layers changed from code take effect by re-entering the broadphase.
  void RefreshLayer(PhysicsEntry& e) {
    if (!e.inWorld || e.layer == e.Owner().Layer()) return;
    RemoveFromWorld(e);
    AddToWorld(e);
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
    const Pose now = WorldPose(object);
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
  void CollectPlaced() {
    placed.clear();
    for (auto& r : colliders) {
      PhysicsEntry* e = r->entry.get();
      if (!e) continue;
      const SceneObject& object = r->collider->Object();
      placed.push_back({&object, e, 0, e->inWorld ? e->layer : object.Layer(), e->body != nullptr});
    }
    placedValid = true;
  }

  void PushPlacements() {
    for (auto& b : bodies) {
      PhysicsEntry& e = b->entry;
      if (!b->built) continue;
      RefreshLayer(e);
      auto* rb = static_cast<btRigidBody*>(e.object.get());
      const bool moved = Moved(e, e.seenRevision, b->body->Object());
      if (b->body->IsKinematic()) {
        e.motion->setWorldTransform(BodyFrame(*b->body));
      } else if (moved) {
        btTransform frame = BodyFrame(*b->body);
        rb->setWorldTransform(frame);
        rb->setInterpolationWorldTransform(frame);
        rb->activate(true);
      }
    }
    if (!placedValid) CollectPlaced();
    for (Placed& p : placed) {
      PhysicsEntry& e = *p.entry;
      if (p.object->Layer() != p.layer) {
        RefreshLayer(e);
        p.layer = e.inWorld ? e.layer : p.object->Layer();
      }
      const bool moved = Moved(e, p.revision, *p.object);
      if (!p.riding && !moved) continue;
      e.object->setWorldTransform(ColliderFrame(*e.collider));
      e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
      if (!p.riding) {
        world->updateSingleAabb(e.object.get());
        if (e.kind == PhysicsEntry::Kind::Static) grid.Clear(), staticsSettled = false;
      }
    }
  }

  void PullPlacements() {
    // Parents before children (a child's placement is relative), each depth in list order; the
    // lists are kept between steps.
    pullDepths.clear();
    int deepest = 0;
    for (auto& b : bodies) {
      if (!b->built || b->body->IsKinematic()) continue;
      const int depth = Depth(b->body->Object());
      deepest = std::max(deepest, depth);
      pullDepths.emplace_back(depth, b.get());
    }
    std::vector<BodyRecord*>& order = pullOrder;
    order.clear();
    for (int depth = 0; depth <= deepest; ++depth)
      for (const auto& [d, b] : pullDepths)
        if (d == depth) order.push_back(b);
    for (BodyRecord* b : order) {
      const btTransform& frame = b->entry.object->getWorldTransform();
      Transform& t = b->body->Object().GetTransform();
      // The scale does not turn with the body: read while still kept, it composes nothing.
      const Vector3 scale = t.LossyScale();
      Quaternion rotation = FromBt(frame.getRotation());
      t.SetRotation(rotation);
      Vector3 com = rotation * Vector3::Scale(scale, b->body->CenterOfMass());
      t.SetPosition(FromBt(frame.getOrigin()) - com);
    }
    for (BodyRecord* b : order) See(b->entry, b->body->Object());
  }

  void UpdateJoints() {
    for (auto& j : joints) {
      if (!j->constraint) continue;
      Joint& joint = *j->joint;
      if (!joint.broken_ && !j->constraint->isEnabled()) joint.broken_ = true;
      if (joint.broken_ && joint.ReattachDistance() > 0) {
        btVector3 here = j->a->getWorldTransform() * j->frameA.getOrigin();
        btVector3 there = j->b ? j->b->getWorldTransform() * j->frameB.getOrigin() : j->frameB.getOrigin();
        if (here.distance(there) < joint.ReattachDistance()) Reattach(*j);
      }
    }
  }

  void Reattach(JointRecord& j) {
    j.joint->broken_ = false;
    if (j.constraint) j.constraint->setEnabled(true);
  }

  void DeliverTriggerContacts() {
    begunPairs.clear();
    for (const auto& pair : stepPairs)
      if (std::find(previousPairs.begin(), previousPairs.end(), pair) == previousPairs.end())
        begunPairs.emplace_back(pair.first, pair.second);
    std::swap(previousPairs, stepPairs);
    stepPairs.clear();
    for (auto& [trigger, other] : begunPairs) {
      if (!trigger || !other) continue;
      triggerTargets.clear();
      trigger->Object().ForEachBehaviour([this](Behaviour& b) { triggerTargets.emplace_back(&b); });
      for (auto& target : triggerTargets) {
        if (!target || !other) continue;
        BehaviourHooks::TriggerBegin(*target, *other);
      }
    }
    triggerTargets.clear();
    begunPairs.clear();
  }

  void ForgetPairs(const Collider* c) {
    auto involves = [c](const std::pair<Collider*, Collider*>& p) { return p.first == c || p.second == c; };
    std::erase_if(previousPairs, involves);
    std::erase_if(stepPairs, involves);
    auto touches = [c](const SolidContact& p) { return p.a == c || p.b == c; };
    std::erase_if(previousContacts, touches);
    std::erase_if(stepContacts, touches);
  }

  PhysicsWorld& self;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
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
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
  matrix_.fill(0xffffffffu);
  impl_->world->setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& c : impl_->colliders) c->collider->world_ = nullptr, c->collider->attachedBody_ = nullptr;
  for (auto& b : impl_->bodies) b->body->world_ = nullptr, b->body->handle_ = nullptr;
  for (auto& j : impl_->joints) j->joint->world_ = nullptr, j->joint->handle_ = nullptr;
}

PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
  if (PhysicsWorld* existing = Of(engine)) return *existing;
  auto world = std::make_shared<PhysicsWorld>();
  engine.AddSystem(world);
  for (RigidBody* b : engine.FindBehaviours<RigidBody>())
    if (b->IsActiveAndEnabled()) world->Add(*b);
  for (Collider* c : engine.FindBehaviours<Collider>())
    if (c->IsActiveAndEnabled()) world->Add(*c);
  for (Joint* j : engine.FindBehaviours<Joint>())
    if (j->IsActiveAndEnabled()) world->Add(*j);
  return *world;
}

PhysicsWorld* PhysicsWorld::Of(Engine& engine) { return engine.FindSystem<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(Vector3 gravity) {
  gravity_ = gravity;
  impl_->world->setGravity(ToBt(gravity));
  for (auto& b : impl_->bodies) {
    if (!b->built || !b->body->UsesGravity()) continue;
    static_cast<btRigidBody*>(b->entry.object.get())->setGravity(ToBt(gravity));
  }
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  std::uint32_t bitA = 1u << a, bitB = 1u << b;
  if (collide) {
    matrix_[a] |= bitB;
    matrix_[b] |= bitA;
  } else {
    matrix_[a] &= ~bitB;
    matrix_[b] &= ~bitA;
  }
  // Pairs already found are filtered again.
  for (auto& r : impl_->bodies)
    if (r->entry.inWorld) impl_->RemoveFromWorld(r->entry), impl_->AddToWorld(r->entry);
  for (auto& r : impl_->colliders)
    if (r->entry && r->entry->inWorld) impl_->RemoveFromWorld(*r->entry), impl_->AddToWorld(*r->entry);
}


namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, const RigidBody* ignore)
      : ClosestRayResultCallback(from, to), mask(mask), ignore(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* e = static_cast<PhysicsEntry*>(object->getUserPointer());
    if (!e || e->kind == PhysicsEntry::Kind::Trigger) return false;
    if (e->layer < 0 || e->layer >= 32 || !((mask >> e->layer) & 1u)) return false;
    if (ignore && e->body == ignore) return false;
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  std::uint32_t mask;
  const RigidBody* ignore;
  int childIndex = -1;
};

// The ray through the broadphase to each collision object it may meet. A lone box (the track,
// the scenery) is met by a slab test: the wheels cast their rays every sub-step, and Bullet's
// iterative ray-against-convex search costs many times more.
struct RayWalk : btBroadphaseRayCallback {
  RayWalk(const btVector3& from, const btVector3& to, RayCallback& result) : from(from), to(to), result(result) {
    btVector3 along = to - from;
    btVector3 unit = along.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = unit[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / unit[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = unit.dot(along);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == 0) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
      HitBox(*object, object->getWorldTransform(), static_cast<const btBoxShape&>(*shape).getHalfExtentsWithMargin());
    else
      btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                      btTransform(btMatrix3x3::getIdentity(), to), object, shape,
                                      object->getWorldTransform(), result);
    return true;
  }

  // A static collider from the grid, as process would meet it: only its layer can keep it from
  // the ray (it is no trigger and rides on no body).
  void ProcessResting(const RestingCollider& resting) {
    if (result.m_closestHitFraction == 0) return;
    if (resting.layer < 0 || resting.layer >= 32 || !((result.mask >> resting.layer) & 1u)) return;
    if (resting.box)
      HitBox(*resting.object, resting.frame, resting.half);
    else
      btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                      btTransform(btMatrix3x3::getIdentity(), to), resting.object,
                                      resting.object->getCollisionShape(), resting.object->getWorldTransform(), result);
  }

  // Enters the box's slabs along the ray; a ray that starts inside meets nothing, as with
  // Bullet's own casts. `frame` is the object's placement, `half` the box's half extents with
  // its margin.
  void HitBox(const btCollisionObject& object, const btTransform& frame, const btVector3& half) {
    btVector3 start = frame.invXform(from);
    btVector3 along = frame.getBasis().transpose() * (to - from);
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int face = -1;
    btScalar faceSign = 0;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(along[i]) < btScalar(1e-12)) {
        if (start[i] < -half[i] || start[i] > half[i]) return;
        continue;
      }
      btScalar near = (-half[i] - start[i]) / along[i];
      btScalar far = (half[i] - start[i]) / along[i];
      btScalar sign = -1;
      if (near > far) std::swap(near, far), sign = 1;
      if (near > enter) enter = near, face = i, faceSign = sign;
      leave = std::min(leave, far);
    }
    if (face < 0 || enter > leave || enter < 0 || enter > 1) return;
    btScalar fraction = enter;
    if (fraction >= result.m_closestHitFraction) return;
    btVector3 normal(0, 0, 0);
    normal[face] = faceSign;
    btCollisionWorld::LocalRayResult hit(&object, nullptr, frame.getBasis() * normal, fraction);
    result.addSingleResult(hit, true);
  }

  btVector3 from, to;
  RayCallback& result;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                std::uint32_t layerMask, const RigidBody* ignore) {
  Vector3 dir = direction.Normalized();
  if (dir.Length() < 0.5f || !(maxDistance > 0) || !std::isfinite(maxDistance)) return std::nullopt;
  if (!stepping_) Synchronise();
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayCallback callback(from, to, layerMask, ignore);
  RayWalk walk(from, to, callback);
  Impl& im = *impl_;
  // What moves (and what came to rest only lately) as the broadphase's tree of moving proxies
  // holds it; what rests through the grid.
  if (!im.raySolidsValid) im.CollectRaySolids();
  if (im.raySolids.size() <= Impl::kListedSolids && im.StaticsSettled()) {
    const btVector3 slack(kRayBoundsSlack, kRayBoundsSlack, kRayBoundsSlack);
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    const btDbvtVolume rayBox = btDbvtVolume::FromMM(low - slack, high + slack);
    // Only bodies (and triggers, which no ray meets) are in the tree, and few: the bodies on the
    // ray's layers are tested one by one, each by its volume in the tree, as the tree's own walk
    // would.
    for (const Impl::RaySolid& solid : im.raySolids) {
      if (!((layerMask >> solid.layer) & 1u) || solid.body == ignore) continue;
      const auto* proxy = static_cast<const btDbvtProxy*>(solid.object->getBroadphaseHandle());
      if (proxy->stage == btDbvtBroadphase::STAGECOUNT) continue;  // resting, met below if asleep
      const btDbvtVolume& volume = proxy->leaf->volume;
      // Far from the ray's box (the other cars, mostly) it cannot pass the exact test below.
      if (!Intersect(volume, rayBox)) continue;
      btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
      btScalar tmin = 1, lambdaMin = 0;
      if (btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin, lambdaMin, walk.m_lambda_max))
        walk.process(proxy);
    }
  } else {
    struct Leaves : btDbvt::ICollide {
      explicit Leaves(RayWalk& walk) : walk(walk) {}
      void Process(const btDbvtNode* leaf) override { walk.process(static_cast<const btBroadphaseProxy*>(leaf->data)); }
      RayWalk& walk;
    } leaves(walk);
    const btDbvt& moving = im.broadphase.m_sets[0];
    moving.rayTestInternal(moving.m_root, from, to, walk.m_rayDirectionInverse, walk.m_signs, walk.m_lambda_max,
                           btVector3(0, 0, 0), btVector3(0, 0, 0), im.rayStack, leaves);
  }
  if (!im.grid.Built()) im.BuildGrid();
  const std::uint32_t stamp = ++im.rayStamp;
  // The wide ones are marked, so that a long ray's walk of the resting tree meets them once.
  auto meetWide = [&walk, stamp](const RestingCollider& r) {
    r.entry->rayStamp = stamp;
    walk.ProcessResting(r);
  };
  auto meetSquare = [&walk](const RestingCollider& r) { walk.ProcessResting(r); };
  if (im.grid.Visit(origin, FromBt(to), meetWide, meetSquare)) {
    for (BodyRecord* b : im.sleeping)
      if (b->entry.inWorld) walk.process(b->entry.object->getBroadphaseHandle());
  } else {
    // A long ray: the tree is quicker than so many squares.
    struct Resting : btDbvt::ICollide {
      Resting(RayWalk& walk, std::uint32_t stamp) : walk(walk), stamp(stamp) {}
      void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        auto* e = static_cast<PhysicsEntry*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (!e || e->rayStamp == stamp || !e->inWorld) return;
        e->rayStamp = stamp;
        walk.process(proxy);
      }
      RayWalk& walk;
      std::uint32_t stamp;
    } resting(walk, stamp);
    const btDbvt& rest = im.broadphase.m_sets[1];
    rest.rayTestInternal(rest.m_root, from, to, walk.m_rayDirectionInverse, walk.m_signs, walk.m_lambda_max,
                         btVector3(0, 0, 0), btVector3(0, 0, 0), im.rayStack, resting);
  }
  if (!callback.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = FromBt(callback.m_hitNormalWorld).Normalized();
  hit.distance = callback.m_closestHitFraction * maxDistance;
  auto* e = static_cast<PhysicsEntry*>(callback.m_collisionObject->getUserPointer());
  // Only a compound's child index is meaningful here; a mesh reports its triangle.
  hit.collider = e ? Impl::PartOf(*e, e->kind == PhysicsEntry::Kind::Body ? callback.childIndex : -1) : nullptr;
  return hit;
}

void PhysicsWorld::AddStepAction(const void* owner, std::function<void(float)> action) {
  impl_->actions.push_back({owner, std::move(action)});
}

void PhysicsWorld::RemoveStepActions(const void* owner) {
  if (runningActions_) {
    for (StepAction& a : impl_->actions)
      if (a.owner == owner) a.removed = true;
    return;
  }
  std::erase_if(impl_->actions, [owner](const StepAction& a) { return a.owner == owner; });
}

void PhysicsWorld::Synchronise() {
  const std::uint64_t changes = Transform::SceneChanges();
  if (dirty_) {
    dirty_ = false;
    impl_->UpdateStructure();
  } else if (changes == pushedChanges_) {
    return;  // nothing moved since the last push (several ray casts in one frame, say)
  }
  impl_->PushPlacements();
  pushedChanges_ = changes;
}

void PhysicsWorld::OnPhysicsSimulate(Engine&, float stepSeconds) {
  Synchronise();
  stepping_ = true;
  // The actions there when the step began run, even one removed meanwhile; one added waits
  // for the next step. An action may add or remove actions, so each runs from a local.
  runningActions_ = true;
  for (std::size_t i = 0, n = impl_->actions.size(); i < n; ++i) {
    std::function<void(float)> action = std::move(impl_->actions[i].action);
    action(stepSeconds);
    impl_->actions[i].action = std::move(action);
  }
  runningActions_ = false;
  std::erase_if(impl_->actions, [](const StepAction& a) { return a.removed; });
  impl_->world->stepSimulation(stepSeconds, PhysicsWorld::kSubSteps, stepSeconds / PhysicsWorld::kSubSteps);
  stepping_ = false;
  impl_->PullPlacements();
  impl_->sleeping.clear();
  for (auto& b : impl_->bodies)
    if (b->built && b->entry.inWorld && !b->entry.object->isActive()) impl_->sleeping.push_back(b.get());
  impl_->UpdateJoints();
  impl_->DeliverTriggerContacts();
  impl_->DeliverSolidContacts();
}

void PhysicsWorld::AddContactListener(const void* owner, std::function<void(const ContactReport&)> listener) {
  impl_->contactListeners.push_back({owner, std::move(listener)});
}

void PhysicsWorld::RemoveContactListeners(const void* owner) {
  if (impl_->deliveringContacts) {
    for (ContactListener& l : impl_->contactListeners)
      if (l.owner == owner) l.removed = true;
    return;
  }
  std::erase_if(impl_->contactListeners, [owner](const ContactListener& l) { return l.owner == owner; });
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() { return *impl_->world; }

btRigidBody* PhysicsWorld::BulletBody(const RigidBody& body) const { return impl_->BuiltBody(&body); }

void PhysicsWorld::Add(Collider& collider) {
  if (impl_->Find(collider)) return;
  auto r = std::make_unique<ColliderRecord>();
  r->collider = &collider;
  impl_->colliders.push_back(std::move(r));
  collider.world_ = this;
  dirty_ = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  auto& list = impl_->colliders;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r->collider == &collider; });
  if (it != list.end()) {
    impl_->DestroyColliderEntry(**it);
    list.erase(it);
  }
  impl_->ForgetPairs(&collider);
  collider.world_ = nullptr;
  collider.attachedBody_ = nullptr;
  dirty_ = true;
}

void PhysicsWorld::Add(RigidBody& body) {
  if (impl_->Find(body)) return;
  auto r = std::make_unique<BodyRecord>();
  r->body = &body;
  r->entry.kind = PhysicsEntry::Kind::Body;
  r->entry.body = &body;
  body.handle_ = r.get();
  body.world_ = this;
  impl_->bodies.push_back(std::move(r));
  dirty_ = true;
}

void PhysicsWorld::Remove(RigidBody& body) {
  auto& list = impl_->bodies;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r->body == &body; });
  if (it != list.end()) {
    btCollisionObject* object = (*it)->entry.object.get();
    for (auto& j : impl_->joints) {
      if (object && (j->a == object || j->b == object)) {
        impl_->DestroyJoint(*j);
        j->dirty = true;
      }
    }
    if (object) {
      // Keep the motion for when the body takes part again.
      auto* rb = static_cast<btRigidBody*>(object);
      body.pendingVelocity_ = FromBt(rb->getLinearVelocity());
      body.pendingAngularVelocity_ = FromBt(rb->getAngularVelocity());
    }
    impl_->RemoveFromWorld((*it)->entry);
    std::erase(impl_->sleeping, it->get());
    list.erase(it);
  }
  body.handle_ = nullptr;
  body.world_ = nullptr;
  dirty_ = true;
}

void PhysicsWorld::MarkBodyDirty(RigidBody& body) {
  if (BodyRecord* r = impl_->Find(body)) r->dirty = true;
  dirty_ = true;
}

void PhysicsWorld::ReattachJoint(Joint& joint) {
  if (JointRecord* r = impl_->Find(joint)) impl_->Reattach(*r);
}

void PhysicsWorld::Add(Joint& joint) {
  if (impl_->Find(joint)) return;
  auto r = std::make_unique<JointRecord>();
  r->joint = &joint;
  joint.handle_ = r.get();
  joint.world_ = this;
  impl_->joints.push_back(std::move(r));
  dirty_ = true;
}

void PhysicsWorld::Remove(Joint& joint) {
  auto& list = impl_->joints;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r->joint == &joint; });
  if (it != list.end()) {
    impl_->DestroyJoint(**it);
    list.erase(it);
  }
  joint.handle_ = nullptr;
  joint.world_ = nullptr;
}

}  // namespace ragdash::platform
