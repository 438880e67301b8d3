#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "frontend/CarShowroomManager.h"
#include "frontend/CareerPanel.h"
#include "frontend/CareerRaceButton.h"
#include "frontend/RagdollShowroomManager.h"
#include "frontend/RagdollStats.h"
#include "frontend/ShowroomCarStats.h"
#include "frontend/StartQuickRace.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/media/PictureDecoder.h"
#include "platform/net/HttpClient.h"
#include "platform/system/ServiceSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineHarness.h"
#include "platform/ui/Slider.h"
#include "support/GameWorld.h"
#include "support/ScreenLayout.h"
#include "support/LocalHttpServer.h"
#include "support/PointerDriver.h"
#include "ui/UIButton.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"

namespace ragdash {
namespace {

using platform::SceneObject;

// The source directory is a string literal joined on at compile time, so the tests find the assets
// from any working directory.
const std::string kAssets = RAGDASH_SOURCE_DIR "/assets";

// The element names the menu scene's code shows and hides, and the career screen its buttons use.
const std::vector<std::string> kMenuElements = {
    "MainMenu",          "CarSelectionPanel",   "RagdollSelectionPanel", "PurchaseConfirmationPanel",
    "NotEnoughMoneyPanel", "LoadingPanel",      "EventUnlockedPanel",    "SettingsPanel",
    "SelectGraphicsPanel", "RatePanel",         "CareerPanel"};

// Binary mode keeps picture bytes unchanged. A file that cannot be opened gives an empty string
// and no error, so a wrong path shows up only in the caller's later checks.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The real menu scene from assets/, in the game as GameSetup assembles it (a fresh data
// directory, a silent audio device, the remote document's address refusing), with a local
// server standing in for the remote document's host when a test starts one. The race scenes are
// stand-ins that record that they were built.
class MenuSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string error = Catalogue::Read(RAGDASH_SOURCE_DIR "/assets", catalogue);
    ASSERT_EQ(error, "");
    for (const Catalogue::Track& track : catalogue.tracks)
      harness.Engine().Scenes().Add(track.scene,
                                    [this, race = track.scene](platform::Scene&) { racesBuilt.push_back(race); });
  }

  // Kept out of SetUp so that a test can first store data or point the settings at its own server.
  // A failed assertion here leaves only this helper, and the calling test carries on.
  void LoadMenu() {
    ASSERT_TRUE(harness.Engine().LoadSceneNow("Menu")) << testing::PrintToString(harness.Log().Errors());
    harness.Step();
  }
  SceneObject& Find(const std::string& path) { return world.Get(path); }
  template <typename T>
  T& Behaviour(const std::string& path) {
    return world.Get<T>(path);
  }
  UIElement* Element(const std::string& name) { return world.Element(name); }
  bool Shown(const std::string& name) { return world.Shown(name); }
  // Taps the middle of an interface object on the screen, then lets the screens settle.
  void Tap(const std::string& path) { world.Tap(path); }
  std::string Label(const std::string& path) { return Behaviour<platform::TextLabel>(path).Text(); }

  // Outlives the HTTP client, whose kept-alive connections would otherwise hold its shutdown up.
  std::unique_ptr<test::LocalHttpServer> server;
  test::GameWorld world;
  test::EngineHarness& harness = world.harness;
  test::PointerDriver& pointer = world.pointer;
  std::shared_ptr<platform::SqlitePreferencesStore>& store = world.store;
  std::shared_ptr<platform::NullAudioDevice>& audio = world.audio;
  std::shared_ptr<platform::ServiceSettings>& settings = world.settings;
  std::vector<std::string> racesBuilt;
  Catalogue catalogue;
};

TEST_F(MenuSceneTest, TheMenuLoadsWithEveryScreenTheCodeNamesStartingHiddenOffTheScreen) {
  LoadMenu();
  EXPECT_TRUE(harness.Log().Errors().empty()) << testing::PrintToString(harness.Log().Errors());
  ASSERT_TRUE(UIManager::instance);
  ASSERT_TRUE(UIManager::instance->uiElements.has_value());
  // A screen missing from the scene would otherwise pass unnoticed, as showing or hiding a name
  // that is not registered does nothing.
  for (const std::string& name : kMenuElements) {
    SCOPED_TRACE(name);
    UIElement* element = Element(name);
    ASSERT_NE(element, nullptr) << "not registered with the UI manager";
    const platform::RectTransform* rect = element->Object().GetRectTransform();
    ASSERT_NE(rect, nullptr);
    if (name == "SelectGraphicsPanel") continue;  // the first run shows it at once
    EXPECT_TRUE(element->isHidden);
    // The left edge lies at or beyond the screen's width, so no part of the panel can be seen or
    // tapped.
    EXPECT_GE(rect->ScreenMin().x, harness.Engine().ScreenWidth()) << "a hidden screen waits off to the right";
  }
  // Every name a button navigates to is an element of the scene: a typo would do nothing.
  for (UIButton* button : harness.Engine().FindBehaviours<UIButton>(true))
    for (const std::string& name : {button->elementToShow, button->elementToHide})
      if (!name.empty()) {
        // Empty names are passed over, because a button need not name both a screen to show and
        // one to hide.
        EXPECT_NE(Element(name), nullptr) << button->Object().Name() << " names " << name;
      }
}

TEST_F(MenuSceneTest, TheLadderIsTheCatalogueCareerOnSeveralTracksWithRisingPrizes) {
  LoadMenu();
  auto ladders = harness.Engine().FindBehaviours<CareerPanel>(true);
  ASSERT_EQ(ladders.size(), 1u);
  const CareerPanel& ladder = *ladders.front();
  ASSERT_EQ(ladder.races.size(), catalogue.career.size());
  ASSERT_GE(ladder.raceButtons.size(), ladder.races.size());
  std::set<std::string> scenes;
  std::set<std::string> names;
  int previousPrize = 0;
  for (std::size_t i = 0; i < ladder.races.size(); ++i) {
    const RaceInfo& race = ladder.races[i];
    const Catalogue::Race& entry = catalogue.career[i];
    SCOPED_TRACE(race.ToString());
    EXPECT_EQ(race.name, entry.name);
    EXPECT_EQ(race.sceneName, entry.track);
    EXPECT_EQ(race.raceMode, entry.mode);
    EXPECT_EQ(race.laps, entry.laps);
    EXPECT_EQ(race.opponentsCount, entry.opponents);
    EXPECT_EQ(race.reward.moneyReward, entry.prize);
    EXPECT_TRUE(race.careerRace);
    EXPECT_GE(race.laps, 1);
    // Every race scene carries five opponents.
    EXPECT_GE(race.opponentsCount, 1);
    EXPECT_LE(race.opponentsCount, 5);
    EXPECT_GT(race.reward.moneyReward, previousPrize);
    EXPECT_TRUE(race.sprite.has_value()) << "its picture loads";
    EXPECT_TRUE(harness.Engine().Scenes().Contains(race.sceneName));
    previousPrize = race.reward.moneyReward;
    scenes.insert(race.sceneName);
    names.insert(race.name);
  }
  EXPECT_GE(scenes.size(), 3u) << "tracks are shared by several races";
  EXPECT_EQ(names.size(), ladder.races.size()) << "each race has its own name";
  const RaceInfo& quick = Behaviour<StartQuickRace>("Canvas/MainMenu/QuickRaceButton").raceInfo;
  EXPECT_FALSE(quick.careerRace);
  EXPECT_TRUE(harness.Engine().Scenes().Contains(quick.sceneName));
}

TEST_F(MenuSceneTest, BothShowroomsOfferFourModelsOfWhichTheIdZeroOneIsFreeAndSelected) {
  LoadMenu();
  CarShowroomManager& cars = *CarShowroomManager::instance;
  RagdollShowroomManager& drivers = *RagdollShowroomManager::instance;
  ASSERT_GE(cars.carModels.size(), 4u);
  ASSERT_GE(drivers.ragdollModels.size(), 4u);
  std::set<int> carIds;
  for (const auto& model : cars.carModels) {
    ShowroomCarStats* stats = model->GetBehaviour<ShowroomCarStats>();
    ASSERT_NE(stats, nullptr) << model->Name();
    // Has to be checked before StartShowroom runs below, which switches the model on display on.
    EXPECT_FALSE(model->ActiveSelf()) << "only the car on display is switched on";
    // The insertion reports false for an id already in the set, so two cars sharing an id, and
    // with it their saved state, are caught.
    EXPECT_TRUE(carIds.insert(stats->carId).second) << "ids are distinct";
    // Only models with another id need a price, since the one with id 0 is owned from the start.
    if (stats->carId != 0) {
      EXPECT_GT(stats->price, 0) << model->Name();
    }
  }
  std::set<int> driverIds;
  for (const auto& model : drivers.ragdollModels) {
    RagdollStats* stats = model->GetBehaviour<RagdollStats>();
    ASSERT_NE(stats, nullptr) << model->Name();
    EXPECT_TRUE(driverIds.insert(stats->ragdollId).second);
    if (stats->ragdollId != 0) {
      EXPECT_GT(stats->price, 0) << model->Name();
    }
  }
  // With nothing saved the selection reads as 0, so the first model in the list has to carry id 0
  // for the two to agree.
  EXPECT_EQ(cars.carModels[0]->GetBehaviour<ShowroomCarStats>()->carId, 0) << "the stored selection starts at 0";
  EXPECT_EQ(drivers.ragdollModels[0]->GetBehaviour<RagdollStats>()->ragdollId, 0);

  // Opening each showroom shows the free model, owned and selected: no purchase button.
  cars.StartShowroom();
  drivers.StartShowroom();
  harness.Step();
  EXPECT_TRUE(Find("CarShowroom").ActiveSelf());
  EXPECT_FALSE(DataManager::Of(harness.Engine()).VehicleLockedStatus(0));
  EXPECT_FALSE(DataManager::Of(harness.Engine()).RagdollLockedStatus(0));
  EXPECT_FALSE(Find("Canvas/CarSelectionPanel/BuyButton").ActiveSelf());
  EXPECT_FALSE(Find("Canvas/RagdollSelectionPanel/BuyButton").ActiveSelf());
  // The first model is on display, so there is nothing to go back to and only the way forward is
  // offered.
  EXPECT_FALSE(Find("Canvas/CarSelectionPanel/PreviousButton").ActiveSelf());
  EXPECT_TRUE(Find("Canvas/CarSelectionPanel/NextButton").ActiveSelf());
}

// The time trial offers the tracks of the open career races, starting on the furthest one's; the
// track button goes round them, and the trial button starts a time trial alone on the one shown.
TEST_F(MenuSceneTest, TheTimeTrialRunsOnTheOpenTrackTheTrackButtonShows) {
  // Open races up to the first that brings a second track.
  std::vector<std::string> open;
  int unlocked = 0;
  for (; unlocked < static_cast<int>(catalogue.career.size()); ++unlocked) {
    const std::string& track = catalogue.career[unlocked].track;
    if (std::find(open.begin(), open.end(), track) == open.end()) open.push_back(track);
    if (open.size() == 2) break;
  }
  ASSERT_EQ(open.size(), 2u) << "the ladder holds two tracks";
  DataManager data = DataManager::Of(harness.Engine());
  data.SetGraphics(SelectedGraphics::Medium);
  data.SaveUnlockedLevelsData(unlocked);
  LoadMenu();
  harness.StepSeconds(1.5);
  ASSERT_TRUE(Shown("MainMenu"));
  auto shown = [&](const std::string& scene) {
    for (const Catalogue::Track& track : catalogue.tracks)
      if (track.scene == scene) return track.name;
    return scene;
  };
  EXPECT_EQ(Label("Canvas/MainMenu/TimeTrialTrackButton/Label"), shown(open[1])) << "the furthest open race's track";
  Tap("Canvas/MainMenu/TimeTrialTrackButton");
  EXPECT_EQ(Label("Canvas/MainMenu/TimeTrialTrackButton/Label"), shown(open[0]));
  Tap("Canvas/MainMenu/TimeTrialTrackButton");
  EXPECT_EQ(Label("Canvas/MainMenu/TimeTrialTrackButton/Label"), shown(open[1])) << "round again";
  Tap("Canvas/MainMenu/TimeTrialTrackButton");
  Tap("Canvas/MainMenu/TimeTrialButton");
  const RaceInfo stored = DataManager::Of(harness.Engine()).CurrentRaceInfo();
  EXPECT_EQ(stored.raceMode, RaceMode::TimeTrial);
  EXPECT_EQ(stored.sceneName, open[0]);
  EXPECT_EQ(stored.opponentsCount, 0);
  EXPECT_FALSE(stored.careerRace);
  EXPECT_EQ(racesBuilt, (std::vector<std::string>{open[0]}));
}

TEST_F(MenuSceneTest, FromTheFirstRunToACareerRaceThroughTheAuthoredButtons) {
  LoadMenu();
  // First run: the quality choice comes before the main menu.
  harness.StepSeconds(1.0);
  EXPECT_TRUE(Shown("SelectGraphicsPanel"));
  EXPECT_FALSE(Shown("MainMenu"));
  audio->ClearHistory();
  Tap("Canvas/SelectGraphicsPanel/MediumButton");
  EXPECT_EQ(DataManager::Of(harness.Engine()).Graphics(), SelectedGraphics::Medium);
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_FALSE(Shown("SelectGraphicsPanel"));
  // The button's click, then the menu's appear sound.
  ASSERT_GE(audio->History().size(), 2u);
  EXPECT_NE(audio->History()[0].clip.find("click"), std::string::npos) << audio->History()[0].clip;
  EXPECT_NE(audio->History()[1].clip.find("panel_appear"), std::string::npos) << audio->History()[1].clip;
  EXPECT_EQ(Label("Canvas/MoneyLabel"), "Money: 0$");

  Tap("Canvas/MainMenu/CareerButton");
  EXPECT_TRUE(Shown("CareerPanel"));
  EXPECT_FALSE(Shown("MainMenu"));
  EXPECT_EQ(Label("Canvas/CareerPanel/Ladder/Race0/Name"), catalogue.career[0].name);
  EXPECT_FALSE(Find("Canvas/CareerPanel/Ladder/Race0/Padlock").ActiveSelf());
  EXPECT_TRUE(Find("Canvas/CareerPanel/Ladder/Race1/Padlock").ActiveSelf());

  // A locked race does nothing.
  Tap("Canvas/CareerPanel/Ladder/Race1");
  EXPECT_TRUE(racesBuilt.empty());
  EXPECT_FALSE(Shown("LoadingPanel"));

  Tap("Canvas/CareerPanel/Ladder/Race0");
  const RaceInfo stored = DataManager::Of(harness.Engine()).CurrentRaceInfo();
  const Catalogue::Race& first = catalogue.career[0];
  EXPECT_EQ(stored.ToString(), platform::Format("{0}, {1}, {2}, {3}, {4}", first.name, first.laps, first.track, first.prize,
                                                ToString(first.mode)));
  EXPECT_TRUE(stored.careerRace);
  EXPECT_TRUE(DataManager::Of(harness.Engine()).NextLevelLocked()) << "the frontier race was started";
  EXPECT_EQ(racesBuilt, (std::vector<std::string>{first.track}));
  EXPECT_EQ(harness.Engine().ActiveSceneName(), first.track);
}

// Setting a ladder button up used to drop every click listener, the button's own sound and
// bounce with them. Locked or open, on the first ladder and on one built again, a tap clicks
// and bounces; an open race starts once.
TEST_F(MenuSceneTest, LadderButtonsKeepTheirClickSoundAndBounceLockedOrOpen) {
  store->SetInt("GRAPHICS_KEY", 2);
  LoadMenu();
  harness.StepSeconds(1.0);
  auto tapAndFeel = [&](const std::string& path) {
    const platform::RectTransform* rect = Find(path).GetRectTransform();
    const platform::Vector2 at = rect->ScreenMin() + rect->Size() * 0.5f;
    ASSERT_EQ(pointer.System().HandlerObjectAt(harness.Engine(), at), &Find(path)) << path << " is not on top there";
    audio->ClearHistory();
    pointer.Tap(at);
    harness.StepSeconds(0.07);
    EXPECT_GT(Find(path).GetTransform().LocalScale().x, 1.02f) << path << " bounces";
    ASSERT_FALSE(audio->History().empty()) << path << " is silent";
    EXPECT_NE(audio->History()[0].clip.find("click"), std::string::npos) << audio->History()[0].clip;
    harness.StepSeconds(0.5);
  };
  for (const char* ladder : {"first ladder", "ladder built again"}) {
    SCOPED_TRACE(ladder);
    Tap("Canvas/MainMenu/CareerButton");
    ASSERT_TRUE(Shown("CareerPanel"));
    tapAndFeel("Canvas/CareerPanel/Ladder/Race1");
    tapAndFeel("Canvas/CareerPanel/Ladder/Race7");
    EXPECT_TRUE(racesBuilt.empty()) << "a locked race starts nothing";
    Tap("Canvas/CareerPanel/BackButton");
    ASSERT_TRUE(Shown("MainMenu"));
  }
  Tap("Canvas/MainMenu/CareerButton");
  audio->ClearHistory();
  Tap("Canvas/CareerPanel/Ladder/Race0");
  ASSERT_FALSE(audio->History().empty());
  EXPECT_NE(audio->History()[0].clip.find("click"), std::string::npos) << audio->History()[0].clip;
  EXPECT_EQ(racesBuilt, (std::vector<std::string>{catalogue.career[0].track}));
}

TEST_F(MenuSceneTest, AfterTheLastLadderRaceNoNewRaceIsAnnounced) {
  store->SetInt("GRAPHICS_KEY", 2);
  store->SetInt("NEW_EVENT_UNLOCKED", 1);
  const int races = static_cast<int>(catalogue.career.size());
  store->SetInt("UNLOCKED_LEVELS", races);  // the last race was won
  LoadMenu();
  CareerPanel& ladder = *harness.Engine().FindBehaviours<CareerPanel>().front();
  ASSERT_EQ(ladder.races.size(), static_cast<std::size_t>(races));
  harness.StepSeconds(1.0);
  EXPECT_FALSE(Shown("EventUnlockedPanel"));
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_FALSE(DataManager::Of(harness.Engine()).NewEventUnlocked());
  Tap("Canvas/MainMenu/CareerButton");
  // Every race is open, on whichever page it stands.
  EXPECT_EQ(ladder.Page(), ladder.PageCount() - 1) << "the ladder opens on the last race's page";
  std::set<int> seen;
  for (int page = ladder.PageCount() - 1; page >= 0; --page) {
    harness.StepSeconds(1.0);
    for (int i = 0; i < races; ++i) {
      const SceneObject& button = Find("Canvas/CareerPanel/Ladder/Race" + std::to_string(i));
      if (!button.ActiveSelf()) continue;
      seen.insert(i);
      EXPECT_FALSE(Find("Canvas/CareerPanel/Ladder/Race" + std::to_string(i) + "/Padlock").ActiveSelf()) << i;
    }
    if (page > 0) Tap("Canvas/CareerPanel/PreviousPageButton");
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(races));
}

// The ladder shows a page of races at a time, each with its mode, and pages through them all:
// every race on exactly one page, the page buttons only where there is a page to go to.
TEST_F(MenuSceneTest, TheLadderPagesThroughEveryRaceShowingItsMode) {
  store->SetInt("GRAPHICS_KEY", 2);
  LoadMenu();
  harness.StepSeconds(1.0);
  CareerPanel& ladder = *harness.Engine().FindBehaviours<CareerPanel>().front();
  Tap("Canvas/MainMenu/CareerButton");
  ASSERT_EQ(ladder.Page(), 0) << "a new career opens on the first page";
  std::vector<int> pageOf(ladder.races.size(), -1);
  for (int page = 0; page < ladder.PageCount(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    harness.StepSeconds(1.0);
    EXPECT_EQ(Find("Canvas/CareerPanel/PreviousPageButton").ActiveSelf(), page > 0);
    EXPECT_EQ(Find("Canvas/CareerPanel/NextPageButton").ActiveSelf(), page + 1 < ladder.PageCount());
    int shown = 0;
    for (std::size_t i = 0; i < ladder.races.size(); ++i) {
      const std::string path = "Canvas/CareerPanel/Ladder/Race" + std::to_string(i);
      if (!Find(path).ActiveSelf()) continue;
      ++shown;
      EXPECT_EQ(pageOf[i], -1) << "race " << i << " on two pages";
      pageOf[i] = page;
      EXPECT_EQ(Label(path + "/Name"), ladder.races[i].name);
      EXPECT_EQ(Label(path + "/Mode"), CareerRaceButton::ModeLabel(ladder.races[i].raceMode));
    }
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, ladder.racesPerPage);
    if (page + 1 < ladder.PageCount()) Tap("Canvas/CareerPanel/NextPageButton");
  }
  for (std::size_t i = 0; i < pageOf.size(); ++i) EXPECT_NE(pageOf[i], -1) << "race " << i << " on no page";
}

TEST_F(MenuSceneTest, BuyingACarThroughTheShowroomScreens) {
  // Saved before loading, so the first-run choice is skipped and the money label starts from the
  // stored 2000.
  DataManager::Of(harness.Engine()).SetGraphics(SelectedGraphics::High);
  DataManager::Of(harness.Engine()).SaveMoneyData(2000);
  LoadMenu();
  harness.StepSeconds(1.0);
  EXPECT_EQ(Label("Canvas/MoneyLabel"), "Money: 2000$");
  Tap("Canvas/MainMenu/CarsButton");
  ASSERT_TRUE(Shown("CarSelectionPanel"));
  EXPECT_TRUE(Find("CarShowroom/Cars/Roadster").ActiveSelf());

  Tap("Canvas/CarSelectionPanel/NextButton");
  EXPECT_TRUE(Find("CarShowroom/Cars/Muscle").ActiveSelf());
  EXPECT_FALSE(Find("CarShowroom/Cars/Roadster").ActiveSelf());
  // One button serves all stages: it shows the price while the car is locked, "Select" once it is
  // owned, and is hidden once the car is selected.
  EXPECT_EQ(Label("Canvas/CarSelectionPanel/BuyButton/Label"), "1500$");
  EXPECT_TRUE(Find("Canvas/CarSelectionPanel/Locked").ActiveSelf());

  // The first press only asks. Money is taken when the confirmation is accepted, leaving 2000 -
  // 1500 = 500.
  Tap("Canvas/CarSelectionPanel/BuyButton");
  ASSERT_TRUE(Shown("PurchaseConfirmationPanel"));
  EXPECT_EQ(Label("Canvas/PurchaseConfirmationPanel/Text"), "Purchase this vehicle\nfor 1500$?");
  Tap("Canvas/PurchaseConfirmationPanel/ConfirmButton");
  EXPECT_FALSE(Shown("PurchaseConfirmationPanel"));
  EXPECT_EQ(DataManager::Of(harness.Engine()).Money(), 500);
  EXPECT_EQ(Label("Canvas/MoneyLabel"), "Money: 500$");
  EXPECT_EQ(Label("Canvas/CarSelectionPanel/BuyButton/Label"), "Select");

  // Buying does not select the car; a second press on the same button does.
  Tap("Canvas/CarSelectionPanel/BuyButton");
  EXPECT_EQ(DataManager::Of(harness.Engine()).CurrentCarIndex(), 1);
  EXPECT_FALSE(Find("Canvas/CarSelectionPanel/BuyButton").ActiveSelf());

  // The next car costs more than is left: the notice, and nothing spent.
  Tap("Canvas/CarSelectionPanel/NextButton");
  Tap("Canvas/CarSelectionPanel/BuyButton");
  // The confirmation opens even for a car that is too dear, as the balance is compared with the
  // price only on confirming.
  Tap("Canvas/PurchaseConfirmationPanel/ConfirmButton");
  EXPECT_TRUE(Shown("NotEnoughMoneyPanel"));
  EXPECT_EQ(DataManager::Of(harness.Engine()).Money(), 500);
  Tap("Canvas/NotEnoughMoneyPanel/OkButton");
  EXPECT_FALSE(Shown("NotEnoughMoneyPanel"));

  Tap("Canvas/CarSelectionPanel/BackButton");
  EXPECT_TRUE(Shown("MainMenu"));
  // Leaving switches off the whole showroom object, not just the car on display.
  EXPECT_FALSE(Find("CarShowroom").ActiveSelf());
}

// The house interstitial covers the whole screen: a picture of another shape would be stretched,
// and one beyond what the decoder keeps would be scaled down and come out blurred.
TEST(HouseAdvertPictures, TheInterstitialHasTheScreensShapeAndIsKeptAtItsOwnSize) {
  const std::string bytes = ReadFile(kAssets + "/remote/FOLDER_NAME/interstitial.png");
  // The decoder takes unsigned bytes, so the characters read from the file are copied into a
  // vector of that type.
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  const platform::PictureDecoder decoder;
  const platform::DecodedPicture picture = decoder.Decode(data);
  ASSERT_TRUE(picture.ok) << picture.error;
  // Multiplying crosswise tests for 16:9 without the rounding of an integer division: 1280 by 720
  // gives 11520 on both sides.
  EXPECT_EQ(picture.width * 9, picture.height * 16);
  // A picture no wider than the fitting width is not scaled down by the decoder.
  EXPECT_LE(picture.width, decoder.Settings().fitWidth);
  EXPECT_GE(picture.width, 1000) << "sharp on a 720p screen";
  // Its caption is drawn in: white lettering in the sky's band, which is otherwise blue.
  int white = 0;
  // Only the top quarter is scanned, so white further down in the picture cannot pass for the
  // caption.
  for (int y = 0; y < picture.height / 4; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Pixels lie row by row with four bytes each: in a picture 1280 wide, x = 3 and y = 2 start
      // at byte (2 * 1280 + 3) * 4 = 10252.
      const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      white += p[0] > 240 && p[1] > 240 && p[2] > 240;
    }
  // The limit is a 200th of the whole picture, which is 2 percent of the quarter scanned: 4608 of
  // 230400 pixels at 1280 by 720.
  EXPECT_GT(white, picture.width * picture.height / 200);
}

TEST_F(MenuSceneTest, TheBannerShowsTheHouseAdvertOfTheServedRemoteDocument) {
  // The committed document, its picture addresses pointed at the local server.
  server = std::make_unique<test::LocalHttpServer>();
  std::string document = ReadFile(kAssets + "/remote/FOLDER_NAME/data.json");
  const std::string host = "http://127.0.0.1:8765";
  // Searches again from the start after each replacement until the old host is gone. Only the host
  // part changes, so the paths in the document still match those served below.
  for (auto at = document.find(host); at != std::string::npos; at = document.find(host))
    document.replace(at, host.size(), server->Url(""));
  server->ServeText("/FOLDER_NAME/data.json", document);
  const std::string icon = ReadFile(kAssets + "/remote/FOLDER_NAME/icon.png");
  server->ServeBytes("/FOLDER_NAME/icon.png", std::vector<std::uint8_t>(icon.begin(), icon.end()));
  // Has to be set before the menu loads, because the fixture's default address refuses connections
  // and no advert would arrive.
  settings->url = server->Url("/FOLDER_NAME/data.json");

  DataManager::Of(harness.Engine()).SetGraphics(SelectedGraphics::Low);
  LoadMenu();
  auto& advert = Behaviour<platform::Image>("Canvas/MainMenu/HouseAdBanner/HouseAd");
  // The download runs in real time and not in the harness's time, so the limit uses the real
  // clock: up to 5 s, but the loop ends as soon as the picture is there.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!advert.Sprite() && std::chrono::steady_clock::now() < deadline) {
    // Frames have to keep running for the finished download to reach the image, and the short
    // sleep leaves the server's thread time to answer.
    harness.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // On a timeout the logged errors are printed, since they are the best hint at which request or
  // decoding step failed.
  ASSERT_TRUE(advert.Sprite().has_value()) << testing::PrintToString(harness.Log().Errors());
  EXPECT_EQ(advert.Sprite()->Rect().width, 128);
  EXPECT_EQ(advert.Color().a, 1.0f) << "shown untinted";
  EXPECT_TRUE(Find("Canvas/MainMenu/HouseAdBanner/HouseAd/Caption").ActiveSelf());
  // The text comes from the served document, so it shows that the document was read and not just
  // the picture.
  EXPECT_EQ(Label("Canvas/MainMenu/HouseAdBanner/HouseAd/Caption"), "Try Stunt Bikes!");
}

}  // namespace
}  // namespace ragdash

namespace ragdash {
namespace {

// The settings screen's volume sliders show their levels: each fill reaches from the slider's
// left edge to its value and its knob stands there, and a tap on the slider moves both.
TEST_F(MenuSceneTest, TheVolumeSlidersShowTheirLevels) {
  store->SetInt("GRAPHICS_KEY", 1);  // past the first run's choice
  LoadMenu();
  harness.StepSeconds(1);
  Tap("Canvas/MainMenu/SettingsButton");
  ASSERT_TRUE(Shown("SettingsPanel"));
  for (const char* name : {"Volume", "MusicVolume", "EffectsVolume"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("Canvas/SettingsPanel/") + name + "/Slider";
    auto& slider = Behaviour<platform::Slider>(path);
    auto level = [&] { return (slider.Value() - slider.MinValue()) / (slider.MaxValue() - slider.MinValue()); };
    auto shows = [&] {
      const test::ScreenBox bar = test::DrawnBox(Find(path)), fill = test::DrawnBox(Find(path + "/Fill")),
                            knob = test::DrawnBox(Find(path + "/Handle"));
      const float end = bar.min.x + (bar.max.x - bar.min.x) * level();
      EXPECT_NEAR(fill.min.x, bar.min.x, 1);
      EXPECT_NEAR(fill.max.x, end, 1);
      EXPECT_NEAR((knob.min.x + knob.max.x) / 2, end, 1);
    };
    shows();
    // A tap a quarter of the way along.
    const test::ScreenBox bar = test::DrawnBox(Find(path));
    pointer.Tap({bar.min.x + (bar.max.x - bar.min.x) * 0.25f, (bar.min.y + bar.max.y) / 2});
    harness.Step();
    EXPECT_NEAR(level(), 0.25f, 0.02f);
    shows();
  }
}

}  // namespace
}  // namespace ragdash
