/*
 * Lets a seeded Monkey play the game and checks the MonkeyReport it hands back, both for a clean
 * run and for runs with a fault planted in them. The fixture tests drive one GameRuntime inside
 * the test process, while the seed test starts the executable and compares what it prints. A fault
 * test must add its Saboteur before play() starts, because the fault goes off from inside a frame
 * of that run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "app/Monkey.h"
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
    // The count goes up before the compare, so the first frame is 1. Equality lets the fault fire
    // once only, and the default atFrame of 0 never matches.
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
  MonkeyReport play(uint64_t seed, int frames) {
    return Monkey(engine(), seed, kFrame).run(frames);
  }

  static constexpr double kFrame = 1.0 / 60;
  // Declared before runtime_, so it is built first and destroyed last: the runtime is gone before
  // its data folder object is.
  test::TempDir dir_;
  std::unique_ptr<GameRuntime> runtime_;
};

TEST_F(MonkeyTest, PlaysTheGameThroughItsScenesAndHomeAgain) {
  // 6000 frames of 1/60 s are 100 seconds of game time.
  const MonkeyReport r = play(2, 6000);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(r.frames, 6000);
  EXPECT_GE(r.sceneFrames.size(), 3u);  // it got past the splash and the menu
  EXPECT_GE(r.tripsHome, 1);
}

// In processes of their own, as the game starts (the single-instance
// services keep some state for the whole process).
std::string playInProcess(int seed) {
  const test::TempDir dir;
  // The printf line reaches the game through its standard input. Its error output is dropped, so
  // only standard output takes part in the comparison.
  const std::string command = "printf 'monkey " + std::to_string(seed) +
                              " 3000\\n' | SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                              "ALSOFT_DRIVERS=null " RR_RAMPRIDER_EXE " --headless --data-dir " +
                              dir.path().string() + " --script - 2>/dev/null";
  std::string out;
  // If popen fails, the result stays empty, and the caller's search for the seed reports it.
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(MonkeySeedTest, TheSameSeedPlaysTheSameGameAgain) {
  const std::string first = playInProcess(3);
  // Checked before the comparison, since two runs that both printed nothing would also be equal.
  ASSERT_NE(first.find("\"monkey\":3"), std::string::npos) << first;
  EXPECT_EQ(playInProcess(3), first);
  EXPECT_NE(playInProcess(4), first);
}

struct FaultCase {
  // Becomes part of the gtest test name, so it must be unique and hold no spaces or punctuation.
  const char* name;
  std::function<void(Engine&)> fault;
  const char* caught;  // part of the failure the monkey reports
};

// MonkeyTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class MonkeyFaultTest : public MonkeyTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(MonkeyFaultTest, CatchesAFaultPlantedInTheGame) {
  GameObject& o = engine().world().create("Saboteur");
  // The monkey moves between scenes, and the object has to survive those loads to reach frame 700.
  o.keepAcrossSceneLoads();
  Saboteur& s = o.addComponent<Saboteur>();
  s.fault = GetParam().fault;
  s.atFrame = 700;
  const MonkeyReport r = play(2, 1500);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find(GetParam().caught), std::string::npos) << r.failure;
  // Frame 700 plus two frames of slack; a fault noticed only later in the 1500 frames fails here.
  EXPECT_LE(r.frames, 702);  // in the frame it happened
  EXPECT_FALSE(r.lastActions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MonkeyFaultTest,
    ::testing::Values(FaultCase{"CoinsFromNowhere",
                                [](Engine& e) {
                                  // Adds to the current balance, so the total stays plausible and
                                  // only the unexplained rise can give the fault away.
                                  e.prefs().setInt(keys::kTotalCoins,
                                                   e.prefs().getInt(keys::kTotalCoins) + 7);
                                },
                                "with no pickup, purchase or reward"},
                      FaultCase{"NegativeBalance",
                                [](Engine& e) { e.prefs().setInt(keys::kTotalCoins, -5); },
                                "negative"},
                      FaultCase{"LockSetToLocked",
                                [](Engine& e) { e.prefs().setInt(keys::lockedStage(2, 4), 1); },
                                "lockedStageDesert4 was set to 1"},
                      FaultCase{"GameQuits", [](Engine& e) { e.quit(); }, "the game quit"}),
    [](const ::testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace rr
