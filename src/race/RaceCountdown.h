#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

class RaceManager;

// The start of a lap race: "3", "2", "1", "GO!" a second apart in scaled time, every car held on
// the line until "GO!", when the race clock starts. The player's launch is judged at "GO!": the
// throttle pressed within `launchWindow` before it gives a boost, pressed earlier a stall (the
// engine on a tenth of its torque a moment, as a car whose driver is being put back).
class RaceCountdown : public platform::Behaviour {
 public:
  enum class Launch { None, Boost, Stall };

  platform::Ref<platform::TextLabel> countdownText;
  int count = 3;
  float launchWindow = 0.5f;       // seconds before "GO!"
  float boostFactor = 2.2f;
  float boostSeconds = 1.5f;
  float stallSeconds = 1.0f;

  // Holds the cars and counts down; at "GO!" starts the manager's clock.
  void Begin(RaceManager& manager);
  bool Counting() const { return counting_; }
  // Seconds left to "GO!" while counting.
  float SecondsToGo() const { return counting_ ? remaining_ : 0; }
  Launch PlayerLaunch() const { return launch_; }

  static void Describe(platform::TypeBuilder<RaceCountdown>& t);

 protected:
  void OnFrame() override;

 private:
  platform::Task CountDown();
  platform::Task Launching(float factor, float seconds);
  void HoldAll(bool held);
  void Show(const char* text);
  platform::VehicleController* PlayerCar() const;

  platform::Ref<RaceManager> manager_;
  bool counting_ = false;
  float remaining_ = 0;       // seconds to "GO!"
  float pressedAt_ = -1;      // seconds before "GO!" the throttle went down and stayed; -1 not down
  Launch launch_ = Launch::None;
};

}  // namespace ragdash
