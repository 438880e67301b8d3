/*
 * Runs a race start on two tracks: the CountDown task steps the numbers and releases the cars,
 * while OnFrame holds every car and notes when the player's throttle went down. They meet in
 * pressedAt_, which the task reads at the release to choose a launch. Begin must come first, as it
 * stores the manager and opens the counting.
 */
#include "race/RaceCountdown.h"

#include <string>

#include "platform/core/log/Log.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/Task.h"
#include "race/Globals.h"
#include "race/RaceManager.h"

namespace ragdash {

void RaceCountdown::Describe(platform::TypeBuilder<RaceCountdown>& t) {
  t.Field("countdownText", &RaceCountdown::countdownText)
      .Field("count", &RaceCountdown::count)
      .Field("launchWindow", &RaceCountdown::launchWindow)
      .Field("boostFactor", &RaceCountdown::boostFactor)
      .Field("boostSeconds", &RaceCountdown::boostSeconds)
      .Field("stallSeconds", &RaceCountdown::stallSeconds);
}

void RaceCountdown::Begin(RaceManager& manager) {
  manager_ = &manager;
  counting_ = true;
  remaining_ = static_cast<float>(count);
  HoldAll(true);
  StartTask(CountDown());
}

platform::VehicleController* RaceCountdown::PlayerCar() const {
  platform::SceneObject* player = Globals::instance ? Globals::instance->playerTransform.Get() : nullptr;
  return player ? player->GetBehaviour<platform::VehicleController>() : nullptr;
}

void RaceCountdown::HoldAll(bool held) {
  for (platform::VehicleController* car : platform::VehicleController::AllEnabled(GetEngine())) car->SetHeld(held);
}

void RaceCountdown::Show(const char* text) {
  if (platform::TextLabel* label = countdownText.Get()) label->SetText(text);
}

void RaceCountdown::OnFrame() {
  if (!counting_) return;
  // Opponents join the grid as the race switches them on: every car waits for "GO!".
  HoldAll(true);
  remaining_ -= Time().DeltaTime();
  const platform::VehicleController* car = PlayerCar();
  const bool down = car && car->Throttle() > 0.5f;
  // Letting go forgets the press, so a pumped throttle counts from the last time it went down. The
  // noted time stops at 0, since a negative value means no press.
  if (!down) pressedAt_ = -1;
  else if (pressedAt_ < 0) pressedAt_ = remaining_ > 0 ? remaining_ : 0;
}

platform::Task RaceCountdown::CountDown() {
  for (int n = count; n > 0; --n) {
    Show(std::to_string(n).c_str());
    co_await platform::WaitSeconds(1);
  }
  // Cleared before the release, or the next OnFrame would hold the cars again.
  counting_ = false;
  HoldAll(false);
  Show("GO!");
  if (manager_) manager_->SetCountTime(true);
  // With a window of 0.5, a throttle held since 0.3 seconds before the end gives a boost, one held
  // since 1.2 a stall.
  if (pressedAt_ >= 0) launch_ = pressedAt_ <= launchWindow ? Launch::Boost : Launch::Stall;
  platform::Log::InfoFormat("Start: {0}", launch_ == Launch::Boost   ? "a good start, boosted"
                                          : launch_ == Launch::Stall ? "a jump start, stalled"
                                                                     : "on time");
  if (launch_ == Launch::Boost) {
    Show("GREAT START!");
    StartTask(Launching(boostFactor, boostSeconds));
  } else if (launch_ == Launch::Stall) {
    Show("JUMP START!");
    StartTask(Launching(0.1f, stallSeconds));
  }
  co_await platform::WaitSeconds(1);
  Show("");
}

platform::Task RaceCountdown::Launching(float factor, float seconds) {
  platform::VehicleController* car = PlayerCar();
  if (!car) co_return;
  platform::Ref<platform::VehicleController> kept(car);
  car->SetEngineTorque(car->EngineTorque() * factor);
  co_await platform::WaitSeconds(seconds);
  // Divides the present torque instead of restoring a saved one, so a change made during the wait
  // survives: 500 at factor 0.1 runs as 50, then returns to 500. The factor must not be 0.
  if (platform::VehicleController* still = kept.Get()) still->SetEngineTorque(still->EngineTorque() / factor);
}

}  // namespace ragdash
