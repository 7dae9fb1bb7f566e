/*
 * Pins down the rotation conventions of the maths types and how a Transform keeps local and world
 * poses in agreement. The maths tests stand alone; the transform tests create objects in the
 * fixture's world and compare poses before and after moves, turns and changes of parent. Pose
 * versions, which caches use to notice a move, must rise when an ancestor changes and stay unique
 * across threads. The last test holds two ways of writing a chain of links to identical bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

TEST(MathTest, EulerAnglesFollowTheZThenXThenYOrder) {
  // Positive z turns +x towards +y; positive y turns +z towards +x; positive x turns +y towards +z.
  EXPECT_TRUE(approxEqual(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up()));
  EXPECT_TRUE(approxEqual(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
  EXPECT_TRUE(approxEqual(Quaternion::euler(90, 0, 0) * Vector3::up(), Vector3::forward()));
  // z is applied first, then x, then y.
  const Quaternion q = Quaternion::euler(30, 40, 50);
  // A product applies its rightmost factor first, so z stands last and y first.
  const Quaternion composed = Quaternion::euler(0, 40, 0) * Quaternion::euler(30, 0, 0) *
                              Quaternion::euler(0, 0, 50);
  EXPECT_TRUE(approxEqual(q, composed));
}

TEST(MathTest, EulerAnglesReadBackWithin0To360) {
  struct Case {
    Vector3 in, out;
  };
  // Angles outside the range come back wrapped by a full turn: -5 as 355, 365 as 5, -30 as 330. An
  // x of 80 lies close to the 90 where y and z stop being separable.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},           {{10, 20, 30}, {10, 20, 30}},
      {{0, 0, -5}, {0, 0, 355}},        {{0, 0, 365}, {0, 0, 5}},
      {{-30, 200, 100}, {330, 200, 100}}, {{80, 0, 179}, {80, 0, 179}},
      {{0, 0, 185}, {0, 0, 185}},
  };
  for (const Case& c : cases) {
    const Vector3 e = Quaternion::euler(c.in).eulerAngles();
    // The rotation is compared as well as the numbers, since different angle triples can describe
    // the same turn.
    EXPECT_TRUE(approxEqual(Quaternion::euler(e), Quaternion::euler(c.in))) << c.in;
    EXPECT_TRUE(approxEqual(e, c.out, 1e-2f)) << c.in << " read back as " << e;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.f);
      EXPECT_LT(e[i], 360.f);
    }
  }
  // Gimbal lock keeps the rotation, whatever the split between y and z.
  const Quaternion locked = Quaternion::euler(90, 30, 20);
  // With x at 90, y and z turn about the same axis, so the angles may differ from those given;
  // only the rotation can be compared.
  EXPECT_TRUE(approxEqual(Quaternion::euler(locked.eulerAngles()), locked));
}

TEST(MathTest, InterpolationTakesTheShorterArcAndClamps) {
  const Quaternion a = Quaternion::euler(0, 0, 350);
  const Quaternion b = Quaternion::euler(0, 0, 10);
  // From 350 to 10 the short way is 20 degrees through 0, so halfway is 0; averaging the plain
  // numbers would give 180. A quarter of the way is 355, which wraps to -5.
  EXPECT_NEAR(lerp(a, b, 0.5f).eulerAngles().z, 0.f, 1e-3f);
  EXPECT_NEAR(wrapAngle180(slerp(a, b, 0.25f).eulerAngles().z), -5.f, 1e-3f);
  // Factors outside 0 to 1 stop at the ends: 2 gives b, and -1 below gives the start.
  EXPECT_TRUE(approxEqual(lerp(a, b, 2.f), b));
  EXPECT_NEAR(angle(a, b), 20.f, 1e-3f);
  EXPECT_TRUE(approxEqual(lerp(Vector3{0, 0, 0}, Vector3{2, 4, 6}, -1.f), Vector3{0, 0, 0}));
}

class TransformTest : public test::EngineFixture {};

TEST_F(TransformTest, ReparentKeepsTheWorldPose) {
  Transform& a = world().create("A").transform();
  Transform& b = world().create("B").transform();
  Transform& c = world().create("C").transform();
  a.setPosition({5, 0, 0});
  a.setRotation(Quaternion::euler(0, 0, 90));
  a.setLocalScale({2, 2, 2});
  c.setPosition({1, 2, 3});
  c.setRotation(Quaternion::euler(10, 20, 30));
  // To stay in place, c takes new local values. Its offset from a is (-4, 2, 3); turned back by 90
  // degrees that is (2, 4, 3), and halved for the scale it is (1, 2, 1.5). The local scale becomes
  // 0.5.
  ASSERT_TRUE(c.setParent(&a));
  EXPECT_TRUE(approxEqual(c.position(), {1, 2, 3}));
  EXPECT_TRUE(approxEqual(c.rotation(), Quaternion::euler(10, 20, 30)));
  EXPECT_TRUE(approxEqual(c.lossyScale(), {1, 1, 1}));
  // Moving the parent carries the child.
  a.translate({0, 1, 0}, Space::kWorld);
  EXPECT_TRUE(approxEqual(c.position(), {1, 3, 3}));
  // Without keeping the pose, the local values stay.
  const Vector3 local = c.localPosition();
  // b still has its starting pose at the origin, so the unchanged local position is now the world
  // position too.
  c.setParent(&b, false);
  EXPECT_TRUE(approxEqual(c.position(), local));
  // No cycles.
  EXPECT_FALSE(b.setParent(&c));
  EXPECT_EQ(c.parent(), &b);
  EXPECT_EQ(a.childCount(), 0);
}

TEST_F(TransformTest, LookAtRotateAndPoints) {
  Transform& t = world().create("Cam").transform();
  t.setPosition({0, 0, -10});
  t.lookAt(Vector3{10, 0, -10});
  EXPECT_TRUE(approxEqual(t.forward(), Vector3::right()));
  EXPECT_TRUE(approxEqual(t.up(), Vector3::up()));
  t.setRotation(Quaternion::identity());
  t.rotate({0, 0, 90});
  // A turn in world space multiplies from the left, and one about the object's own axes from the
  // right. That is why the y turn comes first in the expected product.
  t.rotate({0, 90, 0}, Space::kWorld);
  EXPECT_TRUE(approxEqual(t.rotation(), Quaternion::euler(0, 90, 0) * Quaternion::euler(0, 0, 90)));
  EXPECT_TRUE(approxEqual(t.inverseTransformPoint(t.transformPoint({1, 2, 3})), {1, 2, 3}));
  t.setEulerAngles({0, 0, -90});
  EXPECT_NEAR(t.eulerAngles().z, 270.f, 1e-3f);
}

TEST_F(TransformTest, PoseVersionChangesWhenAnAncestorMoves) {
  Transform& parent = world().create("P").transform();
  Transform& child = world().create("C", &parent).transform();
  const uint64_t before = child.poseVersion();
  parent.setPosition({1, 0, 0});
  EXPECT_GT(child.poseVersion(), before);
  const uint64_t moved = child.poseVersion();
  Transform& other = world().create("O").transform();
  // With its default argument setParent keeps the world pose, yet the version must still rise: the
  // child now depends on a different ancestor.
  child.setParent(&other);
  EXPECT_GT(child.poseVersion(), moved);
}

// Tools run an engine per thread; a version handed out twice (a lost
// increment of the shared counter) can hide a move from every cache keyed
// on versions.
TEST_F(TransformTest, VersionsStayUniqueWhenEnginesRunOnSeveralThreads) {
  constexpr int kThreads = 4, kMoves = 50000;
  std::vector<Transform*> moved;
  for (int i = 0; i < kThreads; ++i) moved.push_back(&world().create("T").transform());
  // Sized before the threads start, so each thread appends to its own list and moves its own
  // object. What they share is the source of the versions.
  std::vector<std::vector<uint64_t>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < kMoves; ++k) {
        moved[i]->setLocalPosition({static_cast<float>(k), 0, 0});
        seen[i].push_back(moved[i]->poseVersion());
      }
    });
  for (auto& t : threads) t.join();
  std::vector<uint64_t> all;
  for (const auto& s : seen) {
    // Within a thread versions may not go backwards. Equal neighbours would pass here, so
    // duplicates are left to the search over all 200000 values below.
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    all.insert(all.end(), s.begin(), s.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a version was handed out twice";
}

// A chain written parents first with each parent's world rotation carried
// down must leave every link exactly as the one-at-a-time write does.
TEST_F(TransformTest, WritingWithTheParentsRotationMatchesThePlainWriteBitForBit) {
  struct Case {
    const char* name;
    int links;       // written, the first one at the top
    Vector3 scale;   // of every link
  };
  const Case cases[] = {
      {"no parent", 1, {1, 1, 1}},
      {"under a turned parent", 2, {1, 1, 1}},
      {"four scaled links", 4, {2, 0.5f, 1.5f}},
  };
  // Compares raw bytes, which is stricter than ==: 0 and -0 count as different.
  const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  // Builds a fresh chain from fixed local values, so two calls with the same case start from equal
  // poses.
  const auto chain = [&](const Case& c) {
    std::vector<Transform*> links;
    Transform* parent = nullptr;
    for (int i = 0; i < c.links; ++i) {
      const float f = static_cast<float>(i);
      Transform& link = world().create("Link", parent).transform();
      link.setLocalPosition({1.f + f, 0.3f, -0.7f});
      link.setLocalRotation(Quaternion::euler(10.f * (f + 1), 37, -23));
      link.setLocalScale(c.scale);
      links.push_back(&link);
      parent = &link;
    }
    return links;
  };
  for (const Case& c : cases) {
    const std::vector<Transform*> plain = chain(c), carried = chain(c);
    // The top link has no parent, so identity stands in for its parent's rotation.
    Quaternion parentRotation = Quaternion::identity();
    for (size_t i = 0; i < plain.size(); ++i) {
      const float f = static_cast<float>(i);
      const Vector3 p{3.1f - f, 1.7f * f, 0.9f + f};
      const Quaternion q = Quaternion::euler(71.f * f + 5, -40, 13.f * f);
      plain[i]->setPositionAndRotation(p, q);
      // Returns the world rotation just written, which the next link down needs as its parent's.
      // The order matters: a child's local values are worked out against a parent already in its
      // final pose.
      parentRotation = carried[i]->setPositionAndRotation(p, q, parentRotation);
      EXPECT_TRUE(same(plain[i]->localPosition(), carried[i]->localPosition())) << c.name << ", link " << i;
      EXPECT_TRUE(same(plain[i]->localRotation(), carried[i]->localRotation())) << c.name << ", link " << i;
      EXPECT_TRUE(same(plain[i]->rotation(), parentRotation)) << c.name << ", link " << i;
      // Only approximate, because reading the world position back goes through each scaled and
      // turned parent and rounds on the way.
      EXPECT_TRUE(approxEqual(carried[i]->position(), p, 1e-4f)) << c.name << ", link " << i;
    }
  }
}

}  // namespace
}  // namespace rr
