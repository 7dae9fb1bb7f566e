// The paper banner across the track, ridden headless with the real bike at
// full throttle: the bike bursts through it and rides on, neither stopped
// nor thrown over by the paper.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/RideRun.h"
#include "stagetools/StageToolsFixture.h"

namespace rr {
namespace {

// Stage 0 of the fixture file turned into a banner stage: a long flat run-up,
// so the bike meets the banner near its top speed, out of a tunnel as in the
// city stage that has one.
constexpr const char* kBannerStage =
    R"({"name":"Banner Run","origin":[-20,0],"start":[-12,0.05,0],"finish":[150,3,0],)"
    R"("track":[{"kind":"flat","length":200}],)"
    R"("items":[{"kind":"tube","at":[60,0,0],"length":30},{"kind":"banner","at":[110,0,0]}]})";

TEST(BannerRide, TheBikeBurstsThroughAtFullThrottleAndRidesOn) {
  test::StageToolsAssets assets;
  const std::string file = assets.read(assets.stageFile());
  const size_t from = file.find("{\"name\":\"Test Straight\"");
  const size_t to = file.find("\n", from);
  std::string edited = file;
  edited.replace(from, to - from, std::string(kBannerStage) + ",");
  assets.write(assets.stageFile(), edited);

  RideSetup setup;
  setup.environment = "Marine";
  std::string error;
  std::unique_ptr<RideRun> run = RideRun::start(setup, &error);
  ASSERT_TRUE(run) << error;
  float highest = -100, speedBefore = 0, slowest = 100;
  Vector3 last = run->bikePosition();
  while (!run->over() && run->steps() < 50 * 30) {
    StepInput in;
    in.controls.accelerate = true;
    run->step(in);
    const Vector3 p = run->bikePosition();
    const float speed = (p.x - last.x) / 0.02f;
    last = p;
    if (p.x > 100 && p.x < 108) speedBefore = speed;
    if (p.x > 108 && p.x < 125) {
      highest = std::max(highest, p.y);
      slowest = std::min(slowest, speed);
    }
  }
  EXPECT_GT(speedBefore, 12.f) << "the run-up is too short to test the banner at speed";
  EXPECT_TRUE(run->finished()) << "ended at x " << run->bikePosition().x;
  // Thrown over, the body goes up well above its riding height; stopped, the
  // bike loses most of its speed at the paper.
  EXPECT_LT(highest, 1.5f);
  EXPECT_GT(slowest, 0.5f * speedBefore);
}

}  // namespace
}  // namespace rr
