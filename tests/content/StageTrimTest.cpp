// The track markings: scenery that the physics never sees, laid where the
// rider needs to read the track (a ramp's lip, both rims of a gap, inside the pit).
#include "content/stages/StageTrim.h"

#include <gtest/gtest.h>

#include "content/stages/StageBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

// The test's coordinate windows come from this track: 20 m of flat from x -20 ends at x 0, the
// ramp climbs to y 3 at x 10, and the gap ends at x 18. Changing a length or the rise means
// changing those windows too.
constexpr const char* kFile = R"({ "environment": "City",
  "look": { "skyTop": "#3b5b8f", "skyHorizon": "#f2b98a", "skyBottom": "#5a5a66",
    "ambient": "#6a6e80", "fogColor": "#c9a58e", "fogDensity": 0.006, "sunColor": "#ffd2a6",
    "sunIntensity": 1, "sunAngles": [30, -50, 0], "groundTop": "#dfe3ea",
    "groundSide": "#9a9ca2", "groundTexture": "asphalt", "pitColor": "#3a3d44",
    "plainColor": "#6f7a68", "plainHeight": -1 },
  "stages": [ { "name": "Marks", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [70, 3, 0],
    "track": [ { "kind": "flat", "length": 20 }, { "kind": "ramp", "length": 10, "rise": 3 },
               { "kind": "gap", "length": 8 }, { "kind": "flat", "length": 50 } ] } ] })";

class StageTrimTest : public PhysicsFixture {
 protected:
  // Runs shutdown() while the base fixture is still whole, as its own destructor comes after this
  // one.
  ~StageTrimTest() override { shutdown(); }
};

TEST_F(StageTrimTest, MarksTheLipTheRimsAndThePitWithoutTouchingThePhysics) {
  const stages::LoadResult r = stages::parseStageFile(kFile, "City.json");
  ASSERT_TRUE(r.file) << r.error;
  stages::buildStage(world(), r.file->stages[0], r.file->look, 0).root->setActive(true);
  GameObject* trim = world().find("Stage0/Trim");
  ASSERT_NE(trim, nullptr);
  // Searches the children as well, so a collider on a nested piece would also be caught.
  EXPECT_TRUE(trim->getComponentsInChildren<Collider>().empty());
  EXPECT_TRUE(trim->getComponentsInChildren<Rigidbody>().empty());
  EXPECT_EQ(trim->layer(), layer::kDefault);
  const MeshRenderer* mr = trim->getComponent<MeshRenderer>();
  ASSERT_TRUE(mr && mr->mesh());
  // The ramp runs x 0..10 up to y 3, the gap x 10..18, the pit's floor far below.
  std::vector<Vector3> lipBand, nearRim, farRim, pitWall;
  // Vertices are compared with stage coordinates directly, without applying the object's
  // transform.
  for (const Vector3& v : mr->mesh()->positions) {
    // The ramp's surface is at y 2.7 at x 9 and 3 at x 10, so this window takes in the last metre
    // of it.
    if (v.x > 9 && v.x <= 10.01f && v.y > 2.5f && v.y < 3.2f) lipBand.push_back(v);
    if (v.x > 9.5f && v.x < 10.f && v.y > 3.5f) nearRim.push_back(v);  // the post
    if (v.x > 18.f && v.x < 18.5f && v.y > 3.5f) farRim.push_back(v);
    // Both ends are included, so walls lying exactly on the gap's two faces count.
    if (v.x >= 10 && v.x <= 18 && v.y < -3.f) pitWall.push_back(v);
  }
  // Without this check an empty list would let the loop below pass with nothing tested.
  EXPECT_FALSE(lipBand.empty()) << "a band on the ramp's lip";
  EXPECT_FALSE(nearRim.empty()) << "a post at the near rim";
  EXPECT_FALSE(farRim.empty()) << "a post at the far rim";
  EXPECT_FALSE(pitWall.empty()) << "a wall down inside the pit";
  // The ramp rises 3 over 10 m, or 0.3 per metre, so the bound is 2.79, the surface height 0.7 m
  // before the lip.
  for (const Vector3& v : lipBand) EXPECT_GE(v.y, 3.f - 0.7f * 0.3f) << "on the surface, not under it";
}

}  // namespace
}  // namespace rr::test
