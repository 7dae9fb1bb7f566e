/*
 * Overwrites the shared follow camera's distance and height from trigger callbacks for colliders
 * tagged "Player". It keeps no state of its own and does nothing while no follow camera is
 * published.
 */
#include "cameras/DistanceIncreaser.h"

#include "cameras/SmoothFollow.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace rr {

namespace {

void setView(float distance, float height) {
  if (SmoothFollow* follow = SmoothFollow::ins.get()) {
    follow->distance = distance;
    follow->height = height;
  }
}

}  // namespace

void DistanceIncreaser::onTriggerStay(Collider& other) {
  if (other.gameObject().compareTag("Player")) setView(20, 1);
}

void DistanceIncreaser::onTriggerExit(Collider& other) {
  if (other.gameObject().compareTag("Player")) setView(11, 2);
}

}  // namespace rr
