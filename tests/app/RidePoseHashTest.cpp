// The ride's per-step pose hash sums over the bodies that are not static, as
// Bullet's own list of them holds them: that list must stay the same set as a
// walk over every object in the world would find, whatever the engine does to
// a body on the way.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

class RidePoseHashTest : public PhysicsFixture {
 protected:
  std::vector<const btRigidBody*> walked() {
    std::vector<const btRigidBody*> out;
    const btCollisionObjectArray& objects = physics().bulletWorld().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (const btRigidBody* b = btRigidBody::upcast(objects[i]); b && !b->isStaticObject())
        out.push_back(b);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<const btRigidBody*> listed() {
    std::vector<const btRigidBody*> out;
    const auto& bodies = physics().bulletWorld().getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i)
      if (!bodies[i]->isStaticObject()) out.push_back(bodies[i]);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(RidePoseHashTest, BulletsListOfMovingBodiesIsWhatAWalkOfTheWorldFinds) {
  floor();
  GameObject& a = box({0, 2, 0});
  GameObject& b = sphere({2, 2, 0});
  GameObject& c = box({-2, 2, 0}, Vector3::one(), 2, "Third");
  step();
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"as built", [] {}},
      {"one made kinematic", [&] { a.getComponent<Rigidbody>()->setKinematic(true); }},
      {"and dynamic again", [&] { a.getComponent<Rigidbody>()->setKinematic(false); }},
      {"a mass changed", [&] { b.getComponent<Rigidbody>()->setMass(7); }},
      {"one switched off", [&] { c.setActive(false); }},
      {"and on again", [&] { c.setActive(true); }},
      {"a body disabled", [&] { b.getComponent<Rigidbody>()->setEnabled(false); }},
      {"and enabled", [&] { b.getComponent<Rigidbody>()->setEnabled(true); }},
      {"one destroyed", [&] { world().destroy(a); }},
      {"one added", [&] { box({4, 3, 0}, Vector3::one(), 1, "Late"); }},
      {"one under another", [&] { c.transform().setParent(&b.transform()); }},
  };
  for (const Case& k : cases) {
    k.change();
    step(2);
    EXPECT_EQ(listed(), walked()) << k.what;
    EXPECT_FALSE(walked().empty()) << k.what;
  }
}

}  // namespace
}  // namespace rr::test
