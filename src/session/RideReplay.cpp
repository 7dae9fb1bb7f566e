/*
 * Swaps the player's bike for a replay of the finished ride and puts the scene back afterwards.
 * WatchReplayBtn() notes what it hides and where the camera looked, onFrame() watches for a skip
 * or the end, and end() restores the scene from those notes. While replay_ is set, a replay is
 * running.
 */
#include "session/RideReplay.h"

#include "cameras/SmoothFollow.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "session/GameManager.h"
#include "session/GhostBike.h"
#include "session/RideBests.h"

namespace rr {

void RideReplay::declare(Operations<RideReplay>& ops) {
  ops.add("WatchReplayBtn", &RideReplay::WatchReplayBtn);
}

void RideReplay::WatchReplayBtn() {
  // A second start would overwrite the notes with the already hidden state, and end() could not
  // bring the bike back.
  if (replay_) return;
  RideBests* keeper = bests.get();
  GameManager* gm = GameManager::instance.get();
  if (!keeper || !keeper->finishedRide() || !gm || !gm->playerBike) return;
  GhostBike* replay =
      GhostBike::create(world(), *gm->playerBike, keeper->finishedRide(), "ReplayBike", false);
  // Nothing has been hidden yet, so a failed create leaves the panel as it was.
  if (!replay) return;
  replay_ = *replay;
  hidden_.clear();
  // Only renderers that were on are noted, so end() does not show parts that were hidden before.
  for (MeshRenderer* r : gm->playerBike->getComponentsInChildren<MeshRenderer>())
    if (r->enabled()) {
      r->setEnabled(false);
      hidden_.emplace_back(*r);
    }
  if (GhostBike* ghost = keeper->ghost(); ghost && ghost->gameObject().activeSelf()) {
    hiddenGhost_ = ghost->gameObject();
    ghost->gameObject().setActive(false);
  }
  if (SmoothFollow* follow = SmoothFollow::ins.get()) {
    cameraTarget_ = follow->target;
    follow->target = replay->part(replay->ride().bodyPart);
  }
  if (GameObject* panel = LevelCompletepanel.get()) panel->setActive(false);
  skipArmed_ = false;
}

void RideReplay::onFrame() {
  GhostBike* replay = replay_.get();
  if (!replay) return;
  // The press that started the replay is not a skip.
  bool skip = false;
  if (skipArmed_)
    if (const Input* input = engine().system<Input>())
      skip = input->keyDown("escape") || input->keyDown("gamepad b") || input->mouseButtonDown();
  skipArmed_ = true;
  // A ride of 40 seconds ends once the clock reaches 40.75.
  if (skip || replay->clock() >= replay->ride().duration() + kHoldAtEnd) end();
}

void RideReplay::end() {
  if (GhostBike* replay = replay_.get()) world().destroy(replay->gameObject());
  replay_ = {};
  for (const Ref<MeshRenderer>& r : hidden_)
    if (MeshRenderer* renderer = r.get()) renderer->setEnabled(true);
  hidden_.clear();
  if (GameObject* ghost = hiddenGhost_.get()) ghost->setActive(true);
  hiddenGhost_ = {};
  if (SmoothFollow* follow = SmoothFollow::ins.get()) follow->target = cameraTarget_;
  cameraTarget_ = {};
  if (GameObject* panel = LevelCompletepanel.get()) panel->setActive(true);
}

}  // namespace rr
