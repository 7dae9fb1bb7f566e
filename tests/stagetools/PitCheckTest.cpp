// The validator's pit check on stages built as the game builds them: every
// gap gets its own "Water" over the floor; a pit left without one, or covered
// only in part, is a problem that names its x.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "content/stages/StageBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "stagetools/StageChecks.h"
#include "support/TempDir.h"

namespace rr {
namespace {

class PitCheck : public ::testing::Test {
 protected:
  PitCheck()
      : game([this] {
          AppOptions o;
          o.headless = true;
          o.scratch = true;
          o.dataDir = data.path();
          return o;
        }()) {
    stage.originX = -20;
    stage.start = {-12, 0.05f, 0};
    stage.finish = {40, 2, 0};
    stage.track = {{stages::SegmentKind::kFlat, 30, 0},
                   {stages::SegmentKind::kGap, 10, -1},
                   {stages::SegmentKind::kFlat, 40, 0}};
    look.plainHeight = -1.5f;
  }
  std::vector<std::string> check() {
    World& world = game.engine().world();
    const stages::BuiltStage built = stages::buildStage(world, stage, look, 0);
    if (dropEnding)
      for (Transform* c : built.root->transform().children())
        if (c->gameObject().name().rfind("PitDrop", 0) == 0)
          world.destroyImmediate(c->gameObject());
    std::vector<std::string> problems = checkPits(*built.root, stage, look);
    world.destroyImmediate(*built.root);
    return problems;
  }

  test::TempDir data{"rr-pits"};
  GameRuntime game;
  stages::Stage stage;
  stages::Look look;
  bool dropEnding = false;
};

TEST_F(PitCheck, EveryBuiltPitEndsARide) {
  EXPECT_TRUE(check().empty());
}

TEST_F(PitCheck, APitWithoutAnEndingOrWithOnlyPartOfOneIsNamedByItsX) {
  dropEnding = true;
  std::vector<std::string> problems = check();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("the pit at x 10.0 to 20.0"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("from x 10.0"), std::string::npos) << problems[0];

  // Water over its first half only: a bike still rests on the far half.
  stages::Item water;
  water.kind = stages::ItemKind::kWater;
  water.at = {12.5f, -5, 0};
  water.size = {5, 1, 8};
  stage.items.push_back(water);
  problems = check();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("from x 15.0"), std::string::npos) << problems[0];

  stage.items[0].at.x = 15;
  stage.items[0].size.x = 10;
  EXPECT_TRUE(check().empty()) << "the item's water covers the whole pit";
}

}  // namespace
}  // namespace rr
