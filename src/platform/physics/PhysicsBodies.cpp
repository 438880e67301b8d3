// The physics world's bodies and colliders: their Bullet shapes and objects, which body each
// collider belongs to, and their placements pushed to Bullet before a step and pulled after it.
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/core/log/Log.h"

namespace ragdash::platform {

// Turns the scene's colliders and bodies into Bullet objects and carries placements both ways
// around a step. UpdateStructure brings owners, shapes and joints up to date; PushPlacements then
// hands over poses set by code, and PullPlacements writes the simulated ones back, noting them as
// seen so that they do not return as moves. During the step, SweptDynamicsWorld adds predictive
// contacts for fast bodies with compound shapes, the kind BuildBody gives them. Ownership decides
// the form of a collider: OwnerOf walks up from its own object to the nearest body live in this
// world, and a solid collider with an owner becomes part of that body.
RigidBody* PhysicsWorld::Impl::OwnerOf(const Collider& collider) {
  for (const SceneObject* o = &collider.Object(); o; o = o->Parent()) {
    if (auto* body = o->GetBehaviour<RigidBody>(); body && body->world_ == &self && body->handle_) return body;
  }
  return nullptr;
}

// A Bullet shape for a collider at its object's scale; null (with an error line) when the
// collider's measures cannot make one.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const Collider& collider, std::unique_ptr<btTriangleMesh>* mesh) {
  ColliderShape shape = collider.Shape();
  Vector3 scale = AbsScale(collider.Object().GetTransform().LossyScale());
  float maxScale = std::max({scale.x, scale.y, scale.z});
  switch (shape.kind) {
    case ColliderShapeKind::Box: {
      // A size of (2, 1, 4) at scale (1, 2, 0.5) gives half extents of (1, 1, 1); the minimum
      // keeps a flat box from having no thickness.
      Vector3 half = AbsScale(Vector3::Scale(shape.size, scale)) * 0.5f;
      return std::make_unique<btBoxShape>(btVector3(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
                                                    std::max(half.z, kMinExtent)));
    }
    case ColliderShapeKind::Sphere:
      // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 2, 3)
      // becomes 1.5.
      return std::make_unique<btSphereShape>(std::max(std::fabs(shape.radius) * maxScale, kMinExtent));
    case ColliderShapeKind::Capsule: {
      float radius = std::max(std::fabs(shape.radius) * std::max(scale.x, scale.z), kMinExtent);
      // Bullet wants the length between the cap centres, while `height` includes both caps: height
      // 2 with radius 0.5 leaves 1. A height below two radii leaves 0, which is a sphere.
      float cylinder = std::max(std::fabs(shape.height) * scale.y - 2 * radius, 0.0f);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ColliderShapeKind::ConvexHull: {
      if (shape.points.size() < 4) {
        Log::ErrorFormat("{0}: a convex hull needs at least 4 points, has {1}; it takes no part",
                         DescribeCollider(collider), shape.points.size());
        return nullptr;
      }
      auto hull = std::make_unique<btConvexHullShape>();
      // `false` puts off working out the bounds, which recalcLocalAabb then does once for all
      // points.
      for (Vector3 p : shape.points) hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
      hull->recalcLocalAabb();
      return hull;
    }
    case ColliderShapeKind::TriangleMesh: {
      const auto& v = shape.points;
      const auto& idx = shape.indices;
      if (idx.empty() || idx.size() % 3 != 0) {
        Log::ErrorFormat("{0}: a triangle mesh needs three indices per triangle, has {1}; it takes no part",
                         DescribeCollider(collider), idx.size());
        return nullptr;
      }
      // Every index is checked before any triangle is added, since the loop below reads the
      // vertices unchecked.
      for (int i : idx) {
        if (i < 0 || i >= static_cast<int>(v.size())) {
          Log::ErrorFormat("{0}: triangle index {1} is outside the {2} vertices; it takes no part",
                           DescribeCollider(collider), i, v.size());
          return nullptr;
        }
      }
      *mesh = std::make_unique<btTriangleMesh>();
      for (std::size_t i = 0; i < idx.size(); i += 3) {
        (*mesh)->addTriangle(ToBt(Vector3::Scale(v[idx[i]], scale)), ToBt(Vector3::Scale(v[idx[i + 1]], scale)),
                             ToBt(Vector3::Scale(v[idx[i + 2]], scale)));
      }
      // The shape refers to the triangles in `*mesh` without copying them, so the caller must keep
      // the mesh as long as the shape.
      return std::make_unique<btBvhTriangleMeshShape>(mesh->get(), true);
    }
  }
  return nullptr;
}

// Makes the separate Bullet object of a static collider or a trigger. Any earlier entry must have
// gone through DestroyColliderEntry first, as the assignment at the end frees it without taking it
// out of the world. When no shape can be made `r.entry` stays empty, which RebuildOwnColliders
// records as failed.
void PhysicsWorld::Impl::BuildColliderEntry(ColliderRecord& r) {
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
  e->object->setFriction(std::max(c.Friction(), 0.0f));
  e->object->setRollingFriction(std::max(c.RollingFriction(), 0.0f));
  // The contact code finds its way back from a Bullet object through this pointer. It stays good
  // when `e` moves into the record, because the entry itself does not change address.
  e->object->setUserPointer(e.get());
  int flags = e->object->getCollisionFlags();
  if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
  else flags |= btCollisionObject::CF_STATIC_OBJECT;
  e->object->setCollisionFlags(flags);
  // Only a trigger riding on a body moves by itself; everything else rests until code moves it.
  e->object->setActivationState(e->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  e->seen = WorldPose(c.Object());
  AddToWorld(*e);
  // `placed` holds raw pointers to entries, so it has to be collected again whenever one comes or
  // goes.
  placedValid = false;
  if (e->kind == PhysicsEntry::Kind::Static) grid.Clear();
  r.entry = std::move(e);
}

// Takes the object out of the world before freeing it, as the world keeps only raw pointers.
// Without an entry it does nothing.
void PhysicsWorld::Impl::DestroyColliderEntry(ColliderRecord& r) {
  if (!r.entry) return;
  RemoveFromWorld(*r.entry);
  placedValid = false;
  if (r.entry->kind == PhysicsEntry::Kind::Static) grid.Clear();
  r.entry.reset();
}

// Builds or reshapes a body from its solid colliders, keeping its motion.
void PhysicsWorld::Impl::BuildBody(BodyRecord& r, const std::vector<Collider*>& children) {
  RigidBody& body = *r.body;
  PhysicsEntry& e = r.entry;
  // A first build starts from the velocities set on the body beforehand; a rebuild replaces them
  // with the live ones, so that changing a collider does not stop a moving body.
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
  // Parts are placed against the body's pose in the scene, not against `frame`: the collider
  // frames are read from the scene too, and mixing the two would shift the parts.
  btTransform inverse = BodyFrame(body).inverse();
  for (Collider* c : children) {
    std::unique_ptr<btTriangleMesh> unused;
    auto shape = MakeShape(*c, &unused);
    if (!shape) {
      // The mark makes RebuildChangedBodies leave this collider out until its shape changes.
      // Otherwise its list would differ from `e.children` each time and the body would be rebuilt
      // without end.
      if (ColliderRecord* record = Find(*c)) record->failed = true;
      continue;
    }
    if (ColliderRecord* record = Find(*c)) record->failed = false;
    compound->addChildShape(inverse * ColliderFrame(*c), shape.get());
    shapes.push_back(std::move(shape));
    used.push_back(c);
  }
  // Bullet takes mass 0 as immovable, which suits a kinematic body; the small minimum keeps a
  // dynamic one from becoming that by accident.
  float mass = body.IsKinematic() ? 0.0f : std::max(body.Mass(), 0.0001f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    // Without parts there is no extent to work an inertia from, so a tenth of the mass stands in
    // on each axis: mass 50 gives 5.
    if (used.empty()) inertia = btVector3(mass, mass, mass) * 0.1f;
    else compound->calculateLocalInertia(mass, inertia);
  }
  if (!r.built) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
    e.object = std::make_unique<btRigidBody>(info);
    e.object->setUserPointer(&e);
  } else {
    auto* rb = static_cast<btRigidBody*>(e.object.get());
    // The object turns to the new compound while `e.shape` still owns the old one, which is freed
    // only by the assignment further down.
    rb->setCollisionShape(compound.get());
    rb->setMassProps(mass, inertia);
    rb->updateInertiaTensor();
  }
  auto* rb = static_cast<btRigidBody*>(e.object.get());
  e.kind = PhysicsEntry::Kind::Body;
  e.body = &body;
  // `children` and `childShapes` keep the order in which parts entered the compound, so a child
  // index means the same part in all three. The compound does not own its child shapes;
  // `childShapes` does.
  e.children = std::move(used);
  e.childShapes = std::move(shapes);
  e.shape = std::move(compound);
  // Both flags are cleared first, so that a body can turn from kinematic to dynamic and back.
  int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (body.IsKinematic()) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!e.motion) e.motion = std::make_unique<btDefaultMotionState>(frame);
    rb->setMotionState(e.motion.get());
    rb->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // The body lets go of the motion state before it is freed. From here on a dynamic body's pose
    // is read straight from its world transform, as PullPlacements does.
    rb->setMotionState(nullptr);
    e.motion.reset();
    // Forced, because setActivationState does not leave DISABLE_DEACTIVATION, the state a formerly
    // kinematic body is in.
    rb->forceActivationState(ACTIVE_TAG);
  }
  rb->setCollisionFlags(flags);
  int gravityFlags = rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  if (!body.UsesGravity()) gravityFlags |= BT_DISABLE_WORLD_GRAVITY;
  rb->setFlags(gravityFlags);
  rb->setDamping(std::clamp(body.LinearDamping(), 0.0f, 1.0f), std::clamp(body.AngularDamping(), 0.0f, 1.0f));
  // A Bullet body has one friction, so the roughest part decides: parts of 0.3 and 0.8 give 0.8.
  // The 0.5 is only for a body without parts.
  float friction = e.children.empty() ? 0.5f : 0.0f, rolling = 0;
  for (const Collider* c : e.children) {
    friction = std::max(friction, c->Friction());
    rolling = std::max(rolling, c->RollingFriction());
  }
  rb->setFriction(friction);
  rb->setRollingFriction(rolling);
  // Swept once it moves more in a step than its thinnest part is thick from its middle, by a
  // sphere that fits inside that part.
  float thinnest = 0;
  // A threshold of 0 turns sweeping off, as for kinematic bodies and those without parts. A single
  // box of 1.8 by 1 by 4 has half extents 0.9, 0.5 and 2, so it is swept when it moves more than
  // 0.5 in a step, by a sphere of radius 0.45.
  if (body.ContinuousCollision() && !body.IsKinematic()) {
    thinnest = SIMD_INFINITY;
    for (const auto& shape : e.childShapes) {
      btVector3 low, high;
      shape->getAabb(btTransform::getIdentity(), low, high);
      const btVector3 half = (high - low) * 0.5f;
      thinnest = std::min({thinnest, half.x(), half.y(), half.z()});
    }
    if (thinnest == SIMD_INFINITY) thinnest = 0;
  }
  rb->setCcdMotionThreshold(thinnest);
  rb->setCcdSweptSphereRadius(thinnest * 0.9f);
  // Has to follow setMotionState, which copies the motion state's transform into the body, and a
  // kept motion state may hold an older pose.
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

// The order matters: bodies need the owners, and joints need the finished bodies. `shapeDirty` is
// read by the body pass and cleared only by the collider pass after it, so swapping those two
// would leave bodies with old shapes.
void PhysicsWorld::Impl::UpdateStructure() {
  AssignColliderOwners();
  RebuildChangedBodies();
  RebuildOwnColliders();
  RebuildChangedJoints();
}

// Which body each collider belongs to now.
void PhysicsWorld::Impl::AssignColliderOwners() {
  for (auto& r : colliders) {
    RigidBody* owner = OwnerOf(*r->collider);
    // A new owner counts as a changed shape, since the collider now belongs in another compound or
    // needs an object of its own.
    if (owner != r->owner) {
      r->owner = owner;
      r->shapeDirty = true;
    }
    r->collider->attachedBody_ = owner;
  }
}

// Bodies whose solid parts changed are built again (and their joints with them).
void PhysicsWorld::Impl::RebuildChangedBodies() {
  for (auto& b : bodies) {
    std::vector<Collider*>& children = solidParts;
    children.clear();
    bool childDirty = false;
    for (auto& r : colliders) {
      Collider& c = *r->collider;
      if (r->owner != b->body || c.IsTrigger() || c.Shape().kind == ColliderShapeKind::TriangleMesh) continue;
      // A collider that could not be built stays out until its shape changes, which keeps this
      // list equal to the one BuildBody stored.
      if (r->failed && !r->shapeDirty) continue;
      children.push_back(&c);
      childDirty = childDirty || r->shapeDirty;
    }
    // Comparing the lists also catches a part that has gone, which leaves no dirty collider behind
    // to tell of it.
    if (!b->built || b->dirty || childDirty || children != b->entry.children) {
      // Only marked here: the joints are rebuilt after all bodies, when both ends are ready.
      for (auto& j : joints)
        if (j->a == b->entry.object.get() || j->b == b->entry.object.get()) j->dirty = true;
      BuildBody(*b, children);
    }
  }
}

// Colliders with objects of their own: static ones and triggers. A solid part of a body has none.
void PhysicsWorld::Impl::RebuildOwnColliders() {
  for (auto& r : colliders) {
    Collider& c = *r->collider;
    bool solidPart = !c.IsTrigger() && r->owner;
    if (solidPart && c.Shape().kind == ColliderShapeKind::TriangleMesh) {
      // Reported once; `failed` keeps later changes of the same collider quiet.
      if (r->shapeDirty && !r->failed)
        Log::ErrorFormat("{0}: a triangle mesh cannot move with a rigid body; it takes no part", DescribeCollider(c));
      DestroyColliderEntry(*r);
      r->failed = true;
      r->shapeDirty = false;
      continue;
    }
    // The shape lives in the body's compound, so an object left from when the collider was static
    // or a trigger must go, or it would be in the world twice.
    if (solidPart) {
      DestroyColliderEntry(*r);
    } else {
      // Rebuilt when the shape changed, when there is no entry yet, when it switched between
      // trigger and static, or when a trigger rides on another body. A failed one is not tried
      // again until its shape is dirty.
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
}

void PhysicsWorld::Impl::RebuildChangedJoints() {
  for (auto& j : joints) {
    // A joint left without a constraint is tried again at each call, dirty or not.
    if (j->constraint && !j->dirty) continue;
    DestroyJoint(*j);
    BuildJoint(*j);
  }
}

// Lists the colliders with objects of their own, so that PushPlacements need not go through the
// parts of bodies at every step.
void PhysicsWorld::Impl::CollectPlaced() {
  placed.clear();
  for (auto& r : colliders) {
    PhysicsEntry* e = r->entry.get();
    if (!e) continue;
    const SceneObject& object = r->collider->Object();
    placed.push_back({&object, e, 0, e->inWorld ? e->layer : object.Layer(), e->body != nullptr});
  }
  placedValid = true;
}

void PhysicsWorld::Impl::PushPlacements() {
  for (auto& b : bodies) {
    PhysicsEntry& e = b->entry;
    if (!b->built) continue;
    RefreshLayer(e);
    auto* rb = static_cast<btRigidBody*>(e.object.get());
    const bool moved = Moved(e, e.seenRevision, b->body->Object());
    // Bullet reads a kinematic body's pose from its motion state and works out its velocity from
    // the change, so a transform set on the body itself would be overwritten.
    if (b->body->IsKinematic()) {
      e.motion->setWorldTransform(BodyFrame(*b->body));
    } else if (moved) {
      // The velocity is left alone, so a body placed elsewhere goes on at its speed. It is woken
      // because a sleeping body would stay hanging where it was put.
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
    // A trigger riding on a body is placed every time, since the simulation moves its body; the
    // others only when their object moved.
    if (!p.riding && !moved) continue;
    e.object->setWorldTransform(ColliderFrame(*e.collider));
    e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
    // Objects at rest were built asleep, and Bullet need not refresh the bounds of sleeping ones,
    // so it is done here. A riding trigger stays active and gets its bounds in the step.
    if (!p.riding) {
      world->updateSingleAabb(e.object.get());
      if (e.kind == PhysicsEntry::Kind::Static) grid.Clear(), staticsSettled = false;
    }
  }
}

void PhysicsWorld::Impl::PullPlacements() {
  // Parents before children (a child's placement is relative), each depth in list order; the
  // lists are kept between steps.
  pullDepths.clear();
  int deepest = 0;
  for (auto& b : bodies) {
    if (!b->built || b->body->IsKinematic()) continue;
    const int depth = HierarchyDepth(b->body->Object());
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
    // Bullet's origin is the centre of mass, so the scaled and turned offset comes off again: with
    // the centre at (0, 0.5, 0), scale 2 and no rotation, an origin at height 3 puts the object at
    // height 2.
    Vector3 com = rotation * Vector3::Scale(scale, b->body->CenterOfMass());
    t.SetPosition(FromBt(frame.getOrigin()) - com);
  }
  // Noted once all are placed, so that the next push does not take these writes for moves made by
  // code.
  for (BodyRecord* b : order) See(b->entry, b->body->Object());
}

namespace {

// What a swept body can meet on its way: something solid that collides with it, coming towards it.
struct SweepResult : btCollisionWorld::ClosestConvexResultCallback {
  SweepResult(btRigidBody& body, const btVector3& from, const btVector3& to, btOverlappingPairCache& pairs,
              btDispatcher& dispatcher)
      : ClosestConvexResultCallback(from, to), me(body), pairs(pairs), dispatcher(dispatcher) {}
  // Applies the filters an ordinary contact would meet, so that a sweep is not stopped by a
  // trigger or by a body this one is set not to collide with.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (other == &me || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
    if (!pairs.needsBroadphaseCollision(proxy, me.getBroadphaseHandle())) return false;
    return dispatcher.needsCollision(&me, other) && dispatcher.needsResponse(&me, other);
  }
  // Returning 1 without calling the base leaves the closest hit as it was, so the sweep goes on
  // past this object.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace) override {
    if (hit.m_hitCollisionObject == &me || !hit.m_hitCollisionObject->hasContactResponse()) return 1;
    const btVector3 normal =
        normalInWorldSpace ? hit.m_hitNormalLocal
                           : hit.m_hitCollisionObject->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
    const btVector3 approach = me.getLinearVelocity() - hit.m_hitCollisionObject->getInterpolationLinearVelocity();
    // The normal points from the other object towards this body, so closing in gives a negative
    // product: 20 straight into a wall gives -20 and counts, while 5 away from it gives 5 and is
    // skipped.
    if (normal.dot(approach) >= -allowedPenetration) return 1;  // moving apart
    return ClosestConvexResultCallback::addSingleResult(hit, normalInWorldSpace);
  }
  btRigidBody& me;
  btOverlappingPairCache& pairs;
  btDispatcher& dispatcher;
  btScalar allowedPenetration = 0;
};

}  // namespace

// The base call comes first because it releases the predictive contacts of the step before and
// would drop those added here. It sweeps convex shapes itself, so only the others are left for
// Sweep.
void SweptDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
  if (!getDispatchInfo().m_useContinuous) return;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.getCcdSquareMotionThreshold() > 0 && body.isActive() && !body.isStaticOrKinematicObject() &&
        !body.getCollisionShape()->isConvex())
      Sweep(body, timeStep);
  }
}

void SweptDynamicsWorld::Sweep(btRigidBody& body, btScalar timeStep) {
  btTransform predicted;
  body.predictIntegratedTransform(timeStep, predicted);
  const btTransform& from = body.getWorldTransform();
  const btVector3 motion = predicted.getOrigin() - from.getOrigin();
  // Both sides are squared. With a threshold of 0.5 and a step of 1/60 s, a speed of 50 moves 0.83
  // and is swept, while 20 moves 0.33 and is not.
  if (motion.length2() <= body.getCcdSquareMotionThreshold()) return;
  SweepResult result(body, from.getOrigin(), predicted.getOrigin(), *getBroadphase()->getOverlappingPairCache(),
                     *getDispatcher());
  result.allowedPenetration = getDispatchInfo().m_allowedCcdPenetration;
  result.m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
  result.m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
  const btSphereShape sphere(body.getCcdSweptSphereRadius());
  // Only the path of the centre is swept; the rotation during the step is left out.
  convexSweepTest(&sphere, from, btTransform(from.getBasis(), predicted.getOrigin()), result);
  if (!result.hasHit() || result.m_closestHitFraction >= 1) return;
  // A contact the solver keeps the body from closing faster than the gap allows.
  const btVector3 travel = motion * result.m_closestHitFraction;
  const btVector3 onOther = from.getOrigin() + travel;
  btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, result.m_hitCollisionObject);
  m_predictiveManifolds.push_back(manifold);
  // The distance is the gap along the normal: a motion of 2 straight at a wall with a hit at
  // fraction 0.25 gives 0.5, so the solver lets the body close 0.5 in this step instead of 2.
  // `true` marks the point as predictive, which allows a gap wider than a normal contact may have.
  btManifoldPoint point(btVector3(0, 0, 0), result.m_hitCollisionObject->getWorldTransform().inverse() * onOther,
                        result.m_hitNormalWorld, travel.dot(-result.m_hitNormalWorld));
  btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
  // No bounce, as the bodies have not touched yet.
  added.m_combinedRestitution = 0;
  added.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, result.m_hitCollisionObject);
  added.m_positionWorldOnA = from.getOrigin();
  added.m_positionWorldOnB = onOther;
}

}  // namespace ragdash::platform
