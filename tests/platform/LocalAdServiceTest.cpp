#include "platform/ads/LocalAdService.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

class LocalAdServiceTest : public ::testing::Test {
 protected:
  LocalAdServiceTest() { service = LocalAdService::Install(harness.Engine()); }

  // Frames of 0.1 s. Declared before the service pointer, so the engine is in place when the
  // constructor installs the service into it.
  test::EngineHarness harness{0.1};
  std::shared_ptr<LocalAdService> service;
};

TEST_F(LocalAdServiceTest, IsTheEnginesAdService) {
  EXPECT_EQ(harness.Engine().Service<AdService>(), service.get());
}

TEST_F(LocalAdServiceTest, ReportsTheConfiguredResultAfterItsRealTimeDuration) {
  // A duration of 0.35 s ends in the fourth frame, as three frames make only 0.3 s. It counts real
  // time, so a time scale of 0 changes nothing. A placement that isn't ready ignores its 5 s and
  // fails in the next frame without being shown.
  const struct {
    const char* name;
    AdPlacementSettings config;
    float timeScale;
    std::optional<ShowResult> after;  // expected result
    int frames;                        // frames of 0.1 s until it arrives
    bool shown;
  } cases[] = {
      {"finished", {true, ShowResult::Finished, 0.35f}, 1, ShowResult::Finished, 4, true},
      {"skipped", {true, ShowResult::Skipped, 0.35f}, 1, ShowResult::Skipped, 4, true},
      {"failed", {true, ShowResult::Failed, 0.35f}, 1, ShowResult::Failed, 4, true},
      {"while paused", {true, ShowResult::Finished, 0.35f}, 0, ShowResult::Finished, 4, true},
      {"no duration still waits a frame", {true, ShowResult::Finished, 0}, 1, ShowResult::Finished, 1, true},
      {"not ready fails at once", {false, ShowResult::Finished, 5}, 1, ShowResult::Failed, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The service and its list of shown adverts carry over from case to case, so each case looks
    // for growth and not for a fixed size.
    const std::size_t shownBefore = service->ShownPlacements().size();
    service->Settings().placements["rewardedVideo"] = c.config;
    EXPECT_EQ(service->IsReady("rewardedVideo"), c.config.ready);
    harness.SetTimeScale(c.timeScale);
    std::optional<ShowResult> result;
    service->Show("rewardedVideo", [&](ShowResult r) { result = r; });
    EXPECT_FALSE(result.has_value());  // never inside Show
    EXPECT_EQ(service->Showing(), c.shown ? "rewardedVideo" : "");
    // Stops one frame short of the expected one to show that the result doesn't come early; for a
    // single-frame case this runs no frames.
    harness.Step(c.frames - 1);
    EXPECT_FALSE(result.has_value());
    harness.Step();
    EXPECT_EQ(result, c.after);
    EXPECT_EQ(service->Showing(), "");
    EXPECT_EQ(service->ShownPlacements().size() > shownBefore, c.shown);
  }
}

TEST_F(LocalAdServiceTest, TheDefaultPlacementHasItsOwnSettings) {
  service->Settings().placements["video"] = {false, ShowResult::Finished, 0};
  EXPECT_FALSE(service->IsReady(AdService::kDefaultPlacement));
  // Has no entry of its own, so it answers from the defaults and not from the settings of "video".
  EXPECT_TRUE(service->IsReady("rewardedVideo"));
  service->Settings().placements["video"].ready = true;
  service->Show();
  harness.Step(20);
  EXPECT_EQ(service->ShownPlacements(), std::vector<std::string>{"video"});
}

// "first" and "throws" both end in the first frame. "second", started from inside a callback,
// waits for the next one, so a chain of adverts can't run on within a single frame.
TEST_F(LocalAdServiceTest, ACallbackMayShowTheNextAdvertOrThrow) {
  service->Settings().defaults = {true, ShowResult::Finished, 0};
  std::vector<std::string> order;
  service->Show("first", [&](ShowResult) {
    order.push_back("first");
    service->Show("second", [&](ShowResult) { order.push_back("second"); });
  });
  service->Show("throws", [](ShowResult) { throw std::runtime_error("boom"); });
  harness.Step();
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  // The exception ends up in the log as one error and doesn't escape from Step, so the engine
  // carries on to deliver "second".
  ASSERT_EQ(harness.Log().Errors().size(), 1u);
  EXPECT_NE(harness.Log().Errors()[0].find("boom"), std::string::npos);
  harness.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace ragdash::platform
