/*
 * Puts numbers on how a bike handles by riding it through short scripted runs with the game's own
 * controller, physics and key input. A measuring function builds a fresh Ride, presses and
 * releases keys, steps frames through runWhile or seconds, and samples the bike between frames.
 * The flips and air spins share one approach, offTheKicker, and differ in what they record in the
 * air. Contact and crash flags are static in the game code, so the Ride constructor resets them
 * and two rides must not overlap. measure gathers all the figures of one bike.
 */
#include "feel/FeelProbe.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "bike/Motorcycle_Controller.h"
#include "bike/collide.h"
#include "content/bikes/BikeLook.h"
#include "content/bikes/BikeTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/prefs/MemoryPreferences.h"
#include "session/GameManager.h"

namespace rr::feel {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A stage's ordinary kicker: 10 m of ramp rising 1.8 m, a 8.5 m gap, the
// landing 0.9 m above the run-up; after a 40 m run-up from rest.
constexpr float kKickerStart = 40, kKickerLength = 10, kKickerRise = 1.8f;
constexpr float kGap = 8.5f, kLandingHeight = 0.9f;
constexpr float kBoostAt = 100;  // m from the start, where the stages place their boost zones
// A short lean back in the air (s), then how long the spin it leaves is watched (s).
constexpr double kSpinLean = 0.3, kSpinWatch = 0.5;

// One headless ride: an engine with physics and the keyboard, the ground, and
// one bike that a session controller calls the player's.
class Ride {
 public:
  explicit Ride(int index, Vector3 at = {0, 0.05f, 0})
      : os_(std::filesystem::temp_directory_path() / "rr-feel-unused", log_),
        engine_(std::make_unique<Engine>(log_, prefs_, os_)) {
    engine_->addSystem(std::make_unique<PhysicsWorld>(*engine_));
    input_ = &engine_->addSystem(std::make_unique<Input>(*engine_));
    // As a level starts: the wheels' shared contact flags as the game leaves them.
    collide::isFrontWheel = collide::isrearWheel = true;
    Motorcycle_Controller::crash = Motorcycle_Controller::crashed = false;
    Motorcycle_Controller::isControllable = true;
    // Five 80 m slabs laid end to end, with centres at 0, 80 and so on to 320: level ground from x
    // = -40 to 360.
    for (int i = 0; i < 5; ++i) floorBox(-40.f + 80.f * static_cast<float>(i) + 40.f, 80, 0);
    World& w = engine_->world();
    World::Batch batch(w);
    // at() throws on an index without a template. The same index picks the model name from
    // bikes::specs() in measure, so both lists must keep the same order.
    GameObject* root = w.instantiate(makeBikeTemplates().at(static_cast<size_t>(index)), at,
                                     Quaternion::identity());
    root->setName("PlayerBike");
    bike_ = root->getComponent<Motorcycle_Controller>();
    bike_->forMobile = false;
    bike_->isAccelerometer = false;
    GameObject& gm = w.create("GameManager");
    session_ = &gm.addComponent<GameManager>();
    session_->playerBike = root;
    session_->motorcycle = bike_;
  }
  // The engine was built on log_, prefs_ and os_, so it has to go before them. The order of the
  // members gives the same result, and they are also constructed in that order.
  ~Ride() { engine_.reset(); }

  // Replaces the flat floor from x0 onwards with a kicker and a lower landing.
  void kicker() {
    World& w = engine_->world();
    for (GameObject* o : w.objects())
      if (o->name().rfind("Floor", 0) == 0) w.destroyImmediate(*o);
    floorBox(0, 80, 0);  // -40 .. 40
    const float angle = std::atan2(kKickerRise, kKickerLength);
    const float slope = std::hypot(kKickerLength, kKickerRise);
    GameObject& ramp = w.create("Kicker");
    // The ramp is a box 1 m thick, placed by its top face: from the middle of that face, (45,
    // 0.9), the centre lies half a metre back along the normal. The face then runs from (40, 0) to
    // (50, 1.8), about 10.2 degrees steep and 10.16 m long.
    const Vector3 topMid{kKickerStart + kKickerLength / 2, kKickerRise / 2, 0};
    const Vector3 normal{-std::sin(angle), std::cos(angle), 0};
    ramp.transform().setPosition(topMid - normal * 0.5f);
    ramp.transform().setEulerAngles({0, 0, angle * 57.29578f});
    ramp.addComponent<BoxCollider>().setSize({slope, 1, 20});
    // The lip is at x = 50 and the landing starts at 58.5; two slabs carry it on to 218.5. The
    // last slab fills the gap 3 m below the run-up, so a bike that falls short still meets ground.
    const float landing = kKickerStart + kKickerLength + kGap;
    floorBox(landing + 40, 80, kLandingHeight);
    floorBox(landing + 120, 80, kLandingHeight);
    floorBox(kKickerStart + kKickerLength + kGap / 2, kGap, -3);
  }

  void boostZone(float x) {
    GameObject& o = engine_->world().create("Boost");
    o.setTag("boost");
    o.transform().setPosition({x, 1.5f, 0});
    auto& c = o.addComponent<BoxCollider>();
    c.setSize({1, 3, 8});
    // As a trigger the box does not block the bike. It stands from the ground up to 3 m.
    c.setTrigger(true);
  }

  void frame() { engine_->frame(kFrame); }
  void seconds(double s) {
    // Rounded, since s / kFrame can come out just under a whole number and a plain cast would then
    // drop a frame: 0.25 s is 15 frames.
    for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) frame();
  }
  double now() const { return engine_->time().time(); }
  void press(const char* key) { input_->pressKey(key); }
  void release(const char* key) { input_->releaseKey(key); }
  void jump() { session_->jump(); }

  Motorcycle_Controller& bike() { return *bike_; }
  Rigidbody& body() { return *bike_->body; }
  // Wrapped around zero so that the sign tells the direction: positive is nose up, negative nose
  // down.
  float pitch() const { return wrapAngle180(bike_->bodyAngle()); }
  float speed() { return body().velocity().x; }
  float frontY() { return bike_->frontWheel->position().y; }
  bool crashed() const { return Motorcycle_Controller::crash; }

 private:
  void floorBox(float centreX, float length, float top) {
    // kicker() finds the slabs to remove by the "Floor" prefix.
    GameObject& o = engine_->world().create("Floor" + std::to_string(floors_++));
    o.transform().setPosition({centreX, top - 0.5f, 0});
    o.addComponent<BoxCollider>().setSize({length, 1, 20});
  }

  Log log_;
  MemoryPreferences prefs_;
  OsServices os_;
  std::unique_ptr<Engine> engine_;
  Input* input_ = nullptr;
  Motorcycle_Controller* bike_ = nullptr;
  GameManager* session_ = nullptr;
  int floors_ = 0;
};

// Frames of `r` while `cond` holds, up to `limit` seconds; returns the seconds run.
template <class F>
double runWhile(Ride& r, double limit, F cond) {
  // The limit is tested before `cond`, so a `cond` that also samples sees the state ahead of each
  // frame, but not the one after the last frame of a run that timed out. The returned time alone
  // does not tell which of the two ended the run.
  const double start = r.now();
  while (r.now() - start < limit && cond()) r.frame();
  return r.now() - start;
}

}  // namespace

int bikeCount() {
  return static_cast<int>(bikes::specs().size());
}

float measureTopSpeed(int index) {
  Ride r(index);
  r.seconds(1);
  r.press("up");
  float top = 0;
  runWhile(r, 12, [&] {
    top = std::max(top, r.speed());
    return true;
  });
  return top;
}

float measureCoastLoss(int index) {
  Ride r(index);
  r.seconds(1);
  r.press("up");
  r.seconds(10);
  const float top = r.speed();
  r.release("up");
  r.seconds(1);
  // Lost speed as a share: from 20 m/s down to 17 gives 0.15. A bike that never moved forwards
  // gives 0 instead of a division by zero.
  return top > 0 ? 1 - r.speed() / top : 0.f;
}

Wheelie measureWheelie(int index, const WheelieTrace& trace) {
  Wheelie out;
  Ride r(index);
  r.seconds(1);
  // Lift is counted from the settled height of the front wheel, so its size and mounting do not
  // matter.
  const float rest = r.frontY();
  const double start = r.now();
  const char* phase = "lift";
  // `phase` is captured by reference, so the trace shows the phase in progress. Peak and steepest
  // pitch run on through all three phases.
  auto watch = [&] {
    out.peakLift = std::max(out.peakLift, r.frontY() - rest);
    out.steepest = std::max(out.steepest, r.pitch());
    if (trace)
      trace({r.now() - start, phase, r.pitch(), r.frontY() - rest, r.bike().wheeeleeee,
             r.bike()._is_front_wheel_on_ground, r.bike().inAir, r.speed()});
  };
  r.press("up");
  r.press("left");
  const double lifting = runWhile(r, 3, [&] {
    watch();
    return r.frontY() - rest < FeelTargets::kWheelieLift;
  });
  // Tested again because a timeout also returns a time, about 3 s. Without a lift riseSeconds
  // keeps its initial value.
  if (r.frontY() - rest >= FeelTargets::kWheelieLift) out.riseSeconds = lifting;
  r.release("left");
  phase = "held";
  // Throttle only from here, with the lean released. The run ends when the wheel sinks to 0.15 m
  // or the bike goes over; `steepest` never falls, so one moment beyond the limit is final.
  out.heldSeconds = runWhile(r, 5, [&] {
    watch();
    return r.frontY() - rest > 0.15f && out.steepest < FeelTargets::kOverBackwards;
  });
  r.release("up");
  phase = "down";
  runWhile(r, 2, [&] {
    watch();
    return !r.bike()._is_front_wheel_on_ground;
  });
  // A front wheel on the ground does not count if the bike tipped too far at any time before.
  out.cameDown = r.bike()._is_front_wheel_on_ground && out.steepest < FeelTargets::kOverBackwards;
  return out;
}

Brake measureBrake(int index) {
  Brake out;
  Ride r(index);
  r.seconds(1);
  r.press("up");
  r.seconds(10);
  r.release("up");
  out.fromSpeed = r.speed();
  r.press("down");
  // Speed is taken without its sign, so rolling backwards does not pass for standing still.
  out.stopSeconds = static_cast<float>(runWhile(r, 6, [&] {
    out.worstNose = std::max(out.worstNose, -r.pitch());
    return std::fabs(r.speed()) > 0.5f;
  }));
  // The brake stays held for one more second before the final pitch is taken.
  r.seconds(1);
  out.worstNose = std::max(out.worstNose, -r.pitch());
  out.endPitch = r.pitch();
  return out;
}

LeanAtRest measureLeanAtRest(int index) {
  LeanAtRest out;
  Ride r(index);
  r.seconds(1);
  // Both extremes start at level, so a bike that never dips reports a dip of 0; a lowest pitch of
  // -7 reports 7.
  float lowest = 0, highest = 0;
  auto watch = [&] {
    lowest = std::min(lowest, r.pitch());
    highest = std::max(highest, r.pitch());
    return true;
  };
  r.press("right");
  runWhile(r, 0.5, watch);
  r.release("right");
  runWhile(r, 2, watch);
  out.dip = -lowest;
  out.afterwards = std::fabs(r.pitch());
  out.flipped = lowest < -90 || highest > 90;
  return out;
}

namespace {

// Throttle up the kicker, jump at the lip and hold `key` from leaving it;
// calls `each(r)` every frame in the air. Returns the seconds in the air.
template <class F>
double offTheKicker(Ride& r, const char* key, F each) {
  r.kicker();
  r.seconds(0.5);
  r.press("up");
  const float lip = kKickerStart + kKickerLength;
  // Jumps 0.2 m short of the lip, with the front wheel at x = 49.8.
  runWhile(r, 12, [&] { return r.bike().frontWheel->position().x < lip - 0.2f; });
  r.jump();
  runWhile(r, 2, [&] { return !r.bike().inAir; });
  r.release("up");
  r.press(key);
  // `each` runs before the landing test, so it also sees the frame in which the flight ends.
  return runWhile(r, 4, [&] {
    each(r);
    return r.bike().inAir && !r.crashed();
  });
}

}  // namespace

Flip measureFlip(int index, bool back) {
  Flip out;
  Ride r(index);
  float turned = 0, last = 0;
  double start = -1;
  out.airSeconds = offTheKicker(r, back ? "left" : "right", [&](Ride& ride) {
    const float now = ride.bike().bodyAngle();
    if (start < 0) {
      start = ride.now();
    } else {
      // Adds up wrapped steps, so a turn can pass 360: going from 350 to 10 degrees counts as +20,
      // not -340. This holds while the bike turns less than 180 degrees a frame. The first call
      // only sets the clock and the starting angle.
      turned += wrapAngle180(now - last);
    }
    last = now;
    if (out.seconds < 0 && std::fabs(turned) >= 360) out.seconds = ride.now() - start;
  });
  return out;
}

float measureAirSpin(int index) {
  Ride r(index);
  float turned = 0, last = 0;
  bool first = true;
  const double air = offTheKicker(r, "left", [&](Ride& ride) {
    const float now = ride.bike().bodyAngle();
    if (!first) turned += wrapAngle180(now - last);
    first = false;
    last = now;
  });
  // The mean over the whole flight, including the time the spin takes to build up: 540 degrees in
  // 1.5 s is 360 deg/s.
  return air > 0 ? std::fabs(turned) / static_cast<float>(air) : 0.f;
}

float measureSpinCarried(int index) {
  Ride r(index);
  float turned = 0, last = 0;
  bool first = true;
  double leaning = -1, released = -1;
  offTheKicker(r, "left", [&](Ride& ride) {
    const double now = ride.now();
    if (leaning < 0) leaning = now;
    if (released < 0 && now - leaning >= kSpinLean) {
      ride.release("left");
      released = now;
      first = true;
    }
    // Nothing is added up during the lean or after the watch time, so the result is the degrees
    // turned since the release. An earlier landing shortens the watch.
    if (released < 0 || now - released > kSpinWatch) return;
    const float angle = ride.bike().bodyAngle();
    if (!first) turned += wrapAngle180(angle - last);
    first = false;
    last = angle;
  });
  return std::fabs(turned);
}

float measureJump(int index, bool* workedAtStart) {
  Ride r(index);
  // The first frame with both wheels touching the ground, as a level starts.
  r.frame();
  runWhile(r, 1, [&] { return !(collide::isFrontWheel && collide::isrearWheel); });
  const float rest = r.body().position().y;
  r.jump();
  float top = rest;
  runWhile(r, 2, [&] {
    top = std::max(top, r.body().position().y);
    return true;
  });
  // A rise of more than 0.2 m counts as a jump that was taken. Callers who only want the height
  // may pass null.
  if (workedAtStart) *workedAtStart = top - rest > 0.2f;
  return top - rest;
}

bool measureLandingCrashes(int index, bool upsideDown) {
  Ride r(index, {0, 3, 0});
  if (upsideDown) {
    // Turn the whole bike over about its frame, 3 m up.
    Transform& root = r.bike().gameObject().transform();
    root.setRotation(Quaternion::euler(0, 0, 180));
    // Turning the bike at its root puts what stood above the root below it, so the root goes up
    // from 3 to 4.5 m.
    root.setPosition({0, 4.5f, 0});
  }
  r.frame();
  // All the bike's bodies get the same velocity, so it starts as one piece instead of one part
  // dragging the others.
  for (Rigidbody* rb : r.bike().gameObject().getComponentsInChildren<Rigidbody>())
    rb->setVelocity({10, 0, 0});
  runWhile(r, 3, [&] { return !r.crashed(); });
  return r.crashed();
}

float measureBoostGain(int index) {
  auto speedAfter = [index](bool withBoost) {
    Ride r(index);
    if (withBoost) r.boostZone(kBoostAt);
    r.seconds(0.5);
    r.press("up");
    // Both rides are timed from the same place, the middle of the zone, and read one second later.
    // 30 m/s with the boost against 24 without gives 0.25.
    runWhile(r, 20, [&] { return r.body().position().x < kBoostAt; });
    for (int k = 0; k < 4; ++k) {
      r.seconds(0.25);
    }
    return r.speed();
  };
  const float plain = speedAfter(false);
  return plain > 0 ? speedAfter(true) / plain - 1 : 0.f;
}

// Takes 14 separate rides, so no figure depends on the state another one left the bike in.
BikeFeel measure(int index) {
  BikeFeel out;
  out.model = bikes::specs()[static_cast<size_t>(index)].model;
  out.topSpeed = measureTopSpeed(index);
  out.coastLoss = measureCoastLoss(index);
  out.wheelie = measureWheelie(index);
  out.brake = measureBrake(index);
  out.lean = measureLeanAtRest(index);
  out.backflip = measureFlip(index, true);
  out.frontflip = measureFlip(index, false);
  out.airSpin = measureAirSpin(index);
  out.spinCarried = measureSpinCarried(index);
  out.jumpHeight = measureJump(index, &out.jumpAtStart);
  out.flatLandingSafe = !measureLandingCrashes(index, false);
  out.headLandingCrashes = measureLandingCrashes(index, true);
  out.boostGain = measureBoostGain(index);
  return out;
}

}  // namespace rr::feel
