#pragma once
// Headless fixture for the camera behaviours: physics (for the trigger
// volumes), a stand-in bike held by the session controller the way a level
// holds it, and a bare follow rig.
//
// The bike and the session controller sit on inactive objects: their own
// hooks never run, so only the links the cameras follow matter
// (GameManager.instance → playerBike → Motorcycle_Controller → body).

#include "bike/Motorcycle_Controller.h"
#include "cameras/SmoothFollow.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "session/GameManager.h"
#include "support/PhysicsFixture.h"

namespace rr::test {

class CameraFixture : public PhysicsFixture {
 protected:
  CameraFixture() { Motorcycle_Controller::crashed = false; }
  ~CameraFixture() override {
    shutdown();
    Motorcycle_Controller::crashed = false;
  }

  struct Bike {
    GameObject* root;
    GameObject* body;         // the followed main body
    GameObject* altPoint;     // body child 0
    GameObject* finishPoint;  // body child 1
    GameObject* crashPoint;   // root child 5
  };

  // Body at `at` with heading `headingDeg`; the crash point 2 units ahead of it.
  Bike spawnBike(Vector3 at, float headingDeg = 0) {
    GameObject& session = world().create("GameManager");
    session.setActive(false);
    auto& gm = session.addComponent<GameManager>();
    GameManager::instance = &gm;

    Bike b{};
    b.root = &world().create("PlayerBike");
    b.root->setActive(false);
    b.body = &world().create("Body", &b.root->transform());
    b.body->transform().setPosition(at);
    b.body->transform().setEulerAngles({0, headingDeg, 0});
    auto& controller = b.root->addComponent<Motorcycle_Controller>();
    controller.body = &b.body->addComponent<Rigidbody>();
    b.altPoint = &world().create("AltPoint", &b.body->transform());
    b.altPoint->transform().setLocalPosition({0, 3, 0});
    b.finishPoint = &world().create("FinishPoint", &b.body->transform());
    b.finishPoint->transform().setLocalPosition({5, 1, 0});
    for (int i = 1; i < 5; ++i) world().create("Part" + std::to_string(i), &b.root->transform());
    b.crashPoint = &world().create("CrashPoint", &b.root->transform());
    b.crashPoint->transform().setPosition(at + Vector3{2, 0, 0});
    gm.playerBike = b.root;
    return b;
  }

  // A rig root with its own camera and the follow behaviour, at `at`.
  SmoothFollow& spawnRig(Vector3 at = {0, 5, -10}) {
    GameObject& o = world().create("Rig");
    o.transform().setPosition(at);
    o.addComponent<Camera>();
    return o.addComponent<SmoothFollow>();
  }

  // A kinematic box tagged `tag`, for entering and leaving trigger volumes.
  GameObject& mover(Vector3 at, const std::string& tag = "Player") {
    GameObject& o = box(at, {0.5f, 0.5f, 0.5f}, 1, "Mover");
    o.getComponent<Rigidbody>()->setKinematic(true);
    o.setTag(tag);
    return o;
  }
};

// Heading of a transform's forward axis about the vertical, in degrees [0, 360).
inline float headingOf(const Transform& t) { return t.eulerAngles().y; }

inline float horizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace rr::test
