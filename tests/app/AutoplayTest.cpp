#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "ads/AdsManager.h"
#include "app/Autopilot.h"
#include "app/GameSetup.h"
#include "app/HeadlessRun.h"
#include "app/HubDriver.h"
#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "frontend/CareerPanel.h"
#include "input/hub/MtInput.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/LogSinks.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/input/InputDevice.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/Joint.h"
#include "platform/physics/VehicleController.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "platform/system/ServiceSettings.h"
#include "race/CrashSlowMotion.h"
#include "race/DrivingAssists.h"
#include "race/GroundCollision.h"
#include "race/Globals.h"
#include "race/IRace.h"
#include "race/Vehicle.h"
#include "support/GameWorld.h"
#include "support/LocalHttpServer.h"
#include "support/PictureEncoding.h"
#include "support/ReadOnlyPath.h"
#include "support/TempDirectory.h"
#include "ui/UIElement.h"

namespace ragdash {
namespace {

// Twenty minutes of game clock, the executable's default bound.
constexpr int kBudget = 60 * 60 * 20;

Vehicle* PlayersCar(platform::Engine& engine) {
  for (Vehicle* car : engine.FindBehaviours<Vehicle>())
    if (car->name == DataManager::Of(engine).PlayerName()) return car;
  return nullptr;
}

// Who drove the player's car, frame by frame, while the autopilot had its hands on the controls.
struct HandsWatch {
  int drivenFrames = 0;
  int computerFrames = 0;     // an AI driver on the player's car, or the car marked computer-driven
  int notPlayerFrames = 0;    // the controller not reading the player's input
  int pedalMismatches = 0;    // the controller's pedals not the ones the hub's "Vertical" gives
  int aidedFrames = 0;        // the player's driving aids on the car
  float maxVertical = 0;      // |hub "Vertical"|
  float maxHorizontal = 0;    // |hub's stored "Horizontal"|
  float maxTilt = 0;          // |device tilt x|

  void Look(platform::Engine& engine) {
    auto hands = engine.FindBehaviours<app::HubDriver>();
    Vehicle* car = PlayersCar(engine);
    MtInput* hub = MtInput::Singleton();
    if (hands.empty() || hands.front()->Released() || !car || !car->carController || !hub) return;
    // Past the line the computer takes the car on purpose.
    if (Globals::instance && Globals::instance->CurrentRace() && Globals::instance->CurrentRace()->Finished()) return;
    ++drivenFrames;
    if (car->isAI || car->Object().GetBehaviour<platform::AiDriver>()) ++computerFrames;
    if (!car->carController->PlayerControlled()) ++notPlayerFrames;
    const float vertical = hub->GetAxis("Vertical");
    if (std::fabs(car->carController->Throttle() - vertical) > 1e-5f ||
        std::fabs(car->carController->Brake() - std::clamp(-vertical, 0.0f, 1.0f)) > 1e-5f)
      ++pedalMismatches;
    if (DrivingAssists::instance && DrivingAssists::instance->IsActiveAndEnabled()) ++aidedFrames;
    maxVertical = std::max(maxVertical, std::fabs(vertical));
    maxHorizontal = std::max(maxHorizontal, std::fabs(hub->horizontal));
    if (const auto* device = engine.Service<platform::InputDevice>())
      maxTilt = std::max(maxTilt, std::fabs(device->Acceleration().x));
  }

  void ExpectThePlayerDroveThroughTheHub() const {
    EXPECT_GT(drivenFrames, 60 * 5);
    EXPECT_EQ(computerFrames, 0) << "the car was handed to an AI driver";
    EXPECT_EQ(notPlayerFrames, 0);
    EXPECT_EQ(pedalMismatches, 0) << "the car's pedals came from somewhere other than the hub";
    EXPECT_EQ(aidedFrames, 0) << "the player's driving aids drove too";
    EXPECT_GT(maxVertical, 0.9f);
  }
};

// The whole road of the first career race with the autopilot's hands on the on-screen controls'
// values: the menu's buttons, the control choice, two laps won against the real opponents, the
// prize paid and saved, the next race opened and announced back in the menu.
TEST(AutoplayTest, CareerRaceZeroIsWonDrivingThroughTheInputHub) {
  test::GameWorld world;
  world.Engine().Random().Seed(1);
  // The showroom's dearest car against the free car's class: a win whatever the seed deals.
  DataManager::Of(world.Engine()).SetCurrentCarIndex(3);
  world.Load("Menu");
  app::Autopilot pilot(world.Engine(), kBudget);
  HandsWatch watch;
  pilot.SetFrameObserver([&] { watch.Look(world.Engine()); });

  ASSERT_TRUE(pilot.PlayCareerRace(0)) << pilot.Error();
  watch.ExpectThePlayerDroveThroughTheHub();
  EXPECT_GT(watch.maxHorizontal, 0.2f) << "under on-screen buttons the hub's stored steering turns the car";
  EXPECT_EQ(DataManager::Of(world.Engine()).SelectedInputType(), InputType::Buttons);

  const app::PlayReport& report = pilot.Report();
  Catalogue catalogue;
  ASSERT_EQ(Catalogue::Read(RAGDASH_SOURCE_DIR "/assets", catalogue), "");
  EXPECT_EQ(report.race, catalogue.career.front().name);
  EXPECT_EQ(report.ladderIndex, 0);
  EXPECT_EQ(report.lapLabel, "Lap 2/2");
  EXPECT_EQ(report.position, 1);
  ASSERT_FALSE(report.standings.empty());
  EXPECT_EQ(report.standings.front(), "Player");
  EXPECT_EQ(report.standings.size(), 4u) << "the player and the race's three opponents";
  EXPECT_EQ(report.prize, 300);
  EXPECT_EQ(report.moneyAfter, 300);
  EXPECT_EQ(report.unlockedAfter, 1);
  EXPECT_TRUE(report.newRaceAnnounced);
  EXPECT_EQ(world.Engine().ActiveSceneName(), "Menu");
  auto saved = world.ReopenStore();
  EXPECT_EQ(saved->GetInt("MONEY", -1), 300);
  EXPECT_EQ(saved->GetInt("UNLOCKED_LEVELS", -1), 1);
}

// The player's saved driving aids stay out of the autopilot's way (a run drives alike whatever
// was saved) unless it is asked to drive with them: then auto-accelerate holds the gas where the
// autopilot lifts.
TEST(AutoplayTest, TheSavedDrivingAidsActOnTheAutopilotsCarOnlyWhenAsked) {
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked" : "not asked");
    test::GameWorld world;
    world.Engine().Random().Seed(3);
    DataManager data = DataManager::Of(world.Engine());
    data.SetAutoAccelerate(true);
    data.SetSteeringAssist(DataManager::kSteeringAssistStrong);
    world.Load("Menu");
    app::Autopilot pilot(world.Engine(), kBudget);
    pilot.SetDrivingAssists(asked);
    HandsWatch watch;
    pilot.SetFrameObserver([&] { watch.Look(world.Engine()); });
    ASSERT_TRUE(pilot.PlayQuickRace()) << pilot.Error();
    if (!asked) {
      watch.ExpectThePlayerDroveThroughTheHub();
    } else {
      EXPECT_GT(watch.aidedFrames, 60 * 5);
      EXPECT_GT(watch.pedalMismatches, 0) << "the gas held where the autopilot lifted";
    }
  }
}

// Career race 0 run in each mode from the menu in the free car: the race ends with a result
// screen, the prize follows the place, and the summary names the mode. An elimination race
// leaves its cars out at the bottom of the standings, the first out last, and ends when the
// player is out or has won.
TEST(AutoplayTest, EveryRaceModeIsPlayedToItsResultAndTheSummaryNamesIt) {
  for (RaceMode mode : {RaceMode::Circuit, RaceMode::Sprint, RaceMode::LastManStanding}) {
    SCOPED_TRACE(ToString(mode));
    test::GameWorld world;
    world.Engine().Random().Seed(3);
    world.Load("Menu");
    app::Autopilot pilot(world.Engine(), kBudget);
    pilot.SetRaceMode(mode);
    ASSERT_TRUE(pilot.PlayCareerRace(0)) << pilot.Error();
    const app::PlayReport& report = pilot.Report();
    EXPECT_EQ(report.mode, ToString(mode));
    ASSERT_EQ(report.standings.size(), 4u);
    ASSERT_GE(report.position, 1);
    EXPECT_EQ(report.standings[report.position - 1], "Player");
    EXPECT_EQ(report.prize, 300 / report.position);
    EXPECT_EQ(report.unlockedAfter, report.position == 1 ? 1 : 0);
    if (mode == RaceMode::Sprint) {
      EXPECT_EQ(report.lapLabel, "0 m to go");
    }
    if (mode == RaceMode::LastManStanding) {
      const bool won = report.position == 1;
      ASSERT_EQ(report.eliminated.size(), won ? 3u : static_cast<std::size_t>(5 - report.position));
      EXPECT_EQ(report.eliminated.back() == "Player", !won);
      for (std::size_t k = 0; k < report.eliminated.size(); ++k)
        EXPECT_EQ(report.standings[3 - k], report.eliminated[k]) << "the first out last";
    } else {
      EXPECT_TRUE(report.eliminated.empty());
    }

    test::TempDirectory dir;
    const std::string path = (dir.Path() / "summary.txt").string();
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    app::PrintSummary(file, report, pilot.FramesRun(), pilot.FrameDelta());
    std::fclose(file);
    std::ifstream in(path);
    const std::string summary((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(summary.find("\nMode:      " + ToString(mode) + "\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("\nOut:       ") != std::string::npos, mode == RaceMode::LastManStanding) << summary;
  }
}

// crash:0 with the tilt controls stored: the autopilot tilts the device, drives flat out and
// turns into a barrier; the driver is thrown out and touches the ground, and 4 s of real time
// later the interstitial is requested (the document's address refuses here) and the race-over
// panel is up with the race screen gone.
TEST(AutoplayTest, CrashRunThrowsTheDriverOutAndEndsInTheRaceOverPanel) {
  test::GameWorld world;
  DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
  DataManager::Of(world.Engine()).SetInputTypeSelected(true);
  DataManager::Of(world.Engine()).SetSelectedInputType(InputType::Accelerometer);
  world.Load("Menu");
  app::Autopilot pilot(world.Engine(), kBudget);
  HandsWatch watch;
  pilot.SetFrameObserver([&] { watch.Look(world.Engine()); });

  ASSERT_TRUE(pilot.CrashCareerRace(0)) << pilot.Error();
  watch.ExpectThePlayerDroveThroughTheHub();
  EXPECT_GT(watch.maxTilt, 0.5f) << "under the tilt controls the autopilot steers by tilting";
  EXPECT_EQ(watch.maxHorizontal, 0) << "the hub's stored steering is not what tilt steering reads";

  const app::PlayReport& report = pilot.Report();
  EXPECT_TRUE(report.crashRun);
  EXPECT_GE(report.crashSpeed, 60);
  EXPECT_GE(report.groundContactAt, report.thrownOutAt);
  EXPECT_NEAR(report.raceOverAfter, 4.0f, 0.05f);
  EXPECT_EQ(report.interstitial, "requested, no configuration document came back, so no advert");
  EXPECT_EQ(report.prize, 0);
  EXPECT_EQ(report.unlockedAfter, 0);

  ASSERT_EQ(world.Engine().ActiveSceneName(), "Race_Harbour");
  EXPECT_TRUE(world.Shown("RaceOverPanel"));
  EXPECT_FALSE(world.Shown("GameUI"));
  Vehicle* player = PlayersCar(world.Engine());
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->isAI);
  // Thrown out, the driver stayed in play; its later touches of the same ground put it back on
  // the seat (the lost race goes on underneath), so the seat may hold again by now.
  EXPECT_TRUE(player->ragdoll->Object().ActiveSelf());
  int lost = 0;
  for (GroundCollision* ground : world.Engine().FindBehaviours<GroundCollision>()) lost += ground->gameOver ? 1 : 0;
  EXPECT_EQ(lost, 1) << "one ground object ended the race";
}

// The crash's slow motion is for a viewer: the seeded crash run with it on tells the same crash
// as with it off, and the headless run itself keeps real time (so its summary is unchanged).
// Only the run's frame count and the overtakes of the race going on behind the crash differ:
// the panel comes up four real seconds after the ground contact, and fewer game seconds have
// passed by then in slow motion.
TEST(AutoplayTest, TheCrashsSlowMotionLeavesTheCrashRunsStoryAsItWas) {
  auto run = [](bool watched, float& slowest) {
    CrashSlowMotion::watched = watched;
    test::GameWorld world;
    world.Engine().Random().Seed(4);
    world.Load("Menu");
    app::Autopilot pilot(world.Engine(), kBudget);
    slowest = 1;
    pilot.SetFrameObserver([&] {
      const float scale = world.Engine().Time().TimeScale();
      if (scale > 0) slowest = std::min(slowest, scale);
    });
    EXPECT_TRUE(pilot.CrashCareerRace(0)) << pilot.Error();
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    app::PrintSummary(out, pilot.Report(), pilot.FramesRun(), pilot.FrameDelta());
    std::fclose(out);
    std::string summary;
    std::string all(text, size);
    std::free(text);
    for (std::size_t at = 0; at < all.size();) {
      std::size_t end = std::min(all.find('\n', at), all.size());
      std::string line = all.substr(at, end - at);
      if (line.rfind("Run:", 0) != 0 && line.rfind("Overtakes:", 0) != 0) summary += line + "\n";
      at = end + 1;
    }
    CrashSlowMotion::watched = true;
    return summary;
  };
  float slowest = 1, unslowed = 1;
  const std::string with = run(true, slowest);
  const std::string without = run(false, unslowed);
  EXPECT_LT(slowest, 0.4f) << "the crash was shown slowed";
  EXPECT_EQ(unslowed, 1) << "a headless run plays on at real time";
  EXPECT_EQ(with, without);
}

// The menu's time trial, driven headless: each lap timed with its three sectors and kept as the
// track's ghost; a seeded trial in a fresh data directory repeats to the digit, and the next
// trial on the same track races against the ghost the first one left.
TEST(AutoplayTest, ATimeTrialRepeatsExactlyAndLeavesAGhostForTheNext) {
  auto summaryOf = [](const app::Autopilot& pilot) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    app::PrintSummary(out, pilot.Report(), pilot.FramesRun(), pilot.FrameDelta());
    std::fclose(out);
    std::string all(text, size);
    std::free(text);
    return all;
  };
  std::string first[2];
  for (std::string& summary : first) {
    test::GameWorld world;
    world.Engine().Random().Seed(7);
    world.Load("Menu");
    app::Autopilot pilot(world.Engine(), kBudget);
    ASSERT_TRUE(pilot.PlayTimeTrial("harbour")) << pilot.Error();
    const app::PlayReport& r = pilot.Report();
    EXPECT_EQ(r.scene, "Race_Harbour");
    EXPECT_EQ(r.mode, "TimeTrial");
    EXPECT_EQ(r.standings, std::vector<std::string>{DataManager::Of(world.Engine()).PlayerName()});
    ASSERT_EQ(r.trialLaps.size(), 3u);
    for (const auto& lap : r.trialLaps) {
      ASSERT_EQ(lap.sectors.size(), 3u);
      EXPECT_GT(lap.sectors[0], 0);
      EXPECT_LT(lap.sectors[0], lap.sectors[1]);
      EXPECT_EQ(lap.sectors[2], lap.time);
    }
    EXPECT_LT(r.ghostBefore, 0);
    summary = summaryOf(pilot);
    EXPECT_NE(summary.find("Ghost:     none\n"), std::string::npos) << summary;

    app::Autopilot again(world.Engine(), kBudget);
    ASSERT_TRUE(again.PlayTimeTrial("Race_Harbour")) << again.Error();
    EXPECT_EQ(again.Report().ghostBefore, r.bestAfter);
    EXPECT_LE(again.Report().bestAfter, r.bestAfter);
    EXPECT_EQ(again.Report().ghostBeaten, again.Report().bestAfter < r.bestAfter);
  }
  EXPECT_EQ(first[0], first[1]);
}

// Races the ladder does not offer end the play at the menu with the reason.
TEST(AutoplayTest, ARaceTheLadderDoesNotOfferIsAClearError) {
  struct Case {
    int race;
    bool crash;
    std::string error;  // how the reason starts
  };
  Catalogue catalogue;
  ASSERT_EQ(Catalogue::Read(RAGDASH_SOURCE_DIR "/assets", catalogue), "");
  const int beyond = static_cast<int>(catalogue.career.size());
  const Case cases[] = {
      {4, true, "career race 4 is not open on the ladder (career races open: 1)"},
      // On the ladder's second page: the autopilot pages there and finds it locked.
      {beyond - 1, false, "career race " + std::to_string(beyond - 1) + " is not open on the ladder (career races open: 1)"},
      {beyond, false, "the ladder has no race " + std::to_string(beyond) + " (it holds "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.race);
    test::GameWorld world;
    DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
    world.Load("Menu");
    app::Autopilot pilot(world.Engine(), kBudget);
    EXPECT_FALSE(c.crash ? pilot.CrashCareerRace(c.race) : pilot.PlayCareerRace(c.race));
    EXPECT_EQ(pilot.Error().substr(0, c.error.size()), c.error) << pilot.Error();
    EXPECT_EQ(world.Engine().ActiveSceneName(), "Menu");
  }
}

// A saved count of open races at the top of its range is told as it is, not wrapped round
// (an int overflow, caught by UBSan).
TEST(AutoplayTest, TheLargestCountOfOpenRacesIsToldAsItIs) {
  test::GameWorld world;
  DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
  DataManager::Of(world.Engine()).SaveUnlockedLevelsData(INT_MAX);
  world.Load("Menu");
  app::Autopilot pilot(world.Engine(), kBudget);
  EXPECT_FALSE(pilot.PlayCareerRace(40));
  EXPECT_TRUE(world.harness.Log().Contains("career races open: 2147483648")) << pilot.Error();
  char buffer[4096] = {};
  std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
  ASSERT_NE(out, nullptr);
  app::PlayReport report = pilot.Report();
  report.unlockedAfter = INT_MAX;
  app::PrintSummary(out, report, 10, 1.0 / 60);
  std::fclose(out);
  EXPECT_NE(std::string(buffer).find("races open 2147483648 -> 2147483648"), std::string::npos) << buffer;
}

// A game restarted with the announcement of a newly opened race still pending: the autopilot
// closes the notice as a player would and goes on to the ladder.
TEST(AutoplayTest, APendingNoticeIsDismissedBeforeTheMenuIsUsed) {
  test::GameWorld world;
  DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
  DataManager::Of(world.Engine()).SetNewEventUnlocked(true);
  world.Load("Menu");
  app::Autopilot pilot(world.Engine(), kBudget);
  EXPECT_FALSE(pilot.PlayCareerRace(4));
  const std::string reached = "career race 4 is not open on the ladder";
  EXPECT_EQ(pilot.Error().substr(0, reached.size()), reached) << pilot.Error();
  EXPECT_TRUE(world.harness.Log().Contains("Menu: dismissed \"EventUnlockedPanel\" with its \"OkButton\" button"));
}

// On the real menu: a ladder race whose scene is gone leaves the player in the menu with the
// notice up and the loading panel gone, and the play ends there with what the notice says.
TEST(AutoplayTest, ARaceWhoseSceneDoesNotLoadEndsInTheMenusNotice) {
  test::GameWorld world;
  DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
  world.Load("Menu");
  world.Engine().FindBehaviours<CareerPanel>(true).front()->races[0].sceneName = "Race_Nowhere";
  app::Autopilot pilot(world.Engine(), kBudget);
  EXPECT_FALSE(pilot.PlayCareerRace(0));
  const std::string expected = "the scene \"Race_Nowhere\" did not load; the menu says: \"Race_Nowhere\" could not be loaded.";
  EXPECT_EQ(pilot.Error().substr(0, expected.size()), expected) << pilot.Error();
  EXPECT_LT(pilot.FramesRun(), 60 * 10) << "no waiting for a load that cannot come";
  EXPECT_EQ(world.Engine().ActiveSceneName(), "Menu");
  EXPECT_NE(world.Element("NoticePanel"), nullptr);
  EXPECT_FALSE(world.Element("NoticePanel")->isHidden);
  EXPECT_TRUE(world.Element("LoadingPanel")->isHidden);
}

// The house advert can come up over a result screen (a crash-out's interstitial while the race goes
// on underneath): the autopilot closes it with its own button, as a player would, and goes on.
TEST(AutoplayTest, AHouseAdvertOverTheResultScreenIsClosedBeforeItsButtonIsTapped) {
  test::LocalHttpServer server;
  server.ServeBytes("/interstitial.png", test::PictureEncoding::Png(64, 36, test::PictureEncoding::Solid(64, 36, 200, 40, 40)),
                    "image/png");
  server.ServeText("/FOLDER_NAME/data.json",
                   "{\"TotalInterstitialPerc\": \"100\", \"HouseInterstitialPerc\": \"100\", \"IsEnabled\": \"true\", "
                   "\"AppTitle\": \"Other\", \"Id\": \"com.example.other\", \"Text\": \"Other\", \"FRate\": \"0\", "
                   "\"IconUrl\": \"" + server.Url("/interstitial.png") + "\", \"InterstitialSpriteUrl\": \"" +
                       server.Url("/interstitial.png") + "\"}");
  test::GameWorld world;
  world.settings->url = server.Url("/FOLDER_NAME/data.json");
  DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
  world.Load("Menu");
  app::Autopilot pilot(world.Engine(), kBudget);
  bool requested = false;
  pilot.SetFrameObserver([&] {
    if (!requested && AdsManager::instance && world.Shown("CareerRaceFinishedPanel")) {
      AdsManager::instance->ShowInterstitial();
      requested = true;
    }
    // The game's clock runs far ahead of the wall clock here: give the local server the real time
    // a player's frames would, until the advert is up.
    platform::SceneObject* advert = world.Find("Canvas/HouseInterstitial/HouseAd/Close");
    if (requested && advert && !advert->ActiveInHierarchy()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  EXPECT_TRUE(pilot.PlayCareerRace(0)) << pilot.Error();
  EXPECT_TRUE(requested);
  EXPECT_TRUE(world.harness.Log().Contains("Autopilot: closed the house advert over the screen"));
  EXPECT_EQ(world.Engine().ActiveSceneName(), "Menu");
}

// --repeat: the same play again in one process, each from the menu, with nothing left over from
// the one before (the crash-out ends in the race scene; the next play starts in the menu again).
TEST(AutoplayTest, RepeatPlaysTheRaceAgainFromTheMenuInOneProcess) {
  test::TempDirectory dir;
  auto capture = std::make_shared<platform::CaptureLogSink>();
  platform::Log::AddSink(capture);
  {
    platform::Engine engine;
    app::GameSetup setup;
    app::AppOptions options;
    options.dataDir = dir.Path().string();
    options.autoplay = {app::AutoplayMode::Crash, 0};
    options.headless = true;
    options.repeat = 2;
    ASSERT_TRUE(setup.Prepare(engine, app::GameOptionsFor(options)));
    EXPECT_EQ(app::RunHeadless(engine, setup, options), 0);
  }
  platform::Log::RemoveSink(capture);
  int menus = 0;
  int raceOvers = 0;
  for (const std::string& line : capture->Texts()) {
    menus += line.starts_with("Menu: money ");
    raceOvers += line.starts_with("Race: the race-over panel is up");
  }
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(raceOvers, 2);
  EXPECT_TRUE(capture->Errors().empty()) << capture->Errors().front();
}

// A headless run whose changes cannot reach the saved file ends with an error and exit code 1,
// as one whose bound ran out does; the same run on a writable disk ends with 0.
TEST(AutoplayTest, ARunWhoseChangesCannotBeSavedFails) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only data directory" : "writable data directory");
    test::TempDirectory dir;
    { platform::SqlitePreferencesStore(dir.Path()).SetInt("MONEY", 0); }
    std::optional<test::ReadOnlyPath> locked;
    if (readOnly) {
      locked.emplace(dir.Path());
      if (!locked->Holds()) GTEST_SKIP() << locked->Reason();
    }
    auto capture = std::make_shared<platform::CaptureLogSink>();
    platform::Log::AddSink(capture);
    int code = -1;
    {
      platform::Engine engine;
      app::GameSetup setup;
      app::AppOptions options;
      options.dataDir = dir.Path().string();
      options.autoplay = {app::AutoplayMode::Shop, 0};
      options.headless = true;
      ASSERT_TRUE(setup.Prepare(engine, app::GameOptionsFor(options)));
      code = app::RunHeadless(engine, setup, options);
    }
    platform::Log::RemoveSink(capture);
    EXPECT_EQ(code, readOnly ? 1 : 0);
    bool said = false;
    for (const std::string& line : capture->Errors()) said = said || line.find("could not be saved") != std::string::npos;
    EXPECT_EQ(said, readOnly);
  }
}

// A headless crash-out draws nothing, so the wheels' pictures stay as the car was built; one whose
// replay is saved afterwards (--save-crash) records the wheels turning and steering, as the clip
// shows them.
TEST(AutoplayTest, AHeadlessCrashWhoseReplayIsShownAfterwardsTurnsTheWheels) {
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "--save-crash" : "plain");
    test::TempDirectory dir;
    platform::Engine engine;
    app::GameSetup setup;
    app::AppOptions options;
    options.dataDir = dir.Path().string();
    options.autoplay = {app::AutoplayMode::Crash, 0};
    options.headless = true;
    if (saved) options.saveCrash = (dir.Path() / "crash.gif").string();
    ASSERT_TRUE(setup.Prepare(engine, app::GameOptionsFor(options)));
    ASSERT_EQ(app::RunHeadless(engine, setup, options), 0);
    EXPECT_EQ(engine.Drawn(), saved);
    int turned = 0, wheels = 0;
    for (platform::VehicleController* car : engine.FindBehaviours<platform::VehicleController>()) {
      platform::SceneObject* wheel = car->Object().Find("WheelFL");
      if (!wheel) continue;
      ++wheels;
      turned += !(wheel->GetTransform().LocalRotation() == platform::Quaternion{});
    }
    ASSERT_GT(wheels, 0);
    if (saved) EXPECT_EQ(turned, wheels);
    else EXPECT_EQ(turned, 0);
  }
}

}  // namespace
}  // namespace ragdash
