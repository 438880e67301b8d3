/*
 * Keeps Bullet's world in line with the engine's colliders, bodies and joints, and runs the fixed
 * step. Adding, removing or changing a component updates its record, and a raised dirty_ makes the
 * next Synchronise update the structure before it pushes placements into Bullet. OnPhysicsSimulate
 * synchronises, runs the step actions, steps Bullet and pulls placements back, and only then looks
 * at the joints and delivers contacts. While stepping_ is set, Raycast does not synchronise again.
 * Entering or leaving the world also invalidates the caches that ray casts read.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/Engine.h"

namespace ragdash::platform {

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : self(owner) {
  world = std::make_unique<SweptDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
  world->getPairCache()->setOverlapFilterCallback(&filter);
  world->setInternalTickCallback(&Impl::AfterSubStep, this, false);
  // Static colliders rest: their bounds are refreshed only when code moves them.
  world->setForceUpdateAllAabbs(false);
  filter.impl = this;
}

// Constraints go first because they refer to the bodies; colliders and bodies follow while the
// records that own them are still alive.
PhysicsWorld::Impl::~Impl() {
  for (auto& j : joints)
    if (j->constraint) world->removeConstraint(j->constraint.get());
  for (auto& c : colliders)
    if (c->entry && c->entry->inWorld) world->removeCollisionObject(c->entry->object.get());
  for (auto& b : bodies)
    if (b->entry.inWorld) world->removeRigidBody(static_cast<btRigidBody*>(b->entry.object.get()));
}

void PhysicsWorld::Impl::AddToWorld(PhysicsEntry& e) {
  // The layer is kept as it was on entry: ray casts read this copy, and RefreshLayer compares
  // against it.
  e.layer = e.Owner().Layer();
  if (e.kind == PhysicsEntry::Kind::Body) {
    auto* rb = static_cast<btRigidBody*>(e.object.get());
    world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Must follow addRigidBody, which gives a dynamic body the world's gravity and would overwrite
    // an earlier zero.
    if (!e.body->UsesGravity()) rb->setGravity(btVector3(0, 0, 0));
  } else {
    world->addCollisionObject(e.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  }
  e.inWorld = true;
  // A new static starts among the broadphase's moving proxies, so RayAtMovers has to check again
  // that all have settled; the emptied grid is rebuilt by the next ray cast.
  if (e.kind == PhysicsEntry::Kind::Static) staticsSettled = false, grid.Clear();
  if (e.kind == PhysicsEntry::Kind::Body) raySolidsValid = false;
  else placedValid = false;
}

void PhysicsWorld::Impl::RemoveFromWorld(PhysicsEntry& e) {
  if (!e.inWorld) return;
  if (e.kind == PhysicsEntry::Kind::Body)
    world->removeRigidBody(static_cast<btRigidBody*>(e.object.get()));
  else
    world->removeCollisionObject(e.object.get());
  e.inWorld = false;
  // staticsSettled can stand, since taking one static away does not unsettle the others.
  if (e.kind == PhysicsEntry::Kind::Static) grid.Clear();
  if (e.kind == PhysicsEntry::Kind::Body) raySolidsValid = false;
  else placedValid = false;
}

// Layers changed from code take effect by re-entering the broadphase.
void PhysicsWorld::Impl::RefreshLayer(PhysicsEntry& e) {
  if (!e.inWorld || e.layer == e.Owner().Layer()) return;
  RemoveFromWorld(e);
  AddToWorld(e);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
  // One row of bits per layer, all set: layers collide until SetLayersCollide clears their bits.
  matrix_.fill(0xffffffffu);
  impl_->world->setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  // Components can outlive the world, so their pointers to it and into its records are cleared
  // while impl_ still exists.
  for (auto& c : impl_->colliders) c->collider->world_ = nullptr, c->collider->attachedBody_ = nullptr;
  for (auto& b : impl_->bodies) b->body->world_ = nullptr, b->body->handle_ = nullptr;
  for (auto& j : impl_->joints) j->joint->world_ = nullptr, j->joint->handle_ = nullptr;
}

PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
  if (PhysicsWorld* existing = Of(engine)) return *existing;
  auto world = std::make_shared<PhysicsWorld>();
  engine.AddSystem(world);
  // Picks up components that were enabled before the world existed; Add ignores one that already
  // has a record.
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
  // Bullet passes a new world gravity only to bodies that are awake, so sleeping ones that use
  // gravity get it here.
  for (auto& b : impl_->bodies) {
    if (!b->built || !b->body->UsesGravity()) continue;
    static_cast<btRigidBody*>(b->entry.object.get())->setGravity(ToBt(gravity));
  }
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  // Both rows are changed so the matrix stays symmetric: for layers 2 and 5 the bits are 4 and 32,
  // so row 2 changes bit 32 and row 5 changes bit 4. The range check comes first because it also
  // keeps the shifts valid.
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

void PhysicsWorld::AddStepAction(const void* owner, std::function<void(float)> action) {
  impl_->actions.push_back({owner, std::move(action)});
}

void PhysicsWorld::RemoveStepActions(const void* owner) {
  // While the actions run they are only marked: erasing would shift the entries under the loop's
  // index in OnPhysicsSimulate, which erases the marked ones afterwards.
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
    // Lowered before the update, so a change marked during it is kept for the next call.
    dirty_ = false;
    impl_->UpdateStructure();
  } else if (changes == pushedChanges_) {
    return;  // nothing moved since the last push (several ray casts in one frame, say)
  }
  impl_->PushPlacements();
  // Runs after a structure update even if no transform changed. The count stored is the one read
  // at the start, so a transform changed during this call leads to another push next time.
  pushedChanges_ = changes;
}

void PhysicsWorld::OnPhysicsSimulate(Engine& engine, float stepSeconds) {
  Synchronise();
  stepping_ = true;
  // The actions there when the step began run, even one removed meanwhile; one added waits
  // for the next step. An action may add or remove actions, so each runs from a local.
  runningActions_ = true;
  for (std::size_t i = 0, n = impl_->actions.size(); i < n; ++i) {
    std::function<void(float)> action = std::move(impl_->actions[i].action);
    action(stepSeconds);
    // The slot is looked up again by index, as an added action may have reallocated the list;
    // index i still names the same action because removals only mark.
    impl_->actions[i].action = std::move(action);
  }
  runningActions_ = false;
  std::erase_if(impl_->actions, [](const StepAction& a) { return a.removed; });
  FrameProfile* profile = engine.Profile();
  const FrameProfile::Clock::time_point stepStart = profile ? FrameProfile::Clock::now() : FrameProfile::Clock::time_point{};
  impl_->callbackTime = {};
  impl_->timingCallbacks = profile != nullptr;
  // A step of 0.02 s with four sub-steps would advance Bullet by 0.005 s at a time. BuildJoint
  // scales the break force by the same division of kFixedDeltaTime, so the two must change
  // together.
  impl_->world->stepSimulation(stepSeconds, PhysicsWorld::kSubSteps, stepSeconds / PhysicsWorld::kSubSteps);
  // Time spent in the engine's own callbacks, such as wheel ray casts, is taken off so that only
  // Bullet's share is reported.
  if (profile) profile->AddBackendStep(FrameProfile::Clock::now() - stepStart - impl_->callbackTime);
  stepping_ = false;
  impl_->PullPlacements();
  // Listed afresh after each step: the grid holds only static colliders, so RayAtResting tests
  // sleeping bodies from this list.
  impl_->sleeping.clear();
  for (auto& b : impl_->bodies)
    if (b->built && b->entry.inWorld && !b->entry.object->isActive()) impl_->sleeping.push_back(b.get());
  impl_->UpdateJoints();
  // stepping_ is already false, so a ray cast made from a listener synchronises first.
  impl_->DeliverTriggerContacts();
  impl_->DeliverSolidContacts();
}

void PhysicsWorld::AddContactListener(const void* owner, std::function<void(const ContactReport&)> listener) {
  impl_->contactListeners.push_back({owner, std::move(listener)});
}

void PhysicsWorld::RemoveContactListeners(const void* owner) {
  // Marked rather than erased during delivery, since erasing could destroy a listener that is
  // still running.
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
  // No Bullet object is made here; the record waits for the next Synchronise.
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
  // The record lives on the heap, so this pointer stays valid when the list grows.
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
      // The test for a null object matters: a joint to the world has a null b, which would
      // otherwise match a body not yet built. Constraints must go before the body they refer to;
      // the joint keeps its stored frames, so a rebuild joins at the same places.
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
    // This also invalidates raySolids, which holds raw pointers to the object; sleeping holds raw
    // record pointers, so it is cleared before the record is erased.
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
  // A joint with a record but no constraint just has its broken state cleared, so BuildJoint later
  // creates it enabled.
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
    // Takes the constraint out of Bullet at once, so dirty_ need not be raised.
    impl_->DestroyJoint(**it);
    list.erase(it);
  }
  joint.handle_ = nullptr;
  joint.world_ = nullptr;
}

}  // namespace ragdash::platform
