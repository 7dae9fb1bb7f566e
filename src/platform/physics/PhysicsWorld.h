#pragma once
// The physics system, on Bullet. Add it to the engine once; components reach
// it through engine().system<PhysicsWorld>().
//
// One step (stepPhysics, called by the engine after the physics-step hooks):
//  1. joints waiting to be built are built; transforms moved by code (or by
//     reparenting) move their bodies and colliders; kinematic bodies follow
//     their transforms
//  2. exactly one Bullet step of dt (forces added since the last step act here)
//  3. drag and the angular speed limit of every dynamic body
//  4. dynamic bodies write their pose into their transforms (parents first)
//  5. this step's touching pairs are compared with the last step's, and
//     trigger enter/stay/exit and contact begin/stay/end go to the enabled
//     behaviours of both colliders' objects and of their bodies' objects,
//     ordered by collider creation: enters and stays first, then exits.
// Bullet's callbacks only filter and record; no game code runs inside the
// Bullet step. Colliders switched off or destroyed leave the pair lists at
// once without an exit event.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;

namespace rr {

class Collider;
class Joint;
class Rigidbody;
namespace physics_detail {
struct WorldState;
struct Access;
}  // namespace physics_detail

inline constexpr unsigned kAllLayers = 0xffffffffu;
inline constexpr unsigned kDefaultRaycastLayers = ~(1u << layer::kIgnoreRaycast);

class PhysicsWorld final : public EngineSystem, public WorldObserver {
 public:
  static constexpr float kTouchDistance = 0.001f;  // metres: closer points count as touching

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void stepPhysics(float dt) override;

  // m/s², default kDefaultGravity.
  static constexpr Vector3 kDefaultGravity{0, -9.81f, 0};
  Vector3 gravity() const;
  void setGravity(Vector3 gravity);

  // The layer-pair contact table (all pairs collide at first). Takes effect
  // from the next step, also for pairs already touching.
  void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool getIgnoreLayerCollision(int layerA, int layerB) const;
  // Per-pair ignore between two colliders, counted: each ignore needs its own
  // un-ignore before the pair collides again.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnoringCollision(const Collider& a, const Collider& b) const;

  // The nearest collider on a layer in `layerMask` along the ray (trigger
  // volumes included unless hitTriggers is false). `direction` need not be unit.
  std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    unsigned layerMask = kDefaultRaycastLayers,
                                    bool hitTriggers = true);

  Engine& engine() const { return engine_; }
  // The Bullet world, for benchmarks and tools that compare with plain
  // Bullet. Game code never touches it.
  btDiscreteDynamicsWorld& bulletWorld();

  // Where the physics steps' time went (wall clock, since the times were
  // switched on): the whole of stepPhysics, and Bullet's own step within it.
  // For benchmarks; off by default, as reading the clock costs every step.
  struct StepTimes {
    double tickSeconds = 0;
    double bulletSeconds = 0;
    uint64_t steps = 0;
  };
  void setKeepStepTimes(bool keep) { keepTimes_ = keep; }
  const StepTimes& stepTimes() const { return times_; }

  // Between two scenes the Bullet world is made anew (broadphase and its pair
  // cache, dispatcher and its pools, solver), gravity and the layer table go
  // back to their defaults: every scene starts from the same physics state,
  // whatever ran before it in the process.
  void sceneCleared() override;

  void layerChanged(GameObject& object) override;
  void hierarchyChanged(GameObject& object) override;

 private:
  friend struct physics_detail::Access;
  Engine& engine_;
  std::unique_ptr<physics_detail::WorldState> s_;
  StepTimes times_;
  bool keepTimes_ = false;
};

}  // namespace rr
