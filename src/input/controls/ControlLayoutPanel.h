#pragma once

#include <vector>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "ui/IPanel.h"

namespace ragdash {

class ControlPlacement;

// The race's control layout, opened from the pause screen: the race screen comes back over the
// frozen race and this panel over it, so that a finger on a pedal or steering button drags it
// where the player wants it (kept when the finger lifts); its size slider sets the control size
// for every control at once, and its reset puts every control (of both schemes) back in its
// authored place at 100%. Done, or anything that pauses the race again, returns to the pause.
class ControlLayoutPanel : public platform::Behaviour, public platform::PointerHandler, public IPanel {
 public:
  static constexpr const char* kElementName = "ControlLayoutPanel";

  // Holds the controls (ControlPlacement) that can be moved: the race screen.
  platform::Ref<platform::SceneObject> controls;
  platform::Ref<platform::Slider> sizeSlider;  // optional, 80..150
  platform::Ref<platform::TextLabel> sizeText;  // optional: "Size 120%"

  void ShowPanel() override;
  void HidePanel();
  void ResetLayout();
  // Percent, to the nearest 5.
  void SizeChanged(float percent);

  void OnPointerDown(const platform::PointerEvent& event) override;
  void OnDrag(const platform::PointerEvent& event) override;
  void OnPointerUp(const platform::PointerEvent& event) override;

  static void Describe(platform::TypeBuilder<ControlLayoutPanel>& t) {
    t.Field("controls", &ControlLayoutPanel::controls)
        .Field("sizeSlider", &ControlLayoutPanel::sizeSlider)
        .Field("sizeText", &ControlLayoutPanel::sizeText)
        .Method("ShowPanel", &ControlLayoutPanel::ShowPanel)
        .Method("HidePanel", &ControlLayoutPanel::HidePanel)
        .Method("ResetLayout", &ControlLayoutPanel::ResetLayout);
  }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  std::vector<ControlPlacement*> Placements(bool includeInactive) const;
  void ShowSize(int percent);
  bool Open() const;

  platform::Ref<ControlPlacement> held_;
  int heldPointer_ = -1;
  bool moved_ = false;
};

}  // namespace ragdash
