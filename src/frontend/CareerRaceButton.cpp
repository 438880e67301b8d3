/*
 * Sets up one ladder button and starts its race when clicked. SetupButton compares the race's
 * index with the count of unlocked levels and keeps a copy of the race only if it is open; Clicked
 * starts whatever copy is there. StartRace stores the race before it begins the scene load, and a
 * failed load is reported through NoticePanel.
 */
#include "frontend/CareerRaceButton.h"

#include "data/DataManager.h"
#include "frontend/NoticePanel.h"
#include "frontend/MainMenuManager.h"
#include "platform/core/math/Color.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/time/Task.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/Image.h"
#include "ui/LoopAnimator.h"
#include "ui/UIManager.h"

namespace ragdash {

void CareerRaceButton::Describe(platform::TypeBuilder<CareerRaceButton>& t) {
  t.Field("locked", &CareerRaceButton::locked)
      .Field("lockedIcon", &CareerRaceButton::lockedIcon)
      .Field("raceNameText", &CareerRaceButton::raceNameText)
      .Field("raceModeText", &CareerRaceButton::raceModeText)
      .Method("SetLockedState", &CareerRaceButton::SetLockedState);
}

void CareerRaceButton::SetupButton(const RaceInfo& raceInfo, int raceIndex) {
  const int unlocked = DataManager::Of(GetEngine()).UnlockedLevels();
  auto* image = Object().GetBehaviour<platform::Image>();
  auto* clickable = Object().GetBehaviour<platform::Clickable>();
  // One listener for the button's life, reading the race of the latest set-up: the click list
  // also holds the button's own feedback (sound and bounce), which a locked race keeps too.
  if (clickable && !listening_) {
    // The listener holds a Ref and tests it, so a click does nothing once the button is gone.
    platform::Ref<CareerRaceButton> self(this);
    clickable->OnClick().AddListener([self]() {
      if (self) self->Clicked();
    });
    listening_ = true;
  }
  // Cleared first, so a race found locked below leaves Clicked nothing to start.
  clickRace_.reset();
  // With 2 unlocked, races 0, 1 and 2 are open, 2 being the frontier; race 3 is locked.
  if (unlocked < raceIndex) {
    if (image) image->SetColor(platform::Color(0.2f, 0.2f, 0.2f, 1));
  } else {
    lockedIcon->SetActive(false);
    clickRace_ = raceInfo;
    clickIndex_ = raceIndex;
    if (raceIndex == unlocked) {
      MainMenuManager* menu = MainMenuManager::instance.Get();
      LoopAnimator* animator = menu ? menu->Object().GetBehaviour<LoopAnimator>() : nullptr;
      if (animator) {
        animator->StartTask(animator->LoopAnimate(GetTransform(), 0.2f));
      } else {
        // Only the pulse is lost; the ladder is still built.
        platform::Log::Error("The frontier race cannot pulse: no MainMenuManager with a LoopAnimator.");
      }
    }
  }
  raceNameText->SetText(raceInfo.name);
  if (raceModeText) raceModeText->SetText(ModeLabel(raceInfo.raceMode));
  if (image) image->SetSprite(raceInfo.sprite);
}

std::string CareerRaceButton::ModeLabel(RaceMode mode) {
  switch (mode) {
    case RaceMode::Circuit:
      return "Circuit";
    case RaceMode::Sprint:
      return "Sprint";
    case RaceMode::LastManStanding:
      return "Last Man Standing";
    case RaceMode::TimeTrial:
      return "Time Trial";
  }
  // Reached for a stored number with no enumerator: 7 gives "7".
  return ToString(mode);
}

void CareerRaceButton::Clicked() {
  if (clickRace_) StartRace(*clickRace_, clickIndex_);
}

void CareerRaceButton::SetLockedState(bool state) {
  locked = state;
  lockedIcon->SetActive(state);
}

void CareerRaceButton::StartRace(const RaceInfo& raceInfo, int raceIndex) {
  DataManager data = DataManager::Of(GetEngine());
  // True only when the frontier race is started: with 3 unlocked, race 3 passes true and a replay
  // of race 1 passes false.
  data.SetNextLevelLocked(raceIndex == data.UnlockedLevels());
  data.SaveCurrentRaceInfo(raceInfo);
  StartTask(LoadYourAsyncScene(raceInfo.sceneName));
}

// Takes the name by value, so the coroutine has its own copy and does not depend on the caller's
// RaceInfo.
platform::Task CareerRaceButton::LoadYourAsyncScene(std::string sceneName) {
  auto load = GetEngine().LoadSceneAsync(std::move(sceneName));
  UIManager::instance->ShowUiElement("LoadingPanel");
  co_await platform::WaitFor(load);
  if (load->Failed()) NoticePanel::SceneLoadFailed(GetEngine(), load->SceneName());
}

}  // namespace ragdash
