#include "platform/render/VisibilitySystem.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererBounds.h"
#include "platform/render/ViewFrustum.h"

namespace ragdash::platform {

VisibilitySystem& VisibilitySystem::Install(Engine& engine) {
  if (auto* existing = engine.FindSystem<VisibilitySystem>()) return *existing;
  auto system = std::make_shared<VisibilitySystem>();
  engine.AddSystem(system);
  return *system;
}

void VisibilitySystem::OnAfterLateFrame(Engine& engine) {
  std::vector<ViewFrustum> views;
  for (Camera* camera : engine.FindBehaviours<Camera>())
    if (camera->IsActiveAndEnabled()) views.push_back(ViewFrustum::Of(*camera, engine));

  // Every box is tested; an object is visible while any of its boxes is.
  struct Sighting {
    SceneObject* object;
    std::vector<RendererBounds*> bounds;
    bool visible = false;
  };
  std::vector<Sighting> sightings;
  std::unordered_map<const SceneObject*, std::size_t> index;
  for (RendererBounds* bounds : engine.FindBehaviours<RendererBounds>()) {
    if (!bounds->IsActiveAndEnabled()) continue;
    const Transform& t = bounds->GetTransform();
    Vector3 half = bounds->Size() * 0.5f;
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
      Vector3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
      corners[i] = t.TransformPoint(bounds->Center() + local);
    }
    bool visible = false;
    for (const ViewFrustum& view : views)
      if ((visible = view.MayContain(corners))) break;
    bounds->visible_ = visible;
    auto [it, added] = index.emplace(&bounds->Object(), sightings.size());
    if (added) sightings.push_back({&bounds->Object(), {}, false});
    Sighting& sighting = sightings[it->second];
    sighting.bounds.push_back(bounds);
    sighting.visible = sighting.visible || visible;
  }

  std::vector<std::pair<Ref<SceneObject>, bool>> changed;
  for (Sighting& sighting : sightings) {
    // What the object was last told, kept by any of its boxes that took part then; a box that
    // joins later does not repeat it, and once none took part the next pass reports afresh.
    const RendererBounds* known = nullptr;
    for (const RendererBounds* bounds : sighting.bounds)
      if (bounds->known_) known = bounds;
    const bool tell = !known || known->objectVisible_ != sighting.visible;
    for (RendererBounds* bounds : sighting.bounds) {
      bounds->known_ = true;
      bounds->objectVisible_ = sighting.visible;
    }
    if (tell) changed.emplace_back(sighting.object, sighting.visible);
  }
  // Notifications last, so that what they change cannot disturb the pass.
  for (auto& [ref, visible] : changed) {
    SceneObject* object = ref.Get();
    if (!object) continue;
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : object->Behaviours()) targets.emplace_back(b);
    for (auto& target : targets) {
      if (!target) continue;
      if (visible) BehaviourHooks::Visible(*target);
      else BehaviourHooks::Invisible(*target);
    }
  }
}

}  // namespace ragdash::platform
