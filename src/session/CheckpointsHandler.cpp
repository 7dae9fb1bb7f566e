/*
 * Drives the ride's slider from one measurement, distanceToFinish, shared by the one-time range
 * setup and the update in every frame. The finish is looked up once, at creation, so a later
 * change of the stage preference does not move it. While the bike, its body or the finish is
 * missing, the slider is left untouched.
 */
#include "session/CheckpointsHandler.h"

#include <sstream>

#include "bike/Motorcycle_Controller.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Slider.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/PrefKeys.h"

namespace rr {

void CheckpointsHandler::onCreated() {
  const LevelManager* level = LevelManager::inst.get();
  const int stage = prefs().getInt(keys::kMyStage);
  // The sign is tested before the cast, because a negative stage would become a huge index.
  if (level && stage >= 0 && static_cast<size_t>(stage) < level->completeObject.size())
    finish_point = level->completeObject[static_cast<size_t>(stage)];
}

void CheckpointsHandler::onStart() { startRoutine(measureAfterFirstFrame()); }

Routine CheckpointsHandler::measureAfterFirstFrame() {
  // By the end of the first frame the bike has been spawned and placed.
  co_await wait::endOfFrame();
  CalculateTotalDistance();
}

// Writes distance only on success, so a failed measurement leaves total_distance as it was.
bool CheckpointsHandler::distanceToFinish(float& distance) const {
  const GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->motorcycle || !gm->motorcycle->body || !finish_point) return false;
  distance = rr::distance(gm->motorcycle->body->transform().position(),
                               finish_point->transform().position());
  return true;
}

void CheckpointsHandler::CalculateTotalDistance() {
  if (!distanceToFinish(total_distance)) return;
  std::ostringstream text;
  text << total_distance;
  log().info(text.str());
  if (Slider* bar = GameManager::instance->slider.get()) bar->setMaxValue(total_distance);
}

void CheckpointsHandler::CurrentProgress() {
  float distance = 0;
  if (!distanceToFinish(distance)) return;
  // With a total of 200 and 150 left to go, the bar gets 50.
  if (Slider* bar = GameManager::instance->slider.get()) bar->setValue(total_distance - distance);
}

void CheckpointsHandler::onFrame() { CurrentProgress(); }

}  // namespace rr
