#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/time/EngineSystem.h"
#include "platform/core/scene/Ref.h"
#include "platform/render/ViewFrustum.h"

namespace ragdash::platform {

class Engine;
class Behaviour;
class RendererBounds;
class SceneObject;

// After the late per-frame step, tests every active RendererBounds against the views of the
// enabled cameras and delivers the visible/invisible notifications on change. It is the same
// computation headless and in a window. Its lists are kept between frames, so a pass allocates
// nothing once the scene has settled.
class VisibilitySystem : public EngineSystem {
 public:
  static VisibilitySystem& Install(Engine& engine);
  void OnAfterLateFrame(Engine& engine) override;

 private:
  struct Sighting {
    SceneObject* object;
    std::uint32_t order;  // the box's place in the registry
    RendererBounds* bounds;
  };
  struct Change {
    std::uint32_t order;  // of the object's first box
    Ref<SceneObject> object;
    bool visible;
  };
  std::vector<ViewFrustum> views_;
  std::vector<Sighting> sightings_;
  std::uint64_t sightingsRevision_ = 0;
  bool sightingsKept_ = false;
  std::vector<Change> changes_;
  std::vector<Ref<Behaviour>> targets_;
};

}  // namespace ragdash::platform
