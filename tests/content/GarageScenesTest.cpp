// The garages list their models in the order the ride picks them by: bike i
// of the garage is bike template i, rider i wears rider look i.

#include "bike/BikeFixture.h"
#include "content/GarageScenes.h"
#include "content/LevelScenes.h"
#include "garage/GarageMannager.h"
#include "garage/HumanGarageMannager.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace rr::test {
namespace {

using GarageScenesTest = BikeFixture;

TEST_F(GarageScenesTest, TheBikeGarageShowsTheRideBikesInTemplateOrder) {
  buildGarageScene(world());
  const GarageMannager* garage = world().find("GarageMannager")->getComponent<GarageMannager>();
  const std::vector<Template> templates = makeBikeTemplates();
  ASSERT_EQ(garage->Bikes.size(), templates.size());
  for (size_t i = 0; i < templates.size(); ++i)
    EXPECT_EQ(garage->Bikes[i]->name(), templates[i].name) << i;
}

TEST_F(GarageScenesTest, TheRiderGarageShowsTheRideLooksInOrder) {
  buildHumanGarageScene(world());
  const HumanGarageMannager* garage =
      world().find("HumanGarageMannager")->getComponent<HumanGarageMannager>();
  const auto looks = riderLooks(world());
  ASSERT_EQ(garage->MyCharctars.size(), looks.size());
  for (size_t i = 0; i < looks.size(); ++i) {
    const Transform* torso = garage->MyCharctars[i]->transform().find("Hips/Spine/Torso");
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(torso->gameObject().getComponent<MeshRenderer>()->sharedMaterial()->mainTexture(),
              looks[i])
        << i;
  }
}

}  // namespace
}  // namespace rr::test
