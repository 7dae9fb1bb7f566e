#include "app/Monkey.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "session/PrefKeys.h"
#include "support/TempDir.h"

namespace rr {
namespace {

// Does `fault` to the game once, `atFrame` frames after it was planted, in
// whatever scene is up then.
struct Saboteur : Behaviour {
  std::function<void(Engine&)> fault;
  int atFrame = 0;
  int frames = 0;
  void onFrame() override {
    if (++frames == atFrame) fault(engine());
  }
};

// The game as it starts, in a throwaway data folder.
class MonkeyTest : public ::testing::Test {
 protected:
  MonkeyTest() {
    AppOptions options;
    options.headless = true;
    options.scratch = true;
    options.dataDir = dir_.path();
    runtime_ = std::make_unique<GameRuntime>(options);
    engine().scenes().load(0);
    engine().frame(kFrame);
  }
  Engine& engine() { return runtime_->engine(); }
  MonkeyReport play(uint64_t seed, int frames) { return Monkey(engine(), seed, kFrame).run(frames); }

  static constexpr double kFrame = 1.0 / 60;
  test::TempDir dir_;
  std::unique_ptr<GameRuntime> runtime_;
};

TEST_F(MonkeyTest, PlaysTheGameThroughItsScenesAndHomeAgain) {
  const MonkeyReport r = play(2, 6000);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(r.frames, 6000);
  EXPECT_GE(r.sceneFrames.size(), 3u);  // it got past the splash and the menu
  EXPECT_GE(r.tripsHome, 1);
}

TEST(MonkeySeedTest, TheSameSeedPlaysTheSameGameAgain) {
  auto playFresh = [](uint64_t seed) {
    test::TempDir dir;
    AppOptions options;
    options.headless = true;
    options.scratch = true;
    options.dataDir = dir.path();
    GameRuntime runtime(options);
    runtime.engine().scenes().load(0);
    runtime.engine().frame(1.0 / 60);
    MonkeyReport r = Monkey(runtime.engine(), seed, 1.0 / 60).run(3000);
    return std::make_pair(r.sceneFrames, std::vector<std::string>(r.lastActions));
  };
  const auto first = playFresh(3);
  EXPECT_EQ(playFresh(3), first);
  EXPECT_NE(playFresh(4), first);
}

struct FaultCase {
  const char* name;
  std::function<void(Engine&)> fault;
  const char* caught;  // part of the failure the monkey reports
};

class MonkeyFaultTest : public MonkeyTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(MonkeyFaultTest, CatchesAFaultPlantedInTheGame) {
  GameObject& o = engine().world().create("Saboteur");
  o.keepAcrossSceneLoads();
  Saboteur& s = o.addComponent<Saboteur>();
  s.fault = GetParam().fault;
  s.atFrame = 700;
  const MonkeyReport r = play(2, 1500);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find(GetParam().caught), std::string::npos) << r.failure;
  EXPECT_LE(r.frames, 702);  // in the frame it happened
  EXPECT_FALSE(r.lastActions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MonkeyFaultTest,
    ::testing::Values(
        FaultCase{"CoinsFromNowhere",
                  [](Engine& e) {
                    e.prefs().setInt(keys::kTotalCoins, e.prefs().getInt(keys::kTotalCoins) + 7);
                  },
                  "with no pickup, purchase or reward"},
        FaultCase{"NegativeBalance", [](Engine& e) { e.prefs().setInt(keys::kTotalCoins, -5); },
                  "negative"},
        FaultCase{"LockSetToLocked",
                  [](Engine& e) { e.prefs().setInt(keys::lockedStage(2, 4), 1); },
                  "lockedStageDesert4 was set to 1"},
        FaultCase{"GameQuits", [](Engine& e) { e.quit(); }, "the game quit"}),
    [](const ::testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace rr
