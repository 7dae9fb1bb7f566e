#pragma once
// What each bike looks like and how it is laid out: shared by the ridden bike
// templates (which hang these parts on their physics bodies) and the garage's
// display models (which hang them on plain objects). Index = "BikeNumber".

#include <memory>
#include <span>

#include "platform/core/Math.h"

namespace rr {

class GameObject;
class Material;
class Mesh;
class Transform;
class World;

namespace bikes {

enum class FrameStyle { kSport, kDirt, kChopper, kTrial, kCafe, kMuscle };

struct Colours {
  unsigned frame;   // main paint
  unsigned accent;  // stripes, hubs, helmet
  unsigned seat;
};

// One bike: its shape, paint, masses and how the controller drives it.
struct BikeSpec {
  const char* model;
  FrameStyle style;
  Colours look;
  float wheelRadius;  // m
  float wheelbase;    // m, between the wheel centres
  float wheelMass;    // kg, the rear wheel
  float frontWheelMass;  // kg: its weight is the front's grip, on the drive and on the brake
  float forkMass;     // kg each
  float riderMass;    // kg, the whole rider (shared among the limbs as a 23.7 kg rider's)
  float suspension;   // N/m, rear fork (and front unless frontSpring says otherwise)
  float frontSpring;  // N/m, front fork; 0 = as the rear
  float frontPreload; // m the front fork stands extended with no load (the launch lifts the nose)
  // Angular drag of the front wheel, 1/s: its rolling loss. Against the front
  // drive it sets the top speed (the drive and the loss meet there), and there
  // the front wheel runs a little behind the road, so a boost zone's doubled
  // drive turns it from holding back to pulling.
  float frontDrag;
  // Controller values.
  float speed, groundedWeightFactor, inAirRotationSpeed, wheelieStrength, leanSpeed;
  // How it rides, as the feel report (tools/feel) measures it: the garage's
  // gauges show these, and a test keeps them true to the template.
  struct Road {
    float topSpeed;     // m/s on the flat
    float wheelieRise;  // s of throttle and lean back to lift the front 0.5 m
    float airSpin;      // deg/s, lean back held off a kicker
  } road;
};

std::span<const BikeSpec> specs();

struct Paints {
  std::shared_ptr<Material> frame, accent, seat, rubber, metal, light;
  explicit Paints(const Colours& c);
};

// Where the parts sit in the bike root's space (origin on the ground below
// the middle of the wheelbase, the bike facing +x).
struct Layout {
  Vector3 body, frontFork, rearFork, frontWheel, rearWheel;
};
Layout layoutOf(const BikeSpec& s);

// A visual part: a child with a renderer only (no collider), on the parent's
// layer, placed in the parent's local space.
GameObject& part(World& w, Transform& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, Vector3 localPos, Vector3 euler = {});

// The parts of each piece, added below the object standing where Layout puts it.
void frameLook(World& w, Transform& body, const BikeSpec& s, const Paints& p);
void frontForkLook(World& w, Transform& fork, const BikeSpec& s, const Paints& p);
void rearForkLook(World& w, Transform& fork, const BikeSpec& s, const Paints& p);
void wheelLook(World& w, Transform& wheel, const BikeSpec& s, const Paints& p);

}  // namespace bikes
}  // namespace rr
