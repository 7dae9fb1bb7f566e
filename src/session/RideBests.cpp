/*
 * Records the player's ride step by step, shows the stored ghost beside it and settles the results
 * at the finish. The first physics step calls begin(), which sets up the recording and loads the
 * ghost; later steps append one pose per body until a crash drops the ride or the finish hands it
 * to finishRide(). That stores the bests, writes the ghost file if needed and fills the panel.
 * Pausing stops both the recording and the ghost's clock.
 */
#include "session/RideBests.h"

#include "bike/ControlTap.h"
#include "bike/Motorcycle_Controller.h"
#include "bike/PhysicsVersion.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/os/DataFolder.h"
#include "platform/os/OsServices.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "props/CoinsCollectable.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"
#include "session/GhostBike.h"
#include "session/PrefKeys.h"

namespace rr {

GhostBike* RideBests::ghost() const {
  return ghost_.get();
}

void RideBests::onStart() {
  Preferences& store = prefs();
  environment_ = store.getInt(keys::kMyLevel);
  stage_ = store.getInt(keys::kMyStage);
  // The ride's coins are later worked out as the rise over this total, so it has to be read before
  // any are collected.
  coinsAtStart_ = store.getInt(keys::kTotalCoins);
}

void RideBests::begin() {
  // Set before the early returns, so a ride that cannot be recorded is not tried again on each
  // step.
  begun_ = true;
  const ControlTap* tap = Motorcycle_Controller::controlTap;
  // Input that does not count as play gets neither a recording nor a ghost; with no tap installed
  // the ride counts.
  if (tap && !tap->countsAsPlay()) return;
  const std::string_view name = keys::environmentLockName(environment_);
  GameManager* gm = GameManager::instance.get();
  if (name.empty() || !gm || !gm->playerBike) return;
  for (Rigidbody* body : GhostBike::bodiesOf(*gm->playerBike)) bodies_.emplace_back(*body);
  if (bodies_.empty()) return;
  ride_ = std::make_shared<GhostRide>();
  ride_->physicsVersion = kPhysicsVersion;
  ride_->environment = std::string(name);
  ride_->stage = stage_;
  ride_->bike = prefs().getInt(keys::kBikeNumber);
  ride_->stageHash = stageHash;
  ride_->parts = static_cast<int>(bodies_.size());
  // If no body matches, bodyPart keeps its default of 0.
  if (gm->motorcycle && gm->motorcycle->body)
    for (size_t i = 0; i < bodies_.size(); ++i)
      if (bodies_[i].get() == gm->motorcycle->body.get()) ride_->bodyPart = static_cast<int>(i);
  recording_ = true;
  ghostFile_ = ghostFilePath(engine().os().dataFolder(), name, stage_);
  loadGhost();
}

// Relies on begin() having set ride_, ghostFile_ and the player's bike. Each early return before
// ghostUsable_ is set leaves the file open to replacement by the next finished ride, even a slower
// one.
void RideBests::loadGhost() {
  std::error_code ec;
  if (!std::filesystem::exists(ghostFile_, ec)) return;
  const GhostLoad loaded = rr::loadGhost(ghostFile_);
  if (!loaded.ghost) {
    log().error("Ghost: " + loaded.error +
                "; it is ignored and the next finished ride replaces it");
    return;
  }
  const GhostRide& g = *loaded.ghost;
  if (g.physicsVersion != kPhysicsVersion) {
    log().info("Ghost: " + ghostFile_.string() + " was ridden with physics version " +
               std::to_string(g.physicsVersion) + " (this build has " +
               std::to_string(kPhysicsVersion) +
               "); it is ignored and the next finished ride replaces it");
    return;
  }
  if (g.stageHash != stageHash || g.environment != ride_->environment || g.stage != stage_) {
    log().info("Ghost: " + ghostFile_.string() +
               " was ridden on another layout of this stage; it is ignored and the next "
               "finished ride replaces it");
    return;
  }
  // Set before the setting is looked at, so that riding with the ghost switched off does not let a
  // slower ride overwrite a good file.
  ghostUsable_ = true;
  if (!ghostSettingOn(prefs())) return;
  GameManager* gm = GameManager::instance.get();
  auto shared = std::make_shared<const GhostRide>(*loaded.ghost);
  if (GhostBike* ghost = GhostBike::create(world(), *gm->playerBike, shared, "GhostBike", true))
    ghost_ = *ghost;
  else
    log().info("Ghost: " + ghostFile_.string() + " was ridden on a bike of another build (" +
               std::to_string(g.parts) + " bodies); it is not shown");
}

// A hidden HUD is taken as a pause, except after a finish or crash: onPhysicsStep() must still get
// past its pause check then, to close or drop the ride.
bool RideBests::paused() {
  const GameManager* gm = GameManager::instance.get();
  return gm && gm->HUDPanel && !gm->HUDPanel->activeInHierarchy() && !BodyTrigger::finish &&
         !Motorcycle_Controller::crash;
}

void RideBests::onFrame() {
  if (GhostBike* ghost = ghost_.get()) ghost->running = !paused();
}

void RideBests::onPhysicsStep() {
  if (!begun_) begin();
  if (!recording_ || paused()) return;
  if (Motorcycle_Controller::crash) {
    recording_ = false;  // no bests, no ghost from a crash
    ride_.reset();
    return;
  }
  for (const Ref<Rigidbody>& body : bodies_) {
    const Rigidbody* b = body.get();
    // A body has gone, so the row cannot be completed. The whole ride is dropped, since poses are
    // found by step * parts + part.
    if (!b) {
      recording_ = false;
      ride_.reset();
      return;
    }
    ride_->poses.push_back({b->transform().position(), b->transform().rotation()});
  }
  // Tested after the poses are added, so the finishing step is part of the ride.
  if (BodyTrigger::finish) finishRide();
}

void RideBests::finishRide() {
  recording_ = false;
  // Counts recorded steps, so paused time is left out: 101 rows are 100 steps.
  const float seconds = static_cast<float>(ride_->steps()) * Time::kFixedStep;
  // If a coin were worth 10, a rise of 30 in the total would count as 3 coins.
  const int coins =
      (prefs().getInt(keys::kTotalCoins) - coinsAtStart_) / CoinsCollectable::kCoinValue;
  ride_->seconds = seconds;
  ride_->coins = coins;
  update_ = storeIfBeaten(prefs(), environment_, stage_, seconds, coins);
  finished_ = ride_;
  // A better coin count alone does not rewrite the file. ghostUsable_ changes only once the write
  // has succeeded.
  if (update_.newTime || !ghostUsable_) {
    if (writeFileAtomically(ghostFile_, writeGhost(*ride_), log())) {
      ghostUsable_ = true;
      log().info("Ghost: saved " + ghostFile_.string());
    }
  }
  fillPanel(seconds, coins);
}

void RideBests::fillPanel(float seconds, int coins) {
  // Read after storeIfBeaten() has run. The medal is judged on this stored best, not on the time
  // of the ride just finished.
  const float best = prefs().getFloat(keys::bestTime(environment_, stage_));
  const Medal medal = medalFor(best, parSeconds);
  if (Text* t = RideTimeText.get()) t->setText(rideTimeText(seconds));
  if (Text* t = RideCoinsText.get())
    t->setText(std::to_string(coins) + "/" + std::to_string(stageCoins));
  if (Text* t = BestTimeText.get()) t->setText(rideTimeText(best));
  if (Text* t = MedalText.get()) t->setText(medalName(medal));
  if (UiImage* badge = MedalBadge.get()) badge->color = medalColour(medal);
  if (GameObject* badge = NewBestBadge.get()) badge->setActive(update_.newTime);
}

}  // namespace rr
