#include "props/CoinsCollectable.h"

#include <limits>

#include "frontend/MyMusicMannager.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "props/PlayerTag.h"
#include "session/PrefKeys.h"

namespace rr {

void CoinsCollectable::onTriggerEnter(Collider& other) {
  if (collected_ || !isPlayer(other)) return;
  collected_ = true;
  // A balance already at the top of the range (a damaged save) stays there.
  const int coins = prefs().getInt(keys::kTotalCoins);
  prefs().setInt(keys::kTotalCoins, coins > std::numeric_limits<int>::max() - kCoinValue
                                        ? std::numeric_limits<int>::max()
                                        : coins + kCoinValue);
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->CheckPointSoundFunction();
  world().destroy(gameObject());
}

}  // namespace rr
