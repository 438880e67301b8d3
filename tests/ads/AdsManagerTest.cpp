/*
 * Drives an AdsManager through whole requests and checks which advert comes out, what is logged
 * and which values the manager keeps. A typical test serves a document from a local server, seeds
 * the engine's random source so that the two draws are known, sends the request and steps frames
 * until the downloads have settled. The cases cover interstitial decisions, rewarded adverts,
 * event texts, unusable documents, failed downloads and overlapping requests. TakeLog reads and
 * clears the log together, so a check made with it sees only the lines since the previous one.
 */
#include "ads/AdsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AdsWorld.h"
#include "ads/GetJSON.h"
#include "platform/system/ServiceSettings.h"
#include "support/EngineHarness.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/scene/SceneObject.h"
#include "support/LocalHttpServer.h"

namespace ragdash {
namespace {

using namespace std::chrono_literals;
using platform::ShowResult;
using test::AdsWorld;

// The values are written as JSON strings, not numbers, and go in unescaped. An argument may
// therefore carry JSON escapes: the SpacesAndSignAroundDigits case passes a backslash and a
// letter, which the JSON parser turns into a tab before +49 and a newline after it.
std::string Document(const std::string& total, const std::string& house, const std::string& appLovin = "0",
                     const std::string& rewarded = "0") {
  return "{\"TotalInterstitialPerc\": \"" + total + "\", \"HouseInterstitialPerc\": \"" + house +
         "\", \"UsingAppLovin\": \"" + appLovin + "\", \"RewardedAppLovin\": \"" + rewarded + "\"}";
}

class AdsManagerTest : public ::testing::Test {
 protected:
  // The house object starts inactive, so finding it active later means that something in the test
  // switched it on.
  AdsManagerTest() {
    world.LoadScene([&](platform::Scene& scene) {
      house = scene.CreateObject("HouseInterstitial");
      house->SetActive(false);
      manager = scene.CreateObject("Ads")->AddBehaviour<AdsManager>();
      manager->houseInterstitialAd = house;
    });
  }

  // Lines of the log since the last call.
  std::vector<std::string> TakeLog() {
    auto texts = world.Harness().Log().Texts();
    world.Harness().Log().Clear();
    return texts;
  }

  void RequestInterstitial(int randomTotal, int randomHouse) {
    // The seed makes the next two draws come out as these two numbers. This holds only while
    // nothing else draws from the engine's source before the request decides.
    world.Engine().Random().Seed(AdsWorld::SeedFor(randomTotal, randomHouse));
    manager->ShowInterstitial();
    // A failed assertion leaves only this helper, so the calling test still goes on to its own
    // checks.
    ASSERT_TRUE(world.Settle());
  }

  AdsWorld world;
  // The scene owns both objects. Neither pointer may be used after a test has loaded another scene
  // or destroyed the object.
  platform::SceneObject* house = nullptr;
  AdsManager* manager = nullptr;
};

// An AppLovin advert leaves no trace but its log line here, so it is recognised by that line
// together with the absence of the other two.
enum class Advert { None, House, Platform, AppLovin };

struct DecisionCase {
  // Also serves as the suffix of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  std::string name;
  std::string document;
  int randomTotal;
  int randomHouse;
  Advert advert;
  std::vector<std::string> log;
  // The numbers the manager must hold after parsing. White space around the digits and a leading
  // sign are accepted, while "50%", a bare JSON number, a missing key or 2147483648, one above the
  // 32-bit maximum, gives 0.
  int total, houseP, appLovin;
  // GoogleTest finds this overload by argument-dependent lookup and prints the name in a failure
  // instead of the bytes of the struct.
  friend void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }
};

class InterstitialDecisionTest : public AdsManagerTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(InterstitialDecisionTest, DrawsAgainstTheFreshDocument) {
  const DecisionCase& c = GetParam();
  world.ServeDocument(c.document);
  RequestInterstitial(c.randomTotal, c.randomHouse);

  EXPECT_EQ(TakeLog(), c.log);
  EXPECT_EQ(house->ActiveSelf(), c.advert == Advert::House);
  const std::vector<std::string> platformShows =
      c.advert == Advert::Platform ? std::vector<std::string>{"video"} : std::vector<std::string>{};
  // The list is compared for the other outcomes too, where it must be empty, so a house advert
  // accompanied by a platform one fails.
  EXPECT_EQ(world.Ads().ShownPlacements(), platformShows);
  EXPECT_EQ(manager->totalInterstitialPerc, c.total);
  EXPECT_EQ(manager->houseInterstitialPerc, c.houseP);
  EXPECT_EQ(manager->usingAppLovin, c.appLovin);
  EXPECT_EQ(manager->json, c.document);
}

// Builds the expected log: two lines that are written whatever the outcome, then the line of the
// advert. Leaving `last` empty means that no advert was chosen. The texts are compared whole, so
// spelling and spacing must match the manager's output exactly.
std::vector<std::string> Lines(int total, int house, int randomTotal, int randomHouse, std::string last = "") {
  std::vector<std::string> lines{"total percent: " + std::to_string(total) + ". house percent: " + std::to_string(house),
                                 "radomTotal: " + std::to_string(randomTotal) + " .randomHouse " +
                                     std::to_string(randomHouse)};
  if (!last.empty()) lines.push_back(last);
  return lines;
}

// A draw passes when it is not above its percentage, so 0 still passes at a draw of 0 and 99
// passes at every draw from 0 to 99. The total draw comes first, and its failure means no advert.
// Then a passing house draw gives the house advert, and otherwise the AppLovin flag decides
// between AppLovin and the platform. With 100 and 50 and draws of 10 and 50, both pass, so the
// house advert wins although the flag is 1; with 100 and 0 and draws of 10 and 5, the house draw
// fails and AppLovin is taken.
INSTANTIATE_TEST_SUITE_P(
    Documents, InterstitialDecisionTest,
    ::testing::Values(
        DecisionCase{"Always_HouseOnlyAtZero", Document("100", "0"), 73, 0, Advert::House,
                     Lines(100, 0, 73, 0, "House Ad"), 100, 0, 0},
        DecisionCase{"Always_PlatformOtherwise", Document("100", "0"), 73, 1, Advert::Platform,
                     Lines(100, 0, 73, 1, "Korvo Ad"), 100, 0, 0},
        DecisionCase{"ZeroPercentPassesAtZero", Document("0", "100"), 0, 99, Advert::House,
                     Lines(0, 100, 0, 99, "House Ad"), 0, 100, 0},
        DecisionCase{"ZeroPercentFailsAboveZero", Document("0", "100"), 1, 0, Advert::None, Lines(0, 100, 1, 0), 0,
                     100, 0},
        DecisionCase{"NegativeNeverPasses", Document("-1", "100"), 0, 0, Advert::None, Lines(-1, 100, 0, 0), -1, 100,
                     0},
        DecisionCase{"NinetyNineAlwaysPasses", Document("99", "99"), 99, 99, Advert::House,
                     Lines(99, 99, 99, 99, "House Ad"), 99, 99, 0},
        DecisionCase{"AppLovinWhenTheHouseDrawFails", Document("100", "0", "1"), 10, 5, Advert::AppLovin,
                     Lines(100, 0, 10, 5, "AppLovin Ad"), 100, 0, 1},
        DecisionCase{"HouseBeforeAppLovin", Document("100", "50", "1"), 10, 50, Advert::House,
                     Lines(100, 50, 10, 50, "House Ad"), 100, 50, 1},
        DecisionCase{"PercentSignDoesNotParse", Document("50%", "100"), 1, 0, Advert::None, Lines(0, 100, 1, 0), 0,
                     100, 0},
        DecisionCase{"PercentSignIsZeroSoZeroDrawPasses", Document("100", "50%"), 40, 0, Advert::House,
                     Lines(100, 0, 40, 0, "House Ad"), 100, 0, 0},
        DecisionCase{"SpacesAndSignAroundDigits", Document(" 2 ", "\\t+49\\n"), 2, 50, Advert::Platform,
                     Lines(2, 49, 2, 50, "Korvo Ad"), 2, 49, 0},
        DecisionCase{"AllKeysMissing_HouseAtZeroZero", "{}", 0, 0, Advert::House, Lines(0, 0, 0, 0, "House Ad"), 0, 0,
                     0},
        DecisionCase{"AllKeysMissing_PlatformAtZeroOne", "{}", 0, 1, Advert::Platform,
                     Lines(0, 0, 0, 1, "Korvo Ad"), 0, 0, 0},
        DecisionCase{"AllKeysMissing_NoneAboveZero", "{\"Other\": \"100\"}", 5, 0, Advert::None, Lines(0, 0, 5, 0), 0,
                     0, 0},
        DecisionCase{"NumberInsteadOfTextIsZero", "{\"TotalInterstitialPerc\": 100, \"HouseInterstitialPerc\": \"100\"}",
                     1, 0, Advert::None, Lines(0, 100, 1, 0), 0, 100, 0},
        DecisionCase{"KeysAreCaseSensitive", "{\"totalinterstitialperc\": \"100\", \"HouseInterstitialPerc\": \"100\"}",
                     1, 0, Advert::None, Lines(0, 100, 1, 0), 0, 100, 0},
        DecisionCase{"BeyondThirtyTwoBitsIsZero", Document("2147483648", "100"), 1, 0, Advert::None,
                     Lines(0, 100, 1, 0), 0, 100, 0},
        DecisionCase{"LowestThirtyTwoBitValueParses", Document("100", "-2147483648"), 0, 0, Advert::Platform,
                     Lines(100, -2147483647 - 1, 0, 0, "Korvo Ad"), 100, -2147483647 - 1, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(AdsManagerTest, DrawsBothNumbersEvenWhenTheFirstFails) {
  world.ServeDocument(Document("-1", "100"));
  world.Engine().Random().Seed(7);
  // A separate source with the same seed predicts the engine's draws without using any of them up.
  platform::RandomSource expected(7);
  const int first = expected.Range(0, 100);
  const int second = expected.Range(0, 100);
  const int third = expected.Range(0, 100);
  manager->ShowInterstitial();
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(TakeLog(), Lines(-1, 100, first, second));
  // Getting the third number here shows that the request used two draws although the total of -1
  // had already ruled out an advert. Had it stopped after the first, `second` would be next and
  // later decisions under a fixed seed would shift.
  EXPECT_EQ(world.Engine().Random().Range(0, 100), third);
}

// `ready` and `result` script the platform's advert, and `shown` speaks of that advert alone. It
// is therefore false in the AppLovin case, where the log line is the only sign of the choice.
struct RewardedCase {
  std::string name;
  std::string rewardedAppLovin;
  bool ready;
  ShowResult result;
  std::vector<std::string> log;
  bool shown;
  friend void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }
};

class RewardedRequestTest : public AdsManagerTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedRequestTest, GoesToAppLovinOrThePlatformService) {
  const RewardedCase& c = GetParam();
  world.Ads().Settings().placements["rewardedVideo"] = {c.ready, c.result, 0.25f};
  world.ServeDocument(Document("100", "100", "0", c.rewardedAppLovin));
  manager->ShowRewardedAd();
  ASSERT_TRUE(world.Settle());
  // Settling waits for downloads and picture decoding but not for an advert, so its result needs
  // these further frames before it is logged.
  world.StepFrames(30);  // the advert's quarter second on screen

  EXPECT_EQ(TakeLog(), c.log);
  EXPECT_EQ(world.Ads().ShownPlacements(), c.shown ? std::vector<std::string>{"rewardedVideo"} : std::vector<std::string>{});
  // The document gives the house advert 100 percent, so its absence shows that a rewarded request
  // does not follow the interstitial numbers.
  EXPECT_FALSE(house->ActiveSelf());
}

// The flag need not be exactly 1: a 2 with spaces around it selects AppLovin. Both 0 and the
// unreadable "yes" go to the platform. An advert that is not ready produces a notice in place of a
// result, and nothing is shown.
INSTANTIATE_TEST_SUITE_P(
    Documents, RewardedRequestTest,
    ::testing::Values(
        RewardedCase{"AppLovinWithSpacesAroundTwo", " 2 ", true, ShowResult::Finished, {"Applovin Rewarded Ad"}, false},
        RewardedCase{"PlatformFinished", "0", true, ShowResult::Finished,
                     {"Korvo Rewarded Ad", "The ad was successfully shown."}, true},
        RewardedCase{"PlatformSkipped", "0", true, ShowResult::Skipped,
                     {"Korvo Rewarded Ad", "The ad was skipped before reaching the end."}, true},
        RewardedCase{"PlatformFailed", "0", true, ShowResult::Failed,
                     {"Korvo Rewarded Ad", "The ad failed to be shown."}, true},
        RewardedCase{"UnparsableMeansPlatform", "yes", true, ShowResult::Finished,
                     {"Korvo Rewarded Ad", "The ad was successfully shown."}, true},
        RewardedCase{"PlatformNotReady", "0", false, ShowResult::Finished,
                     {"Korvo Rewarded Ad", "No Korvo Rewarded Ad Available"}, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(AdsManagerTest, AFailedRewardedAdvertIsAnErrorLine) {
  world.Ads().Settings().placements["rewardedVideo"] = {true, ShowResult::Failed, 0};
  manager->ShowRewardedKorvoAd();
  // No download runs here that Settle could wait for, so the wait is on the error line itself, for
  // two seconds of real time at most.
  ASSERT_TRUE(world.StepUntil([&] { return !world.Harness().Log().Errors().empty(); }, 2s));
  EXPECT_EQ(world.Harness().Log().Errors(), std::vector<std::string>{"The ad failed to be shown."});
}

TEST_F(AdsManagerTest, AResultAfterTheSceneIsGoneReachesNobody) {
  world.Ads().Settings().placements["rewardedVideo"] = {true, ShowResult::Finished, 0.1f};
  manager->ShowRewardedKorvoAd();
  // Replaces the scene while the advert still has a tenth of a second to run, so the manager that
  // asked for it is gone when the result comes.
  world.LoadScene([](platform::Scene&) {});
  world.StepFrames(20);
  // Checks that the advert has really ended; otherwise the empty log could just mean that its
  // result was still to come.
  EXPECT_TRUE(world.Ads().Showing().empty());
  EXPECT_EQ(TakeLog(), std::vector<std::string>{});
}

struct EventCase {
  std::string event;
  bool ready;
  std::vector<std::string> log;
  bool shown;
};

// The event text is searched for inside the string, so a prefix and a trailing code do no harm,
// but lower case does not match. The fallback logs the advert's result without the request line
// that ShowRewardedAd writes first.
TEST_F(AdsManagerTest, AppLovinEventsFallBackOnlyWhenItsRewardedAdFailedToLoad) {
  const EventCase cases[] = {
      {"REWARDAPPROVEDINFO", true, {}, false},
      {"LOADEDREWARDED", true, {}, false},
      {"HIDDENREWARDED", true, {}, false},
      {"LOADREWARDEDFAILED", true, {"The ad was successfully shown."}, true},
      {"event:LOADREWARDEDFAILED:code 204", true, {"The ad was successfully shown."}, true},
      {"LOADREWARDEDFAILED", false, {"No Korvo Rewarded Ad Available"}, false},
      // The tests go in order: an approval text wins over a failure text in the same event.
      {"REWARDAPPROVEDINFO LOADREWARDEDFAILED", true, {}, false},
      {"LOADEDREWARDED LOADREWARDEDFAILED", true, {}, false},
      {"loadrewardedfailed", true, {}, false},
      {"", true, {}, false},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.event + (c.ready ? " (ready)" : " (not ready)"));
    // With zero seconds on screen the result arrives within the three frames stepped below.
    world.Ads().Settings().placements["rewardedVideo"] = {c.ready, ShowResult::Finished, 0};
    // The list of shown placements grows from case to case, so each case is judged by whether it
    // became longer.
    const std::size_t shownBefore = world.Ads().ShownPlacements().size();
    manager->onAppLovinEventReceived(c.event);
    world.StepFrames(3);
    EXPECT_EQ(TakeLog(), c.log);
    EXPECT_EQ(world.Ads().ShownPlacements().size() > shownBefore, c.shown);
  }
  // Zero hits over all the cases: the fallback goes straight to the platform's advert and does not
  // consult the document.
  EXPECT_EQ(world.Server().Hits(AdsWorld::kDocumentPath), 0);
}

TEST_F(AdsManagerTest, OnQuitFormOnlyRecordsTheFlag) {
  // This document lets the house advert pass at any draw, so its absence must come from the `true`
  // argument and not from an unlucky draw.
  world.ServeDocument(Document("100", "100"));
  manager->ShowInterstitial(true);
  // Gives a download, had one been started, time to show up in the hit count.
  world.StepFrames(20);
  // The default of 0 tells a missing entry apart from the recorded 1.
  EXPECT_EQ(world.Store().GetInt("LoadHouseInterstitial", 0), 1);
  EXPECT_EQ(world.Server().Hits(AdsWorld::kDocumentPath), 0);
  EXPECT_FALSE(house->ActiveSelf());
  EXPECT_EQ(TakeLog(), std::vector<std::string>{});
}

TEST_F(AdsManagerTest, RegistersOnlyWhenNoLiveManagerIs) {
  EXPECT_EQ(AdsManager::instance.Get(), manager);
  // Added while the first manager is alive, so the registration must stay with the first.
  world.Harness().CreateObject("More")->AddBehaviour<AdsManager>();
  EXPECT_EQ(AdsManager::instance.Get(), manager);
  manager->Object().Destroy();
  // After this frame the destruction has taken effect and the reference reads as null, which frees
  // the place for the manager of the next scene.
  world.StepFrames(1);
  EXPECT_EQ(AdsManager::instance.Get(), nullptr);
  AdsManager* next = nullptr;
  world.LoadScene([&](platform::Scene& scene) { next = scene.CreateObject("Ads")->AddBehaviour<AdsManager>(); });
  EXPECT_EQ(AdsManager::instance.Get(), next);
}

// The test sets no address itself: it comes from the service settings that AdsWorld puts on the
// engine before any scene is loaded.
TEST_F(AdsManagerTest, StartsWithTheConfiguredAddress) { EXPECT_EQ(manager->url, world.DocumentUrl()); }

// Two engines alive, the other one made last: a scene's adverts take the address of the engine
// they live in, not of the last engine made.
TEST(AdsAddressTest, TheAdvertsTakeTheirOwnEnginesAddress) {
  test::AdsWorld world;
  test::EngineHarness later;
  auto elsewhere = std::make_shared<platform::ServiceSettings>();
  elsewhere->url = "http://127.0.0.1:9/elsewhere.json";
  later.Engine().SetService<platform::ServiceSettings>(elsewhere);
  AdsManager* manager = nullptr;
  GetJSON* advert = nullptr;
  world.LoadScene([&](platform::Scene& scene) {
    manager = scene.CreateObject("Ads")->AddBehaviour<AdsManager>();
    advert = scene.CreateObject("HouseAd")->AddBehaviour<GetJSON>();
  });
  EXPECT_EQ(manager->url, world.DocumentUrl());
  EXPECT_EQ(advert->url, world.DocumentUrl());
}

// Documents that are not one JSON object: no advert, nothing logged, the numbers stay.
TEST_F(AdsManagerTest, AnythingButAJsonObjectKeepsTheLastValues) {
  // The 42 and the 5 appear in none of the bodies below, so finding them afterwards proves that
  // the old values were kept. With draws of 0 and 99 the total passes, and 99 is above 42, so the
  // house draw fails.
  world.ServeDocument(Document("100", "42", "0", "5"));
  RequestInterstitial(0, 99);  // the platform's advert
  ASSERT_EQ(world.Ads().ShownPlacements(), std::vector<std::string>{"video"});
  // Drops the lines of this first request, since the loop expects an empty log from its first case
  // on.
  TakeLog();

  struct Case {
    const char* name;
    std::string body;
    std::string contentType;
  } cases[] = {
      {"HTML error page", "<html><body><h1>Service Unavailable</h1></body></html>", "text/html"},
      {"array", "[\"100\", \"100\"]", "application/json"},
      {"null", "null", "application/json"},
      {"empty body", "", "application/json"},
      {"cut short", "{\"TotalInterstitialPerc\": \"100\", \"House", "application/json"},
      {"two objects", "{} {}", "application/json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.Server().ServeText(AdsWorld::kDocumentPath, c.body, c.contentType);
    // Draws of 0 and 0 pass against the kept 100 and 42 and would pass even against zeros, so any
    // decision made from these bodies would show an advert.
    RequestInterstitial(0, 0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{});
    EXPECT_FALSE(house->ActiveSelf());
    // The single entry is the advert of the opening request; a further one would make the list
    // longer.
    EXPECT_EQ(world.Ads().ShownPlacements(), std::vector<std::string>{"video"});
    // The raw text is replaced even when it cannot be used; only the values parsed from it stay as
    // they were.
    EXPECT_EQ(manager->json, c.body);
    EXPECT_EQ(manager->totalInterstitialPerc, 100);
    EXPECT_EQ(manager->houseInterstitialPerc, 42);
    EXPECT_EQ(manager->rewardedAppLovin, 5);
    EXPECT_EQ(manager->houseInterstitialPercString, "42");
  }
}

struct FailureCase {
  std::string name;
  // Prepares the server and returns the address of the document.
  std::function<std::string(test::LocalHttpServer&)> setup;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// The list is built when the tests are registered, before a fixture and its server exist. Each
// case therefore carries a function that receives the server later and not a finished address.
std::vector<FailureCase> DownloadFailures() {
  using Reply = test::LocalHttpServer::Reply;
  // With 100 and 100 every draw passes, so a body that was accepted by mistake would show an
  // advert and be noticed.
  const std::string good = Document("100", "100");
  return {
      {"ConnectionRefused", [](test::LocalHttpServer&) { return test::LocalHttpServer::RefusingUrl(AdsWorld::kDocumentPath); }},
      {"NotFound", [](test::LocalHttpServer& s) { return s.Url("/elsewhere/data.json"); }},
      {"ServerErrorWithAValidDocument",
       [good](test::LocalHttpServer& s) {
         // The body is valid and only the status is 500, so the status alone must rule the
         // document out.
         s.ServeText("/doc", good, "application/json", 500);
         return s.Url("/doc");
       }},
      {"NeverAnswers",
       [good](test::LocalHttpServer& s) {
         Reply reply;
         reply.body = good;
         // Tied to the client's total timeout, so that the client gives up well before the reply
         // is due even if the timeout is changed.
         reply.delay = std::chrono::milliseconds(AdsWorld::kTotalTimeoutMs * 5);
         s.Serve("/doc", reply);
         return s.Url("/doc");
       }},
      {"BodyOverTheLimit",
       [](test::LocalHttpServer& s) {
         // The padding alone is as long as the limit, so the JSON around it takes the body over
         // whatever the limit is.
         s.ServeText("/doc", "{\"TotalInterstitialPerc\": \"100\", \"HouseInterstitialPerc\": \"100\", \"Pad\": \"" +
                                 std::string(AdsWorld::kMaxBodyBytes, 'x') + "\"}");
         return s.Url("/doc");
       }},
      {"NotAnHttpAddress", [](test::LocalHttpServer&) { return std::string("file:///etc/hostname"); }},
  };
}

class DownloadFailureTest : public AdsManagerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailureTest, ShowsNothingAndTheGameGoesOn) {
  manager->url = GetParam().setup(world.OtherServer());
  // Both kinds of request meet the same failure in turn, on one manager, so the second also shows
  // that the first left it usable.
  for (bool interstitial : {true, false}) {
    const int framesBefore = world.Frames().frames;
    if (interstitial) RequestInterstitial(0, 0);
    else {
      manager->ShowRewardedAd();
      ASSERT_TRUE(world.Settle());
    }
    EXPECT_GT(world.Frames().frames, framesBefore + 2);
    EXPECT_FALSE(house->ActiveSelf());
    EXPECT_TRUE(world.Ads().ShownPlacements().empty());
    EXPECT_EQ(TakeLog(), std::vector<std::string>{});
    // No document has been read at this point, so these are the values the manager starts with.
    EXPECT_EQ(manager->totalInterstitialPerc, 100);
    EXPECT_EQ(manager->houseInterstitialPerc, 100);
  }

  // The same manager asks again once the document is there.
  world.ServeDocument(Document("100", "100"));
  // The failing address has to be replaced before the retry. Draws of 0 and 0 against 100 then
  // make the house advert certain.
  manager->url = world.DocumentUrl();
  RequestInterstitial(0, 0);
  EXPECT_TRUE(house->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Downloads, DownloadFailureTest, ::testing::ValuesIn(DownloadFailures()),
                         [](const auto& info) { return info.param.name; });

TEST_F(AdsManagerTest, AServerThatStallsDoesNotStallTheFrames) {
  test::LocalHttpServer::Reply reply;
  reply.body = Document("100", "100");
  reply.delay = 5s;
  world.OtherServer().Serve("/doc", reply);
  manager->url = world.OtherServer().Url("/doc");
  RequestInterstitial(0, 0);
  // The whole timeout passed in many frames: a blocking fetch would run one or two. Frames are a
  // millisecond or so apart on an idle machine and several on a loaded one, hence the wide margin.
  EXPECT_GT(world.Frames().frames, static_cast<int>(AdsWorld::kTotalTimeoutMs / 40));
  // The delayed document would have allowed the house advert at these draws, so the inactive
  // object shows that the answer was not used.
  EXPECT_FALSE(house->ActiveSelf());
}

TEST_F(AdsManagerTest, RequestsInFlightTogetherEachDecide) {
  world.ServeDocument(Document("100", "100"));
  world.Engine().Random().Seed(11);
  platform::RandomSource draws(11);
  // The declarators are evaluated from left to right, so the names follow the order of the draws.
  const int a = draws.Range(0, 100), b = draws.Range(0, 100), c = draws.Range(0, 100), d = draws.Range(0, 100);
  manager->ShowInterstitial();
  manager->ShowInterstitial();
  ASSERT_TRUE(world.Settle());
  auto expected = Lines(100, 100, a, b, "House Ad");
  // Each request must make its two draws and write its three lines without the other coming
  // between, which gives the pairs a, b and c, d. The order in which the two downloads finish does
  // not matter, as both bring the same document.
  for (auto& line : Lines(100, 100, c, d, "House Ad")) expected.push_back(line);
  EXPECT_EQ(TakeLog(), expected);
  // Each request downloads the document afresh.
  EXPECT_EQ(world.Server().Hits(AdsWorld::kDocumentPath), 2);
}

}  // namespace
}  // namespace ragdash
