#pragma once
// A headless ride: physics, keyboard input, a long flat floor, a bike from the
// templates and, optionally, a session controller that points at it (the
// wheel contact tracker marks the player's bike only through that controller).

#include <memory>
#include <string>

#include "bike/Motorcycle_Controller.h"
#include "bike/collide.h"
#include "content/bikes/BikeTemplates.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "session/GameManager.h"
#include "support/PhysicsFixture.h"

namespace rr::test {

class BikeFixture : public PhysicsFixture {
 protected:
  BikeFixture() : input(engine().addSystem(std::make_unique<Input>(engine()))) {
    collide::isFrontWheel = collide::isrearWheel = true;
    Motorcycle_Controller::crash = Motorcycle_Controller::crashed = false;
    Motorcycle_Controller::isControllable = true;
  }
  ~BikeFixture() override { shutdown(); }

  // Static boxes under 100 m each, top face at y = 0, from x = −40 to 360.
  void longFloor() {
    for (int i = 0; i < 5; ++i) {
      GameObject& o = world().create("Floor" + std::to_string(i));
      o.transform().setPosition({-40.f + 80.f * static_cast<float>(i) + 40.f, -0.5f, 0});
      o.addComponent<BoxCollider>().setSize({80, 1, 20});
    }
  }

  // A bike from the templates at `at`, ridden with the arrow keys; with
  // `session`, a session controller whose player's bike it is.
  Motorcycle_Controller& spawn(Vector3 at = {0, 0.05f, 0}, int index = 0, bool session = true) {
    World::Batch batch(world());
    GameObject* bike = world().instantiate(makeBikeTemplates().at(static_cast<size_t>(index)), at,
                                           Quaternion::identity());
    bike->setName("PlayerBike");
    auto& c = *bike->getComponent<Motorcycle_Controller>();
    c.forMobile = false;
    c.isAccelerometer = false;
    if (session) {
      GameObject& gm = world().create("GameManager");
      gm.addComponent<GameManager>().playerBike = bike;
    }
    return c;
  }

  // The signed body angle in degrees, (−180, 180]: positive = front up.
  static float pitchOf(const Motorcycle_Controller& c) { return wrapAngle180(c.bodyAngle()); }

  Input& input;
};

}  // namespace rr::test
