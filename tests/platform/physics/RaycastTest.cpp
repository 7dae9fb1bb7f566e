/*
 * Checks physics raycasts against a fixed stack of scenery that is rebuilt before each test. One
 * test walks down the stack by varying layer mask, trigger switch and length, and the others look
 * at the hit's fields, at colliders sharing one body and at degenerate input. No test runs a
 * physics step first, so the rays must find colliders as soon as they are placed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

class RaycastTest : public PhysicsFixture {
 protected:
  // Stacked along a downward ray from (0, 10, 0): a trigger volume (top at
  // 8), a box on the Water layer (top at 6), a box on Ignore Raycast (top at
  // 4), then the floor (top at 0).
  void SetUp() override {
    floor();
    volume({0, 7.5f, 0}, {2, 1, 2}, "Zone");
    // Mass 0 gives a box without a Rigidbody, so the stack stays put and hits on it report a null
    // body.
    box({0, 5.5f, 0}, Vector3::one(), 0, "Pool").setLayer(layer::kWater);
    box({0, 3.5f, 0}, Vector3::one(), 0, "Hidden").setLayer(layer::kIgnoreRaycast);
  }
  std::string firstHit(unsigned mask, bool triggers, float maxDistance = 100) {
    // The direction has length 2 on purpose: maxDistance counts world units, not multiples of the
    // direction. With 1.5 the ray ends at y = 8.5, short of the zone's top at 8; scaled by the
    // direction it would reach y = 7 and hit.
    auto hit = physics().raycast({0, 10, 0}, {0, -2, 0}, maxDistance, mask, triggers);
    return hit ? hit->transform->gameObject().name() : "-";
  }
};

TEST_F(RaycastTest, MaskAndTriggerSwitchChooseWhatIsHit) {
  struct Case {
    unsigned mask;
    bool triggers;
    float maxDistance;
    const char* expected;
  };
  const unsigned water = 1u << layer::kWater;
  const Case cases[] = {
      {kDefaultRaycastLayers, true, 100, "Zone"},
      {kDefaultRaycastLayers, false, 100, "Pool"},
      {kDefaultRaycastLayers & ~water, false, 100, "Floor"},  // skips Ignore Raycast by default
      {kAllLayers & ~water, false, 100, "Hidden"},
      {water, true, 100, "Pool"},
      {kDefaultRaycastLayers, true, 1.5f, "-"},  // too short to reach the zone
      {0, true, 100, "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(firstHit(c.mask, c.triggers, c.maxDistance), c.expected)
        << "mask " << std::hex << c.mask << " triggers " << c.triggers;
}

TEST_F(RaycastTest, HitReportsPointNormalDistanceAndCollider) {
  // With triggers off the ray passes through the zone and stops at the pool's top, 10 - 6 = 4
  // away.
  auto hit = physics().raycast({0, 10, 0}, {0, -1, 0}, 100, kDefaultRaycastLayers, false);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 6, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
  EXPECT_NEAR(hit->distance, 4, 1e-3f);
  EXPECT_EQ(hit->collider, world().find("Pool")->getComponent<BoxCollider>());
  EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(RaycastTest, HitsTheChildColliderOfACompoundBody) {
  GameObject& bike = world().create("Bike");
  bike.transform().setPosition({10, 2, 0});
  bike.addComponent<BoxCollider>();
  GameObject& wheel = world().create("Wheel", &bike.transform());
  wheel.transform().setLocalPosition({2, 0, 0});
  wheel.addComponent<SphereCollider>();
  wheel.setLayer(layer::kMotorcycle);
  auto& rb = bike.addComponent<Rigidbody>();
  // The wheel's centre is at x = 10 + 2 = 12, clear of the bike's own box, and its top is at 2 +
  // 0.5 = 2.5.
  auto hit = physics().raycast({12, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wheel.getComponent<SphereCollider>());
  EXPECT_EQ(hit->rigidbody, &rb);
  EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);
  // The mask is read per collider, not per body.
  auto past = physics().raycast({12, 10, 0}, {0, -1, 0}, 100, ~(1u << layer::kMotorcycle));
  ASSERT_TRUE(past);
  EXPECT_EQ(past->transform->gameObject().name(), "Floor");
}

TEST_F(RaycastTest, DegenerateRaysFindNothing) {
  EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, 0, 0}));
  EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, -1, 0}, 0));
  // This must come before the NaN ray: zero direction and zero length miss silently, while NaN
  // also logs one error.
  EXPECT_TRUE(errors().empty());
  EXPECT_FALSE(physics().raycast({NAN, 10, 0}, {0, -1, 0}));
  EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace rr::test
