#include "platform/core/Engine.h"

#include "platform/log/Log.h"

namespace rr {

Engine::Engine(Log& log, Preferences& prefs, OsServices& os)
    : log_(log), prefs_(prefs), os_(os), scheduler_(log), world_(*this), scenes_(log) {}

Engine::~Engine() {
  // Objects go before the systems their components are registered with.
  world_.destroyAll();
}

void Engine::frame(double realSeconds) {
  if (quitted_) return;
  time_.beginFrame(realSeconds);
  scheduler_.setNow(time_.time(), time_.frameCount());

  for (auto& s : systems_) s->readInput();                        // 1
  world_.runStarts();                                             // 2
  runPhysicsSteps();                                              // 3
  world_.forEachRunning([](Behaviour& b) { b.onFrame(); });       // 4
  scheduler_.setNow(time_.time(), time_.frameCount());
  scheduler_.runDueInvokes();                                     // 5
  scheduler_.resumeFrameRoutines();
  for (auto& s : systems_) s->applyAnimation();                   // 6
  world_.forEachRunning([](Behaviour& b) { b.onAfterFrame(); });  // 7
  for (auto& s : systems_) s->draw();                             // 8
  scheduler_.resumeEndOfFrame();                                  // 9
  endOfFrame();                                                   // 10
}

void Engine::runPhysicsSteps() {
  while (time_.physicsStepDue()) {
    time_.fixedTime_ += Time::kFixedStep;
    time_.inPhysicsStep_ = true;
    scheduler_.setNow(time_.fixedTime_, time_.frameCount());
    scheduler_.beginPhysicsStep(time_.physicsSteps_ + 1);
    world_.forEachRunning([](Behaviour& b) { b.onPhysicsStep(); });
    for (auto& s : systems_) s->stepPhysics(Time::kFixedStep);
    ++time_.physicsSteps_;
    scheduler_.setPhysicsStepCount(time_.physicsSteps_);
    scheduler_.resumePhysicsRoutines();
    scheduler_.runDueStepInvokes();
    scheduler_.endPhysicsStep();
    time_.inPhysicsStep_ = false;
    // Objects the step let go, and those due by the step clock, leave before
    // the next step: what the physics holds changes alike at every drawing
    // rate (a frame may run several steps or none).
    world_.processStepDestroys(time_.fixedTime_);
  }
  scheduler_.setNow(time_.time(), time_.frameCount());
}

void Engine::endOfFrame() {
  world_.processDestroys(time_.time());
  if (scenes_.loadPending()) {
    scenes_.applyPendingLoad(world_, [this] {
      for (auto& s : systems_) s->sceneCleared();
    });
    time_.alignFixedClock();
    // Objects that destroyed themselves while the scene was created (a second
    // copy of a single-instance object) go now, before anything else sees them.
    world_.processDestroys(time_.time());
    for (auto& s : systems_) s->sceneLoaded();
  }
  for (auto& s : systems_) s->endFrame();
  if (quitRequested_ && !quitted_) {
    for (Behaviour* b : world_.behaviours())
      if (b && b->isAlive() && b->gameObject().activeInHierarchy()) b->onApplicationQuit();
    quitted_ = true;
  }
}

}  // namespace rr
