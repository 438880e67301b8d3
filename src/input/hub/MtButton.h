#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/CallbackList.h"
#include "platform/core/scene/Ref.h"
#include "platform/ui/Clickable.h"

namespace ragdash {

// An on-screen button that presses a key in the input hub on every click of the clickable
// control on its object, then runs its own callbacks.
class MtButton : public platform::Behaviour {
 public:
  int keyCode = 0;
  platform::Ref<platform::Clickable> button;
  platform::CallbackList onClickEvent;

  void OnClick();

  static void Describe(platform::TypeBuilder<MtButton>& t);

 protected:
  void OnFirstFrame() override;
};

}  // namespace ragdash
