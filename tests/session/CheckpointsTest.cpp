/*
 * Loads the fixture's level, moves the bike's body by hand and reads the progress bar, which
 * should show how much of the starting distance to the finish has been covered. The stage
 * preference is set before a CheckpointsHandler is created, because the handler picks its finish
 * by that number. The last test needs no level and calls a gate's recolouring by name.
 */
#include "session/Checkpoint.h"
#include "session/CheckpointsHandler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "session/LevelFixture.h"

namespace rr {
namespace {

using test::LevelFixture;

class CheckpointsTest : public LevelFixture {
 protected:
  Slider& bar() { return *gm().slider; }
  CheckpointsHandler& handler() {
    return *world().find("CheckpointsHandler")->getComponent<CheckpointsHandler>();
  }
  float distanceToFinish() {
    return distance(bikeBody().transform().position(), handler().finish_point->transform().position());
  }
};

TEST_F(CheckpointsTest, TheBarMeasuresFromWhereTheBikeStandsAfterTheFirstFrame) {
  prefs().setInt(keys::kMyStage, 1);
  engine().scenes().load("Level");
  step();  // the load
  ASSERT_EQ(handler().finish_point.get(), LevelManager::inst->completeObject[1].get());
  bikeBody().setKinematic(true);  // no ground here: keep the bike where it was spawned
  step();  // the first frame
  const float full = distanceToFinish();
  // The total is still 0 when the bar is first written, so it shows 0 minus about 40: stage 1
  // starts at x = 10 and finishes at x = 50. With a minimum of 0 instead of the fixture's -1000
  // the slider would clamp this.
  EXPECT_NEAR(bar().value(), -full, 1e-3) << "before the measurement: 0 minus the distance";
  EXPECT_NEAR(handler().total_distance, full, 1e-3);
  EXPECT_NEAR(bar().maxValue(), full, 1e-3);
  bool logged = false;
  for (const LogLine& line : log().history())
    if (line.level == LogLevel::kInfo && line.text.find_first_not_of("0123456789.") == std::string::npos &&
        std::abs(std::stof(line.text) - full) < 1e-3f)
      logged = true;
  EXPECT_TRUE(logged) << "the full distance goes to the log";
  step();
  EXPECT_NEAR(bar().value(), 0, 1e-3);
  bikeBody().gameObject().transform().setPosition(handler().finish_point->transform().position());
  step();
  EXPECT_NEAR(bar().value(), full, 1e-3);
  // About 70 from the finish at x = 50, against a total of about 40, so the bar should read near
  // -30.
  bikeBody().gameObject().transform().setPosition({-20, 1, 0});  // away from the finish
  step();
  EXPECT_LT(bar().value(), 0);
}

TEST_F(CheckpointsTest, AStageBeyondTheListHasNoFinishAndLeavesTheBarAlone) {
  prefs().setInt(keys::kMyStage, 1);
  loadLevel();
  GameObject& extra = world().create("LateHandler");
  prefs().setInt(keys::kMyStage, 9);
  // The level has three stages, so index 9 selects no finish, and the handler must run its frames
  // without one.
  CheckpointsHandler& late = extra.addComponent<CheckpointsHandler>();
  EXPECT_FALSE(late.finish_point);
  step(3);
}

TEST_F(CheckpointsTest, APassedGatePaintsItsOwnMaterialGreen) {
  auto shared = std::make_shared<Material>("Lit");
  shared->setColor({1, 1, 1, 1});
  GameObject& gate = world().create("Checkpoint");
  MeshRenderer& frame = gate.addComponent<MeshRenderer>(Mesh::box(), shared);
  Checkpoint& checkpoint = gate.addComponent<Checkpoint>();
  checkpoint.objectToChangeColor = frame;
  ASSERT_EQ(checkpoint.call("CheckPointColorChanger"), CallResult::kCalled);
  // The frame was given the shared material, so green here and white below mean that the renderer
  // now holds a copy of its own.
  EXPECT_EQ(frame.material()->color(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(shared->color(), (Color{1, 1, 1, 1})) << "other gates keep the shared colour";
}

}  // namespace
}  // namespace rr
