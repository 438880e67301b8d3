/*
 * Plays the game the way a player does: it finds controls by what they call, taps them, drives the
 * car through the input hub and reads the outcome off the screens. A run is a chain of steps that
 * return false on failure; the chain stops there and the first message is kept as the error. Game
 * time passes through Step, which charges each frame to the run's budget and lets the race watch
 * look at it. The steps fill one shared report along the way, so their order matters: figures from
 * before the race are taken before it, and results before the race scene is left.
 */
#include "app/Autopilot.h"

#include <algorithm>
#include <cctype>

#include "ads/AdsManager.h"
#include "ads/GetJSON.h"
#include "app/InterfaceTap.h"
#include "data/DataManager.h"
#include "data/MoneyDisplayText.h"
#include "frontend/CarSelectionPanel.h"
#include "frontend/CarShowroomManager.h"
#include "frontend/CareerPanel.h"
#include "frontend/CareerRaceButton.h"
#include "frontend/CareerRaceFinishedPanel.h"
#include "frontend/DoubleRewardPanel.h"
#include "frontend/MainMenuManager.h"
#include "frontend/NoticePanel.h"
#include "frontend/QuickRaceFinishedPanel.h"
#include "frontend/RagdollSelectionPanel.h"
#include "frontend/RagdollShowroomManager.h"
#include "frontend/RagdollStats.h"
#include "frontend/ShowroomCarStats.h"
#include "frontend/StartQuickRace.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"
#include "platform/input/InputState.h"
#include "platform/physics/Joint.h"
#include "platform/physics/WaypointContainer.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/TextLabel.h"
#include "race/DrivingAssists.h"
#include "race/CircuitRace.h"
#include "race/LastManStandingRace.h"
#include "race/SprintRace.h"
#include "race/TimeTrialRace.h"
#include "data/Catalogue.h"
#include "platform/system/AssetDirectory.h"
#include "race/Globals.h"
#include "race/GroundCollision.h"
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

// Sideways pull per unit of tyre grip the autopilot dares, as the race scenes' opponents do.
constexpr float kCornering = 3.2f;
constexpr float kRoadHalfWidth = 7;  // metres, as the race scenes lay their roads out

// Tells whether the list holds a call of this method on a target the caller accepts. An empty
// targetIs accepts whatever target the call has.
bool Calls(const platform::CallbackList& list, const std::string& method,
           const std::function<bool(platform::Behaviour*)>& targetIs) {
  return std::any_of(list.Calls().begin(), list.Calls().end(), [&](const platform::CallbackList::Call& call) {
    return call.method == method && (!targetIs || targetIs(call.target.Get()));
  });
}

// A missing label reads as empty text, so a screen without one still gives a log line instead of
// ending the run.
std::string LabelText(const platform::Ref<platform::TextLabel>& label) { return label ? label->Text() : std::string(); }

// The player's car is the one named as the player. The result is null until such a car is in the
// scene, which is why TakeTheWheel asks again after each frame.
Vehicle* PlayersCar(platform::Engine& engine) {
  const std::string player = DataManager::Of(engine).PlayerName();
  for (Vehicle* car : engine.FindBehaviours<Vehicle>())
    if (car->name == player) return car;
  return nullptr;
}

}  // namespace

// The budget is spent across all the calls on this object: Step counts frames against it and
// nothing here gives them back. Durations are turned into frames with the driver's frame length.
Autopilot::Autopilot(platform::Engine& engine, int frameBudget, double frameDelta)
    : engine_(engine), driver_(engine, frameDelta), frameBudget_(frameBudget) {}

// Keeps the first message, the one nearest the cause, when an outer step fails as a result. It
// returns false so that a caller can report and leave in one statement.
bool Autopilot::Fail(const std::string& message) {
  if (error_.empty()) error_ = message;
  return false;
}

bool Autopilot::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Tested before the frame is run, so a budget of 3600 allows exactly 3600 frames and the
    // request for the next one fails.
    if (framesRun_ >= frameBudget_)
      return Fail(Format("the run's bound of {0} frames ({1:.1f} s of game clock) ran out", frameBudget_,
                         frameBudget_ * driver_.FrameDelta()));
    driver_.RunFrames(1);
    ++framesRun_;
    // The watch looks after each frame rather than once per call, so a long Step does not hide
    // what happened in the middle of it.
    watch_.Look(engine_);
    if (observer_) observer_();
  }
  return true;
}

bool Autopilot::StepSeconds(double seconds) {
  // Rounds to the nearest frame and runs at least one: at 60 frames a second 0.6 s is 36 frames,
  // and 0 s is still 1.
  return Step(std::max(1, static_cast<int>(seconds / driver_.FrameDelta() + 0.5)));
}

// Runs frames until done() holds. The condition is tested before the first frame, so one that
// already holds costs none, and it is called again after every frame, which lets DriveToTheFinish
// log from inside it. A time of 0 or less sets no limit besides the run's budget.
bool Autopilot::Until(const std::string& what, const std::function<bool()>& done, double withinSeconds) {
  const int started = framesRun_;
  const int window = withinSeconds > 0 ? static_cast<int>(withinSeconds / driver_.FrameDelta() + 0.5) : 0;
  while (!done()) {
    if (window > 0 && framesRun_ - started >= window)
      return Fail(Format("{0} did not happen within {1:.0f} s", what, withinSeconds));
    // Step would stop here too, but its message could not say what was being waited for.
    if (framesRun_ >= frameBudget_)
      return Fail(Format("{0} did not happen within the run's bound of {1} frames ({2:.1f} s of game clock; {3:.1f} s "
                         "spent waiting for it)",
                         what, frameBudget_, frameBudget_ * driver_.FrameDelta(), (framesRun_ - started) * driver_.FrameDelta()));
    if (!Step()) return false;
  }
  return true;
}

// Taps the target only when a finger at the aimed point would really reach it. A covered target
// gets up to a second of game time to come free; after that a house advert on top is closed and
// the tap tried again, and anything else on top is a failure that names it.
bool Autopilot::Tap(SceneObject& target, const std::string& what) {
  if (!target.GetRectTransform()) return Fail(what + " is not an interface element");
  TapAim aim;
  // A panel still sliding in is not under a finger yet: give it a second, as a player would.
  const platform::Ref<SceneObject> live(&target);
  for (int frame = 0;; ++frame) {
    // The frames run in this loop can destroy the target, so the reference is used only after this
    // test in the same pass.
    if (!live) return Fail(what + " went away before it could be tapped");
    aim = AimAt(engine_, target);
    // The wait counts frames, not wall time: with frames of 1/60 s it gives up after about 60 of
    // them, on a fast machine and a slow one alike.
    if (aim.Hits(target) || frame * driver_.FrameDelta() >= 1.0) break;
    if (!Step()) return false;
  }
  if (!aim.Hits(target) && CloseHouseAdvertOver(aim.onTop)) return Tap(target, what);
  if (!aim.Hits(target))
    return Fail(Format("{0} cannot be tapped: {1} is on top of it", what, aim.onTop ? aim.onTop->Name() : std::string("nothing")));
  TapAt(engine_, aim.at);
  // One frame lets the game act on the tap. A true result says that the tap was delivered, not
  // that it had the wanted effect, so callers wait for or check that themselves.
  return Step();
}

// The house advert may come up over a screen at any time: a player closes it with its own button.
bool Autopilot::CloseHouseAdvertOver(SceneObject* onTop) {
  if (!onTop) return false;
  for (GetJSON* advert : engine_.FindBehaviours<GetJSON>()) {
    SceneObject* shown = advert->HouseAd.Get();
    SceneObject* close = advert->CloseButton.Get();
    if (!shown || !close || !shown->ActiveInHierarchy() || !close->ActiveInHierarchy()) continue;
    bool covers = false;
    // Climbs from the object on top through its parents. The advert is the cover if the climb
    // reaches it, so its picture or its close button on top counts as well as the advert object
    // itself.
    for (SceneObject* at = onTop; at && !covers; at = at->Parent()) covers = at == shown;
    if (!covers) continue;
    const TapAim aim = AimAt(engine_, *close);
    if (!aim.Hits(*close)) return false;
    Log::Info("Autopilot: closed the house advert over the screen");
    TapAt(engine_, aim.at);
    // True only when the advert has really gone. Tap tries again on that answer alone, so an
    // advert that stays up ends in a failure and not in endless retries.
    return Step() && !shown->ActiveInHierarchy();
  }
  return false;
}

// Finds a control by the method it calls, so renaming or moving a button does not break a run.
// Only controls active in the scene count and the first match wins; null means that none is on
// offer now.
SceneObject* Autopilot::ControlCalling(const std::string& method, const std::function<bool(platform::Behaviour*)>& targetIs) {
  for (platform::Clickable* control : engine_.FindBehaviours<platform::Clickable>()) {
    SceneObject& object = control->Object();
    if (!object.ActiveInHierarchy()) continue;
    if (Calls(control->OnClick(), method, targetIs)) return &object;
    // A UIButton may hold its call in the event it raises after its animation instead of in the
    // click itself, so both lists are searched.
    if (UIButton* button = object.GetBehaviour<UIButton>(); button && Calls(button->postAnimationEvent, method, targetIs))
      return &object;
  }
  return nullptr;
}

// False also when there is no interface manager, as can be the case during a scene change. A wait
// for an element to be no longer shown therefore ends in that case as well.
bool Autopilot::ElementShown(const std::string& name) {
  UIManager* ui = UIManager::instance.Get();
  if (!ui || !ui->uiElements) return false;
  for (const auto& element : *ui->uiElements)
    if (element && element->elementName == name && !element->isHidden) return true;
  return false;
}

// Succeeds at once when the choice is not on the screen, so it can be called on every visit to the
// menu.
bool Autopilot::ChooseGraphicsIfAsked() {
  if (!ElementShown("SelectGraphicsPanel")) return true;
  // The name is compared letter by letter with the one stored in the button's call, so its
  // spelling here must stay the same as there.
  SceneObject* choice = ControlCalling("SetGrahics");
  if (!choice) return Fail("the graphics choice is shown but offers no button");
  if (!Tap(*choice, "the graphics choice \"" + choice->Name() + "\"")) return false;
  Log::InfoFormat("Menu: first run, chose the graphics quality \"{0}\"", choice->Name());
  return true;
}

// Waits for a usable main menu and notes the money and the open races first, as the figures later
// results are compared with. UnlockedLevels counts the races opened beyond the first, so 0 is
// logged as 1 open race; the sum is widened to 64 bits so that a huge saved value cannot overflow.
bool Autopilot::FromTheMenu() {
  DataManager data = DataManager::Of(engine_);
  report_.moneyBefore = data.Money();
  report_.unlockedBefore = data.UnlockedLevels();
  Log::InfoFormat("Menu: money {0}$, career races open: {1}", report_.moneyBefore, std::int64_t{report_.unlockedBefore} + 1);
  // A notice (progress that cannot be saved, say) may cover the first run's graphics choice.
  if (!StepSeconds(0.5) || !DismissNotices() || !ChooseGraphicsIfAsked()) return false;
  // The menu announces a newly opened race 0.2 s after its first frame.
  return Until("the main menu", [this] { return ElementShown("MainMenu"); }) && StepSeconds(0.6) && DismissNotices();
}

// Goes through the known notices once, in list order, and returns true when none is up. It fails
// if a shown one has no button that closes it, because the menu beneath could not be tapped.
bool Autopilot::DismissNotices() {
  // Notices and dialogs that cover the menu, each closed by a button that only hides it.
  static const char* const kNotices[] = {"EventUnlockedPanel", "NoticePanel", "RatePanel"};
  for (const char* name : kNotices) {
    if (!ElementShown(name)) continue;
    SceneObject* close = nullptr;
    // A button that also names an element to show would lead away from the menu, so only one that
    // hides this notice and opens nothing is taken.
    for (UIButton* button : engine_.FindBehaviours<UIButton>())
      if (button->elementToHide == name && button->elementToShow.empty() && button->Object().ActiveInHierarchy()) {
        close = &button->Object();
        break;
      }
    // Some notices are closed by a control that calls HidePanel directly. Many panels may have
    // that method, so the target's own element name has to be the notice's.
    if (!close) close = ControlCalling("HidePanel", [name](platform::Behaviour* target) {
      auto* element = target ? target->Object().GetBehaviour<UIElement>() : nullptr;
      return element && element->elementName == name;
    });
    if (!close) return Fail(Format("the menu shows \"{0}\" with no button that closes it", name));
    if (!Tap(*close, Format("the \"{0}\" button of \"{1}\"", close->Name(), name))) return false;
    // The hidden state is a flag; the extra 0.6 s lets the screen settle before the next tap is
    // aimed.
    if (!Until(Format("the closing of \"{0}\"", name), [this, name] { return !ElementShown(name); }, 5) || !StepSeconds(0.6))
      return false;
    Log::InfoFormat("Menu: dismissed \"{0}\" with its \"{1}\" button", name, close->Name());
  }
  return true;
}

// Opens the career ladder, turns to the race's page, taps the race and waits for its scene. A
// negative index stands for the first open race whose button is showing. An index past the end
// turns no page and falls through to the message at the bottom that gives the valid range.
bool Autopilot::TapCareerRace(int ladderIndex) {
  MainMenuManager* menu = MainMenuManager::instance.Get();
  if (!menu || !menu->careerButton) return Fail("the menu has no career button");
  if (!Tap(menu->careerButton->Object(), "the career button") || !StepSeconds(1.0)) return false;

  auto ladders = engine_.FindBehaviours<CareerPanel>();
  if (ladders.empty()) return Fail("the menu has no career ladder");
  CareerPanel& ladder = *ladders.front();
  // A race on another page of the ladder: page to it as a player would.
  if (ladderIndex >= 0 && ladder.racesPerPage > 0 && ladderIndex < static_cast<int>(ladder.races.size())) {
    // Pages count from 0: with 3 races a page, race 7 is on page 7 / 3 = 2, which the messages
    // call page 3.
    const int page = ladderIndex / ladder.racesPerPage;
    while (ladder.Page() != page) {
      platform::SceneObject* turn = ladder.Page() < page ? ladder.nextPageButton.Get() : ladder.previousPageButton.Get();
      if (!turn || !turn->ActiveInHierarchy())
        return Fail(Format("the ladder cannot page from page {0} towards race {1}", ladder.Page() + 1, ladderIndex));
      const int before = ladder.Page();
      if (!Tap(*turn, "the ladder's \"" + turn->Name() + "\" button") || !StepSeconds(1.0)) return false;
      // Each tap has to move the ladder, otherwise this loop would go on tapping until the run's
      // frames were used up.
      if (ladder.Page() == before) return Fail(Format("the ladder's \"{0}\" button turned no page", turn->Name()));
    }
  }
  for (std::size_t i = 0; i < ladder.races.size() && i < ladder.raceButtons.size(); ++i) {
    if (ladderIndex >= 0 && static_cast<int>(i) != ladderIndex) continue;
    CareerRaceButton* button = ladder.raceButtons[i].Get();
    // Open means that the button is showing on the present page and its lock icon exists and is
    // switched off. A button without a lock icon counts as closed.
    const bool open = button && button->Object().ActiveInHierarchy() && button->lockedIcon && !button->lockedIcon->ActiveSelf();
    if (!open && ladderIndex >= 0)
      return Fail(Format("career race {0} is not open on the ladder (career races open: {1})", ladderIndex,
                         std::int64_t{DataManager::Of(engine_).UnlockedLevels()} + 1));
    if (!open) continue;
    // A copy: the tap may load the race scene at once, and the ladder goes with the menu.
    const RaceInfo race = ladder.races[i];
    report_.ladderIndex = static_cast<int>(i);
    Log::InfoFormat("Menu: taps career race {0} \"{1}\": {2} laps against {3} opponents for {4}$", i, race.name,
                    race.laps, race.opponentsCount, race.reward.moneyReward);
    // The button is set up again with the changed race before the tap, since the tap is what
    // starts it.
    if (forcedMode_) button->SetupButton(InForcedMode(race), static_cast<int>(i));
    if (!Tap(button->Object(), "career race " + std::to_string(i))) return false;
    return WaitForRaceScene(race.sceneName);
  }
  if (ladderIndex >= 0)
    return Fail(Format("the ladder has no race {0} (it holds {1}, 0 to {2})", ladderIndex, ladder.races.size(),
                       static_cast<int>(ladder.races.size()) - 1));
  return Fail("no career race is open on the ladder");
}

// Works on its own copy, so the ladder's or the button's record changes only where the caller puts
// the result back. Without a forced mode the race is returned as it came.
RaceInfo Autopilot::InForcedMode(RaceInfo race) const {
  if (!forcedMode_) return race;
  race.raceMode = *forcedMode_;
  Log::InfoFormat("Menu: the race is run as {0}, whatever its own mode", ToString(race.raceMode));
  return race;
}

// False while there is no race at all, so it can be asked before one has started.
bool Autopilot::RaceComplete() const {
  IRace* race = Globals::instance ? Globals::instance->CurrentRace() : nullptr;
  return race && race->Finished();
}

// Waits for the scene or for a notice in its place. Without the second condition a failed load
// would use up all the remaining frames and end in a message that hides the real reason.
bool Autopilot::WaitForRaceScene(const std::string& scene) {
  if (!Until("the loading of \"" + scene + "\"",
             [this, &scene] { return engine_.ActiveSceneName() == scene || ElementShown("NoticePanel"); }))
    return false;
  // The scene's name decides, not the notice: if the scene is there, the load has succeeded.
  // Otherwise the notice's text goes into the error.
  if (engine_.ActiveSceneName() != scene) {
    std::string notice;
    for (NoticePanel* panel : engine_.FindBehaviours<NoticePanel>(true))
      if (panel->text) notice = panel->text->Text();
    return Fail(Format("the scene \"{0}\" did not load; the menu says: {1}", scene, notice));
  }
  Log::InfoFormat("Loading: \"{0}\" loaded behind the loading panel", scene);
  return true;
}

bool Autopilot::PlayCareerRace(int ladderIndex) {
  return FromTheMenu() && TapCareerRace(ladderIndex) && PlayLoadedRace();
}

bool Autopilot::PlayQuickRace() {
  if (!FromTheMenu()) return false;
  // The time trial's button calls the same method on the same type, so the race mode has to tell
  // the two apart.
  SceneObject* button = ControlCalling("StartRace", [](platform::Behaviour* target) {
    auto* start = dynamic_cast<StartQuickRace*>(target);
    return start && start->raceInfo.raceMode != RaceMode::TimeTrial;
  });
  if (!button) return Fail("the menu has no quick-race button");
  const RaceInfo race = button->GetBehaviour<StartQuickRace>() ? button->GetBehaviour<StartQuickRace>()->raceInfo : RaceInfo();
  Log::InfoFormat("Menu: taps the quick race \"{0}\": {1} laps against {2} opponents", race.name, race.laps,
                  race.opponentsCount);
  if (auto* start = button->GetBehaviour<StartQuickRace>(); start && forcedMode_) start->raceInfo = InForcedMode(race);
  if (!Tap(*button, "the quick-race button")) return false;
  // Leaving the menu is the sign here, whatever scene comes next, because the race record read
  // above is empty when the button's own object holds no StartQuickRace.
  if (!Until("the quick race's scene load", [this] { return engine_.ActiveSceneName() != "Menu"; })) return false;
  Log::InfoFormat("Loading: \"{0}\" loaded behind the loading panel", engine_.ActiveSceneName());
  return PlayLoadedRace();
}

bool Autopilot::PlayTimeTrial(const std::string& track) {
  if (!FromTheMenu()) return false;
  SceneObject* button = ControlCalling("StartRace", [](platform::Behaviour* target) {
    auto* start = dynamic_cast<StartQuickRace*>(target);
    return start && start->raceInfo.raceMode == RaceMode::TimeTrial;
  });
  StartQuickRace* start = button ? button->GetBehaviour<StartQuickRace>() : nullptr;
  if (!start) return Fail("the menu has no time-trial button");
  // A track's name ("Harbour") as the catalogue gives it, or a race scene's name as it is.
  std::string scene = track;
  Catalogue catalogue;
  // Read returns an empty text on success. If the catalogue cannot be read, or knows no such
  // track, the given text is used as the scene's name, and a wrong one shows up in
  // WaitForRaceScene.
  if (Catalogue::Read(platform::AssetDirectory::Of(engine_).Path(), catalogue).empty())
    for (const Catalogue::Track& known : catalogue.tracks) {
      std::string a = known.name, b = track;
      // Both names are compared in lower case, so "harbour" finds "Harbour". The cast to unsigned
      // char is needed because tolower is undefined for negative values, which bytes outside ASCII
      // can have.
      for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (a == b) scene = known.scene;
    }
  // Written into the button's own record before the tap, because that record says which scene to
  // start.
  start->raceInfo.sceneName = scene;
  Log::InfoFormat("Menu: taps the time trial on \"{0}\": {1} laps alone against the ghost", scene, start->raceInfo.laps);
  if (!Tap(*button, "the time-trial button")) return false;
  if (!WaitForRaceScene(scene)) return false;
  // The steps of PlayLoadedRace, taken one by one so that the laps and the ghost can be read
  // between the finish and the result screen, while the race object still exists.
  if (!StartLoadedRace() || !TakeTheWheel(false) || !DriveToTheFinish()) return false;
  if (auto* trial = dynamic_cast<TimeTrialRace*>(Globals::instance ? Globals::instance->CurrentRace() : nullptr)) {
    for (const TimeTrialRace::Lap& lap : trial->Laps()) report_.trialLaps.push_back({lap.time, lap.sectors});
    // A lap time of -1 means that there was no ghost at the start; bestAfter uses the same mark
    // for no best lap.
    report_.ghostBefore = trial->GhostAtStart() ? trial->GhostAtStart()->lapTime : -1;
    if (trial->GhostAtStart()) report_.ghostSectors = trial->GhostAtStart()->sectors;
    report_.ghostMovedAside = trial->MovedAside();
    report_.ghostFile = trial->GhostFile();
    report_.ghostBeaten = trial->GhostBeaten();
    report_.bestAfter = trial->Best() ? trial->Best()->lapTime : -1;
  } else {
    return Fail("the time-trial button started no time trial");
  }
  return CollectTheResult() && BackToTheMenu();
}

// Ends at the race-over panel and does not go back to the menu, unlike the runs that finish their
// race.
bool Autopilot::CrashCareerRace(int ladderIndex) {
  report_.crashRun = true;
  return FromTheMenu() && TapCareerRace(ladderIndex) && StartLoadedRace() && TakeTheWheel(true) && CrashOut();
}

bool Autopilot::StartLoadedRace() {
  DataManager data = DataManager::Of(engine_);
  const RaceInfo race = data.CurrentRaceInfo();
  // Until a race has been noted in the report, the figures are taken here, which gives a run that
  // starts directly in a race scene its starting money too.
  if (report_.race.empty()) {
    report_.moneyBefore = data.Money();
    report_.unlockedBefore = data.UnlockedLevels();
  }
  report_.race = race.name;
  report_.scene = engine_.ActiveSceneName();
  report_.careerRace = race.careerRace;
  report_.mode = ToString(race.raceMode);
  report_.laps = race.laps;
  // Two frames let the freshly loaded scene start its objects before the race manager is looked
  // up.
  if (!Step(2)) return false;
  if (!RaceManager::instance || !RaceManager::instance->Object().GetBehaviour<CircuitRace>())
    return Fail("\"" + report_.scene + "\" holds no circuit race");
  return ChooseControlsIfAsked();
}

bool Autopilot::PlayLoadedRace() {
  return StartLoadedRace() && TakeTheWheel(false) && DriveToTheFinish() && CollectTheResult() && BackToTheMenu();
}

bool Autopilot::ChooseControlsIfAsked() {
  // A time scale other than 0 means that the race is already running and nothing is being asked.
  if (engine_.Time().TimeScale() != 0) return true;
  // The first race waits, frozen, for the choice; the panel slides in on real time.
  if (!Until("the control choice", [this] { return ElementShown("SelectControlsPanel"); }) || !StepSeconds(0.6))
    return false;
  SceneObject* buttons = ControlCalling("ButtonsInputSelected");
  if (!buttons) return Fail("the control choice offers no on-screen buttons");
  if (!Tap(*buttons, "the on-screen buttons choice")) return false;
  // The choice is done when time runs again, not when the panel goes: the steps after this one
  // need a moving race.
  if (!Until("the race's start after the control choice", [this] { return engine_.Time().TimeScale() != 0; }))
    return false;
  Log::Info("Race: first race, chose the on-screen buttons");
  return true;
}

// Puts a HubDriver in charge of the player's car once the car has its controller, then starts the
// watch. It needs a path of at least two points, since a single one gives no direction to drive
// in. With `crash` set the same driver is told to leave the road.
bool Autopilot::TakeTheWheel(bool crash) {
  Vehicle* car = nullptr;
  if (!Until("the start of the player's car", [&] {
        car = PlayersCar(engine_);
        return car && car->carController;
      }))
    return false;
  Globals* globals = Globals::instance.Get();
  platform::WaypointContainer* path =
      globals && globals->waypointsContainer ? globals->waypointsContainer->GetBehaviour<platform::WaypointContainer>() : nullptr;
  if (!path || path->Points().size() < 2) return Fail("the race scene has no waypoint path to drive along");
  // The aids are switched off unless the run asked for them, so that they do not steer along with
  // the autopilot.
  if (DrivingAssists* assists = DrivingAssists::instance.Get(); assists && !drivingAssists_) assists->SetEnabled(false);
  SceneObject* object = engine_.ActiveScene().CreateObject("Autopilot");
  HubDriver* hands = object->AddBehaviour<HubDriver>();
  hands->car = car->carController;
  hands->path = path;
  hands->device = dynamic_cast<platform::InputState*>(engine_.Service<platform::InputDevice>());
  // As the best of the opponents would drive this car: the bends at the limit of its tyres.
  hands->driving.maxSpeed = car->carController->MaxSpeed();
  hands->cornering = kCornering;
  hands->roadHalfWidth = kRoadHalfWidth;
  hands->crash = crash;
  hands_ = hands;
  // A lap of the watch is a pass of every checkpoint: a sprint is one, an elimination race as
  // many as it takes to leave one car.
  int laps = report_.laps;
  if (IRace* running = Globals::instance ? Globals::instance->CurrentRace() : nullptr) {
    // A sprint counts as 1 lap whatever its record says, so one set up with 3 is watched, reported
    // and logged as 1.
    if (dynamic_cast<SprintRace*>(running)) laps = 1;
    if (auto* elimination = dynamic_cast<LastManStandingRace*>(running)) laps = elimination->TotalLaps();
  }
  report_.laps = laps;
  watch_.Start(laps);
  const RaceInfo race = DataManager::Of(engine_).CurrentRaceInfo();
  Log::InfoFormat("Race: \"{0}\", {1}, {2} laps against {3} opponents; the autopilot drives the player's car through the input hub{4}",
                  report_.race, report_.mode, report_.laps, race.opponentsCount, crash ? ", into a barrier" : "");
  return true;
}

// Waits for the race to end, with no limit but the run's budget, and logs the lap label whenever
// it changes. The standings are taken at once, and only then is the wheel let go.
bool Autopilot::DriveToTheFinish() {
  platform::Ref<RaceManager> manager = RaceManager::instance;
  // A sprint's label counts the metres down: too many lines to log.
  const bool logLabel = report_.mode != ToString(RaceMode::Sprint);
  // Starts from the label's present text, so the first line logged is a real change.
  std::string lap = LabelText(manager->lapText ? manager->lapText->lapText : platform::Ref<platform::TextLabel>());
  if (!Until("the end of the race", [&] {
        // A manager that went away with its scene is never read; the wait then goes on until the
        // budget ends it with an error.
        if (!manager) return false;
        if (logLabel && manager->lapText && manager->lapText->lapText) {
          std::string now = manager->lapText->lapText->Text();
          if (now != lap) Log::InfoFormat("Race: {0} at {1:.1f} s", now, manager->RaceTime());
          lap = now;
        }
        return RaceComplete();
      }))
    return false;
  RecordStandings();
  std::string list;
  for (std::size_t i = 0; i < report_.standings.size(); ++i) list += Format("{0}{1}. {2}", i ? ", " : "", i + 1, report_.standings[i]);
  Log::InfoFormat("Race: finished in {0:.1f} s, standings {1}", report_.raceTime, list);
  if (hands_) hands_->Release();
  return true;
}

// Takes what the race shows at this moment; both a finished and a crashed race end here. Parts
// that are missing from the scene leave their fields empty or at 0.
void Autopilot::RecordStandings() {
  report_.cars = watch_.Cars();
  report_.positionChanges = watch_.PositionChanges();
  if (RaceManager* manager = RaceManager::instance.Get()) {
    report_.raceTime = manager->RaceTime();
    if (manager->lapText && manager->lapText->lapText) report_.lapLabel = manager->lapText->lapText->Text();
  }
  // Cleared first because the names are appended below: a second race in the same run would
  // otherwise add its standings to those of the first.
  report_.standings.clear();
  report_.position = 0;
  report_.eliminated.clear();
  if (auto* elimination = dynamic_cast<LastManStandingRace*>(Globals::instance ? Globals::instance->CurrentRace() : nullptr))
    report_.eliminated = elimination->eliminated;
  if (!PositionSystem::instance) return;
  const std::string player = DataManager::Of(engine_).PlayerName();
  StandingsView standings = PositionSystem::instance->Results();
  for (std::size_t i = 0; i < standings.size(); ++i) {
    report_.standings.push_back(standings[i].first);
    // Places count from 1, so the first entry gives 1, and 0 stays as the mark for a player who is
    // not in the list.
    if (standings[i].first == player) report_.position = static_cast<int>(i) + 1;
  }
}

// Follows the crash in the order it must happen: the driver leaves the seat, touches the ground,
// the race-over panel comes up and the interstitial request shows its outcome. Each wait has its
// own time limit, so a missing stage is named in the error.
bool Autopilot::CrashOut() {
  platform::Ref<Vehicle> car = PlayersCar(engine_);
  if (!car || !car->ragdoll || !car->ragdoll->seatAttachment) return Fail("the player's driver is not strapped to a seat");
  platform::Ref<platform::Joint> seat = car->ragdoll->seatAttachment;
  auto raceTime = [] { return RaceManager::instance ? RaceManager::instance->RaceTime() : 0.0f; };
  // The joint may be marked broken or be gone altogether, and either means that the driver is out
  // of the seat.
  if (!Until("the crash that throws the driver out", [&] { return !seat || seat->IsBroken(); }, 40)) return false;
  report_.crashSpeed = hands_ ? hands_->TurnedAtSpeed() : 0;
  // Attempts() does not include the one that succeeded: 2 is reported as 3.
  report_.crashAttempts = hands_ ? hands_->Attempts() + 1 : 1;
  report_.thrownOutAt = raceTime();
  Log::InfoFormat("Race: turned off the road at {0:.0f} km/h; the driver was thrown out at {1:.1f} s", report_.crashSpeed,
                  report_.thrownOutAt);

  auto grounds = engine_.FindBehaviours<GroundCollision>();
  // Held as references that can be tested, because the wait below runs frames in which these
  // objects may go away.
  std::vector<platform::Ref<GroundCollision>> ground(grounds.begin(), grounds.end());
  auto touched = [&] {
    return std::any_of(ground.begin(), ground.end(), [](const platform::Ref<GroundCollision>& g) { return g && g->gameOver; });
  };
  if (!Until("the thrown-out driver's touch of the ground", touched, 20)) return false;
  report_.groundContactAt = raceTime();
  // Taken on the real clock because the panel's delay runs in real time; the game's clock could
  // give a different length.
  const double groundReal = engine_.Time().RealTimeSinceStartup();
  Log::InfoFormat("Race: the driver touched the ground at {0:.1f} s; the race is lost", report_.groundContactAt);
  if (hands_) hands_->Release();
  RecordStandings();

  // The race-over panel follows 4 s of real time later, right after the interstitial request.
  if (!Until("the race-over panel", [this] { return ElementShown("RaceOverPanel"); }, 10)) return false;
  report_.raceOverAfter = static_cast<float>(engine_.Time().RealTimeSinceStartup() - groundReal);
  if (!AdsManager::instance) return Fail("the race scene has no ads manager to request the interstitial from");
  // What the request came to: the house advert, the ad service's, or none (no document, or its
  // percentages said no). The document download may take a moment.
  auto* service = dynamic_cast<platform::LocalAdService*>(engine_.Service<platform::AdService>());
  // The count is remembered so that adverts shown earlier in the process are not taken for this
  // one: with 2 before, only a third counts.
  const std::size_t shownBefore = service ? service->ShownPlacements().size() : 0;
  platform::Ref<AdsManager> ads = AdsManager::instance;
  auto houseShown = [&] { return ads && ads->houseInterstitialAd && ads->houseInterstitialAd->ActiveSelf(); };
  auto serviceShown = [&] { return service && service->ShownPlacements().size() > shownBefore; };
  // Gives the advert at most 3 s, 180 frames at 60 a second, and stops at the first sign of one.
  // Until is not used because no advert is a valid outcome here, not an error.
  for (int frame = 0; frame < static_cast<int>(3 / driver_.FrameDelta()) && !houseShown() && !serviceShown(); ++frame)
    if (!Step()) return false;
  // The request itself comes right before the panel, in the same step of the race-over task.
  report_.interstitial = houseShown()                ? "requested, the house advert shown"
                         : serviceShown()            ? "requested, the ad service's advert shown"
                         : ads && !ads->json.empty() ? "requested, the document chose no advert"
                                                     : "requested, no configuration document came back, so no advert";
  Log::InfoFormat("Race: the race-over panel is up {0:.1f} s (real) after the ground contact; interstitial: {1}",
                  report_.raceOverAfter, report_.interstitial);
  report_.moneyAfter = DataManager::Of(engine_).Money();
  report_.unlockedAfter = DataManager::Of(engine_).UnlockedLevels();
  return true;
}

// Waits for the result screen to be fully revealed, copies its texts, turns down the double-prize
// offer and taps the main-menu button. Career and quick races have different screens, so each
// branch leaves its own button in mainMenu for the shared end.
bool Autopilot::CollectTheResult() {
  platform::Ref<platform::Clickable> mainMenu;
  std::string position, time, reward;
  if (report_.careerRace) {
    auto panels = engine_.FindBehaviours<CareerRaceFinishedPanel>();
    if (panels.empty()) return Fail("the race scene has no career result screen");
    platform::Ref<CareerRaceFinishedPanel> panel = panels.front();
    // The retry button's appearance is taken as the end of the reveal. A career race also has to
    // bring up its offer, or the offer could come up after the check below and cover the button.
    if (!Until("the career result screen's reveal", [&] {
          return panel && panel->retryButton && panel->retryButton->Object().ActiveSelf() && ElementShown("DoubleRewardPanel");
        }))
      return false;
    // The career screen's own place replaces the one RecordStandings found; a quick race keeps
    // that one and logs it in brackets.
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
  report_.moneyAfter = DataManager::Of(engine_).Money();
  // The prize is the difference in money, not a figure read off the screen: 1200$ before and 1700$
  // after give 500$.
  report_.prize = report_.moneyAfter - report_.moneyBefore;
  Log::InfoFormat("Result: {0}, {1}, {2}; money {3}$ -> {4}$", position, time, reward, report_.moneyBefore,
                  report_.moneyAfter);

  if (ElementShown("DoubleRewardPanel")) {
    // Other panels may be closed through HidePanel too, so the target's type picks out the offer's
    // own button.
    SceneObject* decline = ControlCalling("HidePanel", [](platform::Behaviour* target) {
      return dynamic_cast<DoubleRewardPanel*>(target) != nullptr;
    });
    if (!decline) return Fail("the double-prize offer has no button to decline it");
    if (!Tap(*decline, "the double-prize offer's decline button")) return false;
    Log::Info("Result: declined the double-prize offer");
    if (!StepSeconds(0.6)) return false;
  }
  if (!mainMenu) return Fail("the result screen has no main-menu button");
  // Only delivers the tap; BackToTheMenu waits for the scene to change.
  return Tap(mainMenu->Object(), "the result screen's main-menu button");
}

bool Autopilot::BackToTheMenu() {
  // The scene's name changes first, and the menu's own announcements come after it, so the
  // announcement is looked for only after the pause below.
  if (!Until("the return to the menu", [this] { return engine_.ActiveSceneName() == "Menu"; })) return false;
  // The menu announces a newly opened race 0.2 s after its first frame.
  if (!StepSeconds(1.0)) return false;
  DataManager data = DataManager::Of(engine_);
  // Opponents that crossed the line during the result screen have their times now.
  report_.cars = watch_.Cars();
  // Read again, as the saved figures may have moved on since the result screen; these are the
  // run's final ones.
  report_.moneyAfter = data.Money();
  report_.unlockedAfter = data.UnlockedLevels();
  report_.newRaceAnnounced = ElementShown("EventUnlockedPanel");
  std::string label;
  // If several money labels are found, the last one gives the logged text.
  for (MoneyDisplayText* money : engine_.FindBehaviours<MoneyDisplayText>())
    if (auto* text = money->Object().GetBehaviour<platform::TextLabel>()) label = text->Text();
  Log::InfoFormat("Menu: back, showing \"{0}\"; career races open: {1}{2}", label, std::int64_t{report_.unlockedAfter} + 1,
                  report_.newRaceAnnounced ? ", the newly opened race announced" : "");
  return true;
}

// One showroom as the shopper sees it: its manager, its screen and the displayed model's record.
struct Autopilot::Showroom {
  std::string name;       // "car", "driver"
  std::string lockKey;    // the lock records' key prefix
  // A function, not a stored pointer, so the manager is looked up anew at each use. The count,
  // current and model functions below use the manager without testing it, so this one has to
  // return non-null before they are called.
  std::function<platform::Behaviour*()> manager;
  std::function<bool(platform::Behaviour*)> isScreen;  // the selection panel its Back button hides
  std::function<int()> count;
  std::function<int()> current;
  struct Model {
    int id = 0;
    int price = 0;
    bool locked = false;
  };
  std::function<Model(int)> model;
};

namespace {

// Declared ahead because Shop needs it, while the definition stands at the end with the details of
// both showrooms.
std::vector<Autopilot::Showroom> Showrooms();

}  // namespace

// Checks that both showrooms exist and logs their prices before buying anything, then shops in one
// after the other with the same money.
bool Autopilot::Shop() {
  if (!FromTheMenu()) return false;
  const std::vector<Showroom> showrooms = Showrooms();
  std::string prices;
  for (const Showroom& showroom : showrooms) {
    if (!showroom.manager()) return Fail("the menu has no " + showroom.name + " showroom");
    for (int i = 0; i < showroom.count(); ++i) {
      const Showroom::Model model = showroom.model(i);
      // The model with id 0 is free.
      if (model.id == 0) continue;
      // Adds entries such as "VEHICLE_LOCKED3=5000", the lock key followed by the model's id and
      // price.
      prices += Format("{0}{1}{2}={3}", prices.empty() ? "" : ", ", showroom.lockKey, model.id, model.price);
    }
  }
  Log::InfoFormat("Showroom prices: {0}", prices);
  for (const Showroom& showroom : showrooms)
    if (!ShopIn(showroom)) return false;
  report_.moneyAfter = DataManager::Of(engine_).Money();
  Log::InfoFormat("Menu: back from the showrooms with {0}$, {1} model(s) bought", report_.moneyAfter,
                  report_.bought.size());
  return true;
}

// Opens the showroom, goes back to the first model and then passes each one once, buying as it
// goes. It fails on the first missing button and on a purchase that leaves the model locked;
// running short of money only skips a model.
bool Autopilot::ShopIn(const Showroom& showroom) {
  // Both showrooms call methods of the same names, so a control counts only if its target is this
  // showroom's manager.
  auto onManager = [&](platform::Behaviour* target) { return target != nullptr && target == showroom.manager(); };
  auto tapCalling = [&](const std::string& method, const std::function<bool(platform::Behaviour*)>& targetIs,
                        const std::string& what) {
    SceneObject* control = ControlCalling(method, targetIs);
    if (!control) return Fail(Format("the {0} showroom has no {1}", showroom.name, what));
    return Tap(*control, what) && StepSeconds(0.4);
  };
  if (!tapCalling("StartShowroom", onManager, "button that opens it") || !StepSeconds(0.6)) return false;
  // The showroom may open on a later model; starting from position 0 makes sure that none is
  // passed over.
  while (showroom.current() > 0)
    if (!tapCalling("PreviousCar", onManager, "previous button")) return false;
  for (;;) {
    const int position = showroom.current();
    const Showroom::Model model = showroom.model(position);
    const int money = DataManager::Of(engine_).Money();
    // The money is read again for each model, so earlier purchases count. With 1000$ and prices of
    // 600, 500 and 300 the first is bought, the second is skipped with 400$ left, and the third is
    // bought.
    if (model.locked && money >= model.price) {
      const std::string key = Format("{0}{1}", showroom.lockKey, model.id);
      if (!tapCalling("BuyClicked", onManager, "purchase button") ||
          !Until("the purchase dialog", [this] { return ElementShown("PurchaseConfirmationPanel"); }, 5) ||
          !StepSeconds(0.6))
        return false;
      SceneObject* confirm = ControlCalling("ConfirmClicked");
      if (!confirm) return Fail("the purchase dialog has no confirm button");
      Log::InfoFormat("Showroom: confirming {0} for {1}$ with {2}$", key, model.price, money);
      if (!Tap(*confirm, "the purchase dialog's confirm button") ||
          !Until("the closing of the purchase dialog", [this] { return !ElementShown("PurchaseConfirmationPanel"); }, 5) ||
          !StepSeconds(0.6))
        return false;
      // The record is read afresh after the dialog has closed: the purchase counts only if the
      // lock is really off, and only then does the key enter the report.
      if (showroom.model(position).locked) return Fail(Format("{0} is still locked after its purchase", key));
      report_.bought.push_back(key);
      Log::InfoFormat("Showroom: bought {0} for {1}$, money {2}$ -> {3}$", key, model.price, money,
                      DataManager::Of(engine_).Money());
    }
    // The last model ends the walk before another tap: with 3 models it stops at position 2, so a
    // button that wraps around or does nothing at the end is not relied on.
    if (position + 1 >= showroom.count()) break;
    if (!tapCalling("NextCar", onManager, "next button")) return false;
  }
  return tapCalling("HidePanel", showroom.isScreen, "Back button") && StepSeconds(0.6);
}

namespace {

// Describes the two showrooms in the same terms so that ShopIn needs no cases of its own. The
// functions capture nothing and go through the managers' instances when called, so building the
// list is possible even before a manager exists.
std::vector<Autopilot::Showroom> Showrooms() {
  using Model = Autopilot::Showroom::Model;
  Autopilot::Showroom cars{
      "car", "VEHICLE_LOCKED", [] { return static_cast<platform::Behaviour*>(CarShowroomManager::instance.Get()); },
      [](platform::Behaviour* target) { return dynamic_cast<CarSelectionPanel*>(target) != nullptr; },
      [] { return static_cast<int>(CarShowroomManager::instance->carModels.size()); },
      [] { return CarShowroomManager::instance->currentCar; },
      [](int i) {
        const auto& object = CarShowroomManager::instance->carModels[i];
        auto* stats = object ? object->GetBehaviour<ShowroomCarStats>() : nullptr;
        // An empty slot or a model without its stats reads as id 0, price 0 and unlocked, so it is
        // left out of the price list and never bought.
        return stats ? Model{stats->carId, stats->price, stats->locked} : Model{};
      }};
  Autopilot::Showroom drivers{
      "driver", "RAGDOLL_LOCKED", [] { return static_cast<platform::Behaviour*>(RagdollShowroomManager::instance.Get()); },
      [](platform::Behaviour* target) { return dynamic_cast<RagdollSelectionPanel*>(target) != nullptr; },
      [] { return static_cast<int>(RagdollShowroomManager::instance->ragdollModels.size()); },
      [] { return RagdollShowroomManager::instance->currentRagdoll; },
      [](int i) {
        const auto& object = RagdollShowroomManager::instance->ragdollModels[i];
        auto* stats = object ? object->GetBehaviour<RagdollStats>() : nullptr;
        return stats ? Model{stats->ragdollId, stats->price, stats->locked} : Model{};
      }};
  return {cars, drivers};
}

}  // namespace

}  // namespace ragdash::app
