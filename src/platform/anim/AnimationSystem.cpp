#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/World.h"

namespace rr {

void AnimationSystem::applyAnimation() { advance(false, engine_.time().deltaTime()); }

void AnimationSystem::stepPhysics(float dt) { advance(true, dt); }

void AnimationSystem::advance(bool physics, float dt) {
  std::vector<Ref<Animator>> running;
  for (Animator* a : engine_.world().componentsOf<Animator>())
    if (a && a->isActiveAndEnabled() && a->animatePhysics == physics) running.emplace_back(a);
  // An event may switch off or destroy controllers further down the list.
  for (const Ref<Animator>& r : running)
    if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->advance(dt);
}

}  // namespace rr
