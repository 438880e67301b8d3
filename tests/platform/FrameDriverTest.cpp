#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/core/time/FrameDriver.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); }

// The browser calls back on every display refresh; the game's rate decides which of them step.
TEST(FrameDriverTest, ADisplayCallbackStepsWhenAFrameIsDueAtTheTargetRateWithoutWaiting) {
  struct Case {
    const char* what;
    int targetRate;       // 0: the game sets none
    double refresh;       // seconds between callbacks
    std::string stepped;  // per callback after the first: 'T' stepped, 'F' not
    double delta;         // the engine's frame time when it stepped
  } cases[] = {
      {"the rate of the display", 60, 1.0 / 60, "TTTTTT", 1.0 / 60},
      {"half the display's rate", 30, 1.0 / 60, "FTFTFT", 1.0 / 30},
      {"a faster display", 60, 1.0 / 120, "FTFTFT", 1.0 / 60},
      {"no rate: every refresh", 0, 1.0 / 120, "TTTTTT", 1.0 / 120},
      {"callbacks a little early still step", 60, 0.95 / 60, "TTTTTT", 0.95 / 60},
  };
  for (const Case& c : cases) {
    test::EngineHarness harness;
    Engine& engine = harness.Engine();
    engine.Time().SetTargetFrameRate(c.targetRate);
    RealTimeFrameDriver driver(engine);
    // Well after the driver's start, so the first callback is due whatever the rate.
    Clock::time_point now = Clock::now() + std::chrono::hours(1);
    ASSERT_TRUE(driver.RunFrameIfDue(now)) << c.what;
    EXPECT_FLOAT_EQ(engine.Time().UnscaledDeltaTime(), 0.25f) << c.what << ": a long stall counts as a short frame";
    std::string stepped;
    for (std::size_t i = 0; i < c.stepped.size(); ++i) {
      now += Seconds(c.refresh);
      bool step = driver.RunFrameIfDue(now);
      stepped += step ? 'T' : 'F';
      if (step) {
        EXPECT_NEAR(engine.Time().UnscaledDeltaTime(), c.delta, 1e-4) << c.what;
      }
    }
    EXPECT_EQ(stepped, c.stepped) << c.what;
  }
}


// Displays faster than the game's rate, whose refresh is no multiple of it, still get the rate
// (and no more); a slower one steps at every refresh.
TEST(FrameDriverTest, EveryDisplayAtLeastAsFastAsTheRateGetsTheRate) {
  struct Case {
    double hertz;
    int frames;  // stepped over one second of callbacks
  } cases[] = {{60, 60}, {75, 60}, {90, 60}, {120, 60}, {144, 60}, {165, 60}, {50, 50}};
  for (const Case& c : cases) {
    test::EngineHarness harness;
    Engine& engine = harness.Engine();
    engine.Time().SetTargetFrameRate(60);
    RealTimeFrameDriver driver(engine);
    Clock::time_point start = Clock::now() + std::chrono::hours(1);
    ASSERT_TRUE(driver.RunFrameIfDue(start));
    int stepped = 0;
    const int callbacks = static_cast<int>(c.hertz);
    for (int i = 1; i <= callbacks; ++i) stepped += driver.RunFrameIfDue(start + Seconds(i / c.hertz)) ? 1 : 0;
    EXPECT_NEAR(stepped, c.frames, 1) << c.hertz << " Hz";
  }
}

}  // namespace
}  // namespace ragdash::platform
