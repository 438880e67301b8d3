#include "platform/render/VisibilitySystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererBounds.h"

namespace ragdash::platform {
namespace {

// The side of a patch of the ground that makes one cluster, in metres: a few scenery pieces
// each, so that most patches lie wholly inside or outside a view.
constexpr float kPatch = 32;
constexpr std::uint32_t kAhead = 4;

std::int64_t PatchOf(Vector3 center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.z)) return std::numeric_limits<std::int64_t>::max();
  auto cell = [](float v) {
    return static_cast<std::int64_t>(std::clamp(std::floor(v / kPatch), -1e9f, 1e9f));
  };
  return cell(center.x) * 4'000'000'000LL + cell(center.z);
}

}  // namespace

VisibilitySystem& VisibilitySystem::Install(Engine& engine) {
  if (auto* existing = engine.FindSystem<VisibilitySystem>()) return *existing;
  auto system = std::make_shared<VisibilitySystem>();
  engine.AddSystem(system);
  return *system;
}

// Drawn, every box. Otherwise the boxes of objects that may hear a notification: until one has
// been told once, a behaviour's kind is not known to lack the hooks.
bool VisibilitySystem::Tested(const RendererBounds& bounds) const {
  if (drawn_) return true;
  bool hears = false;
  bounds.Object().ForEachBehaviour([&hears](Behaviour& b) { hears = hears || BehaviourHooks::MayHearVisibility(b); });
  return hears;
}

void VisibilitySystem::Rebuild(Engine& engine) {
  const auto& all = RendererBounds::AllEnabled(engine);
  std::vector<Placed>& placed = placed_;
  placed.clear();
  for (std::uint32_t i = 0; i < all.size(); ++i) {
    if (!Tested(*all[i])) continue;
    const SceneObject* top = &all[i]->Object();
    while (top->Parent()) top = top->Parent();
    placed.push_back({&top->GetTransform(), PatchOf(all[i]->WorldSphere().center), i});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.top != b.top) return std::less<>()(a.top, b.top);
    return a.patch != b.patch ? a.patch < b.patch : a.order < b.order;
  });

  boxes_.clear();
  clusters_.clear();
  tops_.clear();
  for (std::uint32_t k = 0; k < placed.size(); ++k) {
    const Placed& p = placed[k];
    RendererBounds* bounds = all[p.order];
    boxes_.push_back({bounds, &bounds->Object().GetTransform(), p.order});
    if (k == 0 || p.top != placed[k - 1].top) {
      tops_.push_back({p.top, 0, false, static_cast<std::uint32_t>(clusters_.size()), 0});
    }
    if (k == 0 || p.top != placed[k - 1].top || p.patch != placed[k - 1].patch) clusters_.push_back({k, k, {}});
    clusters_.back().end = k + 1;
    tops_.back().clusterEnd = static_cast<std::uint32_t>(clusters_.size());
  }
  spheres_.assign(boxes_.size(), {});
  visible_.assign(boxes_.size(), 0);
  told_.assign(boxes_.size(), 0);
  for (Top& top : tops_) TakeSpheres(top);

  // The boxes of one object side by side, each object's in registry order.
  sightings_.clear();
  for (std::uint32_t k = 0; k < boxes_.size(); ++k) sightings_.push_back({&boxes_[k].bounds->Object(), boxes_[k].order, k});
  std::sort(sightings_.begin(), sightings_.end(), [](const Sighting& a, const Sighting& b) {
    return a.object != b.object ? std::less<>()(a.object, b.object) : a.order < b.order;
  });
  groups_.clear();
  groupOf_.assign(boxes_.size(), 0);
  for (std::uint32_t begin = 0; begin < sightings_.size();) {
    std::uint32_t end = begin;
    // What the object was last told, kept by any of its boxes that took part then; a box that
    // joins later does not repeat it, and once none took part the next pass reports afresh.
    const RendererBounds* known = nullptr;
    for (; end < sightings_.size() && sightings_[end].object == sightings_[begin].object; ++end) {
      const RendererBounds* bounds = boxes_[sightings_[end].box].bounds;
      if (bounds->known_) known = bounds;
    }
    for (std::uint32_t i = begin; i < end; ++i) groupOf_[sightings_[i].box] = static_cast<std::uint32_t>(groups_.size());
    groups_.push_back({begin, end, known != nullptr, known && known->objectVisible_, false});
    begin = end;
  }
  writeAll_ = true;
}

void VisibilitySystem::TakeSpheres(Top& top) {
  top.changes = top.transform->ChangesBelow();
  bool settled = true;
  const std::uint32_t last = clusters_[top.clusterEnd - 1].end;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  for (std::uint32_t c = top.clusterBegin; c < top.clusterEnd; ++c) {
    Cluster& cluster = clusters_[c];
    Vector3 lo{kInfinity, kInfinity, kInfinity}, hi{-kInfinity, -kInfinity, -kInfinity};
    bool finite = true;
    for (std::uint32_t k = cluster.begin; k < cluster.end; ++k) {
      // The poses of a moving top are spread over the heap: ask for the next ones early.
      if (k + kAhead < last) {
        const Box& next = boxes_[k + kAhead];
        __builtin_prefetch(next.transform);
        __builtin_prefetch(reinterpret_cast<const char*>(next.transform) + 64);
        __builtin_prefetch(&next.bounds->sphereRevision_);
      }
      const RendererBounds::Sphere& s = boxes_[k].bounds->WorldSphere();
      spheres_[k] = {s.center, s.radius};
      settled = settled && boxes_[k].transform->PoseKept();
      if (!(s.radius < kInfinity)) {
        finite = false;
        continue;
      }
      const Vector3 r{s.radius, s.radius, s.radius};
      const Vector3 a = s.center - r, b = s.center + r;
      lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
      hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    // Around the spheres' box, with room for the rounding of its middle and reach; a box that
    // is not a number anywhere leaves the whole cluster to the boxes' own tests.
    const Vector3 middle = (lo + hi) * 0.5f;
    const float reach = (hi - lo).Length() * 0.5f;
    cluster.sphere = {middle, reach + 1e-5f * (std::fabs(middle.x) + std::fabs(middle.y) + std::fabs(middle.z) + reach) +
                                  1e-6f};
    if (!finite || !std::isfinite(cluster.sphere.radius + Vector3::Dot(middle, Vector3::One())))
      cluster.sphere.radius = kInfinity;
  }
  top.settled = settled;
}

void VisibilitySystem::Test(const ViewFrustum& view) {
  for (const Cluster& cluster : clusters_) {
    unsigned near = 0;
    switch (view.Classify(cluster.sphere.center, cluster.sphere.radius, ViewFrustum::kAllPlanes, &near)) {
      case ViewFrustum::Sphere::Inside:
        std::fill(visible_.begin() + cluster.begin, visible_.begin() + cluster.end, 1);
        continue;
      case ViewFrustum::Sphere::Outside: continue;
      case ViewFrustum::Sphere::NearAPlane: break;
    }
    // A box's corners are turned only when its sphere alone cannot tell; it lies wholly inside
    // the planes its cluster does.
    for (std::uint32_t k = cluster.begin; k < cluster.end; ++k) {
      if (visible_[k]) continue;
      switch (view.Classify(spheres_[k].center, spheres_[k].radius, near)) {
        case ViewFrustum::Sphere::Inside: visible_[k] = 1; break;
        case ViewFrustum::Sphere::Outside: break;
        case ViewFrustum::Sphere::NearAPlane: visible_[k] = view.MayContain(boxes_[k].bounds->WorldCorners()); break;
      }
    }
  }
}

void VisibilitySystem::OnAfterLateFrame(Engine& engine) {
  if (engine.Drawn() != drawn_) {
    drawn_ = engine.Drawn();
    kept_ = false;
  }
  views_.clear();
  for (Camera* camera : Camera::AllEnabled(engine)) views_.push_back(ViewFrustum::Of(*camera, engine));

  // Kept until a box joins or leaves or an object changes parent.
  const std::uint64_t revision = RendererBounds::AllEnabledRevision(engine);
  const std::uint64_t parentChanges = Transform::ParentChanges();
  const std::uint64_t boxEdits = RendererBounds::BoxEdits();
  // Undrawn, which objects are tested changes with their behaviours too.
  const std::uint64_t behavioursAdded = drawn_ ? 0 : SceneObject::BehavioursAdded();
  if (!kept_ || revision != registryRevision_ || parentChanges != parentChanges_ || behavioursAdded != behavioursAdded_ ||
      deafFound_) {
    Rebuild(engine);
    kept_ = true;
    deafFound_ = false;
    registryRevision_ = revision;
    parentChanges_ = parentChanges;
    behavioursAdded_ = behavioursAdded;
  } else {
    for (Top& top : tops_)
      if (!top.settled || top.changes != top.transform->ChangesBelow() || boxEdits != boxEdits_) TakeSpheres(top);
  }
  boxEdits_ = boxEdits;

  // Every box is tested; an object is visible while any of its boxes is.
  std::fill(visible_.begin(), visible_.end(), 0);
  for (const ViewFrustum& view : views_) Test(view);
  Tell();
}

void VisibilitySystem::Tell() {
  // Only an object with a box whose answer changed can have news (all of them after a rebuild).
  touched_.clear();
  for (std::uint32_t k = 0; k < boxes_.size(); ++k) {
    if (!writeAll_ && visible_[k] == told_[k]) continue;
    boxes_[k].bounds->visible_ = visible_[k];
    told_[k] = visible_[k];
    Group& group = groups_[groupOf_[k]];
    if (!writeAll_ && !group.touched) {
      group.touched = true;
      touched_.push_back(groupOf_[k]);
    }
  }
  changes_.clear();
  auto review = [this](Group& group) {
    group.touched = false;
    bool visible = false;
    for (std::uint32_t i = group.begin; i < group.end && !visible; ++i) visible = visible_[sightings_[i].box];
    const bool tell = !group.known || group.told != visible;
    if (tell || writeAll_) {
      for (std::uint32_t i = group.begin; i < group.end; ++i) {
        RendererBounds* bounds = boxes_[sightings_[i].box].bounds;
        bounds->known_ = true;
        bounds->objectVisible_ = visible;
      }
    }
    group.known = true;
    group.told = visible;
    if (tell) changes_.push_back({sightings_[group.begin].order, sightings_[group.begin].object, visible});
  };
  if (writeAll_) {
    for (Group& group : groups_) review(group);
  } else {
    for (std::uint32_t g : touched_) review(groups_[g]);
  }
  writeAll_ = false;
  std::sort(changes_.begin(), changes_.end(), [](const Change& a, const Change& b) { return a.order < b.order; });

  // Notifications last, so that what they change cannot disturb the pass.
  for (Change& change : changes_) {
    SceneObject* object = change.object.Get();
    if (!object) continue;
    targets_.clear();
    object->ForEachBehaviour([this](Behaviour& b) { targets_.emplace_back(&b); });
    bool hears = false;
    for (auto& target : targets_) {
      if (!target) continue;
      if (change.visible) BehaviourHooks::Visible(*target);
      else BehaviourHooks::Invisible(*target);
      if (target) hears = hears || BehaviourHooks::MayHearVisibility(*target);
    }
    if (!drawn_ && !hears) deafFound_ = true;
  }
  changes_.clear();
}

}  // namespace ragdash::platform
