#include "platform/render/VisibilitySystem.h"

#include <algorithm>
#include <memory>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererBounds.h"

namespace ragdash::platform {

VisibilitySystem& VisibilitySystem::Install(Engine& engine) {
  if (auto* existing = engine.FindSystem<VisibilitySystem>()) return *existing;
  auto system = std::make_shared<VisibilitySystem>();
  engine.AddSystem(system);
  return *system;
}

void VisibilitySystem::OnAfterLateFrame(Engine& engine) {
  views_.clear();
  for (Camera* camera : Camera::AllEnabled(engine)) views_.push_back(ViewFrustum::Of(*camera, engine));

  // Every box is tested; an object is visible while any of its boxes is.
  const auto& boxes = RendererBounds::AllEnabled(engine);
  // A box's corners are turned only when its sphere alone cannot tell.
  for (RendererBounds* bounds : boxes) {
    const RendererBounds::Sphere& sphere = bounds->WorldSphere();
    bool visible = false;
    for (const ViewFrustum& view : views_) {
      switch (view.Classify(sphere.center, sphere.radius)) {
        case ViewFrustum::Sphere::Inside: visible = true; break;
        case ViewFrustum::Sphere::Outside: break;
        case ViewFrustum::Sphere::NearAPlane: visible = view.MayContain(bounds->WorldCorners()); break;
      }
      if (visible) break;
    }
    bounds->visible_ = visible;
  }
  // The boxes of one object side by side, each object's in registry order; kept until a box
  // joins or leaves.
  const std::uint64_t revision = RendererBounds::AllEnabledRevision(engine);
  if (!sightingsKept_ || revision != sightingsRevision_) {
    sightings_.clear();
    for (std::uint32_t i = 0; i < boxes.size(); ++i) sightings_.push_back({&boxes[i]->Object(), i, boxes[i]});
    std::sort(sightings_.begin(), sightings_.end(), [](const Sighting& a, const Sighting& b) {
      return a.object != b.object ? std::less<>()(a.object, b.object) : a.order < b.order;
    });
    sightingsRevision_ = revision;
    sightingsKept_ = true;
  }

  changes_.clear();
  for (std::size_t begin = 0; begin < sightings_.size();) {
    std::size_t end = begin;
    bool visible = false;
    const RendererBounds* known = nullptr;
    for (; end < sightings_.size() && sightings_[end].object == sightings_[begin].object; ++end) {
      visible = visible || sightings_[end].bounds->visible_;
      if (sightings_[end].bounds->known_) known = sightings_[end].bounds;
    }
    // What the object was last told, kept by any of its boxes that took part then; a box that
    // joins later does not repeat it, and once none took part the next pass reports afresh.
    const bool tell = !known || known->objectVisible_ != visible;
    for (std::size_t i = begin; i < end; ++i) {
      sightings_[i].bounds->known_ = true;
      sightings_[i].bounds->objectVisible_ = visible;
    }
    if (tell) changes_.push_back({sightings_[begin].order, sightings_[begin].object, visible});
    begin = end;
  }
  std::sort(changes_.begin(), changes_.end(), [](const Change& a, const Change& b) { return a.order < b.order; });

  // Notifications last, so that what they change cannot disturb the pass.
  for (Change& change : changes_) {
    SceneObject* object = change.object.Get();
    if (!object) continue;
    targets_.clear();
    object->ForEachBehaviour([this](Behaviour& b) { targets_.emplace_back(&b); });
    for (auto& target : targets_) {
      if (!target) continue;
      if (change.visible) BehaviourHooks::Visible(*target);
      else BehaviourHooks::Invisible(*target);
    }
  }
  changes_.clear();
}

}  // namespace ragdash::platform
