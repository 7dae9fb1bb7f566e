// A look's "reflective" key: the plain and the water items become mirrors.
#include "content/ReflectiveSurface.h"

#include <gtest/gtest.h>

#include <string>

#include "content/stages/StageBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "props/PlanarRealtimeReflection.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

// The argument is pasted in after the last key of "look", so it must be empty or start with a
// comma to leave valid JSON. The track starts at x = -20, so its gap runs from 20 to 32, and the
// pool, 12 wide and centred on 26, fills it exactly.
std::string stageFile(const std::string& reflective) {
  return R"({ "environment": "Marine",
    "look": { "skyTop": "#2a86e0", "skyHorizon": "#bfe8f7", "skyBottom": "#3aa0b8",
      "ambient": "#6d8aa0", "fogColor": "#bfe3f0", "fogDensity": 0.004, "sunColor": "#fff3dc",
      "sunIntensity": 1.1, "sunAngles": [48, -35, 0], "groundTop": "#6cc04a",
      "groundSide": "#e3cc8e", "groundTexture": "grass", "pitColor": "#1c8fb0",
      "plainColor": "#2488b0", "plainHeight": -1.5)" +
         reflective + R"( },
    "stages": [ { "name": "Pools", "origin": [-20, 0], "start": [-12, 1, 0], "finish": [80, 1, 0],
      "track": [ { "kind": "flat", "length": 40 }, { "kind": "gap", "length": 12 },
                 { "kind": "flat", "length": 60 } ],
      "items": [ { "kind": "water", "at": [26, -2, 0], "size": [12, 1, 8] } ] } ] })";
}

class ReflectiveSurfaceTest : public PhysicsFixture {
 protected:
  // Shuts the engine down while the fixture's derived part is still whole.
  ~ReflectiveSurfaceTest() override { shutdown(); }
  void build(const std::string& reflective) {
    // A parse failure ends only this helper, not the calling test; the counts that follow then
    // fail as well.
    const stages::LoadResult r = stages::parseStageFile(stageFile(reflective), "Marine.json");
    ASSERT_TRUE(r.file) << r.error;
    stages::buildBackdrop(world(), r.file->look);
    // The stage is switched on by hand after it is built, as its root may start inactive.
    stages::buildStage(world(), r.file->stages[0], r.file->look, 0).root->setActive(true);
  }
  std::vector<PlanarRealtimeReflection*> mirrors() {
    std::vector<PlanarRealtimeReflection*> out;
    for (GameObject* o : world().objects())
      for (PlanarRealtimeReflection* m : o->getComponents<PlanarRealtimeReflection>()) out.push_back(m);
    return out;
  }
  int plains() {
    int n = 0;
    // The comparison adds 1 for each match and 0 otherwise.
    for (GameObject* o : world().objects()) n += o->name() == "Plain";
    return n;
  }
};

TEST_F(ReflectiveSurfaceTest, WaterMakesThePlainOneMirrorAndEachPoolItsOwn) {
  build(R"(, "reflective": "water")");
  // Two objects must carry a mirror, and the plain must be a single piece: one reflecting plane
  // instead of the 16 pieces of an ordinary plain.
  const auto all = mirrors();
  ASSERT_EQ(all.size(), 2u) << "the plain and the pool";
  EXPECT_EQ(plains(), 1);
  for (PlanarRealtimeReflection* m : all) {
    GameObject& o = m->gameObject();
    EXPECT_EQ(o.layer(), layer::kWater) << o.path();
    const MeshRenderer* r = o.getComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->shader(), "Reflective");
    EXPECT_GT(r->sharedMaterial()->getFloat("_RippleStrength"), 0.f) << "water ripples";
    EXPECT_EQ(m->m_TextureResolution, stages::kSurfaceReflectionResolution);
  }
  // The pool's mirror is its top face: the plane the reflection is taken about.
  GameObject* surface = world().find("Stage0/Water0/Surface");
  ASSERT_NE(surface, nullptr);
  // The pool is centred at y = -2 and 1 high, so its top is -2 + 0.5 = -1.5, the same height as
  // the plain.
  EXPECT_NEAR(surface->transform().position().y, -1.5f, 1e-4f);
  // The mesh is one unit wide and the scale of 12 gives it the width from the file, so mesh and
  // scale have to be checked together.
  EXPECT_NEAR(surface->getComponent<MeshRenderer>()->mesh()->bounds().size().x, 1.f, 1e-4f);
  EXPECT_NEAR(surface->transform().lossyScale().x, 12.f, 1e-4f);
  EXPECT_NEAR(all[0]->transform().position().y, -1.5f, 1e-4f) << "the plain at its height";
}

TEST_F(ReflectiveSurfaceTest, IceMirrorsOnlyThePoolsStillAndNoKeyLeavesPlainSurfaces) {
  build(R"(, "reflective": "ice")");
  for (PlanarRealtimeReflection* m : mirrors())
    EXPECT_EQ(m->getComponent<MeshRenderer>()->sharedMaterial()->getFloat("_RippleStrength"), 0.f);
  // The count is asserted first because the next line reads element 0.
  ASSERT_EQ(mirrors().size(), 1u) << "the pool, not the snow of the plain";
  EXPECT_EQ(mirrors()[0]->gameObject().path(), world().find("Stage0/Water0/Surface")->path());
  EXPECT_EQ(plains(), 16) << "plain pieces of snow";

  // Clears the ice build first; otherwise its mirror and its 16 plain pieces would be counted
  // again with the new ones.
  world().destroyAll();
  build("");
  EXPECT_TRUE(mirrors().empty());
  EXPECT_EQ(plains(), 16) << "the plain pieces as before";
}

}  // namespace
}  // namespace rr::test
