/*
 * Turns world positions into places on a flat map. The first frame measures the waypoint path,
 * derives one centre and scale from its bounds, and builds the layers and the track dots. Late
 * frames then place the car and ghost markers through the same MapPoint, so markers and track
 * always agree. If setup finds no usable path or rectangle, scale_ stays 0 and the late frame does
 * nothing. Car and ghost markers are made on demand and are switched off, not destroyed, when
 * there is nothing to show.
 */
#include "race/Minimap.h"

#include <algorithm>
#include <limits>

#include "data/DataManager.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/WaypointContainer.h"
#include "platform/ui/Image.h"
#include "race/Globals.h"
#include "race/TimeTrialRace.h"
#include "race/Vehicle.h"

namespace ragdash {

using platform::Vector2;
using platform::Vector3;

// Anchored to all four corners with no size delta, a layer is as large as the map, so a dot
// anchored at its middle can take MapPoint's result unchanged.
platform::SceneObject* Minimap::AddLayer(const char* name) {
  platform::SceneObject* layer = Object().GetScene().CreateObject(name, &Object());
  platform::RectTransform& rect = layer->AddRectTransform();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  return layer;
}

platform::SceneObject* Minimap::AddDot(platform::SceneObject& layer, const char* name, float size, platform::Color color) {
  platform::SceneObject* dot = Object().GetScene().CreateObject(name, &layer);
  platform::RectTransform& rect = dot->AddRectTransform();
  rect.SetAnchorMin({0.5f, 0.5f});
  rect.SetAnchorMax({0.5f, 0.5f});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta({size, size});
  auto* image = dot->AddBehaviour<platform::Image>();
  image->SetColor(color);
  // The dots are only drawn; pointer input passes through them.
  image->SetRaycastTarget(false);
  return dot;
}

// centre_.y holds a world z, not a height. With the centre at (50, 20) and a scale of 0.5, a car
// at x 70, z 0 lands at (10, -10).
Vector2 Minimap::MapPoint(Vector3 world) const {
  // North (+z) up, east (+x) right, as seen from above.
  return {(world.x - centre_.x) * scale_, (world.z - centre_.y) * scale_};
}

// An entry whose vehicle reference has gone null matches no car.
platform::SceneObject* Minimap::DotOf(const Vehicle& car) const {
  for (const auto& [vehicle, dot] : cars_)
    if (vehicle.Get() == &car) return dot.Get();
  return nullptr;
}

void Minimap::OnFirstFrame() {
  platform::SceneObject* holder = Globals::instance ? Globals::instance->waypointsContainer.Get() : nullptr;
  auto* path = holder ? holder->GetBehaviour<platform::WaypointContainer>() : nullptr;
  const platform::RectTransform* rect = Object().GetRectTransform();
  if (!path || path->Points().size() < 2 || !rect) return;
  const auto& points = path->Points();
  // The minima start at the largest float and the maxima at its negative, so the first point
  // replaces all four.
  float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
  for (const Vector3& p : points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  centre_ = {(minX + maxX) / 2, (minZ + maxZ) / 2};
  const Vector2 room = rect->Size() - Vector2{2 * margin, 2 * margin};
  // The tighter axis sets the scale for both, so the circuit fits without distortion: 200 by 200
  // units of room and a path 400 by 100 give min(0.5, 2) = 0.5. The floor of 1 keeps a dead
  // straight path from dividing by zero.
  scale_ = std::min(room.x / std::max(maxX - minX, 1.0f), room.y / std::max(maxZ - minZ, 1.0f));
  // Drawn in the order made: the track, the opponents over it, the player over them.
  platform::SceneObject* track = AddLayer("Track");
  carsLayer_ = AddLayer("Cars");
  ghostLayer_ = AddLayer("Ghost");
  playerLayer_ = AddLayer("You");
  // Every other point is enough for the shape.
  for (std::size_t i = 0; i < points.size(); i += 2)
    AddDot(*track, "Dot", trackDot, trackColor)->GetRectTransform()->SetAnchoredPosition(MapPoint(points[i]));
}

void Minimap::FollowGhost() {
  // The cast gives null for any other kind of race and for no race at all, which leaves ghost null
  // and hides a marker made earlier.
  const auto* trial = Globals::instance ? dynamic_cast<const TimeTrialRace*>(Globals::instance->CurrentRace()) : nullptr;
  const platform::SceneObject* ghost = trial ? trial->Ghost() : nullptr;
  if (ghost && !ghostMarker_ && ghostLayer_) {
    // Four bars round an empty middle: the track and the player's dot show through it.
    ghostMarker_ = AddDot(*ghostLayer_, "Ghost", ghostDot, {0, 0, 0, 0});
    // Held to half the marker's size, so that opposite bars can meet but not overlap: with
    // ghostDot 24, a ring of 20 becomes 12. std::clamp needs its bounds in order, so ghostDot must
    // be at least 2.
    const float ring = std::clamp(ghostRing, 1.0f, ghostDot / 2);
    struct Bar {
      const char* name;
      Vector2 min, max, size;
    } bars[] = {{"Top", {0, 1}, {1, 1}, {0, ring}},
                {"Bottom", {0, 0}, {1, 0}, {0, ring}},
                {"Left", {0, 0}, {0, 1}, {ring, 0}},
                {"Right", {1, 0}, {1, 1}, {ring, 0}}};
    for (const Bar& bar : bars) {
      platform::SceneObject* side = AddDot(*ghostMarker_, bar.name, 0, ghostColor);
      platform::RectTransform* rect = side->GetRectTransform();
      rect->SetAnchorMin(bar.min);
      rect->SetAnchorMax(bar.max);
      // Where both anchors share a coordinate the pivot goes to that edge, so the bar's thickness
      // grows inwards. The top bar has x anchors 0 and 1, giving pivot 0.5, and both y anchors at
      // 1, giving pivot 1: it hangs down from the top edge.
      rect->SetPivot({bar.min.x == bar.max.x ? bar.min.x : 0.5f, bar.min.y == bar.max.y ? bar.min.y : 0.5f});
      rect->SetSizeDelta(bar.size);
    }
  }
  platform::SceneObject* marker = ghostMarker_.Get();
  if (!marker) return;
  const bool shown = ghost && ghost->ActiveInHierarchy();
  if (marker->ActiveSelf() != shown) marker->SetActive(shown);
  if (shown) marker->GetRectTransform()->SetAnchoredPosition(MapPoint(ghost->GetTransform().Position()));
}

void Minimap::OnLateFrame() {
  if (scale_ <= 0 || !carsLayer_ || !playerLayer_) return;
  FollowGhost();
  // Cars join as the race switches them on.
  const std::vector<Vehicle*>& cars = Vehicle::AllEnabled(GetEngine());
  // Comparing the counts first spares the search for cars without a dot on frames that have no
  // more enabled cars than entries.
  if (cars.size() > cars_.size())
    for (Vehicle* car : cars)
      if (!DotOf(*car)) {
        const bool player = !car->isAI && car->name == DataManager::Of(GetEngine()).PlayerName();
        cars_.emplace_back(car, player ? AddDot(*playerLayer_, "Player", playerDot, playerColor)
                                       : AddDot(*carsLayer_, "Car", carDot, carColor));
      }
  for (const auto& [vehicle, dot] : cars_) {
    const Vehicle* car = vehicle.Get();
    platform::SceneObject* shown = dot.Get();
    if (!shown) continue;
    // A vehicle reference that has gone null hides its dot; the entry itself stays in cars_.
    if (shown->ActiveSelf() != (car != nullptr)) shown->SetActive(car != nullptr);
    if (car) shown->GetRectTransform()->SetAnchoredPosition(MapPoint(car->GetTransform().Position()));
  }
}

}  // namespace ragdash
