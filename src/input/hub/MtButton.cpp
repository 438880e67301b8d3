#include "input/hub/MtButton.h"

#include "input/hub/MtInput.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

void MtButton::Describe(platform::TypeBuilder<MtButton>& t) {
  t.Field("keyCode", &MtButton::keyCode).Field("onClickEvent", &MtButton::onClickEvent).Method("OnClick", &MtButton::OnClick);
}

void MtButton::OnFirstFrame() {
  button = Object().GetBehaviour<platform::Clickable>();
  if (!button) return;
  // The control may outlive this behaviour: the listener checks first.
  button->OnClick().AddListener([self = platform::Ref<MtButton>(this)] {
    if (self) self->OnClick();
  });
}

void MtButton::OnClick() {
  // No registered hub is a scene fault: the reference throws, and the engine logs it.
  MtInput::instance->SetKeyDown(keyCode);
  onClickEvent.Invoke();
}

}  // namespace ragdash
