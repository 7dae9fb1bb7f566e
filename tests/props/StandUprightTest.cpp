// Tall scenery leans back by the main camera's downward pitch, so its walls
// stay square to the camera's view and upright in the picture.
#include "props/StandUpright.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

namespace rr::test {
namespace {

using StandUprightTest = EngineFixture;

TEST_F(StandUprightTest, LeansBackByTheMainCamerasPitchWithinItsLimit) {
  GameObject& cam = world().create("Camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  GameObject& building = world().create("Building");
  building.transform().setPosition({20, 0, 60});
  building.addComponent<StandUpright>();
  const struct {
    float pitch;  // degrees down
    float lean;
  } cases[] = {{12, 12}, {0, 0}, {-10, 0}, {45, 30}};
  for (const auto& c : cases) {
    cam.transform().setEulerAngles({c.pitch, 0, 0});
    step();
    const Vector3 up = building.transform().up();
    EXPECT_NEAR(std::atan2(up.z, up.y) * 57.2957795f, c.lean, 0.05f) << "pitch " << c.pitch;
    EXPECT_NEAR(up.x, 0, 1e-5f) << "only about the track's direction";
    if (c.pitch == c.lean) {
      EXPECT_NEAR(dot(up, cam.transform().forward()), 0, 1e-4f) << "square to the view";
    }
  }
  EXPECT_FLOAT_EQ(building.transform().position().z, 60) << "it turns where it stands";
}

// Under a parent the lean is still the world's: turned parents, and a parent
// turned again later, must not tilt it.
TEST_F(StandUprightTest, KeepsItsWorldLeanUnderATurningParent) {
  GameObject& cam = world().create("Camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  cam.transform().setEulerAngles({12, 0, 0});
  GameObject& block = world().create("Block");
  GameObject& building = world().create("Building");
  building.transform().setParent(&block.transform(), false);
  building.addComponent<StandUpright>();
  for (const Vector3 turn : {Vector3{0, 40, 0}, Vector3{0, -70, 5}, Vector3{0, 0, 0}}) {
    block.transform().setEulerAngles(turn);
    step();
    const Vector3 up = building.transform().up();
    EXPECT_NEAR(std::atan2(up.z, up.y) * 57.2957795f, 12, 0.05f) << "parent turned " << turn.y;
    EXPECT_NEAR(up.x, 0, 1e-5f) << "parent turned " << turn.y;
  }
}

}  // namespace
}  // namespace rr::test
