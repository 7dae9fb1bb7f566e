/*
 * Keeps a body's settings as plain members and carries them over to a Bullet body while that body
 * is in the simulation. A setter rejects bad input through refuse(), stores the value and, where
 * Bullet must know at once, calls applySettings() or writes to the Bullet body directly. Getters
 * for motion and pose read the live Bullet body inside the simulation and fall back to the stored
 * velocities or the transform outside it. Bullet's body frame sits at the centre of mass along the
 * principal axes, so poses are converted through state_->principal and its inverse.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

namespace {
std::string number(float v) { return std::to_string(v); }
}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {}

Rigidbody::~Rigidbody() {
  // Members outlive the destructor's body, so state_ is still there while the world takes the
  // object out.
  if (state_->world) state_->world->removeBody(*this);
}

// Hands `bad` back, so a setter can log and leave in a single if, before it has changed anything.
bool Rigidbody::refuse(bool bad, std::string_view what) const {
  if (bad) engine().log().error(describe(*this, std::string(what)));
  return bad;
}

// Guards each use of state_->body here: having a world is not enough, the body must also have been
// put into it.
bool Rigidbody::inSimulation() const { return state_->world && state_->inWorld; }

void Rigidbody::applySettings() {
  // The world gets the whole object and reads its members, so a setter must store its new value
  // before calling this.
  if (inSimulation()) state_->world->applyBodySettings(*this);
}

void Rigidbody::setMass(float mass) {
  // NaN compares false with everything, so `mass <= 0` alone would let it through; the finite test
  // has to stand beside it.
  if (refuse(!finite(mass) || mass <= 0, "mass must be positive, got " + number(mass))) return;
  mass_ = mass;
  applySettings();
}

void Rigidbody::setDrag(float drag) {
  if (refuse(!finite(drag) || drag < 0, "drag must be zero or more, got " + number(drag))) return;
  // Only stored: unlike the mass, a new drag does not go through applySettings().
  drag_ = drag;
}

void Rigidbody::setAngularDrag(float drag) {
  if (refuse(!finite(drag) || drag < 0, "angular drag must be zero or more, got " + number(drag)))
    return;
  angularDrag_ = drag;
}

void Rigidbody::setMaxAngularVelocity(float limit) {
  if (refuse(!finite(limit) || limit < 0,
             "maximum angular velocity must be zero or more, got " + number(limit)))
    return;
  maxAngularVelocity_ = limit;
}

Vector3 Rigidbody::velocity() const {
  return inSimulation() ? fromBt(state_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
  if (refuse(!finite(v), "refused a non-finite velocity")) return;
  // Stored even outside the simulation, so that a velocity set early is not lost; a kinematic
  // body's Bullet velocity stays untouched.
  velocity_ = v;
  if (!inSimulation() || kinematic_) return;
  btRigidBody& b = *state_->body;
  // Bullet does not apply the linear factor in setLinearVelocity(), so locked axes are masked
  // here: a factor of (1, 0, 1) turns (2, 3, 4) into (2, 0, 4).
  b.setLinearVelocity(toBt(v) * b.getLinearFactor());
  // A sleeping body is not moved by the step, so a new velocity would have no effect until
  // something else woke it.
  b.activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return inSimulation() ? fromBt(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
  if (refuse(!finite(w), "refused a non-finite angular velocity")) return;
  angularVelocity_ = w;
  if (!inSimulation() || kinematic_) return;
  btRigidBody& b = *state_->body;
  b.setAngularVelocity(toBt(w) * b.getAngularFactor());
  b.activate(true);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  // The stored velocities are cleared too, or values from before the switch could come back later.
  velocity_ = angularVelocity_ = Vector3::zero();
  if (!inSimulation()) return;
  btRigidBody& b = *state_->body;
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.clearForces();
  // Bullet derives a kinematic body's velocity from the difference between its interpolation pose
  // and its current pose; a stale one would show up as a sudden push.
  b.setInterpolationWorldTransform(b.getWorldTransform());
  applySettings();
}

void Rigidbody::setUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  applySettings();
}

void Rigidbody::setFreezeRotation(bool freeze) {
  if (freeze == freezeRotation_) return;  // the throttle asks every step
  freezeRotation_ = freeze;
  applySettings();
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  applySettings();
}

Vector3 Rigidbody::centerOfMass() const {
  // The origin of the principal frame, given in the object's space, is the centre of mass; outside
  // the simulation the object's own origin stands in for it, here and in worldCenterOfMass().
  return inSimulation() ? fromBt(state_->principal.getOrigin()) : Vector3::zero();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  return inSimulation() ? fromBt(state_->body->getCenterOfMassPosition()) : transform().position();
}

// state_->inertia is held per kilogram, so a moment of 0.1 at a mass of 5 gives 0.5, and a change
// of mass needs no new inertia.
Vector3 Rigidbody::inertiaTensor() const { return fromBt(state_->inertia) * mass_; }

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
  if (refuse(!finite(force), "refused a non-finite force")) return;
  // Nothing is queued: a force given outside the simulation or to a kinematic body is dropped
  // without a message.
  if (!inSimulation() || kinematic_) return;
  btRigidBody& b = *state_->body;
  const btVector3 f = toBt(force);
  switch (mode) {
    case ForceMode::kForce: b.applyCentralForce(f); break;
    // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on 2 kg
    // becomes a force of 6, which gives 3 again.
    case ForceMode::kAcceleration: b.applyCentralForce(f * mass_); break;
    case ForceMode::kImpulse: b.applyCentralImpulse(f); break;
    case ForceMode::kVelocityChange:
      b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
      break;
  }
  b.activate(true);
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
  if (refuse(!finite(torque), "refused a non-finite torque")) return;
  if (!inSimulation() || kinematic_) return;
  btRigidBody& b = *state_->body;
  const btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::kForce: b.applyTorque(t); break;
    case ForceMode::kAcceleration: {
      // The torque that gives this angular acceleration: I_world × α.
      const btMatrix3x3& r = b.getWorldTransform().getBasis();
      // scaled() multiplies the columns of r, so this is R × diag(I) × Rᵀ. With moments (1, 2, 3)
      // and a quarter turn about z, the world moments are (2, 1, 3).
      const btMatrix3x3 inertia = r.scaled(state_->inertia * mass_) * r.transpose();
      b.applyTorque(inertia * t);
      break;
    }
    case ForceMode::kImpulse: b.applyTorqueImpulse(t); break;
    case ForceMode::kVelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
      break;
  }
  b.activate(true);
}

void Rigidbody::addForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (refuse(!finite(force) || !finite(position), "refused a non-finite force or position"))
    return;
  if (!inSimulation() || kinematic_) return;
  btRigidBody& b = *state_->body;
  // Bullet wants the lever arm from the centre of mass in world axes, not a world point. A force
  // (0, 0, 10) applied 2 m along x gives the torque (0, -20, 0).
  const btVector3 rel = toBt(position) - b.getCenterOfMassPosition();
  const btVector3 f = toBt(force);
  switch (mode) {
    case ForceMode::kForce: b.applyForce(f, rel); break;
    case ForceMode::kAcceleration: b.applyForce(f * mass_, rel); break;
    case ForceMode::kImpulse: b.applyImpulse(f, rel); break;
    // Goes through an impulse rather than the velocity, because an off-centre push must also
    // change the spin.
    case ForceMode::kVelocityChange: b.applyImpulse(f * mass_, rel); break;
  }
  b.activate(true);
}

Vector3 Rigidbody::position() const {
  if (!inSimulation()) return transform().position();
  // Undoes the shift to the centre of mass: with that centre at (0, 1, 0), no rotation and the
  // Bullet body at (0, 5, 0), the object is at (0, 4, 0).
  return fromBt((state_->body->getWorldTransform() * state_->principalInverse).getOrigin());
}

Quaternion Rigidbody::rotation() const {
  if (!inSimulation()) return transform().rotation();
  return fromBt((state_->body->getWorldTransform() * state_->principalInverse).getRotation());
}

void Rigidbody::setPosition(Vector3 p) {
  if (refuse(!finite(p), "refused a non-finite position")) return;
  transform().setPosition(p);
  if (!inSimulation()) return;
  // The transform must already be moved, since the target pose is read back from it.
  state_->world->teleport(*this, poseOf(transform()), true);
  // Taken after the move, so it records the pose version that the body now matches.
  state_->syncedVersion = transform().poseVersion();
}

void Rigidbody::setRotation(Quaternion q) {
  if (refuse(!finite(q), "refused a non-finite rotation")) return;
  transform().setRotation(q.normalized());
  if (!inSimulation()) return;
  state_->world->teleport(*this, poseOf(transform()), true);
  state_->syncedVersion = transform().poseVersion();
}

void Rigidbody::movePosition(Vector3 p) {
  if (refuse(!finite(p), "refused a non-finite position")) return;
  // The Bullet body and syncedVersion are left alone, unlike in setPosition(), so position() keeps
  // giving the old pose until the physics takes up the move.
  transform().setPosition(p);
}

void Rigidbody::moveRotation(Quaternion q) {
  if (refuse(!finite(q), "refused a non-finite rotation")) return;
  transform().setRotation(q.normalized());
}

bool Rigidbody::isSleeping() const {
  return inSimulation() && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
  if (inSimulation()) state_->body->activate(true);
}

void Rigidbody::sleep() {
  if (!inSimulation() || kinematic_) return;
  btRigidBody& b = *state_->body;
  // Without this, velocity() would report motion for a resting body, and waking it would resume
  // the old movement.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::onEnabled() {
  // Without a PhysicsWorld in the engine the body simply stays out of the simulation, and its
  // setters go on storing values.
  if (auto* physics = engine().system<PhysicsWorld>()) Access::state(*physics).addBody(*this);
}

void Rigidbody::onDisabled() {
  // A rigid body has no switch of its own: only leaving the hierarchy or
  // being destroyed takes it out.
  if (!enabled() && gameObject().activeInHierarchy()) return;
  if (state_->world) state_->world->removeBody(*this);
}

void Rigidbody::onDestroyed() {
  if (state_->world) state_->world->removeBody(*this);
}

}  // namespace rr
