/*
 * Steps small menu and pause scenes through a test harness and checks how their screens read,
 * apply and store the player's choices. In the menu tests, a preferences store carries state into
 * the scene, the first step runs the opening logic, and panel calls then change the store, the
 * render quality history, the audio device or the marked images. So whatever the opening logic
 * reads must be stored or linked before that first step. Table cases mostly build a fresh scene
 * each; where one scene serves several cases, their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuScene.h"
#include "frontend/CareerPanel.h"
#include "frontend/PausePanel.h"
#include "frontend/RatePanel.h"
#include "frontend/SettingsPanel.h"
#include "platform/audio/AudioDevice.h"
#include "platform/system/HeadlessSystemServices.h"
#include "platform/system/ServiceSettings.h"
#include "platform/ui/Slider.h"

namespace ragdash {
namespace {

using Profiles = std::vector<std::string>;

// The stored number is one above the preset's index: 1 to 3 name Low to High, and 0 means no
// choice was made yet, so the first-run panel comes up instead of the menu. A number outside 0 to
// 3 applies no profile and brings up neither screen.
TEST(MainMenuStart, AppliesTheStoredPresetOrAsksForOne) {
  struct Case {
    int stored;
    Profiles applied;
    bool menuShown;
    bool choiceShown;
  } cases[] = {
      {0, {}, false, true},
      {1, {"Low"}, true, false},
      {2, {"Medium"}, true, false},
      {3, {"High"}, true, false},
      {7, {}, false, false},
      {-1, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    test::MenuScene menu;
    menu.store->SetInt("GRAPHICS_KEY", c.stored);
    // Set before the first step, so the check for a scale of 1 below shows that opening the menu
    // undoes a freeze carried over from a race.
    menu.harness.SetTimeScale(0);  // a race left from the pause screen
    menu.harness.Step();
    EXPECT_EQ(menu.Profiles(), c.applied);
    EXPECT_EQ(menu.Shown("MainMenu"), c.menuShown);
    EXPECT_EQ(menu.Shown("SelectGraphicsPanel"), c.choiceShown);
    EXPECT_EQ(menu.harness.Engine().Time().TimeScale(), 1.0f);
    EXPECT_EQ(menu.harness.Engine().Time().TargetFrameRate(), 60);
  }
}

// The panel passes an index from 0 and the store holds that index plus one, so picking 0 stores 1
// and applies Low. This keeps a stored 0 free to mean "not chosen". An unknown index leaves the
// store and the profiles untouched and the panel open, so the player can't get past it without a
// valid choice.
TEST(MainMenuStart, FirstRunChoiceAppliesStoresAndClosesOnlyForAKnownIndex) {
  struct Case {
    int index;
    int stored;  // -1: nothing stored
    Profiles applied;
    bool choiceStaysUp;
  } cases[] = {
      {0, 1, {"Low"}, false},
      {1, 2, {"Medium"}, false},
      {2, 3, {"High"}, false},
      {3, -1, {}, true},
      {-1, -1, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    test::MenuScene menu;
    menu.harness.Step();
    ASSERT_TRUE(menu.Shown("SelectGraphicsPanel"));
    menu.settings->SetGrahics(c.index);
    // The fallback of -1 tells a key that was never written apart from any preset number.
    EXPECT_EQ(menu.store->GetInt("GRAPHICS_KEY", -1), c.stored);
    EXPECT_EQ(menu.Profiles(), c.applied);
    EXPECT_EQ(menu.Shown("SelectGraphicsPanel"), c.choiceStaysUp);
    EXPECT_EQ(menu.Shown("MainMenu"), !c.choiceStaysUp);
  }
}

TEST(MainMenuStart, AnnouncesANewlyOpenedRaceOnceAndPulsesTheCareerButton) {
  // One store is shared by two scenes in turn, standing in for two visits to the menu: what the
  // first visit writes is what the second one reads.
  auto store = std::make_shared<platform::MemoryPreferencesStore>();
  store->SetInt("GRAPHICS_KEY", 2);
  store->SetInt("NEW_EVENT_UNLOCKED", 1);
  {
    test::MenuScene menu(store);
    menu.harness.Step();          // first frame: the announcement is due 0.2 s later
    // 0.15 s falls short of the 0.2 s delay, and the unlock flag must still be set then. The next
    // 0.1 s brings the total to 0.25 s, when the panel is up and the flag cleared, so the flag
    // goes with the announcement and not with loading the menu.
    menu.harness.StepSeconds(0.15);
    EXPECT_FALSE(menu.Shown("EventUnlockedPanel"));
    EXPECT_TRUE(menu.Data().NewEventUnlocked());
    menu.harness.StepSeconds(0.1);
    EXPECT_TRUE(menu.Shown("EventUnlockedPanel"));
    EXPECT_FALSE(menu.Data().NewEventUnlocked());
    // The pulse waits 1 s of real time, then grows the button towards 1.07 over 0.5 s.
    menu.harness.StepSeconds(0.95);
    // 0.15 + 0.1 + 0.95 = 1.2 s after the first frame, which is 1 s after the announcement fell
    // due, so the button has not grown yet. The next 0.3 s lands inside the 0.5 s growth.
    EXPECT_FLOAT_EQ(menu.CareerButtonScale(), 1.0f);
    menu.harness.StepSeconds(0.3);
    EXPECT_GT(menu.CareerButtonScale(), 1.02f);
  }
  test::MenuScene again(store);
  again.harness.Step();
  // 1.5 s is past both the announcement delay and the pulse's wait, so an announcement repeated
  // from the store would show by now.
  again.harness.StepSeconds(1.5);
  EXPECT_FALSE(again.Shown("EventUnlockedPanel"));
  EXPECT_FLOAT_EQ(again.CareerButtonScale(), 1.0f);
}

// Winning the last ladder race raises the count past the ladder: no race to announce.
TEST(MainMenuStart, AnnouncesOnlyARaceTheLadderHolds) {
  // The unlocked count works as the index of the newest open race. With three races the indices
  // are 0 to 2, so 1 and 2 name a race to announce, while 3 and 6 lie past the end.
  const struct {
    int unlocked;
    bool announced;
  } cases[] = {{1, true}, {2, true}, {3, false}, {6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unlocked);
    test::MenuScene menu;
    menu.store->SetInt("GRAPHICS_KEY", 2);
    menu.store->SetInt("NEW_EVENT_UNLOCKED", 1);
    menu.store->SetInt("UNLOCKED_LEVELS", c.unlocked);
    auto* ladder = menu.Add<CareerPanel>("CareerPanel");
    for (const char* name : {"A", "B", "C"})
      ladder->races.emplace_back(name, 1, 1, "Track", std::nullopt, RaceMode::Circuit, Reward(100, 0), true);
    // Linked before the first step so that the ladder's length can bound the announcement. The
    // test above links no ladder, and there the announcement is made all the same.
    menu.manager->careerPanel = ladder;
    menu.harness.Step();
    // Covers the 0.2 s delay, the 1 s wait and about 0.4 s of the growth, enough for the scale to
    // pass the 1.001 checked below.
    menu.harness.StepSeconds(1.6);
    EXPECT_EQ(menu.Shown("EventUnlockedPanel"), c.announced);
    EXPECT_EQ(menu.CareerButtonScale() > 1.001f, c.announced) << "the career button pulses with the announcement";
    EXPECT_FALSE(menu.Data().NewEventUnlocked()) << "the unlock is dealt with either way";
  }
}

TEST(MainMenuStart, TheAnnouncementWaitsInGameTime) {
  test::MenuScene menu;
  menu.store->SetInt("GRAPHICS_KEY", 1);
  menu.store->SetInt("NEW_EVENT_UNLOCKED", 1);
  menu.harness.Step();
  // Frozen only after the first step, because opening the menu sets the time scale back to 1 and
  // would undo an earlier freeze.
  menu.harness.SetTimeScale(0);
  menu.harness.StepSeconds(1);
  EXPECT_FALSE(menu.Shown("EventUnlockedPanel"));
  menu.harness.SetTimeScale(1);
  // The frozen second counted for nothing, so the 0.2 s delay still has to run; 0.25 s covers it.
  menu.harness.StepSeconds(0.25);
  EXPECT_TRUE(menu.Shown("EventUnlockedPanel"));
}

TEST(MainMenuVolume, TheSliderSetsTheMasterVolumeOnlyOnceMoved) {
  test::MenuScene menu;
  // The slider stands at 0.25 while the device stays at full volume: opening the menu must not
  // push the slider's position to the device. Only SetValue, which notifies, does that.
  menu.slider->SetValueWithoutNotify(0.25f);  // authored position, not a move
  menu.harness.Step();
  platform::AudioDevice& audio = platform::CurrentAudioDevice();
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 1.0f);
  menu.slider->SetValue(0.4f);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.4f);
}

TEST(MainMenuVolume, TheMusicAndEffectsSlidersShowTheStoredVolumesAndAMoveSetsAndStoresOne) {
  struct Case {
    const char* name;
    // Because -1 stands for "never stored" here, the case below the range uses -5 instead.
    int storedMusic, storedEffects;  // percent; -1: never stored
    float music, effects;            // what the sliders show and the device hears
  };
  const Case cases[] = {
      {"never set: full", -1, -1, 1, 1},
      {"stored", 40, 75, 0.4f, 0.75f},
      {"a hand-edited number out of range is held at the nearer end", 250, -5, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MenuScene menu;
    if (c.storedMusic != -1) menu.store->SetInt("MUSIC_VOLUME", c.storedMusic);
    if (c.storedEffects != -1) menu.store->SetInt("EFFECTS_VOLUME", c.storedEffects);
    auto* music = menu.Add<platform::Slider>("MusicSlider", &menu.ui.Canvas());
    auto* effects = menu.Add<platform::Slider>("EffectsSlider", &menu.ui.Canvas());
    // Linked before the first step, which is when the stored percentages reach the sliders: 40
    // shows as 0.4, while 250 and -5 are held at 1 and 0.
    menu.settings->musicSlider = music;
    menu.settings->effectsSlider = effects;
    menu.harness.Step();
    EXPECT_FLOAT_EQ(music->Value(), c.music);
    EXPECT_FLOAT_EQ(effects->Value(), c.effects);

    platform::AudioDevice& audio = platform::CurrentAudioDevice();
    music->SetValue(0.3f);
    effects->SetValue(0.6f);
    EXPECT_FLOAT_EQ(audio.GroupVolume(platform::AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(audio.GroupVolume(platform::AudioGroup::Effects), 0.6f);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 1) << "the master volume is its own";
    // A move is stored as a whole percentage, so 0.3 on the slider becomes 30, the same unit the
    // opening logic reads back.
    EXPECT_EQ(menu.store->GetInt("MUSIC_VOLUME", -1), 30);
    EXPECT_EQ(menu.store->GetInt("EFFECTS_VOLUME", -1), 60);
  }
}

// A menu past its first run, with Medium stored, and a settings panel whose marks are plain scene
// objects that are switched on and off. The opening step has already applied Medium, so the
// profile history is not empty when a test begins.
class SettingsScreen : public ::testing::Test {
 protected:
  SettingsScreen() {
    panel = menu.Add<SettingsPanel>("SettingsPanelBehaviour");
    panel->lowSelectedImage = menu.Object("Low");
    panel->mediumSelectedImage = menu.Object("Medium");
    panel->HighSelectedImage = menu.Object("High");
    panel->buttonsSelectedImage = menu.Object("ButtonsMark");
    panel->accelelerometerSelectedImage = menu.Object("TiltMark");
    menu.store->SetInt("GRAPHICS_KEY", 2);
    menu.harness.Step();
  }
  // Which of low, medium, high and buttons, tilt are marked, as "LMH/BT" with '-' for unmarked.
  std::string Marks() const {
    auto on = [](const platform::Ref<platform::SceneObject>& o, char c) { return o->ActiveSelf() ? c : '-'; };
    // The braces make a string of six characters. Quality takes positions 0 to 2, the slash 3 and
    // the steering scheme 4 and 5, which is why tests cut it with substr(0, 3) and substr(4).
    return std::string{on(panel->lowSelectedImage, 'L'), on(panel->mediumSelectedImage, 'M'),
                       on(panel->HighSelectedImage, 'H'), '/', on(panel->buttonsSelectedImage, 'B'),
                       on(panel->accelelerometerSelectedImage, 'T')};
  }

  test::MenuScene menu;
  SettingsPanel* panel = nullptr;
};

TEST_F(SettingsScreen, OpeningSwapsWithTheMainMenuAndMarksTheStoredChoices) {
  menu.store->SetInt("INPUT_TYPE", 1);
  // The scheme is marked only with this flag set; INPUT_TYPE alone, where 1 means buttons, is not
  // enough, as the next test shows.
  menu.store->SetInt("INPUT_TYPE_SELECTED", 1);
  panel->ShowPanel();
  EXPECT_TRUE(menu.Shown("SettingsPanel"));
  EXPECT_FALSE(menu.Shown("MainMenu"));
  EXPECT_EQ(Marks(), "-M-/B-");
}

// Before the player has chosen how to steer, the stored default (tilt) is nobody's choice: no
// scheme is marked.
TEST_F(SettingsScreen, NoSchemeIsMarkedBeforeThePlayerChoseOne) {
  // The flag for a made choice is never set here. -1 leaves the scheme unwritten, and even a
  // stored 1 must not mark the buttons.
  for (int stored : {-1, 0, 1}) {
    SCOPED_TRACE(stored);
    if (stored >= 0) menu.store->SetInt("INPUT_TYPE", stored);
    panel->ShowPanel();
    EXPECT_EQ(Marks().substr(4), "--");
  }
}

// The cases share one scene and store, so their order counts: the two unknown indices at the end
// expect the 2 and Medium that index 1 left behind. Moving them up would change what they should
// expect.
TEST_F(SettingsScreen, QualityButtonsApplyAndStoreAKnownIndexAndAlwaysRefreshTheMarks) {
  struct Case {
    int index;
    int stored;
    const char* lastProfile;
    const char* marks;
  } cases[] = {
      {0, 1, "Low", "L--"},
      {2, 3, "High", "--H"},
      {1, 2, "Medium", "-M-"},
      {3, 2, "Medium", "-M-"},   // nothing stored or applied; the marks are refreshed
      {-4, 2, "Medium", "-M-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Disturb the marks so that a refresh shows.
    panel->EnableImage(5);
    panel->SetGraphics(c.index);
    EXPECT_EQ(menu.store->GetInt("GRAPHICS_KEY", -1), c.stored);
    EXPECT_EQ(menu.Profiles().back(), c.lastProfile);
    EXPECT_EQ(Marks().substr(0, 3), c.marks);
  }
}

// The screen's order is the reverse of the stored numbers: control 0 is buttons, stored as 1, and
// control 1 is tilt, stored as 0. An unknown control stores no scheme but still counts as a choice
// made, so the default is marked, unlike on a screen where nothing was chosen.
TEST(SettingsControls, StoreTheSchemeInTheScreensOrderAndMarkTheChoiceAsMade) {
  struct Case {
    int controls;
    int stored;  // -1: no scheme stored
    const char* marks;
  } cases[] = {
      {0, 1, "B-"},   // buttons
      {1, 0, "-T"},   // tilt
      {5, -1, "-T"},  // no scheme stored: the default, tilt, is marked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controls);
    test::MenuScene menu;
    auto* panel = menu.Add<SettingsPanel>("Panel");
    panel->buttonsSelectedImage = menu.Object("ButtonsMark");
    panel->accelelerometerSelectedImage = menu.Object("TiltMark");
    menu.harness.Step();
    panel->SetControls(c.controls);
    EXPECT_EQ(menu.store->GetInt("INPUT_TYPE", -1), c.stored);
    EXPECT_TRUE(menu.Data().InputTypeSelected());
    // Braces matter here: with parentheses, two characters would be taken as a repeat count and a
    // fill character.
    std::string marks{panel->buttonsSelectedImage->ActiveSelf() ? 'B' : '-',
                      panel->accelelerometerSelectedImage->ActiveSelf() ? 'T' : '-'};
    EXPECT_EQ(marks, c.marks);
  }
}

// Levels 0, 1 and 2 are Easy, Normal and Hard, stored as they are. Each case has its own store, so
// level 3 shows the Normal mark because nothing was stored, not because of an earlier case.
TEST(SettingsDifficulty, StoresAKnownLevelMarksItAndNormalIsTheLevelNeverSet) {
  struct Case {
    int chosen;  // -1: none chosen
    int stored;  // -1: nothing stored
    const char* marks;
  } cases[] = {
      {-1, -1, "-N-"},  // never set: Normal
      {0, 0, "E--"},
      {2, 2, "--H"},
      {1, 1, "-N-"},
      {3, -1, "-N-"},  // no such level: nothing stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    test::MenuScene menu;
    auto* panel = menu.Add<SettingsPanel>("Panel");
    panel->easySelectedImage = menu.Object("EasyMark");
    panel->normalSelectedImage = menu.Object("NormalMark");
    panel->hardSelectedImage = menu.Object("HardMark");
    menu.harness.Step();
    // SetDifficulty has to refresh the marks itself, since no refresh follows it. With nothing
    // chosen, the marks are drawn from the store alone.
    if (c.chosen >= 0) panel->SetDifficulty(c.chosen);
    else panel->ShowSelectedImage();
    EXPECT_EQ(menu.store->GetInt("DIFFICULTY", -1), c.stored);
    std::string marks{panel->easySelectedImage->ActiveSelf() ? 'E' : '-', panel->normalSelectedImage->ActiveSelf() ? 'N' : '-',
                      panel->hardSelectedImage->ActiveSelf() ? 'H' : '-'};
    EXPECT_EQ(marks, c.marks);
  }
}

// Vibration is on until the player switches it off; a stored 0 reads as off, any other number as
// on (a hand-edited store).
TEST(SettingsVibration, StoresTheChoiceMarksItAndIsOnWhenNeverSet) {
  struct Case {
    int before;  // -1: nothing stored
    int chosen;  // -1: none chosen
    int stored;  // -1: nothing stored
    const char* marks;
  } cases[] = {
      {-1, -1, -1, "O-"},  // never set: on
      {-1, 0, 0, "-F"},
      {0, 1, 1, "O-"},
      {1, 0, 0, "-F"},
      {0, 2, 0, "-F"},  // no such choice: nothing stored
      {7, -1, 7, "O-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " then " << c.chosen);
    test::MenuScene menu;
    // Starting from 0 lets the unknown choice 2 prove it changes nothing: the store keeps 0 and
    // the off mark stays. Starting from 7 shows that reading a number as "on" does not rewrite it.
    if (c.before >= 0) menu.store->SetInt("VIBRATION", c.before);
    auto* panel = menu.Add<SettingsPanel>("Panel");
    panel->vibrationOnSelectedImage = menu.Object("OnMark");
    panel->vibrationOffSelectedImage = menu.Object("OffMark");
    menu.harness.Step();
    if (c.chosen >= 0) panel->SetVibration(c.chosen);
    else panel->ShowSelectedImage();
    EXPECT_EQ(menu.store->GetInt("VIBRATION", -1), c.stored);
    // The expected mark doubles as the expected setting, so the screen and the value the game
    // reads cannot drift apart unnoticed.
    EXPECT_EQ(menu.Data().Vibration(), c.marks[0] == 'O');
    std::string marks{panel->vibrationOnSelectedImage->ActiveSelf() ? 'O' : '-',
                      panel->vibrationOffSelectedImage->ActiveSelf() ? 'F' : '-'};
    EXPECT_EQ(marks, c.marks);
  }
}

TEST_F(SettingsScreen, AStoredQualityOutsideThePresetsLeavesTheMarksAlone) {
  // Marks Low while the store holds Medium, so the mark surviving the refresh below shows that the
  // refresh skipped a stored 7 and did not redraw from some other value.
  panel->EnableImage(0);
  menu.store->SetInt("GRAPHICS_KEY", 7);
  panel->ShowSelectedImage();
  EXPECT_EQ(Marks().substr(0, 3), "L--");
  // An index past the three images clears all of their marks, which the quality test above uses to
  // disturb them.
  panel->EnableImage(3);
  EXPECT_EQ(Marks().substr(0, 3), "---");
}

// A missing entry and a stored 0 both count as not rated. 1 and 10 both count as rated, so the
// check must not be for exactly 1.
TEST(RatePrompt, IsOfferedUntilRatedFromEitherLink) {
  struct Case {
    int stored;  // -1: never rated
    bool offered;
  } cases[] = {{-1, true}, {0, true}, {1, false}, {10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    test::MenuScene menu;
    if (c.stored >= 0) menu.store->SetInt("Rated", c.stored);
    auto* rate = menu.Add<RatePanel>("Rate");
    menu.harness.Step();
    rate->ShowPanel();
    EXPECT_EQ(menu.Shown("RatePanel"), c.offered);
  }
}

TEST(RatePrompt, RatingRecordsItAndClosesThePrompt) {
  test::MenuScene menu;
  auto* rate = menu.Add<RatePanel>("Rate");
  menu.harness.Step();
  rate->ShowPanel();
  rate->Rate();
  EXPECT_TRUE(menu.Data().Rated());
  EXPECT_FALSE(menu.Shown("RatePanel"));
  // Asking again after a rating must leave the prompt closed, as the record now blocks it.
  rate->ShowPanel();
  EXPECT_FALSE(menu.Shown("RatePanel"));
}

// The store addresses as settings, and a device that records what it was asked to open.
std::shared_ptr<platform::HeadlessSystemServices> StoreLinks(test::MenuScene& menu) {
  auto settings = std::make_shared<platform::ServiceSettings>();
  // The details address ends where the application identifier is to be appended, while the
  // developer address is already complete.
  settings->StoreDetailsUrl = "https://store.example/store/apps/details?id=";
  settings->StoreDeveloperUrl = "https://store.example/store/apps/developer?id=Maker";
  // Both services replace the engine's own, so a test calls this before anything opens a link and
  // keeps the returned device to read what was opened.
  menu.harness.Engine().SetService<platform::ServiceSettings>(settings);
  auto device = std::make_shared<platform::HeadlessSystemServices>("com.example.ragdash");
  menu.harness.Engine().SetService<platform::SystemServices>(device);
  return device;
}

// A device whose every address fails to open (a blocked pop-up).
class UnopenableLinks : public platform::SystemServices {
 public:
  std::string ApplicationIdentifier() const override { return "com.example.ragdash"; }

 protected:
  // Reporting failure here is what keeps Rate from recording a rating.
  bool Launch(const std::string&) override { return false; }
};

TEST(RatePrompt, AStorePageThatDidNotOpenIsNoRatingAndThePromptComesAgain) {
  test::MenuScene menu;
  menu.harness.Engine().SetService<platform::SystemServices>(std::make_shared<UnopenableLinks>());
  auto* rate = menu.Add<RatePanel>("Rate");
  menu.harness.Step();
  rate->ShowPanel();
  rate->Rate();
  // The rating is recorded only when the page opened, so a failed attempt must not use up the
  // prompt.
  EXPECT_FALSE(menu.Data().Rated());
  rate->ShowPanel();
  EXPECT_TRUE(menu.Shown("RatePanel"));
}

TEST(StoreLinks, RatingOpensTheGamesOwnPageAndMoreGamesTheMakersPage) {
  test::MenuScene menu;
  auto device = StoreLinks(menu);
  auto* rate = menu.Add<RatePanel>("Rate");
  menu.harness.Step();
  rate->Rate();
  menu.manager->MoreGames();
  // The addresses are compared in the order they were opened, so the rating's page must come
  // first. Rate is called without showing the prompt, which it does not need in order to open the
  // page.
  EXPECT_EQ(device->OpenedUrls(), (std::vector<std::string>{
                                      "https://store.example/store/apps/details?id=com.example.ragdash",
                                      "https://store.example/store/apps/developer?id=Maker"}));
}

TEST(PauseScreen, FreezesGameTimeUntilResumedAndASecondPauseChangesNoScreen) {
  test::FrontendScene race;
  race.AddElements({"PausePanel"}, {"GameUI"});
  auto* pause = race.Add<PausePanel>("Pause");
  race.harness.Step();
  // Taken after the first step and just before the pause, as the mark that game time must not move
  // from.
  const double before = race.harness.Engine().Time().Time();

  pause->ShowPanel();
  EXPECT_TRUE(race.Shown("PausePanel"));
  EXPECT_FALSE(race.Shown("GameUI"));
  // Counted after the first pause, so an equal count after the second shows that it started no
  // further screen change.
  const std::size_t tasks = race.ui.TaskCount();
  pause->ShowPanel();
  EXPECT_EQ(race.ui.TaskCount(), tasks);
  EXPECT_EQ(race.harness.Engine().Time().TimeScale(), 0.0f);
  // Two seconds of frames pass while game time stays exactly where it was, so the scale of 0 holds
  // across frames.
  race.harness.StepSeconds(2);
  EXPECT_DOUBLE_EQ(race.harness.Engine().Time().Time(), before);

  pause->HidePanel();
  EXPECT_FALSE(race.Shown("PausePanel"));
  EXPECT_TRUE(race.Shown("GameUI"));
  EXPECT_EQ(race.harness.Engine().Time().TimeScale(), 1.0f);
  race.harness.StepSeconds(0.5);
  // Asks for 0.4 s out of the 0.5 s stepped, leaving room for how the time divides into frames.
  EXPECT_GT(race.harness.Engine().Time().Time(), before + 0.4);
}

}  // namespace
}  // namespace ragdash
