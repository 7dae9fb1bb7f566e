#pragma once
// A headless engine with the physics system, and builders for the usual
// test bodies: a physics test is a floor, a box and simulate(seconds).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "support/EngineFixture.h"

namespace rr::test {

class PhysicsFixture : public EngineFixture {
 protected:
  PhysicsFixture() : physics_(&engine().addSystem(std::make_unique<PhysicsWorld>(engine()))) {}

  PhysicsWorld& physics() { return *physics_; }

  // A static 40 × 1 × 40 box whose top face is at y = topY.
  GameObject& floor(float topY = 0, std::string name = "Floor") {
    GameObject& o = world().create(std::move(name));
    o.transform().setPosition({0, topY - 0.5f, 0});
    o.addComponent<BoxCollider>().setSize({40, 1, 40});
    return o;
  }

  // A dynamic box (mass > 0) or a static one (mass 0) at `position`.
  GameObject& box(Vector3 position, Vector3 size = Vector3::one(), float mass = 1,
                  std::string name = "Box") {
    GameObject& o = world().create(std::move(name));
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().setSize(size);
    if (mass > 0) o.addComponent<Rigidbody>().setMass(mass);
    return o;
  }

  GameObject& sphere(Vector3 position, float radius = 0.5f, float mass = 1,
                     std::string name = "Sphere") {
    GameObject& o = world().create(std::move(name));
    o.transform().setPosition(position);
    o.addComponent<SphereCollider>().setRadius(radius);
    if (mass > 0) o.addComponent<Rigidbody>().setMass(mass);
    return o;
  }

  // A static trigger box.
  GameObject& volume(Vector3 position, Vector3 size, std::string name = "Volume") {
    GameObject& o = world().create(std::move(name));
    o.transform().setPosition(position);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setTrigger(true);
    return o;
  }

  // Advances whole physics steps (frames of one fixed step each).
  void physicsSteps(int n) { step(n, Time::kFixedStep); }

  // Error lines logged so far.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& l : log_.history())
      if (l.level == LogLevel::kError) out.push_back(l.text);
    return out;
  }

  PhysicsWorld* physics_;
};

}  // namespace rr::test
