/*
 * Fills a world with a small physics scene seen from the side: ground pieces, loose crates, and a
 * bike and rider made of jointed bodies. The helpers create one object or add one component and
 * hand it back, so the build function can go on setting it up. Bodies come before the joints that
 * point at them: frame, wheels, hips, torso, head, arms. The contact rules are set last because
 * they need the finished colliders.
 */
#include "content/PhysicsSandbox.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"

namespace rr {
namespace {

// Without a Rigidbody the box is fixed scenery. The crates start out here too and become movable
// once body() gives them a mass.
GameObject& staticBox(World& w, const char* name, Vector3 position, Vector3 size,
                      Vector3 euler = {}) {
  GameObject& o = w.create(name);
  o.transform().setPosition(position);
  o.transform().setEulerAngles(euler);
  o.addComponent<BoxCollider>().setSize(size);
  return o;
}

Rigidbody& body(GameObject& o, float mass, int layerIndex) {
  o.setLayer(layerIndex);
  auto& rb = o.addComponent<Rigidbody>();
  rb.setMass(mass);
  return rb;
}

// The position is in world space although the part has a parent: the head is given y 2.12, its
// height above the floor, not its offset from the torso.
GameObject& part(World& w, const char* name, Transform& parent, Vector3 position) {
  GameObject& o = w.create(name, &parent);
  o.transform().setPosition(position);
  return o;
}

CapsuleCollider& capsule(GameObject& o, float radius, float height) {
  auto& c = o.addComponent<CapsuleCollider>();
  c.setRadius(radius);
  c.setHeight(height);
  return c;
}

HingeJoint& hinge(GameObject& o, Rigidbody& to, Vector3 anchor) {
  auto& j = o.addComponent<HingeJoint>();
  j.setConnectedBody(&to);
  j.setAnchor(anchor);
  j.setAxis(Vector3::forward());
  return j;
}

}  // namespace

void buildPhysicsSandbox(World& w) {
  World::Batch batch(w);
  // Centred at y -0.5 and 1 thick, so the top of the floor is y 0 and the other heights can be
  // read from there.
  staticBox(w, "Floor", {20, -0.5f, 0}, {60, 1, 6});
  staticBox(w, "Ramp", {10, 0.4f, 0}, {6, 0.4f, 4}, {0, 0, 12});
  GameObject& zone = staticBox(w, "Checkpoint", {25, 1.5f, 0}, {1, 3, 4});
  zone.setTag("Checkpoint");
  zone.getComponent<BoxCollider>()->setTrigger(true);
  for (int i = 0; i < 3; ++i) {
    GameObject& crate = staticBox(w, ("Crate" + std::to_string(i)).c_str(),
                                  {15.f + 1.2f * static_cast<float>(i), 0.4f, 0}, {0.8f, 0.8f, 0.8f});
    body(crate, 5, layer::kDefault);
  }

  GameObject& bike = w.create("SandboxBike");
  Transform& root = bike.transform();

  GameObject& frame = part(w, "Body", root, {0, 0.95f, 0});
  auto& frameCollider = frame.addComponent<BoxCollider>();
  frameCollider.setSize({1.2f, 0.3f, 0.3f});
  Rigidbody& frameBody = body(frame, 2, layer::kMotorcycle);
  frameBody.setDrag(1);
  frameBody.setAngularDrag(2);
  // What stays free is movement in x and y and the turn about z, the lean seen from the side.
  // Wheels and rider set no constraints of their own.
  frameBody.setConstraints(RigidbodyConstraints::kFreezePositionZ |
                           RigidbodyConstraints::kFreezeRotationX |
                           RigidbodyConstraints::kFreezeRotationY);

  Collider* wheelColliders[2] = {};
  const char* wheelNames[2] = {"FrontWheel", "RearWheel"};
  for (int i = 0; i < 2; ++i) {
    GameObject& wheel = part(w, wheelNames[i], root, {i == 0 ? 0.65f : -0.65f, 0.35f, 0});
    auto& c = wheel.addComponent<SphereCollider>();
    c.setRadius(0.35f);
    c.setFriction(1);
    wheelColliders[i] = &c;
    Rigidbody& rb = body(wheel, 4, layer::kMotorcycle);
    rb.setMaxAngularVelocity(88);
    hinge(wheel, frameBody, {});
  }

  GameObject& hips = part(w, "Hips", root, {-0.1f, 1.35f, 0});
  capsule(hips, 0.12f, 0.4f);
  Rigidbody& hipsBody = body(hips, 10, layer::kRagdoll);
  auto& seat = hips.addComponent<ConfigurableJoint>();
  seat.setConnectedBody(&frameBody);
  seat.setAnchor({0, -0.2f, 0});
  // Axes 0 and 1 are x and y. The rider's hips can shift within the 0.15 limit while the spring
  // pulls them back to the seat.
  for (int axis = 0; axis < 2; ++axis) {
    seat.setLinearMotion(axis, JointMotion::kLimited);
    seat.setDrive(axis, {.positionSpring = 800, .positionDamper = 60});
  }
  seat.setLinearLimit(0.15f);

  GameObject& torso = part(w, "Torso", hips.transform(), {-0.1f, 1.75f, 0});
  capsule(torso, 0.14f, 0.5f);
  Rigidbody& torsoBody = body(torso, 8, layer::kRagdoll);
  auto& waist = hinge(torso, hipsBody, {0, -0.2f, 0});
  waist.setUseLimits(true);
  waist.setLimits(-30, 30);
  GameObject& trigger = part(w, "BodyTrigger", torso.transform(), {-0.1f, 1.75f, 0});
  trigger.setLayer(layer::kRagdoll);
  auto& sense = trigger.addComponent<SphereCollider>();
  sense.setRadius(0.2f);
  sense.setTrigger(true);

  GameObject& head = part(w, "Head", torso.transform(), {-0.1f, 2.12f, 0});
  head.addComponent<SphereCollider>().setRadius(0.12f);
  Rigidbody& headBody = body(head, 3, layer::kRagdoll);
  (void)headBody;
  head.addComponent<FixedJoint>().setConnectedBody(&torsoBody);

  GameObject& arms = part(w, "Arms", torso.transform(), {0.2f, 1.5f, 0});
  capsule(arms, 0.06f, 0.5f).setDirection(ShapeAxis::kX);
  body(arms, 2, layer::kRagdoll);
  hinge(arms, torsoBody, {-0.25f, 0.1f, 0});
  // The arms reach from x -0.05 to 0.45, with a hinge at each end. This second one ties the hands
  // to the frame, closing the loop through hips and torso.
  hinge(arms, frameBody, {0.25f, 0, 0});

  // Without a PhysicsWorld the scene is still built, just without these rules. Wheels and frame
  // share a layer, so they are excluded pair by pair.
  if (auto* physics = w.engine().system<PhysicsWorld>()) {
    physics->ignoreLayerCollision(layer::kMotorcycle, layer::kRagdoll);
    for (Collider* wheel : wheelColliders) physics->ignoreCollision(*wheel, frameCollider);
  }
}

}  // namespace rr
