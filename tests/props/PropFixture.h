#pragma once
// Headless fixture for the level props: physics for their trigger volumes and
// a kinematic mover that carries a tag into and out of them.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "support/PhysicsFixture.h"

namespace rr::test {

class PropFixture : public PhysicsFixture {
 protected:
  static constexpr Vector3 kInside{0, 1, 0};
  static constexpr Vector3 kOutside{0, 1, -20};

  ~PropFixture() override { shutdown(); }

  // A 4 × 4 × 4 trigger volume around kInside carrying behaviour T.
  template <class T>
  T& prop(const std::string& name = "Prop") {
    return volume(kInside, {4, 4, 4}, name).addComponent<T>();
  }

  // A kinematic box tagged `tag`, waiting outside every volume.
  GameObject& mover(const std::string& tag = "Player") {
    GameObject& o = box(kOutside, {0.5f, 0.5f, 0.5f}, 1, "Mover");
    o.getComponent<Rigidbody>()->setKinematic(true);
    o.setTag(tag);
    return o;
  }

  // Moves `o` into the volumes (and back out with leave), a few steps each.
  void enter(GameObject& o) {
    o.transform().setPosition(kInside);
    physicsSteps(3);
  }
  void leave(GameObject& o) {
    o.transform().setPosition(kOutside);
    physicsSteps(3);
  }
  void enterTwice(GameObject& o) {
    enter(o);
    leave(o);
    enter(o);
  }
};

}  // namespace rr::test
