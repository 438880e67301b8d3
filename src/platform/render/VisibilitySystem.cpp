#include "platform/render/VisibilitySystem.h"

#include <memory>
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

  std::vector<Ref<RendererBounds>> changed;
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
    if (bounds->known_ && bounds->visible_ == visible) continue;
    bounds->known_ = true;
    bounds->visible_ = visible;
    changed.emplace_back(bounds);
  }
  // Notifications last, so that what they change cannot disturb the pass.
  for (auto& ref : changed) {
    RendererBounds* bounds = ref.Get();
    if (!bounds) continue;
    bool visible = bounds->visible_;
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : bounds->Object().Behaviours()) targets.emplace_back(b);
    for (auto& target : targets) {
      if (!target) continue;
      if (visible) BehaviourHooks::Visible(*target);
      else BehaviourHooks::Invisible(*target);
    }
  }
}

}  // namespace ragdash::platform
