#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/CallbackList.h"
#include "platform/core/scene/Ref.h"
#include "platform/ui/Clickable.h"

namespace ragdash {

// The common feel of an interface button: a click sound, a short bounce on real time, and
// navigation (one element shown, one hidden, then the post-animation callbacks) at the click or
// after the bounce.
class UIButton : public platform::Behaviour {
 public:
  platform::AudioClip clickClip;
  platform::Ref<platform::Clickable> origin;
  bool animate = true;
  std::string elementToShow;
  std::string elementToHide;
  bool waitForAnimationToFinish = true;
  bool animateOnEnable = true;
  platform::CallbackList postAnimationEvent;

  // Sends `method` as a message to this object after `delay` seconds of real time, counted in
  // whole frames from the frame of the call; a delay of 0 or less sends it at once.
  void InvokeRealTime(const std::string& method, float delay);

  static void Describe(platform::TypeBuilder<UIButton>& t);

 protected:
  void OnFirstFrame() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void OnClick();
  void Audio();
  void Animate(bool navigate);
  void Navigate();
  platform::Task DelayedAction(float delay);
  platform::Task InvokeRealTimeTask(std::string method, float delay);
};

}  // namespace ragdash
