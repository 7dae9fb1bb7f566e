/*
 * Counts down by frame time and fires one burst whenever the wait runs out, until the show's count
 * is reached.
 */
#include "props/Fireworks.h"

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

namespace rr {

void Fireworks::onEnabled() {
  fired_ = 0;
  untilNext_ = 0;
}

void Fireworks::onFrame() {
  if (fired_ >= bursts) return;
  untilNext_ -= time().deltaTime();
  if (untilNext_ > 0) return;
  // Adding keeps the overshoot: at -0.05 with an interval of 0.45 the next wait is 0.40.
  untilNext_ += interval;
  burst();
}

void Fireworks::burst() {
  std::vector<ParticleSystem*> shells;
  for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>())
    if (&p->gameObject() != &gameObject()) shells.push_back(p);
  // Without shells nothing is counted, so the show does not use up its bursts.
  if (shells.empty()) return;
  // With 3 shells the fourth burst has `fired_` at 3 and uses shell 0 again.
  shells[static_cast<size_t>(fired_) % shells.size()]->emit(sparks);
  ++fired_;
  if (AudioSource* bang = gameObject().getComponent<AudioSource>()) bang->play();
}

}  // namespace rr
