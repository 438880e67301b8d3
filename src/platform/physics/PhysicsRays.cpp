// The physics world's ray casts: moving bodies from Bullet's tree (or one by one while they
// are few), resting colliders from the grid, boxes by a slab test.
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <optional>

namespace ragdash::platform {

void PhysicsWorld::Impl::CollectRaySolids() {
  raySolids.clear();
  for (auto& b : bodies) {
    const PhysicsEntry& e = b->entry;
    if (e.inWorld && e.layer >= 0 && e.layer < kLayerCount) raySolids.push_back({e.layer, e.body, e.object.get()});
  }
  raySolidsValid = true;
}

// True once every static collider has left the broadphase's set of moving proxies (Bullet
// moves a proxy there when it is added or moved, and back a couple of steps later).
bool PhysicsWorld::Impl::StaticsSettled() {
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

// Resting solid colliders by squares of the ground plane, for ray casts; rebuilt when a static
// collider comes, goes or is moved.
void PhysicsWorld::Impl::BuildGrid() {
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

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                std::uint32_t layerMask, const RigidBody* ignore) {
  Vector3 dir = direction.Normalized();
  if (dir.Length() < 0.5f || !(maxDistance > 0) || !std::isfinite(maxDistance)) return std::nullopt;
  if (!stepping_) Synchronise();
  // A wheel's ray from inside Bullet's step is the engine's time, not Bullet's.
  Impl::CallbackTimer timer(*impl_, stepping_);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayCallback callback(from, to, layerMask, ignore);
  RayWalk walk(from, to, callback);
  // What moves (and what came to rest only lately) as the broadphase's tree of moving proxies
  // holds it; what rests through the grid.
  impl_->RayAtMovers(walk, layerMask, ignore);
  impl_->RayAtResting(walk, origin);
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

void PhysicsWorld::Impl::RayAtMovers(RayWalk& walk, std::uint32_t layerMask, const RigidBody* ignore) {
  const btVector3& from = walk.from;
  const btVector3& to = walk.to;
  if (!raySolidsValid) CollectRaySolids();
  if (raySolids.size() <= kListedSolids && StaticsSettled()) {
    const btVector3 slack(kRayBoundsSlack, kRayBoundsSlack, kRayBoundsSlack);
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    const btDbvtVolume rayBox = btDbvtVolume::FromMM(low - slack, high + slack);
    // Only bodies (and triggers, which no ray meets) are in the tree, and few: the bodies on the
    // ray's layers are tested one by one, each by its volume in the tree, as the tree's own walk
    // would.
    for (const RaySolid& solid : raySolids) {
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
    return;
  }
  struct Leaves : btDbvt::ICollide {
    explicit Leaves(RayWalk& walk) : walk(walk) {}
    void Process(const btDbvtNode* leaf) override { walk.process(static_cast<const btBroadphaseProxy*>(leaf->data)); }
    RayWalk& walk;
  } leaves(walk);
  const btDbvt& moving = broadphase.m_sets[0];
  moving.rayTestInternal(moving.m_root, from, to, walk.m_rayDirectionInverse, walk.m_signs, walk.m_lambda_max,
                         btVector3(0, 0, 0), btVector3(0, 0, 0), rayStack, leaves);
}

void PhysicsWorld::Impl::RayAtResting(RayWalk& walk, Vector3 origin) {
  if (!grid.Built()) BuildGrid();
  const std::uint32_t stamp = ++rayStamp;
  // The wide ones are marked, so that a long ray's walk of the resting tree meets them once.
  auto meetWide = [&walk, stamp](const RestingCollider& r) {
    r.entry->rayStamp = stamp;
    walk.ProcessResting(r);
  };
  auto meetSquare = [&walk](const RestingCollider& r) { walk.ProcessResting(r); };
  if (grid.Visit(origin, FromBt(walk.to), meetWide, meetSquare)) {
    for (BodyRecord* b : sleeping)
      if (b->entry.inWorld) walk.process(b->entry.object->getBroadphaseHandle());
    return;
  }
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
  const btDbvt& rest = broadphase.m_sets[1];
  rest.rayTestInternal(rest.m_root, walk.from, walk.to, walk.m_rayDirectionInverse, walk.m_signs, walk.m_lambda_max,
                       btVector3(0, 0, 0), btVector3(0, 0, 0), rayStack, resting);
}

}  // namespace ragdash::platform
