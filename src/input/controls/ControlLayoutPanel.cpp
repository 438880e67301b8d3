/*
 * Turns pointer events and slider changes into calls on the ControlPlacement objects under the
 * controls holder. A press picks one placement and remembers its pointer, drags move it, and the
 * release stores its place. Size changes take another path: the new size is stored first, then
 * every placement reloads it. An empty held_ means no drag is under way, and drag and release
 * events are then ignored.
 */
#include "input/controls/ControlLayoutPanel.h"

#include <cmath>

#include "data/DataManager.h"
#include "input/controls/ControlPlacement.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/reflect/Argument.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"

namespace ragdash {

std::vector<ControlPlacement*> ControlLayoutPanel::Placements(bool includeInactive) const {
  const platform::SceneObject* holder = controls.Get();
  if (!holder) return {};
  return holder->GetBehavioursInChildren<ControlPlacement>(includeInactive);
}

// An object without a UIElement counts as closed, which also turns off the frame check and new
// presses.
bool ControlLayoutPanel::Open() const {
  // Its own element, not a look-up by name: this is asked every frame.
  const UIElement* element = Object().GetBehaviour<UIElement>();
  return element && !element->IsHidden();
}

void ControlLayoutPanel::OnFirstFrame() {
  const int percent = DataManager::Of(GetEngine()).ControlSize();
  if (platform::Slider* slider = sizeSlider.Get()) {
    // Set without notifying, so that showing the stored size does not store it again through
    // SizeChanged.
    slider->SetValueWithoutNotify(static_cast<float>(percent));
    platform::Ref<ControlLayoutPanel> self(this);
    platform::Ref<platform::Slider> source(slider);
    // The listener captures Refs rather than raw pointers and tests both, so it does nothing once
    // the panel or the slider is gone.
    slider->OnValueChanged().AddListener([self, source](const platform::Argument&) {
      if (self && source) self->SizeChanged(source->Value());
    });
  }
  ShowSize(percent);
}

void ControlLayoutPanel::OnFrame() {
  // The race paused again (Escape, the page hidden) while laying out: the pause screen is on top.
  if (!Open()) return;
  UIManager* ui = UIManager::instance.Get();
  if (ui && ui->IsShown("PausePanel")) {
    held_ = nullptr;
    ui->HideUiElement(kElementName);
  }
}

void ControlLayoutPanel::ShowPanel() {
  UIManager& ui = *UIManager::instance;
  // The race stays frozen: only the screens change.
  ui.HideUiElement("PausePanel");
  ui.ShowUiElement("GameUI");
  ui.ShowUiElement(kElementName);
  const int percent = DataManager::Of(GetEngine()).ControlSize();
  if (platform::Slider* slider = sizeSlider.Get()) slider->SetValueWithoutNotify(static_cast<float>(percent));
  ShowSize(percent);
}

void ControlLayoutPanel::HidePanel() {
  UIManager& ui = *UIManager::instance;
  // A drag still under way is dropped without SavePosition, so its place is not stored.
  held_ = nullptr;
  ui.HideUiElement(kElementName);
  ui.HideUiElement("GameUI");
  ui.ShowUiElement("PausePanel");
}

void ControlLayoutPanel::ResetLayout() {
  DataManager data = DataManager::Of(GetEngine());
  // Inactive controls are included so that the scheme not in use is reset too. All stored values
  // change before the first Reload, since each Reload reads both size and place.
  for (ControlPlacement* placement : Placements(true)) data.ResetControlPosition(placement->layoutKey);
  data.SetControlSize(100);
  for (ControlPlacement* placement : Placements(true)) placement->Reload();
  if (platform::Slider* slider = sizeSlider.Get()) slider->SetValueWithoutNotify(100);
  ShowSize(100);
}

void ControlLayoutPanel::SizeChanged(float percent) {
  if (!std::isfinite(percent)) return;
  // Rounds to the nearest step of 5: 113 / 5 is 22.6, which rounds to 23 and gives 115, while 112
  // gives 110.
  const int stepped = static_cast<int>(std::lround(percent / 5)) * 5;
  DataManager data = DataManager::Of(GetEngine());
  data.SetControlSize(stepped);
  for (ControlPlacement* placement : Placements(true)) placement->Reload();
  // The label shows the size read back from the store, not the one asked for.
  ShowSize(data.ControlSize());
}

void ControlLayoutPanel::ShowSize(int percent) {
  if (platform::TextLabel* label = sizeText.Get()) label->SetText(platform::Format("Size {0}%", percent));
}

void ControlLayoutPanel::OnPointerDown(const platform::PointerEvent& event) {
  // While one control is held, a second finger is ignored.
  if (held_ || !Open()) return;
  // The one on top where they overlap: the last in scene order, as it is drawn.
  ControlPlacement* found = nullptr;
  for (ControlPlacement* placement : Placements(false))
    if (placement->Contains(event.position)) found = placement;
  if (!found) return;
  held_ = found;
  heldPointer_ = event.pointerId;
  moved_ = false;
  found->BeginMove();
}

void ControlLayoutPanel::OnDrag(const platform::PointerEvent& event) {
  ControlPlacement* placement = held_.Get();
  if (!placement || event.pointerId != heldPointer_) return;
  moved_ = true;
  // The offset is the whole way since the press, not since the last event, matching MoveBy, which
  // counts from the centre BeginMove recorded.
  placement->MoveBy(event.position - event.pressPosition);
}

void ControlLayoutPanel::OnPointerUp(const platform::PointerEvent& event) {
  ControlPlacement* placement = held_.Get();
  if (!placement || event.pointerId != heldPointer_) return;
  // Released before the tap check, so that a tap frees the panel for the next press as well.
  held_ = nullptr;
  // A tap that did not move the control does not pin it where it stands.
  if (!moved_ && event.position == event.pressPosition) return;
  placement->MoveBy(event.position - event.pressPosition);
  placement->SavePosition();
}

}  // namespace ragdash
