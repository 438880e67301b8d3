/*
 * Loads a small menu from JSON text and follows it into behaviour: the loader fills the career
 * ladder and the quick race, the ladder is shown on its buttons, and the quick race is started and
 * read back from the saved data. The type registrations have to come before the load, because the
 * text names its behaviours by type.
 */
#include <gtest/gtest.h>

#include "FrontendScene.h"
#include "data/RegisterDataTypes.h"
#include "frontend/CareerPanel.h"
#include "frontend/StartQuickRace.h"
#include "platform/RegisterPlatformTypes.h"
#include "platform/core/scene/Scene.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "ui/RegisterUiTypes.h"

namespace ragdash {
namespace {

// A designer adds a race to the ladder by editing scene data: the races, their prizes, modes and
// scenes are read by field name.
constexpr const char* kMenu = R"({
  "objects": [
    { "name": "UIManager", "behaviours": [ { "type": "UIManager" } ] },
    { "name": "Ladder", "behaviours": [ {
        "type": "CareerPanel",
        "races": [
          { "name": "Harbour", "laps": 2, "opponentsCount": 3, "sceneName": "Track1",
            "raceMode": "Circuit", "reward": { "moneyReward": 500 }, "careerRace": true },
          { "name": "Canyon", "laps": 3, "opponentsCount": 5, "sceneName": "Track2",
            "raceMode": 1, "reward": { "moneyReward": 900, "diamondsReward": 2 }, "careerRace": true }
        ],
        "raceButtons": [ { "ref": "Button0" }, { "ref": "Button1" } ] } ] },
    { "name": "Button0", "behaviours": [ { "type": "Image" }, { "type": "Clickable" },
        { "type": "CareerRaceButton", "lockedIcon": { "ref": "Button0/Padlock" },
          "raceNameText": { "ref": "Button0/Name" } } ],
      "children": [ { "name": "Padlock" }, { "name": "Name", "behaviours": [ { "type": "TextLabel" } ] } ] },
    { "name": "Button1", "behaviours": [ { "type": "Image" }, { "type": "Clickable" },
        { "type": "CareerRaceButton", "lockedIcon": { "ref": "Button1/Padlock" },
          "raceNameText": { "ref": "Button1/Name" } } ],
      "children": [ { "name": "Padlock" }, { "name": "Name", "behaviours": [ { "type": "TextLabel" } ] } ] },
    { "name": "QuickRace", "behaviours": [ { "type": "StartQuickRace", "raceInfo": {
        "name": "Sprint", "laps": 1, "opponentsCount": 2, "sceneName": "Track3", "raceMode": "Circuit",
        "reward": { "moneyReward": 400 }, "careerRace": false } } ] }
  ]
})";

TEST(AuthoredMenu, TheLadderAndTheQuickRaceComeFromSceneData) {
  test::FrontendScene menu;
  // The fixture's constructor has already registered the front-end types, so only the platform,
  // data and UI types are added here.
  platform::RegisterPlatformTypes();
  RegisterDataTypes();
  RegisterUiTypes();
  platform::SceneFileLoader loader;
  ASSERT_TRUE(menu.harness.Engine().LoadSceneNow(
      "Menu", [&](platform::Scene& scene) { loader.LoadText(kMenu, "Menu.json", scene); }));
  menu.harness.Step();

  CareerPanel* ladder = menu.harness.Engine().FindBehaviours<CareerPanel>().front();
  ASSERT_EQ(ladder->races.size(), 2u);
  // Canyon's mode is written as the number 1 and Harbour's as a name; the number reads back as
  // Circuit, so scene data may use either form.
  EXPECT_EQ(ladder->races[1].ToString(), "Canyon, 3, Track2, 900, Circuit");
  EXPECT_EQ(ladder->races[1].reward.diamondsReward, 2);
  ladder->ShowPanel();
  // The buttons appear one after another, so the second one needs some time before its text and
  // padlock are checked.
  menu.harness.StepSeconds(0.5);
  EXPECT_EQ(ladder->raceButtons[0]->raceNameText->Text(), "Harbour");
  EXPECT_EQ(ladder->raceButtons[1]->raceNameText->Text(), "Canyon");
  // The store starts empty, so no opened race is recorded and only the first race is open.
  EXPECT_TRUE(ladder->raceButtons[1]->lockedIcon->ActiveSelf());
  // This scene has no main menu manager to run the frontier's pulse: said, and nothing else lost.
  EXPECT_TRUE(menu.harness.Log().Contains("The frontier race cannot pulse: no MainMenuManager with a LoopAnimator."));

  StartQuickRace* quick = menu.harness.Engine().FindBehaviours<StartQuickRace>().front();
  // No frame is stepped after this call, so the load of Track3, which this test does not register,
  // is not reached; the race is already stored when the call returns.
  quick->StartRace();
  const RaceInfo stored = menu.Data().CurrentRaceInfo();
  EXPECT_EQ(stored.ToString(), "Sprint, 1, Track3, 400, Circuit");
  EXPECT_FALSE(stored.careerRace);
}

}  // namespace
}  // namespace ragdash
