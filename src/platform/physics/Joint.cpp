/*
 * Keeps a joint's settings and enters or leaves the physics world as its component goes on and
 * off. A setter checks its value, stores it, captures the joint's frames anew if the joint is
 * registered, and marks it dirty. The Bullet constraint itself is replaced later, when the next
 * step's sync unbinds and binds the dirty joints.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

Joint::Joint() : state_(std::make_unique<JointState>()) {}

Joint::~Joint() {
  if (state_->world) state_->world->removeJoint(*this);
}

void Joint::setConnectedBody(Rigidbody* body) {
  if (body && &body->gameObject() == &gameObject()) {
    reportError("cannot connect a body to itself");
    return;
  }
  connected_ = body;
  hasConnected_ = body != nullptr;
  // Captured now rather than at the next step, so the connected side is measured from where the
  // bodies stand at this call.
  if (state_->world) state_->world->captureJoint(*this);
  settingsChanged();
}

void Joint::setAnchor(Vector3 anchor) {
  if (!finite(anchor)) {
    reportError("refused a non-finite anchor");
    return;
  }
  anchor_ = anchor;
  if (state_->world) state_->world->captureJoint(*this);
  settingsChanged();
}

void Joint::setAxis(Vector3 axis) {
  // The squared length is compared, so an axis shorter than 1e-6 is refused; a longer one is kept
  // as given and normalised at capture.
  if (!finite(axis) || axis.sqrMagnitude() < 1e-12f) {
    reportError("refused a zero or non-finite axis");
    return;
  }
  axis_ = axis;
  if (state_->world) state_->world->captureJoint(*this);
  settingsChanged();
}

void Joint::setEnableCollision(bool enable) {
  if (enable == enableCollision_) return;
  enableCollision_ = enable;
  settingsChanged();
}

bool Joint::isBound() const { return state_->constraint != nullptr; }

btTypedConstraint* Joint::constraint() const { return state_->constraint.get(); }

void Joint::settingsChanged() { state_->dirty = true; }

void Joint::reportError(const std::string& message) const {
  engine().log().error(describe(*this, message));
}

void Joint::onEnabled() {
  if (auto* physics = engine().system<PhysicsWorld>()) Access::state(*physics).addJoint(*this);
}

void Joint::onDisabled() {
  if (state_->world) state_->world->removeJoint(*this);
}

void Joint::onDestroyed() {
  if (state_->world) state_->world->removeJoint(*this);
}

}  // namespace rr
