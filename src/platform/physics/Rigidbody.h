#pragma once
// A simulated body. Its colliders are the solid colliders on its object and
// below it (down to the next rigid body): together they give its shape, its
// centre of mass and its inertia (mass shared by volume). Added at run time
// to an object that already has colliders, it takes them over.
//
// Settings can be made before the body reaches the physics (inside a creation
// batch); they apply when it does. Every setter refuses non-finite values with
// an error line naming the object. The body has no on/off switch of its own.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace rr {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
struct Access;
}  // namespace physics_detail

class Rigidbody final : public Component {
 public:
  static constexpr float kDefaultMaxAngularVelocity = 7.f;  // rad/s

  Rigidbody();
  ~Rigidbody() override;

  // Kilograms; must be positive.
  float mass() const { return mass_; }
  void setMass(float mass);
  // Each step: v ← v × max(0, 1 − drag × Δt); the same for ω with angularDrag.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  // rad/s; the angular speed is clamped to it after every step.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float limit);

  // Of the centre of mass, world axes (m/s, rad/s).
  Vector3 velocity() const;
  void setVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void setAngularVelocity(Vector3 w);

  // A kinematic body is moved by its transform only and pushes dynamic bodies.
  // Switching back to dynamic starts from rest.
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  // Stops all rotation (on top of the constraints).
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);
  RigidbodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints constraints);

  // Centre of mass in the object's local space, and in the world.
  Vector3 centerOfMass() const;
  Vector3 worldCenterOfMass() const;
  // Principal moments of inertia (kg·m²).
  Vector3 inertiaTensor() const;

  // World axes. Forces and accelerations act during the next physics step
  // (add them in a physics-step hook); impulses and velocity changes at once.
  void addForce(Vector3 force, ForceMode mode = ForceMode::kForce);
  void addTorque(Vector3 torque, ForceMode mode = ForceMode::kForce);
  void addForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::kForce);

  // The body's pose (its object's pose as the physics has it).
  Vector3 position() const;
  Quaternion rotation() const;
  // Teleports body and transform at once.
  void setPosition(Vector3 p);
  void setRotation(Quaternion q);
  // Moves the transform; in the next step a kinematic body travels there
  // (pushing what is in the way), a dynamic one is placed there.
  void movePosition(Vector3 p);
  void moveRotation(Quaternion q);

  bool isSleeping() const;
  void wakeUp();
  void sleep();

  // True while the body takes part in the simulation.
  bool inSimulation() const;

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Access;
  bool refuse(bool bad, std::string_view what) const;  // a view: no string built per call
  void applySettings();

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = kDefaultMaxAngularVelocity;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::kNone;
  Vector3 velocity_;         // kept until the body reaches the physics
  Vector3 angularVelocity_;
  std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace rr
