/*
 * Turns the settings screen's button and slider events into stored choices and keeps the marks in
 * step with them. Each setter checks its input, writes through DataManager and then calls
 * ShowSelectedImage, which reads everything back and redraws all marks. The marks therefore follow
 * the stored data, not the button pressed, and a rejected input simply redraws the current state.
 * SetGraphics also needs a live Settings instance, whose presets it applies.
 */
#include "frontend/SettingsPanel.h"

#include <cmath>

#include "data/DataManager.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/reflect/Argument.h"
#include "frontend/Settings.h"
#include "platform/render/RenderQuality.h"
#include "ui/UIManager.h"

namespace ragdash {

namespace {

// Lets a scene leave out a mark: an empty reference is skipped.
void SetActiveIfPresent(const platform::Ref<platform::SceneObject>& object, bool active) {
  if (platform::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void SettingsPanel::OnFirstFrame() {
  if (platform::Slider* slider = controlSizeSlider.Get()) {
    platform::Ref<SettingsPanel> self(this);
    platform::Ref<platform::Slider> source(slider);
    // ControlSizeChanged is not among the methods Describe exposes, so the slider is connected
    // here in code.
    slider->OnValueChanged().AddListener([self, source](const platform::Argument&) {
      if (self && source) self->ControlSizeChanged(source->Value());
    });
  }
  ShowControlSize();
}

void SettingsPanel::ShowControlSize() {
  const int size = DataManager::Of(GetEngine()).ControlSize();
  // Must not notify: ControlSizeChanged ends up here through ShowSelectedImage, and a notifying
  // call would re-enter it.
  if (platform::Slider* slider = controlSizeSlider.Get()) slider->SetValueWithoutNotify(static_cast<float>(size));
  if (platform::TextLabel* label = controlSizeText.Get()) label->SetText(platform::Format("Controls {0}%", size));
}

void SettingsPanel::ShowDrivingPanel() {
  UIManager::instance->ShowUiElement("DrivingPanel");
  UIManager::instance->HideUiElement("SettingsPanel");
  ShowSelectedImage();
}

// The value is compared with both 0 and 1 before it becomes a bool, so an index such as 2 is not
// taken as on.
void SettingsPanel::SetAutoAccelerate(int on) {
  if (on == 0 || on == 1) DataManager::Of(GetEngine()).SetAutoAccelerate(on == 1);
  ShowSelectedImage();
}

void SettingsPanel::SetSteeringAssist(int strength) {
  // Relies on the strength constants being consecutive, with off the lowest and strong the
  // highest.
  if (strength >= DataManager::kSteeringAssistOff && strength <= DataManager::kSteeringAssistStrong)
    DataManager::Of(GetEngine()).SetSteeringAssist(strength);
  ShowSelectedImage();
}

void SettingsPanel::ControlSizeChanged(float percent) {
  // Rounds to the nearest step of 5: 87 / 5 = 17.4 gives 17 and so 85, while 88 / 5 = 17.6 gives
  // 18 and so 90. The redraw below then moves the slider to the stored size. NaN and infinity are
  // dropped first because lround has no defined result for them.
  if (std::isfinite(percent)) DataManager::Of(GetEngine()).SetControlSize(static_cast<int>(std::lround(percent / 5)) * 5);
  ShowSelectedImage();
}

void SettingsPanel::ShowPanel() {
  UIManager::instance->ShowUiElement("SettingsPanel");
  UIManager::instance->HideUiElement("MainMenu");
  ShowSelectedImage();
}

// Unlike Settings::SetGrahics, this leaves the screen open and moves the mark instead.
void SettingsPanel::SetGraphics(int graphics) {
  if (graphics >= 0 && graphics <= 2) {
    Settings& settings = *Settings::instance;
    // The order has to match the screen's index: 0 low, 1 medium, 2 high.
    const platform::RenderQualityProfile* profiles[] = {&settings.lowGraphics, &settings.mediumGraphics,
                                                        &settings.highGraphics};
    platform::RenderQuality::Of(GetEngine()).SetActive(*profiles[graphics]);
    // The stored enum is one ahead of the screen's index, so index 2 is stored as 3, which has to
    // be High. Renumbering SelectedGraphics would break this cast.
    DataManager::Of(GetEngine()).SetGraphics(static_cast<SelectedGraphics>(graphics + 1));
  }
  ShowSelectedImage();
}

void SettingsPanel::SetControls(int controls) {
  DataManager data = DataManager::Of(GetEngine());
  if (controls == 1) {
    data.SetSelectedInputType(InputType::Accelerometer);
  } else if (controls == 0) {
    data.SetSelectedInputType(InputType::Buttons);
  }
  // Kept apart from the scheme itself; until it is set, ShowSelectedImage marks neither scheme.
  data.SetInputTypeSelected(true);
  ShowSelectedImage();
}

void SettingsPanel::SetDifficulty(int difficulty) {
  if (difficulty >= 0 && difficulty <= 2) DataManager::Of(GetEngine()).SetDifficulty(difficulty);
  ShowSelectedImage();
}

void SettingsPanel::SetVibration(int vibration) {
  if (vibration == 0 || vibration == 1) DataManager::Of(GetEngine()).SetVibration(vibration == 1);
  ShowSelectedImage();
}

// Safe to call repeatedly, as it only reads the stored settings and sets marks, the size slider
// and its label to match.
void SettingsPanel::ShowSelectedImage() {
  DataManager data = DataManager::Of(GetEngine());
  switch (data.Graphics()) {
    case SelectedGraphics::High:
      EnableImage(2);
      break;
    case SelectedGraphics::Medium:
      EnableImage(1);
      break;
    case SelectedGraphics::Low:
      EnableImage(0);
      break;
    // With no quality stored, the three marks stay as they were.
    default:
      break;
  }
  // The aids as they stand for the scheme the player drives with.
  const bool autoAccelerate = data.AutoAccelerate(data.SelectedInputType());
  SetActiveIfPresent(autoAccelerateOffImage, !autoAccelerate);
  SetActiveIfPresent(autoAccelerateOnImage, autoAccelerate);
  const int assist = data.SteeringAssist();
  SetActiveIfPresent(assistOffImage, assist == DataManager::kSteeringAssistOff);
  SetActiveIfPresent(assistLightImage, assist == DataManager::kSteeringAssistLight);
  SetActiveIfPresent(assistStrongImage, assist == DataManager::kSteeringAssistStrong);
  ShowControlSize();
  const int difficulty = data.Difficulty();
  SetActiveIfPresent(easySelectedImage, difficulty == 0);
  SetActiveIfPresent(normalSelectedImage, difficulty == 1);
  SetActiveIfPresent(hardSelectedImage, difficulty == 2);
  const bool vibration = data.Vibration();
  SetActiveIfPresent(vibrationOnSelectedImage, vibration);
  SetActiveIfPresent(vibrationOffSelectedImage, !vibration);
  // No scheme marked until the player has chosen one: the stored default is nobody's choice.
  if (!data.InputTypeSelected()) {
    SetActiveIfPresent(buttonsSelectedImage, false);
    SetActiveIfPresent(accelelerometerSelectedImage, false);
    // Marks added after this point would be skipped while no scheme has been chosen, so unrelated
    // ones belong above.
    return;
  }
  switch (data.SelectedInputType()) {
    case InputType::Buttons:
      SetActiveIfPresent(buttonsSelectedImage, true);
      SetActiveIfPresent(accelelerometerSelectedImage, false);
      break;
    case InputType::Accelerometer:
      SetActiveIfPresent(buttonsSelectedImage, false);
      SetActiveIfPresent(accelelerometerSelectedImage, true);
      break;
    default:
      break;
  }
}

// Changes the marks only; applying and storing a quality is up to SetGraphics.
void SettingsPanel::EnableImage(int index) {
  const platform::Ref<platform::SceneObject>* marks[] = {&lowSelectedImage, &mediumSelectedImage, &HighSelectedImage};
  // Visits all three, so marking one also clears the others. Index 1 turns medium on and low and
  // high off; an index outside 0..2 clears them all.
  for (int i = 0; i < 3; ++i) SetActiveIfPresent(*marks[i], i == index);
}

}  // namespace ragdash
