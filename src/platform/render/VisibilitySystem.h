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
class Transform;

// After the late per-frame step, tests every active RendererBounds against the views of the
// enabled cameras and delivers the visible/invisible notifications on change, the same headless
// and in a window. Its lists are kept between frames, so a pass allocates
// nothing once the scene has settled.
//
// The boxes are kept in clusters: those under one top object, by patches of the ground. A
// cluster's sphere holds its boxes' spheres, so a view that has a whole cluster inside or
// outside decides its boxes at once, with the answer each box's own test gives; only clusters
// near a plane go box by box. A top object under which nothing moved keeps its spheres.
//
// Where nothing is drawn (a headless run), no picture needs a box's answer: only objects with a
// behaviour that hears the notifications are tested, so a race pays for its cars and props and
// not for every piece of scenery. What those objects hear, and when, is the same either way.
class VisibilitySystem : public EngineSystem {
 public:
  static VisibilitySystem& Install(Engine& engine);
  // Where the engine draws nothing (Engine::Drawn), the boxes of objects none of whose
  // behaviours hears the notifications are left alone.
  void OnAfterLateFrame(Engine& engine) override;

 private:
  struct Sphere {
    Vector3 center;
    float radius = 0;
  };
  struct Box {
    RendererBounds* bounds;
    const Transform* transform;
    std::uint32_t order;  // the box's place in the registry
  };
  struct Cluster {
    std::uint32_t begin, end;  // into boxes_
    Sphere sphere;
  };
  struct Top {
    const Transform* transform;
    std::uint64_t changes;  // its ChangesBelow when the spheres were taken
    bool settled;           // every pose below was kept then, so the count tells when one moves
    std::uint32_t clusterBegin, clusterEnd;
  };
  struct Sighting {
    SceneObject* object;
    std::uint32_t order;
    std::uint32_t box;  // into boxes_
  };
  // The sightings of one object, with what it was last told.
  struct Group {
    std::uint32_t begin, end;  // into sightings_
    bool known;
    bool told;
    bool touched;  // a box of it changed its answer in this pass
  };
  struct Change {
    std::uint32_t order;  // of the object's first box
    Ref<SceneObject> object;
    bool visible;
  };
  struct Placed {  // a box's top object and patch, while the clusters are laid out
    const Transform* top;
    std::int64_t patch;
    std::uint32_t order;
  };
  void Rebuild(Engine& engine);
  bool Tested(const RendererBounds& bounds) const;
  void TakeSpheres(Top& top);
  void Test(const ViewFrustum& view);
  void Tell();

  std::vector<ViewFrustum> views_;
  // Boxes in cluster order, with their spheres and answers side by side.
  std::vector<Box> boxes_;
  std::vector<Sphere> spheres_;
  std::vector<std::uint8_t> visible_;
  std::vector<std::uint8_t> told_;  // the answer last written to the box
  std::vector<Cluster> clusters_;
  std::vector<Top> tops_;
  std::vector<Sighting> sightings_;
  std::vector<Group> groups_;
  std::vector<std::uint32_t> groupOf_;  // each box's, parallel to boxes_
  std::vector<std::uint32_t> touched_;
  bool kept_ = false;
  bool drawn_ = true;
  bool deafFound_ = false;  // a notification found an object that hears none: test it no more
  std::uint64_t behavioursAdded_ = 0;
  bool writeAll_ = false;
  std::uint64_t registryRevision_ = 0;
  std::uint64_t parentChanges_ = 0;
  std::uint64_t boxEdits_ = 0;
  std::vector<Placed> placed_;
  std::vector<Change> changes_;
  std::vector<Ref<Behaviour>> targets_;
};

}  // namespace ragdash::platform
