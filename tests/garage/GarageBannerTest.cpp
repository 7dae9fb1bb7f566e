// Opening a garage brings up the gameplay banner; the rider garage also
// takes the large banner down.

#include "ads/AdvertFixture.h"
#include "garage/GarageMannager.h"
#include "garage/HumanGarageMannager.h"
#include "platform/core/GameObject.h"

namespace rr::test {
namespace {

using ads::AdSize;

class GarageBannerTest : public AdvertFixture {
 protected:
  // Both banners loaded once, the gameplay banner hidden and the large one up.
  void bannersLoaded() {
    start();
    initialize();
    for (AdSize size : {AdSize::kBanner, AdSize::kMediumRectangle}) net->banner(size)->loaded();
    manager->HideGamePlayAdmobBanner();
    manager->ShowLargeAdmobBanner();
    ASSERT_FALSE(net->banner(AdSize::kBanner)->visible);
    ASSERT_TRUE(net->banner(AdSize::kMediumRectangle)->visible);
  }
};

TEST_F(GarageBannerTest, TheBikeGarageShowsTheGameplayBanner) {
  bannersLoaded();
  GarageMannager& garage = world().create("GarageMannager").addComponent<GarageMannager>();
  garage.Bikes.emplace_back(world().create("Bike0"));
  step();
  EXPECT_TRUE(net->banner(AdSize::kBanner)->visible);
}

TEST_F(GarageBannerTest, TheRiderGarageSwapsTheLargeBannerForTheGameplayBanner) {
  bannersLoaded();
  HumanGarageMannager& garage =
      world().create("HumanGarageMannager").addComponent<HumanGarageMannager>();
  garage.MyCharctars.emplace_back(world().create("Rider0"));
  step();
  EXPECT_TRUE(net->banner(AdSize::kBanner)->visible);
  EXPECT_FALSE(net->banner(AdSize::kMediumRectangle)->visible);
}

}  // namespace
}  // namespace rr::test
