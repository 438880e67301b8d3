/*
 * Builds the career ladder as a task: it hides the buttons, then sets up and grows in one per
 * race.
 */
#include "frontend/CareerPanel.h"

#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/tween/Tweens.h"

namespace ragdash {

void CareerPanel::ShowPanel() { StartTask(SetupLadder()); }

platform::Task CareerPanel::SetupLadder() {
  for (const auto& button : raceButtons)
    if (button) button->Object().SetActive(false);
  for (std::size_t i = 0; i < races.size(); ++i) {
    // Races and buttons are paired by index, so a gap ends the build and the later buttons stay
    // hidden.
    if (i >= raceButtons.size() || !raceButtons[i]) {
      platform::Log::ErrorFormat("CareerPanel has no button for race {0} of {1}; the ladder stops there.", i,
                                 races.size());
      co_return;
    }
    CareerRaceButton& button = *raceButtons[i];
    platform::SceneObject& object = button.Object();
    object.SetActive(true);
    button.SetupButton(races[i], static_cast<int>(i));
    // Read before the scale is zeroed, since the tween grows back to it.
    const platform::Vector3 scale = object.GetTransform().LocalScale();
    object.GetTransform().SetLocalScale(platform::Vector3{});
    platform::Tweens::Scale(object, platform::Vector3(scale.x, scale.y, 0), 0.22f);
    // Staggers the buttons: the third starts about 0.16 seconds after the first.
    co_await platform::WaitRealSeconds(0.08f);
  }
}

}  // namespace ragdash
