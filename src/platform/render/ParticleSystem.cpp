/*
 * Ages, moves and spawns the particles of one emitter. Each frame onFrame() hands the frame time
 * to simulate(), which drops expired particles, moves the rest and has emit() add the whole
 * particles now due. Every random value advances the same generator state, so for a given seed the
 * order of the random01() calls decides the result.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace rr {

void ParticleSystem::onCreated() {
  if (playOnAwake) playing_ = true;
}

void ParticleSystem::onFrame() { simulate(time().deltaTime()); }

template <class Fn>
void ParticleSystem::forEachInTree(bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::play(bool withChildren) {
  forEachInTree(withChildren, [](ParticleSystem& p) { p.playing_ = true; });
}

void ParticleSystem::stop(bool withChildren) {
  forEachInTree(withChildren, [](ParticleSystem& p) {
    p.playing_ = false;
    // Drops the fraction still owed, so a later play() starts counting from zero.
    p.emitDebt_ = 0;
  });
}

void ParticleSystem::clear(bool withChildren) {
  forEachInTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

float ParticleSystem::random01() {
  // xorshift32: cheap, and the same sequence on every run for a given seed.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and strictly below 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::emit(int count) {
  const Vector3 origin = transform().position();
  const Quaternion rot = transform().rotation();
  const float spread = std::clamp(spreadAngle, 0.f, 180.f) * kDeg2Rad;
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // Uniform direction within the cone around +z.
    const float cosMax = std::cos(spread);
    // At a spread of 180 degrees cosMax is -1 and cz runs from 1 down towards -1; at 0 it stays 1,
    // straight ahead.
    const float cz = 1.f - random01() * (1.f - cosMax);
    const float sz = std::sqrt(std::max(0.f, 1.f - cz * cz));
    const float phi = 2 * kPi * random01();
    const Vector3 dir = rot * Vector3{sz * std::cos(phi), sz * std::sin(phi), cz};
    Particle p;
    p.position = origin;
    p.velocity = dir * startSpeed;
    // The floor keeps lifetime above zero, since sizeOf() and colorOf() divide by it.
    p.lifetime = std::max(0.01f, lifetime * (1.f + lifetimeVariation * (2 * random01() - 1)));
    p.sizeScale = 1.f + sizeVariation * (2 * random01() - 1);
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) p.age += dt;
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  const float keep = std::max(0.f, 1.f - drag * dt);
  for (Particle& p : particles_) {
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
  }
  if (playing_ && emissionRate > 0) {
    // Carries fractions between frames: 20 per second at 0.016 s adds 0.32, so the fourth frame
    // reaches 1.28, emits one and keeps 0.28.
    emitDebt_ += emissionRate * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    emit(n);
  }
}

float ParticleSystem::sizeOf(const Particle& p) const {
  return lerpf(startSize, endSize, p.age / p.lifetime) * p.sizeScale;
}

Color ParticleSystem::colorOf(const Particle& p) const {
  return lerp(startColor, endColor, p.age / p.lifetime);
}

}  // namespace rr
