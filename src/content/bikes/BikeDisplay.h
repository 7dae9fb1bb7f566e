#pragma once
// Display models for the garages and the menus: bike N as the ride builds it
// (the same parts, meshes and paint) and rider look N, a standing rider in
// that look's suit. They are plain scene objects with renderers only: no bike
// controller, no rigid bodies, no colliders, no joints.
//
// Bike display: root "Bike<Model>" with "Body", "FrontFork", "RearFork",
// "frontWheel", "rearWheel" where the ridden bike has them, origin on the
// ground below the middle of the wheelbase, facing +x.
// Rider display: root "Rider<N>", feet on the ground at the origin, facing −z,
// with the limbs hung on pivots at the joints ("Hips/Spine/Head",
// "Hips/Spine/LeftArm/LeftForeArm", "Hips/LeftLeg/LeftShin" …) and an
// animation controller whose bool "Dance" switches between standing and
// dancing.

#include <string_view>

#include "platform/core/Math.h"

namespace rr {

class GameObject;
class Transform;
class World;

// Number of bikes (as many as the ride's bike templates) and a bike's model name.
int bikeCount();
std::string_view bikeName(int bike);

// How a bike rides, as measured on the road: top speed on the ground (m/s),
// wheelie ease (1 / seconds to lift the front) and turning rate in the air (deg/s).
struct BikeStats {
  float topSpeed, wheelie, airSpin;
};
BikeStats bikeStats(int bike);

// Bike `bike` (0 ≤ bike < bikeCount()) at `at` with heading `headingDeg` about
// the vertical, under `parent` when given.
GameObject& buildBikeDisplay(World& world, int bike, Vector3 at, float headingDeg = 0,
                             Transform* parent = nullptr);

// Rider look `look` (the ride's rider looks, "CharctarNumber" order). Without
// that look's picture the suit is plain grey.
GameObject& buildRiderDisplay(World& world, int look, Vector3 at, float headingDeg = 0,
                              Transform* parent = nullptr);

}  // namespace rr
