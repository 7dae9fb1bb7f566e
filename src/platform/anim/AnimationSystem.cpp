#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/World.h"

namespace rr {

void AnimationSystem::applyAnimation() { advance(false, engine_.time().deltaTime()); }

void AnimationSystem::stepPhysics(float dt) { advance(true, dt); }

void AnimationSystem::advance(bool physics, float dt) {
  // The list keeps its memory from pass to pass (a pass inside a pass, were
  // there one, would take a fresh one).
  std::vector<Ref<Animator>> running;
  running.swap(running_);
  running.clear();
  for (Animator* a : engine_.world().componentsOf<Animator>())
    if (a && a->isActiveAndEnabled() && a->animatePhysics == physics) running.emplace_back(a);
  // An event may switch off or destroy controllers further down the list.
  for (const Ref<Animator>& r : running)
    if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->advance(dt);
  running.clear();
  if (running.capacity() > running_.capacity()) running.swap(running_);
}

}  // namespace rr
