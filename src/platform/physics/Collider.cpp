/*
 * Keeps a collider's settings and tells the physics world when they change. Enabling registers the
 * collider; disabling, onDestroyed and the destructor each take it out, guarded by state_->world.
 * Setters store the value before asking for a rebuild, which does nothing outside a world.
 */
#include "platform/physics/Collider.h"

#include <atomic>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

namespace {
// Atomic, so colliders constructed on different threads still get distinct serials, which key and
// order the contact pairs.
std::atomic<uint64_t> gNextSerial{1};
}

Collider::Collider() : serial_(gNextSerial++), state_(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
  if (state_->world) state_->world->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  shapeChanged();
}

void Collider::setCenter(Vector3 center) {
  if (!finite(center)) {
    reportError("refused a non-finite center");
    return;
  }
  center_ = center;
  shapeChanged();
}

void Collider::setFriction(float friction) {
  // NaN < 0 is false, so the finite test is what refuses NaN.
  if (!finite(friction) || friction < 0) {
    reportError("friction must be zero or more");
    return;
  }
  friction_ = friction;
  shapeChanged();
}

void Collider::setBounciness(float bounciness) {
  if (!finite(bounciness) || bounciness < 0) {
    reportError("bounciness must be zero or more");
    return;
  }
  bounciness_ = bounciness;
  shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return state_->world ? state_->body : nullptr; }

bool Collider::inSimulation() const {
  // A registered collider has no shape while its size is degenerate; with one, it takes part as a
  // child of its body's compound or through its own object.
  return state_->world && state_->shape && (state_->part || state_->object);
}

void Collider::onEnabled() {
  if (auto* physics = engine().system<PhysicsWorld>()) Access::state(*physics).addCollider(*this);
}

void Collider::onDisabled() {
  if (state_->world) state_->world->removeCollider(*this);
}

void Collider::onDestroyed() {
  if (state_->world) state_->world->removeCollider(*this);
}

void Collider::shapeChanged() {
  if (state_->world) state_->world->rebuildCollider(*this);
}

void Collider::reportError(const std::string& message) const {
  engine().log().error(describe(*this, message));
}

}  // namespace rr
