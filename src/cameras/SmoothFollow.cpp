#include "cameras/SmoothFollow.h"

#include <array>
#include <cmath>

#include "bike/Motorcycle_Controller.h"
#include "cameras/PlayerBikeBody.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"

namespace rr {

namespace {

// Seconds after camerasssDisOut / camerasssDisIN at which each step runs. The
// list is irregular on purpose (0.45, 0.65, 0.85 and 0.95 are missing): the
// level content's timing was tuned against exactly these steps.
constexpr std::array<float, 19> kStepSeriesTimes = {0.f,  0.1f,  0.2f, 0.25f, 0.3f, 0.35f, 0.4f,
                                                    0.5f, 0.55f, 0.6f, 0.7f,  0.75f, 0.8f, 0.9f,
                                                    1.f,  1.1f,  1.2f, 1.3f,  1.4f};

constexpr float kZoomOutLimit = 17;  // continuous zoom-out request ends here
constexpr float kZoomInLimit = 11;   // continuous zoom-in request ends here
constexpr int kCrashWatchChild = 5;  // child of the bike root the camera watches after a crash

}  // namespace

Ref<SmoothFollow> SmoothFollow::ins;

float lerpAngleShorter(float current, float wanted, float t) {
  float d = wanted - current;
  d = clampf(d - 360.f * std::floor(d / 360.f), 0.f, 360.f);
  if (d > 180.f) d -= 360.f;
  return current + d * clamp01(t);
}

void SmoothFollow::declare(Operations<SmoothFollow>& ops) {
  ops.add("cam", &SmoothFollow::cam)
      .add("ChangeCameraAngleTop", &SmoothFollow::ChangeCameraAngleTop)
      .add("ChangeCameraAngleNormal", &SmoothFollow::ChangeCameraAngleNormal)
      .add("ChangeCameraDistanceZoomOut", &SmoothFollow::ChangeCameraDistanceZoomOut)
      .add("ChangeCameraDistanceZoomIn", &SmoothFollow::ChangeCameraDistanceZoomIn)
      .add("camerasssZoomOut", &SmoothFollow::camerasssZoomOut)
      .add("camerasssZoomIN", &SmoothFollow::camerasssZoomIN)
      .add("camerasssZoomOutFieldOfView", &SmoothFollow::camerasssZoomOutFieldOfView)
      .add("camerasssZoomInFieldOfView", &SmoothFollow::camerasssZoomInFieldOfView)
      .add("camerasssDisOut", &SmoothFollow::camerasssDisOut)
      .add("camerasssDisIN", &SmoothFollow::camerasssDisIN)
      .add("zooomOutdissss", &SmoothFollow::zooomOutdissss)
      .add("zooomdissss", &SmoothFollow::zooomdissss);
}

void SmoothFollow::onStart() {
  ins = this;
  invoke("cam", 0.1f);
}

void SmoothFollow::cam() {
  if (auto* own = getComponent<Camera>()) own->setEnabled(false);
  target = playerBikeBody();
  if (!target) log().error("SmoothFollow: no player bike to follow");
}

void SmoothFollow::ChangeCameraAngleTop() { height = 10; }
void SmoothFollow::ChangeCameraAngleNormal() { height = 3; }
void SmoothFollow::ChangeCameraDistanceZoomOut() { distance = 22; }
void SmoothFollow::ChangeCameraDistanceZoomIn() { distance = 12; }

Routine SmoothFollow::camerasssZoomOut() {
  while (distance < 15) {
    distance += 0.2f;
    co_await wait::seconds(0.1f);
  }
}

Routine SmoothFollow::camerasssZoomIN() {
  while (distance > 11) {
    distance -= 0.2f;
    co_await wait::seconds(0.1f);
  }
}

Routine SmoothFollow::camerasssZoomOutFieldOfView() {
  // Aims at 65 but stops at the first check that finds 60 or more.
  while (childCamera && childCamera->fieldOfView < 60) {
    float& fov = childCamera->fieldOfView;
    fov += (65 - fov) * clamp01(time().smoothDeltaTime());
    co_await wait::seconds(0.1f);
  }
}

Routine SmoothFollow::camerasssZoomInFieldOfView() {
  while (childCamera && childCamera->fieldOfView > 55) {
    float& fov = childCamera->fieldOfView;
    fov += (55 - fov) * clamp01(time().deltaTime());
    co_await wait::seconds(0.1f);
  }
}

void SmoothFollow::camerasssDisOut() {
  distance += 0.1f;
  for (float at : kStepSeriesTimes) invoke("zooomOutdissss", at);
}

void SmoothFollow::camerasssDisIN() {
  for (float at : kStepSeriesTimes) invoke("zooomdissss", at);
}

void SmoothFollow::zooomOutdissss() {
  height = 3;
  distance += 0.11f;
}

void SmoothFollow::zooomdissss() {
  height = 4;
  distance -= 0.11f;
}

void SmoothFollow::onFrame() {
  const float dt = time().deltaTime();
  // Each bound is tested before the step, so a request may overshoot by one frame.
  if (zoomOut) {
    if (distance < kZoomOutLimit)
      distance += dt;
    else
      zoomOut = false;
  }
  if (zoomIn) {
    if (distance > kZoomInLimit)
      distance -= dt;
    else
      zoomIn = false;
  }
}

void SmoothFollow::onAfterFrame() { follow(time().deltaTime()); }

void SmoothFollow::follow(float dt) {
  GameObject* followed = target.get();
  if (!followed) return;
  Transform& rig = transform();
  const Transform& point = followed->transform();

  if (Motorcycle_Controller::crashed) {
    // Stay where the crash happened and keep watching the bike's crash point.
    const Transform* bikeRoot = point.parent();
    if (const Transform* watched = bikeRoot ? bikeRoot->child(kCrashWatchChild) : nullptr)
      rig.lookAt(watched->position());
    return;
  }

  const float wantedHeading = point.eulerAngles().y;
  const float wantedHeight = point.position().y + height;
  const float heading = lerpAngleShorter(rig.eulerAngles().y, wantedHeading, rotationDamping * dt);
  const float currentHeight = rig.position().y;
  const float newHeight = currentHeight + (wantedHeight - currentHeight) * clamp01(heightDamping * dt);

  // Exact horizontal placement for the lagged heading; only heading and height lag.
  Vector3 placed = point.position() - Quaternion::euler(0, heading, 0) * Vector3::forward() * distance;
  placed.y = newHeight;
  rig.setPosition(placed);
  rig.lookAt(point.position(), Vector3::up());
}

void SmoothFollow::onDestroyed() {
  for (const char* name : {"zooomOutdissss", "zooomdissss", "cam"})
    if (isInvoking(name)) cancelInvoke(name);
}

}  // namespace rr
