#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/physics/PathSteering.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

class Vehicle;

// The player's way back to the road. Watches the player's car against the race's AI path: driven
// against the path for a while it shows the wrong-way warning; turned round, stuck (the
// opponents' rule: asked to move and nearly still for a while), or on its roof it offers a reset
// (the button, R or a gamepad's Y), which puts the car on the path where it is, facing along it,
// still, its driver seated. A thrown-out driver is not put back this way: the crash holds.
class TrackReset : public platform::Behaviour {
 public:
  platform::Ref<platform::TextLabel> wrongWayText;
  platform::Ref<platform::SceneObject> resetButton;
  std::vector<int> keys{114, 333};  // R, and a gamepad's Y
  float wrongWaySeconds = 1.5f;   // against the path this long before the warning
  float upsideDownSeconds = 1;

  bool WrongWay() const { return wrongWay_; }
  bool CanReset() const { return canReset_; }
  // Puts the player's car back on the path, when a reset is offered.
  void ResetToTrack();

  static void Describe(platform::TypeBuilder<TrackReset>& t);

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnFrame() override;

 private:
  Vehicle* PlayerVehicle() const;
  bool Driving() const;
  void Show();

  platform::StuckRecovery stuck_;
  bool stuckNow_ = false;
  float againstSeconds_ = 0;
  float upsideSeconds_ = 0;
  bool wrongWay_ = false;
  bool turnedRound_ = false;
  bool canReset_ = false;
  int nearest_ = -1;
};

}  // namespace ragdash
