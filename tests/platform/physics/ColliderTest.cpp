/*
 * Drops bodies, casts rays and moves objects to check that colliders have the size, place and
 * solidity their settings ask for. Objects are built in the fixture's world, the simulation is
 * advanced, and the result is read from transforms, ray hits and logged errors. Changes made
 * between steps must show in the physics after the next one. Objects share one world within a
 * test, so they are spaced apart or destroyed to keep them from disturbing each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

class ColliderTest : public PhysicsFixture {};

std::vector<Vector3> cubeCorners(float half) {
  std::vector<Vector3> v;
  for (float x : {-half, half})
    for (float y : {-half, half})
      for (float z : {-half, half}) v.push_back({x, y, z});
  return v;
}

struct RestCase {
  const char* name;
  // Runs once the object is positioned and before its Rigidbody is added.
  std::function<void(GameObject&)> addShape;
  float restingY;  // of the object's origin on a floor at y = 0
};

TEST_F(ColliderTest, EachShapeRestsOnTheFloorAtItsSize) {
  // Each resting height is the distance from the object's origin down to the lowest point of its
  // shape. The capsule's height includes its round ends, giving 1.2 / 2 = 0.6, while the lying one
  // rests on its radius. The scaled box is 0.5 * 3 = 1.5 high and rests at 0.75. The offset box
  // has its centre 1 above the origin and its underside at 0.5, so the origin ends up 0.5 below
  // the floor.
  const RestCase cases[] = {
      {"sphere", [](GameObject& o) { o.addComponent<SphereCollider>().setRadius(0.3f); }, 0.3f},
      {"capsule",
       [](GameObject& o) {
         auto& c = o.addComponent<CapsuleCollider>();
         c.setRadius(0.25f);
         c.setHeight(1.2f);
       },
       0.6f},
      {"lying capsule",
       [](GameObject& o) {
         auto& c = o.addComponent<CapsuleCollider>();
         c.setRadius(0.25f);
         c.setDirection(ShapeAxis::kX);
       },
       0.25f},
      {"cylinder",
       [](GameObject& o) {
         auto& c = o.addComponent<CylinderCollider>();
         c.setHeight(0.8f);
       },
       0.4f},
      {"convex hull", [](GameObject& o) { o.addComponent<MeshCollider>().setMesh(cubeCorners(0.4f)); },
       0.4f},
      {"scaled box",
       [](GameObject& o) {
         o.transform().setLocalScale({1, 3, 1});
         o.addComponent<BoxCollider>().setSize({1, 0.5f, 1});
       },
       0.75f},
      {"offset box", [](GameObject& o) { o.addComponent<BoxCollider>().setCenter({0, 1, 0}); }, -0.5f},
  };
  floor();
  float x = -15;
  for (const RestCase& c : cases) {
    GameObject& o = world().create(c.name);
    // x grows before it is used, so the seven objects stand at -11, -7 and so on up to 13, too far
    // apart to touch.
    o.transform().setPosition({x += 4, 2, 0});
    c.addShape(o);
    o.addComponent<Rigidbody>();
  }
  simulate(3);
  for (const RestCase& c : cases)
    EXPECT_NEAR(world().find(c.name)->transform().position().y, c.restingY, 0.02f) << c.name;
}

TEST_F(ColliderTest, StaticTriangleMeshHoldsBodiesUp) {
  GameObject& ground = world().create("Ground");
  auto& mesh = ground.addComponent<MeshCollider>();
  mesh.setConvex(false);
  // Two triangles share the diagonal from corner 0 to corner 2. Both are wound the same way, with
  // the cross product of their first two edges from corner 0 pointing up, towards the falling box.
  mesh.setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  GameObject& b = box({1, 2, 1});
  simulate(2);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
  EXPECT_TRUE(errors().empty());

  // Triangles cannot be part of a body.
  GameObject& rock = world().create("Rock");
  rock.addComponent<Rigidbody>();
  auto& bad = rock.addComponent<MeshCollider>();
  bad.setConvex(false);
  bad.setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
  EXPECT_FALSE(bad.inSimulation());
  ASSERT_FALSE(errors().empty());
  // rfind with position 0 tests for a prefix: the message must start with the component and
  // object, and the rest is left open.
  EXPECT_EQ(errors().back().rfind("MeshCollider on 'Rock': ", 0), 0u);
}

struct BadSizeCase {
  const char* what;
  // Hands back the collider so that the test can ask whether it is part of the simulation.
  std::function<Collider&(GameObject&)> build;
  bool leftOut;  // no usable shape at all (otherwise the refused setter kept the last size)
};

TEST_F(ColliderTest, DegenerateSizesAreLoggedWithTheObjectAndRefused) {
  // In the first three cases only the new value is refused, so the collider stays with its
  // previous size. A zero scale flattens the default box, and the four hull points lie in one
  // plane; neither leaves a volume, so the collider is left out.
  const BadSizeCase cases[] = {
      {"flat box", [](GameObject& o) -> Collider& {
         auto& c = o.addComponent<BoxCollider>();
         c.setSize({1, 0, 1});
         return c;
       }, false},
      {"negative radius", [](GameObject& o) -> Collider& {
         auto& c = o.addComponent<SphereCollider>();
         c.setRadius(-1);
         return c;
       }, false},
      {"nan capsule", [](GameObject& o) -> Collider& {
         auto& c = o.addComponent<CapsuleCollider>();
         c.setRadius(NAN);
         return c;
       }, false},
      {"zero scale", [](GameObject& o) -> Collider& {
         o.transform().setLocalScale({1, 0, 1});
         return o.addComponent<BoxCollider>();
       }, true},
      {"flat hull", [](GameObject& o) -> Collider& {
         auto& c = o.addComponent<MeshCollider>();
         c.setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
         return c;
       }, true},
  };
  for (const BadSizeCase& c : cases) {
    // Makes the error count below belong to this case alone.
    log().clearHistory();
    GameObject& o = world().create(c.what);
    Collider& collider = c.build(o);
    ASSERT_EQ(errors().size(), 1u) << c.what;
    EXPECT_NE(errors().front().find(std::string(" on '") + c.what + "': "), std::string::npos)
        << errors().front();
    EXPECT_EQ(collider.inSimulation(), !c.leftOut) << c.what;
    // The ray runs straight down through the origin, where the object was created, and so hits
    // exactly when a shape is there.
    EXPECT_EQ(physics().raycast({0, 5, 0}, {0, -1, 0}).has_value(), !c.leftOut) << c.what;
    // Without this, the capsule kept from the third case would still catch the ray in the fourth,
    // which expects a miss.
    world().destroyImmediate(o);
  }
}

TEST_F(ColliderTest, TriggerFlagSwitchedAtRunTimeTurnsAVolumeSolid) {
  GameObject& zone = volume({0, 0, 0}, {4, 1, 4});
  GameObject& b = box({0, 2, 0});
  simulate(0.6);
  EXPECT_LT(b.transform().position().y, 0.5f);  // fell into the volume
  b.transform().setPosition({0, 2, 0});
  // Moving the box does not take away the speed gained in the first fall, so it is cleared to
  // start the second drop from rest.
  b.getComponent<Rigidbody>()->setVelocity({});
  zone.getComponent<BoxCollider>()->setTrigger(false);
  simulate(1.5);
  // The volume's top is at 0.5 and the box's centre is another 0.5 above it.
  EXPECT_NEAR(b.transform().position().y, 1.0f, 0.02f);
}

// Scenery moved by code between steps, through any link of its chain: every
// collider under the moved link is found at its new place, the others stay.
TEST_F(ColliderTest, SceneryFollowsWhicheverLinkAboveItMoves) {
  GameObject& grand = world().create("Grand");
  GameObject& left = world().create("Left", &grand.transform());
  GameObject& right = world().create("Right", &grand.transform());
  struct Piece {
    const char* name;
    GameObject* parent;
    float x;
  };
  // Boxes one wide stand three apart, so a vertical ray through one of them cannot touch its
  // neighbour.
  const Piece pieces[] = {{"L1", &left, 0}, {"L2", &left, 3}, {"Alone", nullptr, 6},
                          {"R1", &right, 9}, {"R2", &right, 12}};
  std::vector<GameObject*> made;
  for (const Piece& p : pieces) {
    GameObject& o = world().create(p.name, p.parent ? &p.parent->transform() : nullptr);
    o.transform().setPosition({p.x, 0, 0});
    o.addComponent<BoxCollider>().setSize({1, 1, 1});
    made.push_back(&o);
  }
  // Puts the colliders into the simulation at their first places, so the moves below test updating
  // existing ones, not creating them.
  physicsSteps(1);
  struct Move {
    const char* name;
    GameObject* moved;
    std::vector<const char*> carried;
  };
  // The indices follow the order of the pieces: made[3] is R1 and made[2] is Alone.
  const Move moves[] = {{"the grandparent", &grand, {"L1", "L2", "R1", "R2"}},
                        {"the left parent", &left, {"L1", "L2"}},
                        {"the right parent", &right, {"R1", "R2"}},
                        {"one collider", made[3], {"R1"}},
                        {"the unparented collider", made[2], {"Alone"}}};
  for (const Move& m : moves) {
    // Moves add up over the loop, so the starting heights are taken afresh each time. R1, for
    // example, is carried by three of the moves and ends at 6.
    std::map<std::string, float> heightBefore;
    for (GameObject* o : made) heightBefore[o->name()] = o->transform().position().y;
    m.moved->transform().translate({0, 2, 0}, Space::kWorld);
    physicsSteps(1);
    for (GameObject* o : made) {
      const Vector3 at = o->transform().position();
      const bool carried =
          std::find_if(m.carried.begin(), m.carried.end(),
                       [&](const char* n) { return o->name() == n; }) != m.carried.end();
      EXPECT_NEAR(at.y, heightBefore[o->name()] + (carried ? 2.f : 0.f), 1e-4f) << m.name;
      // Pieces that were not carried are probed too, which catches a collider moved along by
      // mistake. The start height of 50 is well above the highest piece.
      const auto hit = physics().raycast({at.x, 50, 0}, {0, -1, 0});  // top face, within its margin
      ASSERT_TRUE(hit) << m.name << ": " << o->name();
      EXPECT_EQ(hit->transform, &o->transform()) << m.name;
      EXPECT_NEAR(hit->point.y, at.y + 0.5f, 0.02f) << m.name << ": " << o->name();
    }
  }
}

}  // namespace
}  // namespace rr::test
