#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/CallbackList.h"

namespace ragdash {

// A named panel; the UI manager moves its rectangle transform on and off the screen.
class UIElement : public platform::Behaviour {
 public:
  std::string elementName;
  platform::AudioClip onAppearClip;
  bool isHidden = true;
  platform::CallbackList OnShow;
  platform::CallbackList OnHide;

  bool IsHidden() const { return isHidden; }
  void SetIsHidden(bool hidden) { isHidden = hidden; }

  static void Describe(platform::TypeBuilder<UIElement>& t);
};

}  // namespace ragdash
