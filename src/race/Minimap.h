#pragma once

#include <utility>
#include <vector>

#include "platform/core/math/Color.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

class Vehicle;

// A map of the circuit in a corner of the race screen: the race's AI path drawn as a ring of
// small dots, north up, fitted into the object's rectangle, and a dot per car in the race moved
// to where the car is every frame, the player's bigger and in its own colour. In a time trial the
// ghost has a marker of its own: a pale square ring, hollow, over the opponents and under the player.
class Minimap : public platform::Behaviour {
 public:
  float margin = 12;      // interface units inside the rectangle's edges
  float trackDot = 7;
  float carDot = 16;
  float playerDot = 26;
  platform::Color trackColor{1, 1, 1, 0.55f};
  platform::Color carColor{0.95f, 0.3f, 0.25f, 1};
  platform::Color playerColor{0.96f, 0.76f, 0.12f, 1};
  float ghostDot = 24;
  float ghostRing = 5;  // the ring's width
  platform::Color ghostColor{0.7f, 0.92f, 1, 0.8f};

  // Where a world position shows in the map, in the rectangle's units from its centre.
  platform::Vector2 MapPoint(platform::Vector3 world) const;
  // The dot of a car, if the map shows it.
  platform::SceneObject* DotOf(const Vehicle& car) const;
  // The time trial's ghost's marker, once there is a ghost to show.
  platform::SceneObject* GhostMarker() const { return ghostMarker_.Get(); }

  static void Describe(platform::TypeBuilder<Minimap>& t) {
    t.Field("margin", &Minimap::margin)
        .Field("trackDot", &Minimap::trackDot)
        .Field("carDot", &Minimap::carDot)
        .Field("playerDot", &Minimap::playerDot)
        .Field("trackColor", &Minimap::trackColor)
        .Field("carColor", &Minimap::carColor)
        .Field("playerColor", &Minimap::playerColor)
        .Field("ghostDot", &Minimap::ghostDot)
        .Field("ghostRing", &Minimap::ghostRing)
        .Field("ghostColor", &Minimap::ghostColor);
  }

 protected:
  void OnFirstFrame() override;
  void OnLateFrame() override;

 private:
  platform::SceneObject* AddLayer(const char* name);
  platform::SceneObject* AddDot(platform::SceneObject& layer, const char* name, float size, platform::Color color);
  void FollowGhost();

  platform::Vector2 centre_;  // of the path's bounds, world x and z
  float scale_ = 0;           // interface units per metre
  platform::Ref<platform::SceneObject> carsLayer_, ghostLayer_, playerLayer_, ghostMarker_;
  std::vector<std::pair<platform::Ref<Vehicle>, platform::Ref<platform::SceneObject>>> cars_;
};

}  // namespace ragdash
