#pragma once
// A particle emitter, simulated on the CPU each frame and drawn as
// camera-facing quads (exhaust smoke, fireworks, dust). Particles live in
// world space: moving the emitter leaves the emitted ones where they are.
// Stopping ends emission; what was emitted lives out its lifetime.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"

namespace rr {

class Texture;

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float sizeScale = 1;  // per-particle variation of the size curve
};

class ParticleSystem final : public Behaviour {
 public:
  // Settings; change them at any time.
  float emissionRate = 20.f;       // particles per second while playing
  float lifetime = 1.5f;           // seconds
  float lifetimeVariation = 0.2f;  // ± fraction
  float startSpeed = 2.f;          // world units per second along the emitter's +z ...
  float spreadAngle = 20.f;        // ... within this cone (degrees, half angle; 180 = all round)
  float startSize = 0.3f, endSize = 1.f;  // world units over each particle's life
  float sizeVariation = 0.2f;      // ± fraction
  Color startColor = Color::white(), endColor = Color{1, 1, 1, 0};
  Vector3 gravity = Vector3::zero();  // acceleration, world units/s²
  float drag = 0.f;                // velocity lost per second, as a fraction
  BlendMode blend = BlendMode::kAlpha;
  bool playOnAwake = true;
  int maxParticles = 1000;
  std::shared_ptr<Texture> texture;  // null: a soft round spot

  // Starts emitting (and, withChildren, every emitter below this object).
  void play(bool withChildren = true);
  // Ends emission; emitted particles live out their time.
  void stop(bool withChildren = true);
  // Removes every particle at once.
  void clear(bool withChildren = true);
  // Emitting.
  bool isPlaying() const { return playing_; }
  // Emits `count` particles now (a burst), playing or not.
  void emit(int count);
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation by dt seconds (the frame hook does this every frame).
  void simulate(float dt);
  // Size and colour of a particle at this point of its life.
  float sizeOf(const Particle& p) const;
  Color colorOf(const Particle& p) const;

  void seed(uint32_t s) { rng_ = s ? s : 1; }

  void onCreated() override;
  void onFrame() override;

 private:
  float random01();
  template <class Fn>
  void forEachInTree(bool withChildren, Fn&& fn);

  std::vector<Particle> particles_;
  bool playing_ = false;
  float emitDebt_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace rr
