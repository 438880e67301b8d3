// The physics world's contacts: trigger pairs and solid touches gathered after each sub-step,
// delivered once a step as they begin.
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/core/scene/Behaviour.h"

namespace ragdash::platform {

// Gathers touches while the world steps and reports them afterwards, once, when they begin.
// AfterSubStep can run several times in a step and only adds to `stepPairs` and `stepContacts`;
// the two Deliver methods compare these with the lists of the step before, report what is new and
// leave the step lists empty. Handlers may destroy things, so delivery goes through handles that
// are tested before each call. The lists hold raw collider pointers between steps, so ForgetPairs
// has to be called for a collider before it goes.
void PhysicsWorld::Impl::AfterSubStep(btDynamicsWorld* world, btScalar) {
  auto* impl = static_cast<Impl*>(world->getWorldUserInfo());
  CallbackTimer timer(*impl);
  impl->ProjectJointLimits();
  impl->CollectTriggerContacts();
  if (!impl->contactListeners.empty()) impl->CollectSolidContacts();
}

void PhysicsWorld::Impl::CollectTriggerContacts() {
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
      // Bullet also keeps points that are close but still apart; only a distance of 0 or less is a
      // touch.
      if (point.getDistance() > 0) continue;
      Collider* c0 = PartOf(*e0, point.m_index0);
      Collider* c1 = PartOf(*e1, point.m_index1);
      // Two triggers that meet are noted both ways round, so each hears of the other.
      if (t0) AddPair(c0, c1);
      if (t1) AddPair(c1, c0);
      // One touching point is enough, so when several parts of a body lie in the same manifold
      // only the part at that point is noted.
      break;
    }
  }
}

void PhysicsWorld::Impl::CollectSolidContacts() {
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
    // The impulses of all touching points add up, so three points of 10 make 30, while the
    // colliders and the place come from the first of them.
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
    // Later sub-steps and further manifolds of the same pair add to the impulse but keep the first
    // place.
    if (it == stepContacts.end()) stepContacts.push_back({c0, c1, impulse, FromBt(where)});
    else it->impulse += impulse;
  }
}

void PhysicsWorld::Impl::DeliverSolidContacts() {
  begunContacts.clear();
  // Nothing is gathered while there are no listeners, so the first one added also hears of touches
  // already under way as if they had just begun.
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
  // While this is set the listener list must not shrink, because the loop goes by index up to a
  // fixed count; removed listeners are only marked and are erased after the loop.
  deliveringContacts = true;
  for (std::size_t i = 0; i < begunContacts.size(); ++i) {
    for (std::size_t l = 0; l < listeners; ++l) {
      // An earlier listener may have destroyed one of the colliders; the remaining listeners then
      // do not hear of this contact.
      if (!begunLive[i].first || !begunLive[i].second) break;
      std::function<void(const ContactReport&)> listener = std::move(contactListeners[l].listener);
      listener(ContactReport{begunLive[i].first.Get(), begunLive[i].second.Get(), begunContacts[i].impulse,
                             begunContacts[i].point});
      // Put back by index, since the list may have moved in memory if the listener added another.
      contactListeners[l].listener = std::move(listener);
    }
  }
  deliveringContacts = false;
  std::erase_if(contactListeners, [](const ContactListener& l) { return l.removed; });
  begunLive.clear();
}

void PhysicsWorld::Impl::DeliverTriggerContacts() {
  begunPairs.clear();
  for (const auto& pair : stepPairs)
    if (std::find(previousPairs.begin(), previousPairs.end(), pair) == previousPairs.end())
      begunPairs.emplace_back(pair.first, pair.second);
  std::swap(previousPairs, stepPairs);
  stepPairs.clear();
  for (auto& [trigger, other] : begunPairs) {
    if (!trigger || !other) continue;
    triggerTargets.clear();
    // The behaviours are collected before any is called, as a handler may add or remove some on
    // the same object.
    trigger->Object().ForEachBehaviour([this](Behaviour& b) { triggerTargets.emplace_back(&b); });
    for (auto& target : triggerTargets) {
      // Tested again for each target, because the handler before it may have destroyed either one.
      if (!target || !other) continue;
      BehaviourHooks::TriggerBegin(*target, *other);
    }
  }
  triggerTargets.clear();
  begunPairs.clear();
}

// Pairs are matched by address, so an entry left behind could make a new collider at the same
// address look as if it had been touching already.
void PhysicsWorld::Impl::ForgetPairs(const Collider* c) {
  auto involves = [c](const std::pair<Collider*, Collider*>& p) { return p.first == c || p.second == c; };
  std::erase_if(previousPairs, involves);
  std::erase_if(stepPairs, involves);
  auto touches = [c](const SolidContact& p) { return p.a == c || p.b == c; };
  std::erase_if(previousContacts, touches);
  std::erase_if(stepContacts, touches);
}

}  // namespace ragdash::platform
