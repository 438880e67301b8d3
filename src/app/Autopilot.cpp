#include "app/Autopilot.h"

#include <algorithm>

#include "data/DataManager.h"
#include "data/MoneyDisplayText.h"
#include "frontend/CareerPanel.h"
#include "frontend/CareerRaceButton.h"
#include "frontend/CareerRaceFinishedPanel.h"
#include "frontend/DoubleRewardPanel.h"
#include "frontend/MainMenuManager.h"
#include "frontend/QuickRaceFinishedPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TextFormat.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/PointerSystem.h"
#include "platform/ui/TextLabel.h"
#include "race/CircuitRace.h"
#include "race/PositionSystem.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"
#include "ui/UIButton.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"

namespace ragdash::app {

using platform::Format;
using platform::Log;
using platform::SceneObject;

namespace {

bool Calls(const platform::CallbackList& list, const std::string& method,
           const std::function<bool(platform::Behaviour*)>& targetIs) {
  return std::any_of(list.Calls().begin(), list.Calls().end(), [&](const platform::CallbackList::Call& call) {
    return call.method == method && (!targetIs || targetIs(call.target.Get()));
  });
}

std::string LabelText(const platform::Ref<platform::TextLabel>& label) { return label ? label->Text() : std::string(); }

Vehicle* PlayersCar(platform::Engine& engine) {
  const std::string player = DataManager::Instance().PlayerName();
  for (Vehicle* car : engine.FindBehaviours<Vehicle>())
    if (car->name == player) return car;
  return nullptr;
}

}  // namespace

Autopilot::Autopilot(platform::Engine& engine, int frameBudget, double frameDelta)
    : engine_(engine), driver_(engine, frameDelta), frameBudget_(frameBudget) {}

bool Autopilot::Fail(const std::string& message) {
  if (error_.empty()) error_ = message;
  return false;
}

bool Autopilot::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    if (framesRun_ >= frameBudget_) return Fail(Format("the frame budget of {0} frames ran out", frameBudget_));
    driver_.RunFrames(1);
    ++framesRun_;
  }
  return true;
}

bool Autopilot::StepSeconds(double seconds) {
  return Step(std::max(1, static_cast<int>(seconds / driver_.FrameDelta() + 0.5)));
}

bool Autopilot::Until(const std::string& what, const std::function<bool()>& done) {
  const int started = framesRun_;
  while (!done()) {
    if (framesRun_ >= frameBudget_)
      return Fail(Format("{0} did not happen within the frame budget ({1} frames, {2} spent waiting for it)", what,
                         frameBudget_, framesRun_ - started));
    if (!Step()) return false;
  }
  return true;
}

bool Autopilot::Tap(SceneObject& target, const std::string& what) {
  const platform::RectTransform* rect = target.GetRectTransform();
  if (!rect) return Fail(what + " is not an interface element");
  const platform::Vector2 at = rect->ScreenMin() + rect->Size() * 0.5f;
  auto& pointer = platform::PointerSystem::Of(engine_);
  SceneObject* onTop = pointer.HandlerObjectAt(engine_, at);
  if (onTop != &target)
    return Fail(Format("{0} cannot be tapped: {1} is on top of it", what, onTop ? onTop->Name() : std::string("nothing")));
  pointer.Press(at);
  pointer.Release(at);
  return Step();
}

SceneObject* Autopilot::ControlCalling(const std::string& method, const std::function<bool(platform::Behaviour*)>& targetIs) {
  for (platform::Clickable* control : engine_.FindBehaviours<platform::Clickable>()) {
    SceneObject& object = control->Object();
    if (!object.ActiveInHierarchy()) continue;
    if (Calls(control->OnClick(), method, targetIs)) return &object;
    if (UIButton* button = object.GetBehaviour<UIButton>(); button && Calls(button->postAnimationEvent, method, targetIs))
      return &object;
  }
  return nullptr;
}

bool Autopilot::ElementShown(const std::string& name) {
  UIManager* ui = UIManager::instance.Get();
  if (!ui || !ui->uiElements) return false;
  for (const auto& element : *ui->uiElements)
    if (element && element->elementName == name && !element->isHidden) return true;
  return false;
}

bool Autopilot::ChooseGraphicsIfAsked() {
  if (!ElementShown("SelectGraphicsPanel")) return true;
  SceneObject* choice = ControlCalling("SetGrahics");
  if (!choice) return Fail("the graphics choice is shown but offers no button");
  if (!Tap(*choice, "the graphics choice \"" + choice->Name() + "\"")) return false;
  Log::InfoFormat("Menu: first run, chose the graphics quality \"{0}\"", choice->Name());
  return true;
}

bool Autopilot::PlayCareerRace(int ladderIndex) {
  DataManager& data = DataManager::Instance();
  report_.moneyBefore = data.Money();
  report_.unlockedBefore = data.UnlockedLevels();
  Log::InfoFormat("Menu: money {0}$, career races open: {1}", report_.moneyBefore, report_.unlockedBefore + 1);
  if (!StepSeconds(0.5) || !ChooseGraphicsIfAsked()) return false;
  if (!Until("the main menu", [this] { return ElementShown("MainMenu"); }) || !StepSeconds(0.6)) return false;

  MainMenuManager* menu = MainMenuManager::instance.Get();
  if (!menu || !menu->careerButton) return Fail("the menu has no career button");
  if (!Tap(menu->careerButton->Object(), "the career button") || !StepSeconds(1.0)) return false;

  auto ladders = engine_.FindBehaviours<CareerPanel>();
  if (ladders.empty()) return Fail("the menu has no career ladder");
  CareerPanel& ladder = *ladders.front();
  for (std::size_t i = 0; i < ladder.races.size() && i < ladder.raceButtons.size(); ++i) {
    if (ladderIndex >= 0 && static_cast<int>(i) != ladderIndex) continue;
    CareerRaceButton* button = ladder.raceButtons[i].Get();
    const bool open = button && button->Object().ActiveInHierarchy() && button->lockedIcon && !button->lockedIcon->ActiveSelf();
    if (!open && ladderIndex >= 0) return Fail(Format("career race {0} is not open on the ladder", ladderIndex));
    if (!open) continue;
    // A copy: the tap may load the race scene at once, and the ladder goes with the menu.
    const RaceInfo race = ladder.races[i];
    Log::InfoFormat("Menu: taps career race {0} \"{1}\": {2} laps against {3} opponents for {4}$", i, race.name,
                    race.laps, race.opponentsCount, race.reward.moneyReward);
    if (!Tap(button->Object(), "career race " + std::to_string(i))) return false;
    if (!Until("the loading of \"" + race.sceneName + "\"",
               [this, &race] { return engine_.ActiveSceneName() == race.sceneName; }))
      return false;
    Log::InfoFormat("Loading: \"{0}\" loaded behind the loading panel", race.sceneName);
    return PlayLoadedRace();
  }
  if (ladderIndex >= 0) return Fail(Format("the ladder has no race {0}", ladderIndex));
  return Fail("no career race is open on the ladder");
}

bool Autopilot::PlayLoadedRace() {
  DataManager& data = DataManager::Instance();
  const RaceInfo race = data.CurrentRaceInfo();
  if (report_.race.empty()) {
    report_.moneyBefore = data.Money();
    report_.unlockedBefore = data.UnlockedLevels();
  }
  report_.race = race.name;
  report_.scene = engine_.ActiveSceneName();
  report_.careerRace = race.careerRace;
  report_.laps = race.laps;
  if (!Step(2)) return false;
  if (!RaceManager::instance || !RaceManager::instance->Object().GetBehaviour<CircuitRace>())
    return Fail("\"" + report_.scene + "\" holds no circuit race");
  return ChooseControlsIfAsked() && HandOverToAutopilot() && DriveToTheFinish() && CollectTheResult() && BackToTheMenu();
}

bool Autopilot::ChooseControlsIfAsked() {
  if (engine_.Time().TimeScale() != 0) return true;
  // The first race waits, frozen, for the choice; the panel slides in on real time.
  if (!Until("the control choice", [this] { return ElementShown("SelectControlsPanel"); }) || !StepSeconds(0.6))
    return false;
  SceneObject* buttons = ControlCalling("ButtonsInputSelected");
  if (!buttons) return Fail("the control choice offers no on-screen buttons");
  if (!Tap(*buttons, "the on-screen buttons choice")) return false;
  if (!Until("the race's start after the control choice", [this] { return engine_.Time().TimeScale() != 0; }))
    return false;
  Log::Info("Race: first race, chose the on-screen buttons");
  return true;
}

bool Autopilot::HandOverToAutopilot() {
  Vehicle* car = nullptr;
  if (!Until("the start of the player's car", [&] {
        car = PlayersCar(engine_);
        return car && car->carController;
      }))
    return false;
  car->EnableAI();
  Log::InfoFormat("Race: \"{0}\", {1} laps against {2} opponents; the AI driver takes the player's car", report_.race,
                  report_.laps, DataManager::Instance().CurrentRaceInfo().opponentsCount);
  return true;
}

bool Autopilot::DriveToTheFinish() {
  platform::Ref<CircuitRace> race = RaceManager::instance->Object().GetBehaviour<CircuitRace>();
  platform::Ref<RaceManager> manager = RaceManager::instance;
  std::string lap = LabelText(manager->lapText ? manager->lapText->lapText : platform::Ref<platform::TextLabel>());
  if (!Until("the end of the race", [&] {
        if (!race) return false;
        if (manager && manager->lapText && manager->lapText->lapText) {
          std::string now = manager->lapText->lapText->Text();
          if (now != lap) Log::InfoFormat("Race: {0} at {1:.1f} s", now, manager->RaceTime());
          lap = now;
        }
        return race->raceComplete;
      }))
    return false;
  report_.raceTime = manager->RaceTime();
  report_.standings.clear();
  std::string list;
  const std::string player = DataManager::Instance().PlayerName();
  StandingsView standings = PositionSystem::instance->Results();
  for (std::size_t i = 0; i < standings.size(); ++i) {
    report_.standings.push_back(standings[i].first);
    if (standings[i].first == player) report_.position = static_cast<int>(i) + 1;
    list += Format("{0}{1}. {2}", i ? ", " : "", i + 1, standings[i].first);
  }
  Log::InfoFormat("Race: finished in {0:.1f} s, standings {1}", report_.raceTime, list);
  return true;
}

bool Autopilot::CollectTheResult() {
  platform::Ref<platform::Clickable> mainMenu;
  std::string position, time, reward;
  if (report_.careerRace) {
    auto panels = engine_.FindBehaviours<CareerRaceFinishedPanel>();
    if (panels.empty()) return Fail("the race scene has no career result screen");
    platform::Ref<CareerRaceFinishedPanel> panel = panels.front();
    if (!Until("the career result screen's reveal", [&] {
          return panel && panel->retryButton && panel->retryButton->Object().ActiveSelf() && ElementShown("DoubleRewardPanel");
        }))
      return false;
    report_.position = panel->position;
    position = LabelText(panel->positionText);
    time = LabelText(panel->timeText);
    reward = LabelText(panel->rewardText);
    mainMenu = panel->mainMenuButton;
  } else {
    auto panels = engine_.FindBehaviours<QuickRaceFinishedPanel>();
    if (panels.empty()) return Fail("the race scene has no quick-race result screen");
    platform::Ref<QuickRaceFinishedPanel> panel = panels.front();
    if (!Until("the quick-race result screen's reveal",
               [&] { return panel && panel->retryButton && panel->retryButton->Object().ActiveSelf(); }))
      return false;
    position = Format("{0} ({1})", LabelText(panel->positionText), report_.position);
    time = LabelText(panel->timeText);
    reward = LabelText(panel->rewardText);
    mainMenu = panel->mainMenuButton;
  }
  report_.moneyAfter = DataManager::Instance().Money();
  report_.prize = report_.moneyAfter - report_.moneyBefore;
  Log::InfoFormat("Result: {0}, {1}, {2}; money {3}$ -> {4}$", position, time, reward, report_.moneyBefore,
                  report_.moneyAfter);

  if (ElementShown("DoubleRewardPanel")) {
    SceneObject* decline = ControlCalling("HidePanel", [](platform::Behaviour* target) {
      return dynamic_cast<DoubleRewardPanel*>(target) != nullptr;
    });
    if (!decline) return Fail("the double-prize offer has no button to decline it");
    if (!Tap(*decline, "the double-prize offer's decline button")) return false;
    Log::Info("Result: declined the double-prize offer");
    if (!StepSeconds(0.6)) return false;
  }
  if (!mainMenu) return Fail("the result screen has no main-menu button");
  return Tap(mainMenu->Object(), "the result screen's main-menu button");
}

bool Autopilot::BackToTheMenu() {
  if (!Until("the return to the menu", [this] { return engine_.ActiveSceneName() == "Menu"; })) return false;
  // The menu announces a newly opened race 0.2 s after its first frame.
  if (!StepSeconds(1.0)) return false;
  DataManager& data = DataManager::Instance();
  report_.moneyAfter = data.Money();
  report_.unlockedAfter = data.UnlockedLevels();
  report_.newRaceAnnounced = ElementShown("EventUnlockedPanel");
  std::string label;
  for (MoneyDisplayText* money : engine_.FindBehaviours<MoneyDisplayText>())
    if (auto* text = money->Object().GetBehaviour<platform::TextLabel>()) label = text->Text();
  Log::InfoFormat("Menu: back, showing \"{0}\"; career races open: {1}{2}", label, report_.unlockedAfter + 1,
                  report_.newRaceAnnounced ? ", the newly opened race announced" : "");
  return true;
}

}  // namespace ragdash::app
