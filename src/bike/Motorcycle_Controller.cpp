/*
 * Turns the player's controls into torques on the bike's rigid bodies, and shows and sounds the
 * result. Each physics step clears the body's spin, reads the controls into fields, casts the
 * ground rays, steadies the bike and then drives it; a routine moves the rider's hips once the
 * step is done. The frame hook only handles engine pitch, exhaust, camera and the flip flag, from
 * the fields the last step left. A crash stops all of this but the reading for the control tap and
 * the clearing of spin. The remaining methods are presets and timed overrides, registered by name.
 */
#include "bike/Motorcycle_Controller.h"

#include "bike/ControlTap.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ParticleSystem.h"
#include "session/GameManager.h"

namespace rr {

// Shared by all scenes, so onStart() must reset what a new ride may not inherit. It leaves `score`
// and `controlTap` as they are.
Ref<Motorcycle_Controller> Motorcycle_Controller::instance;
bool Motorcycle_Controller::crash = false;
bool Motorcycle_Controller::crashed = false;
bool Motorcycle_Controller::isControllable = true;
bool Motorcycle_Controller::isAccelerateTurorial = false;
bool Motorcycle_Controller::isBrakeTurorial = false;
bool Motorcycle_Controller::isLeftRightTurorial = false;
bool Motorcycle_Controller::isJumpTurorial = false;
int Motorcycle_Controller::score = 0;
ControlTap* Motorcycle_Controller::controlTap = nullptr;

namespace {

// Wheelie limiter bands: the first band whose upper edge admits the angle wins.
struct WheelieBand {
  float upTo;       // degrees
  bool inclusive;   // the upper edge belongs to the band
  float target;     // of wheeeleeee
  float rate;       // per second
  float throttle;   // torque factor while the throttle is held
};
// An angle of 40 passes the edges 15 and 30 and stops at 55: target 10, rate 4, throttle factor
// 1.35. An angle of exactly 15 is still in the first band, but exactly 30 is already in the third.
constexpr WheelieBand kWheelieBands[] = {
    {15, true, 80, 2, 1.1f},  {30, false, 80, 3, 1.2f},  {55, false, 10, 4, 1.35f},
    {85, false, 90, 5.1f, 1.5f}, {117, true, 100, 4.9f, 2},
};
// Must equal the last band's upper edge: wheelieBand() turns away larger angles before it
// searches.
constexpr float kWheelieTop = 117;

// Measured from the wheel's centre along the body's own down direction. The front ray is three
// times as long, so the front wheel still counts as grounded at a height where the rear one would
// not.
constexpr float kFrontRay = 1.5f;
constexpr float kRearRay = 0.5f;

// The ride lies in the x-y plane, so turning is about z. Positive tips the nose up; negative tips
// it down and rolls the wheels forward.
Vector3 aboutZ(float tau) { return {0, 0, tau}; }

// The controls as the player holds them this frame.
struct Controls {
  bool left = false, right = false, accelerate = false, brake = false;
};

}  // namespace

// invoke(), isInvoking() and cancelInvoke() below use some of these strings, so a renamed method
// must keep its string or change it there too.
void Motorcycle_Controller::declare(Operations<Motorcycle_Controller>& ops) {
  ops.add("NormalEverything", &Motorcycle_Controller::NormalEverything)
      .add("currentControl", &Motorcycle_Controller::currentControl)
      .add("check_front_wheel_hit", &Motorcycle_Controller::check_front_wheel_hit)
      .add("check_rear_wheel_hit", &Motorcycle_Controller::check_rear_wheel_hit)
      .add("FreezeBike", &Motorcycle_Controller::FreezeBike)
      .add("UnFreezeBike", &Motorcycle_Controller::UnFreezeBike)
      .add("MoveeeBikeeeOnBlock", &Motorcycle_Controller::MoveeeBikeeeOnBlock)
      .add("StopBikeeeOnBlock", &Motorcycle_Controller::StopBikeeeOnBlock)
      .add("StopInChinesesHurdles", &Motorcycle_Controller::StopInChinesesHurdles)
      .add("StopInFinishLevel33", &Motorcycle_Controller::StopInFinishLevel33)
      .add("FalseEveryButton", &Motorcycle_Controller::FalseEveryButton)
      .add("CallingStablePoint", &Motorcycle_Controller::CallingStablePoint)
      .add("stablePoint", &Motorcycle_Controller::stablePoint)
      .add("stablePoint222", &Motorcycle_Controller::stablePoint222)
      .add("stablePointDis", &Motorcycle_Controller::stablePointDis)
      .add("stablePointL31", &Motorcycle_Controller::stablePointL31)
      .add("Fffff", &Motorcycle_Controller::Fffff)
      .add("OnFailAndCompleteHideExaust", &Motorcycle_Controller::OnFailAndCompleteHideExaust);
}

// ---- set-up ---------------------------------------------------------------

void Motorcycle_Controller::onStart() {
  isLeftRight_OverRide = false;
  instance = this;
  crash = false;
  crashed = false;
  isAccelerateTurorial = isBrakeTurorial = isLeftRightTurorial = isJumpTurorial = false;
  isControllable = true;
  is_OverrideControlsLevel9 = false;
  is_OverrideControlPunch = false;

  if (scenes().activeIndex() >= 3 && GameManager::instance) {
    backFlip = GameManager::instance->backFlip;
    frontFlip = GameManager::instance->frontFlip;
  }

  // Contacts between the bike's own parts, or with the ragdoll, would push the bike about. The
  // wheel and body pairs are excluded one by one, whatever layers they are on; the layer rules
  // cover the rest.
  PhysicsWorld* physics = engine().system<PhysicsWorld>();
  Collider* bodyCollider = body ? body->gameObject().getComponent<Collider>() : nullptr;
  if (physics && bodyCollider) {
    for (Rigidbody* wheel : {frontWheel.get(), rearWheel.get()})
      if (Collider* c = wheel ? wheel->gameObject().getComponent<Collider>() : nullptr)
        physics->ignoreCollision(*c, *bodyCollider);
  }
  if (physics) {
    physics->ignoreLayerCollision(layer::kMotorcycle, layer::kRagdoll, true);
    physics->ignoreLayerCollision(layer::kMotorcycle, layer::kMotorcycle, true);
  }

  if (body) audioSource = body->gameObject().getComponent<AudioSource>();
  // `speed` caps the wheels' spin here, and also scales the front wheel's torque in drive() and
  // divides the spin in the engine pitch. Changing it changes all three.
  if (rearWheel) rearWheel->setMaxAngularVelocity(speed);
  if (frontWheel) frontWheel->setMaxAngularVelocity(speed);
  is_OverrideControls = GameManager::isRespawn;
  NormalEverything();
  startRoutine(leanAfterEachStep());
}

// The rider leans in answer to the controls each step has used, once the
// step is done: the lean (a shift of the rider's weight) acts from the next
// step on, alike at every drawing rate.
Routine Motorcycle_Controller::leanAfterEachStep() {
  for (;;) {
    co_await wait::physicsStep();
    // Tested after every step, since a crash or a loss of control can come mid-ride; the loop goes
    // on waiting, so the lean resumes when control returns.
    if (!crashed && isControllable) leanRider(Time::kFixedStep);
  }
}

// Puts back the normal ride after the block and hurdle presets: the body may move in x and y and
// turn about z, and nothing else, which keeps it on the track's plane.
void Motorcycle_Controller::NormalEverything() {
  preset(2, 1, 2);
  if (!body) return;
  body->setConstraints(RigidbodyConstraints::kNone);
  body->setConstraints(RigidbodyConstraints::kFreezePositionZ |
                       RigidbodyConstraints::kFreezeRotationX |
                       RigidbodyConstraints::kFreezeRotationY);
}

// Any nonzero value chooses tilt steering, which acts only while neither lean control is held.
void Motorcycle_Controller::currentControl() { isAccelerometer = prefs().getInt("control") != 0; }

// A nose dipped 10 degrees reads as 350, not -10, which is why stabilise() tests 300 to 360 as
// well as 0 to 30. Without a body the angle is 0.
float Motorcycle_Controller::bodyAngle() const {
  return body ? wrapAngle360(body->rotation().eulerAngles().z) : 0.f;
}

float Motorcycle_Controller::tiltX() const { return tilt_; }

// ---- every frame ----------------------------------------------------------

// Only what is seen and heard: the controls, the rider lean and everything
// else that moves a body belong to the physics step, so a ride is the same
// at every drawing rate.
void Motorcycle_Controller::onFrame() {
  if (crashed) return;
  const float dt = time().deltaTime();
  if (isControllable) runMotorAndExhaust(dt);
  const float angle = bodyAngle();
  if (angle > 210 && angle < 220) flip = true;
  // This fall comes on top of what runMotorAndExhaust() did. With dt 0.02 and the throttle off,
  // 1.8 drops to 1.76 there and to 1.72 here.
  pitch = clampf(pitch - 2 * dt, 0.5f, 1.8f);
  if (audioSource) audioSource->setPitch(pitch);
}

// With `keep` false the tap still gets its call for the step, but the fields stay as they were.
void Motorcycle_Controller::readControls(bool keep) {
  const Input* input = engine().system<Input>();
  float tilt = input ? input->acceleration().x : 0.f;
  Controls c;
  if (forMobile) {
    // Without a session controller no on-screen control can be held.
    if (const GameManager* gm = GameManager::instance.get())
      c = {gm->isleftside, gm->isRightside, gm->isThrottleforward, gm->isBrakebackward};
  } else if (input) {
    c = {input->key("left"), input->key("right"), input->key("up"), input->key("down")};
  }
  if (controlTap) {
    // The two structs order their members differently, and as all are bools a mix-up would
    // compile. Keep this line and the one that copies back in step.
    BikeControls seen{c.accelerate, c.brake, c.left, c.right};
    controlTap->controlsRead(seen, tilt);
    c = {seen.leanBack, seen.leanForward, seen.accelerate, seen.brake};
  }
  if (!keep) return;
  tilt_ = tilt;
  left = c.left;
  right = c.right;
  accelerate = c.accelerate;
  brake = c.brake;
}

// Moves the hips joint's target a fraction of the way to a lean position, so the rider eases over
// instead of jumping. With both leans held, both moves are made, back first.
void Motorcycle_Controller::leanRider(float dt) {
  if (!hips) return;
  auto leanTowards = [this](Vector3 target, float t) {
    hips->setTargetPosition(lerp(hips->targetPosition(), target, t));
  };
  if (left) leanTowards(leanBackwardTargetPosition, leanSpeed * dt * (accelerate ? 3.f : 1.f));
  if (right) leanTowards(leanForwardTargetPosition, accelerate ? leanSpeed * dt * 1.5f : 1.5f * dt);
  if (left || right) return;
  if (isAccelerometer) {
    const float x = tiltX();
    const Vector3 target = x > 0.25f    ? leanForwardTargetPosition
                           : x < -0.25f ? leanBackwardTargetPosition
                                        : leanNormalTargetPosition;
    // With leanSpeed and dt positive, the fraction is just the size of the tilt. At x = -0.4 the
    // hips go 40% of the remaining way back in one step; at x = 0.1, inside the dead band, 10% of
    // the way to normal.
    leanTowards(target, (leanSpeed * dt * 4 * x < 0) ? -x : x);
  } else {
    leanTowards(leanNormalTargetPosition, leanSpeed * dt * 2);
  }
}

void Motorcycle_Controller::runMotorAndExhaust(float dt) {
  if (accelerate) {
    if (exhaust && !exhaust->isPlaying()) exhaust->play(true);
    const float spin = rearWheel ? rearWheel->angularVelocity().sqrMagnitude() : 0.f;
    // Worked out afresh from 1 each frame, not added up. With dt 0.02 and squared spin ten times
    // `speed`, it is 1 + 0.04 * 10 = 1.4.
    pitch = clampf(1 + 2 * dt * (spin / speed), 0.5f, 1.8f);
    applySpeedCameraRule();
  } else {
    pitch = clampf(pitch - 2 * dt, 0.5f, 1.8f);
    applySpeedCameraRule();
    if (exhaust) exhaust->stop(true);
  }
}

void Motorcycle_Controller::applySpeedCameraRule() {
  Animator* camera = mainCameraForSpeed.get();
  if (!camera || !camera->hasParameter("speedIncrease")) return;
  // Only the change to true clears "breakPressed". While "speedIncrease" stays set, a
  // "breakPressed" set elsewhere is left alone, though this runs every frame and step.
  if (camera->getBool("speedIncrease")) return;
  camera->setBool("speedIncrease", true);
  camera->setBool("breakPressed", false);
}

// ---- every physics step ---------------------------------------------------

void Motorcycle_Controller::check_front_wheel_hit() {
  // Cleared first, so a missing wheel, body or physics system counts as off the ground. The ray
  // follows the body's down, so a bike on its back finds no ground beneath its wheels.
  _is_front_wheel_on_ground = false;
  PhysicsWorld* physics = engine().system<PhysicsWorld>();
  if (!physics || !frontWheel || !body) return;
  if (auto h = physics->raycast(frontWheel->position(), -body->transform().up(), kFrontRay,
                                kDefaultRaycastLayers)) {
    hit = *h;
    _is_front_wheel_on_ground = true;
  }
}

void Motorcycle_Controller::check_rear_wheel_hit() {
  _is_rear_wheel_on_ground = false;
  PhysicsWorld* physics = engine().system<PhysicsWorld>();
  if (!physics || !rearWheel || !body) return;
  if (auto h = physics->raycast(rearWheel->position(), -body->transform().up(), kRearRay,
                                kDefaultRaycastLayers)) {
    // Runs after the front check, so `hit` holds the rear contact when both rays strike. When
    // neither does, it keeps the older one.
    hit = *h;
    _is_rear_wheel_on_ground = true;
  }
}

void Motorcycle_Controller::onPhysicsStep() {
  // The after-frame reset, also between the steps of one frame: the body's
  // spin never carries from one step into the next, however many a frame runs
  // (nothing reads it between a step and the next one's hooks).
  if (body) body->setAngularVelocity(Vector3::zero());
  // The controls of this step (this frame's input events are in); a crashed
  // bike reads them only for the tap, so that a recording keeps its steps.
  readControls(!crashed);
  if (crashed || !body) return;
  const float dt = time().deltaTime();
  // Holding a lean suspends both overrides. The first works on the ground and in the air, the
  // second only in the air.
  if (!left && !right) {
    if (is_OverrideControlsLevel9) overrideRotation(20, dt);
    if (inAir && is_OverrideControlPunch) {
      overrideRotation(25, dt);
      log().info("left right false inAir is_OverrideControlPunch true ");
    }
  }
  check_front_wheel_hit();
  check_rear_wheel_hit();
  // Needs the flags the two checks have just set, and works even when the player has no control;
  // only drive() is withheld then. `inAir` is separate and not set by the rays.
  if (!(_is_front_wheel_on_ground && _is_rear_wheel_on_ground)) stabilise(dt);
  if (!isControllable) return;
  drive(dt);
}

// Needs a body, which onPhysicsStep() has checked. In the air it eases small tilts back towards
// level and leaves angles between 30 and 300 alone, so a flip can carry on. On the ground with the
// front wheel up, it pushes the nose down by the band's strength.
void Motorcycle_Controller::stabilise(float dt) {
  const bool noLean = !left && !right;
  const float angle = bodyAngle();
  if (inAir && noLean) {
    if (angle >= 0 && angle <= 30)
      body->addTorque(aboutZ(-15 * groundedWeightFactor * wheelieStrength * dt));
    else if (angle >= 300 && angle <= 360)
      body->addTorque(aboutZ(15 * groundedWeightFactor * dt));
  } else if (!inAir && noLean && !_is_front_wheel_on_ground) {
    const int index = wheelieBand(angle);
    if (index == 0) {
      wheeeleeee = lerpf(wheeeleeee, 0, dt);
      return;
    }
    const WheelieBand& band = kWheelieBands[index - 1];
    // The strength eases towards the band's target, so crossing an edge gives no jolt. At 40
    // degrees, from 0 with dt 0.02, it becomes 10 * 0.08 = 0.8; with the throttle held the torque
    // is -0.0216 times groundedWeightFactor.
    wheeeleeee = lerpf(wheeeleeee, band.target, band.rate * dt);
    const float f = accelerate ? band.throttle : 1.f;
    body->addTorque(aboutZ(-(groundedWeightFactor * wheeeleeee * f * dt)));
  }
}

// Gives the band's number counted from 1, as 0 means no band; callers subtract 1 to index the
// table.
int Motorcycle_Controller::wheelieBand(float angle) {
  if (angle < 0 || angle > kWheelieTop) return 0;
  int index = 1;
  for (const WheelieBand& band : kWheelieBands) {
    if (angle < band.upTo || (angle == band.upTo && band.inclusive)) return index;
    ++index;
  }
  return 0;
}

void Motorcycle_Controller::drive(float dt) {
  if (accelerate) {
    if (rearWheel) rearWheel->setFreezeRotation(false);
    if (frontWheel) frontWheel->setFreezeRotation(false);
    if (rearWheel) rearWheel->addTorque(aboutZ(-1200 * dt));
    if (frontWheel) frontWheel->addTorque(aboutZ(-speed * boost * dt), ForceMode::kImpulse);
  }
  // Comes after the throttle, so with both held the front wheel ends the step locked while the
  // rear is still driven.
  if (brake) {
    if (frontWheel) frontWheel->setFreezeRotation(true);
  } else if (rearWheel) {
    rearWheel->setFreezeRotation(false);
  }
  applySpeedCameraRule();

  // Left wins when both leans are held, and either one shuts out the tilt.
  if (left) {
    body->addTorque(aboutZ(inAir ? 145 * inAirRotationSpeed * dt : 150 * groundedWeightFactor * dt));
  } else if (right) {
    if (inAir) {
      body->addTorque(aboutZ(-200 * inAirRotationSpeed * dt));
    } else {
      if (frontWheel) frontWheel->addTorque(aboutZ(6 * dt), ForceMode::kImpulse);
      body->addTorque(aboutZ(-132 * wheelieStrength * groundedWeightFactor * dt));
    }
  } else if (isAccelerometer) {
    if (inAir) {
      // The torque grows with the tilt: 0.5 gives -120 before the common factors, against -200 for
      // the right control.
      body->addTorque(aboutZ(-240 * tiltX() * inAirRotationSpeed * dt));
      body->setAngularVelocity(Vector3::zero());
    } else {
      // Only a backward tilt does this: -0.3 gives -6 * dt, the same direction as the throttle.
      if (tiltX() < 0 && frontWheel)
        frontWheel->addTorque(aboutZ(20 * tiltX() * dt), ForceMode::kImpulse);
      body->addTorque(aboutZ(-100 * tiltX() * groundedWeightFactor * wheelieStrength * dt));
    }
  }
}

void Motorcycle_Controller::onAfterFrame() {
  if (body) body->setAngularVelocity(Vector3::zero());
}

// ---- overrides and presets ------------------------------------------------

void Motorcycle_Controller::overrideRotation(float k, float dt) {
  if (!body) return;
  Transform& t = body->gameObject().transform();
  t.setRotation(lerp(t.rotation(), Quaternion::euler(0, 0, 5), k * dt));
}

void Motorcycle_Controller::preset(float mass, float drag, float angularDrag) {
  if (!body) return;
  body->setMass(mass);
  body->setDrag(drag);
  body->setAngularDrag(angularDrag);
}

void Motorcycle_Controller::MoveeeBikeeeOnBlock() { preset(2, 1, 2.5f); }
// Five times the normal mass and drag slow the bike without locking it.
void Motorcycle_Controller::StopBikeeeOnBlock() { preset(10, 5, 5); }

// Holds the bike in place and upright as it is, but leaves y free so it can still drop onto the
// ground. NormalEverything() releases it.
void Motorcycle_Controller::StopInChinesesHurdles() {
  preset(2, 1, 2);
  if (!body) return;
  body->setConstraints(RigidbodyConstraints::kNone);
  body->setConstraints(RigidbodyConstraints::kFreezePositionX |
                       RigidbodyConstraints::kFreezePositionZ |
                       RigidbodyConstraints::kFreezeRotation);
}

void Motorcycle_Controller::StopInFinishLevel33() { StopInChinesesHurdles(); }

// Forces do not move a kinematic body, so the torques the steps still ask for have no effect.
// UnFreezeBike() must list the same five parts.
void Motorcycle_Controller::FreezeBike() {
  for (Rigidbody* b : {body.get(), frontFork.get(), rearFork.get(), frontWheel.get(), rearWheel.get()})
    if (b) b->setKinematic(true);
}

void Motorcycle_Controller::UnFreezeBike() {
  for (Rigidbody* b : {body.get(), frontFork.get(), rearFork.get(), frontWheel.get(), rearWheel.get()})
    if (b) b->setKinematic(false);
}

// Opens a three-second window, from 0.1 to 3.1 s after the call, in which the bike is levelled
// while in the air with no lean held.
void Motorcycle_Controller::CallingStablePoint() {
  invoke("stablePoint222", 0.1f);
  invoke("stablePointDis", 3.1f);
}

void Motorcycle_Controller::stablePoint222() { is_OverrideControlPunch = true; }
void Motorcycle_Controller::stablePointDis() { is_OverrideControlPunch = false; }

// readControls() writes these fields again at the next step of an uncrashed bike, so a control
// still held comes back. The leans are let go only by the delayed call.
void Motorcycle_Controller::FalseEveryButton() {
  accelerate = false;
  brake = false;
  invoke("Fffff", 0.5f);
}

void Motorcycle_Controller::Fffff() {
  accelerate = brake = left = right = false;
  overrideRotation(15, time().deltaTime());
}

void Motorcycle_Controller::stablePoint() { overrideRotation(15, time().deltaTime()); }
void Motorcycle_Controller::stablePointL31() { overrideRotation(105, time().deltaTime()); }

void Motorcycle_Controller::OnFailAndCompleteHideExaust() {
  if (!exhaust) return;
  exhaust->stop(true);
  exhaust->gameObject().setActive(false);
}

// Keeps a delayed call from reaching a controller that is gone. A method newly passed to invoke()
// belongs in this list too.
void Motorcycle_Controller::onDestroyed() {
  for (const char* name : {"stablePoint222", "stablePointDis", "Fffff"})
    if (isInvoking(name)) cancelInvoke(name);
}

}  // namespace rr
