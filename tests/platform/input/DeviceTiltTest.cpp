#include <gtest/gtest.h>

#include "platform/input/DeviceTilt.h"

namespace rr {
namespace {

// A phone held with its top tipped away a little and its right side down: the
// reading along its own axes, then as the screen sees it in each rotation.
TEST(DeviceTiltTest, TheReadingFollowsTheScreenRoundEachQuarterTurn) {
  const Vector3 device{0.5f, 0.25f, 0.8f};
  struct Case {
    int angle;
    Vector3 screen;
  };
  const Case cases[] = {
      {0, {0.5f, 0.25f, 0.8f}},
      {90, {-0.25f, 0.5f, 0.8f}},     // landscape, the phone's top to the left
      {180, {-0.5f, -0.25f, 0.8f}},
      {270, {0.25f, -0.5f, 0.8f}},    // landscape, the top to the right
      {-90, {0.25f, -0.5f, 0.8f}},    // the same as some browsers report it
      {360, {0.5f, 0.25f, 0.8f}},
      {88, {-0.25f, 0.5f, 0.8f}},     // near a quarter turn counts as that turn
  };
  for (const Case& c : cases) {
    const Vector3 got = deviceToScreen(device, c.angle);
    EXPECT_FLOAT_EQ(got.x, c.screen.x) << c.angle;
    EXPECT_FLOAT_EQ(got.y, c.screen.y) << c.angle;
    EXPECT_FLOAT_EQ(got.z, c.screen.z) << c.angle;
  }
}

}  // namespace
}  // namespace rr
