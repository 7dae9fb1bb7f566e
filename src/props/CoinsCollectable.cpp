#include "props/CoinsCollectable.h"

#include "frontend/MyMusicMannager.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "props/PlayerTag.h"
#include "session/PrefKeys.h"

namespace rr {

void CoinsCollectable::onTriggerEnter(Collider& other) {
  if (collected_ || !isPlayer(other)) return;
  collected_ = true;
  prefs().setInt(keys::kTotalCoins, prefs().getInt(keys::kTotalCoins) + kCoinValue);
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->CheckPointSoundFunction();
  world().destroy(gameObject());
}

}  // namespace rr
