#pragma once
// The finish fireworks: while its object is active, the shells below it burst
// one after another (each child ParticleSystem is one shell), each burst with
// a bang from the object's audio source when it has one. Every activation
// starts the show again from the first shell.

#include "platform/core/Component.h"

namespace rr {

class Fireworks : public BehaviourOf<Fireworks> {
 public:
  float interval = 0.45f;  // seconds between bursts
  int sparks = 90;         // particles per burst
  int bursts = 12;         // bursts per show; the shells take turns

  void onEnabled() override;
  void onFrame() override;

  int burstsFired() const { return fired_; }

 private:
  void burst();

  float untilNext_ = 0;
  int fired_ = 0;
};

}  // namespace rr
