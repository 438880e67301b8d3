#include <gtest/gtest.h>

#include "platform/input/ScreenTilt.h"

namespace ragdash::platform {
namespace {

constexpr float kG = ScreenTilt::kStandardGravity;

// Each case is a phone held a certain way: what its sensor reports (acceleration including
// gravity, device axes, pointing away from the earth) and where gravity is on the screen shown.
TEST(ScreenTiltTest, GravityLandsInTheAxesOfThePictureForEveryWayThePhoneIsTurned) {
  struct Case {
    const char* how;
    int angle;
    Vector3 reading;
    Vector3 expected;  // g, towards the earth, picture axes
  } cases[] = {
      {"flat on a table, any orientation", 90, {0, 0, kG}, {0, 0, -1}},
      {"upright in portrait", 0, {0, kG, 0}, {0, -1, 0}},
      // Turned anticlockwise: the phone's right edge is up, so the picture's bottom is its left.
      {"upright in landscape, turned anticlockwise", 90, {kG, 0, 0}, {0, -1, 0}},
      {"upright in landscape, turned clockwise", 270, {-kG, 0, 0}, {0, -1, 0}},
      {"the same, as a negative angle", -90, {-kG, 0, 0}, {0, -1, 0}},
      {"upright, upside down", 180, {0, -kG, 0}, {0, -1, 0}},
      // Lowering the picture's right side pulls gravity to the picture's right (steer right):
      // in anticlockwise landscape that is the phone's bottom edge.
      {"landscape anticlockwise, right side lowered", 90, {0, 0.5f * kG, 0.866f * kG}, {0.5f, 0, -0.866f}},
      {"landscape clockwise, right side lowered", 270, {0, -0.5f * kG, 0.866f * kG}, {0.5f, 0, -0.866f}},
      {"portrait, right side lowered", 0, {-0.5f * kG, 0, 0.866f * kG}, {0.5f, 0, -0.866f}},
      {"an angle between two quarters counts as the nearer", 80, {kG, 0, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    Vector3 tilt = ScreenTilt::FromDevice(c.reading, c.angle);
    EXPECT_NEAR(tilt.x, c.expected.x, 1e-4f) << c.how;
    EXPECT_NEAR(tilt.y, c.expected.y, 1e-4f) << c.how;
    EXPECT_NEAR(tilt.z, c.expected.z, 1e-4f) << c.how;
  }
}

}  // namespace
}  // namespace ragdash::platform
