// The helicopter set-piece ridden headless with the real bike: a bike that
// rides onto the cradle is flown across and let go on the ground there, and
// rides on to the finish; one that jumps over the cradle is not taken.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/RideRun.h"
#include "stagetools/StageToolsFixture.h"

namespace rr {
namespace {

// Stage 0 of the fixture file turned into a helicopter stage: the cradle's
// middle at x 20 on a flat track, set down at x 50 on a step 1 m up.
constexpr const char* kHeliStage =
    R"({"name":"Heli Hop","origin":[-20,0],"start":[-12,0.05,0],"finish":[90,3,0],)"
    R"("track":[{"kind":"flat","length":60},{"kind":"ramp","length":4,"rise":1},)"
    R"({"kind":"flat","length":60}],)"
    R"("items":[{"kind":"heli","at":[20,0,0],"to":[50,1,0],"seconds":4}]})";

struct Flight {
  float highest = -100;  // the bike body's highest y
  float xAtHighest = 0;
  bool finished = false, crashed = false;
  float endX = 0;
};

// Rides stage 0 with the throttle held; `jumpAt` > 0 presses jump once the
// body passes that x.
Flight ride(test::StageToolsAssets& assets, float jumpAt) {
  const std::string file = assets.read(assets.stageFile());
  const size_t from = file.find("{\"name\":\"Test Straight\"");
  const size_t to = file.find("\n", from);
  std::string edited = file;
  edited.replace(from, to - from, std::string(kHeliStage) + ",");
  assets.write(assets.stageFile(), edited);

  RideSetup setup;
  setup.environment = "Marine";
  std::string error;
  std::unique_ptr<RideRun> run = RideRun::start(setup, &error);
  EXPECT_TRUE(run) << error;
  Flight f;
  if (!run) return f;
  bool jumped = false;
  while (!run->over() && run->steps() < 50 * 40) {
    StepInput in;
    in.controls.accelerate = true;
    const Vector3 p = run->bikePosition();
    if (jumpAt > 0 && !jumped && p.x > jumpAt) in.jump = jumped = true;
    run->step(in);
    const Vector3 q = run->bikePosition();
    if (q.y > f.highest) f = {q.y, q.x, false, false, 0};
  }
  f.finished = run->finished();
  f.crashed = run->crashed();
  f.endX = run->bikePosition().x;
  return f;
}

TEST(HelicopterRide, TheBikeOnTheCradleIsFlownAcrossSetDownAndRidesOn) {
  test::StageToolsAssets assets;
  const Flight f = ride(assets, 0);
  // Flown: well above anything it could jump to, between the two ends.
  EXPECT_GT(f.highest, 4.f);
  EXPECT_GT(f.xAtHighest, 15.f);
  EXPECT_LT(f.xAtHighest, 55.f);
  EXPECT_FALSE(f.crashed) << "ended at x " << f.endX;
  EXPECT_TRUE(f.finished) << "ended at x " << f.endX;
}

TEST(HelicopterRide, ABikeThatJumpsOverTheCradleIsNotTaken) {
  test::StageToolsAssets assets;
  const Flight f = ride(assets, 12.f);
  EXPECT_LT(f.highest, 3.f) << "lifted at x " << f.xAtHighest;
  EXPECT_TRUE(f.finished) << "held at x " << f.endX;
}

}  // namespace
}  // namespace rr
