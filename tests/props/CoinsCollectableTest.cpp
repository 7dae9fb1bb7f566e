/*
 * Checks the coin pickup: ten coins added to the stored balance, a sound, and the coin gone. Coins
 * are trigger volumes and movers are placed inside them, with physics steps delivering the entry.
 * The balance is read back from the preferences and the sound from the audio system's loopback
 * output, so both are checked by their effect.
 */
#include "props/CoinsCollectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frontend/MyMusicMannager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "props/PropFixture.h"
#include "session/PrefKeys.h"

namespace rr::test {
namespace {

class CoinsCollectableTest : public PropFixture {
 protected:
  CoinsCollectableTest() {
    // In loopback mode the test pulls the samples itself through render, so what was played can be
    // measured.
    audio_ = &engine().addSystem(std::make_unique<AudioSystem>(engine(), AudioSystem::Options{.loopback = true}));
    // The volume is static, so it is set here and does not depend on an earlier test.
    AudioListener::setVolume(1.f);
  }
  // Clears the static sound service, which would otherwise carry over into the next test.
  ~CoinsCollectableTest() override { MyMusicMannager::OA_MM.reset(); }

  // The sound service with a silent click and finish and a loud checkpoint sound.
  void soundService() {
    GameObject& o = world().create("MyMusicMannager");
    o.addComponent<AudioSource>();
    auto& service = o.addComponent<MyMusicMannager>();
    service.MyAudioSource = &o.addComponent<AudioSource>();
    auto silent = AudioClip::sine("silent", 440, 0.2f);
    service.CheckPointSound = {silent, silent, AudioClip::sine("coin", 880, 0.2f)};
    step();
  }
  // Returns the highest absolute sample of the next 2048 block. Rendering also moves playback on,
  // so each call hears only what follows the last one.
  float loudness() {
    float peak = 0;
    for (float s : audio_->render(2048)) peak = std::max(peak, std::fabs(s));
    return peak;
  }
  int coins() { return prefs().getInt(keys::kTotalCoins); }

  AudioSystem* audio_;
};

TEST_F(CoinsCollectableTest, PlayerPicksUpTenCoinsAtOnceWithTheSoundAndTheCoinGoes) {
  soundService();
  prefs().setInt(keys::kTotalCoins, 35);
  GameObject& coin = volume(kInside, {1, 1, 1}, "Coin");
  coin.addComponent<CoinsCollectable>();
  // Turns false once the coin is destroyed, which a plain pointer could not show.
  Ref<GameObject> coinRef = &coin;
  GameObject& stranger = mover("Untagged");
  GameObject& player = mover();
  step();
  enter(stranger);
  EXPECT_EQ(coins(), 35);
  EXPECT_TRUE(coinRef);
  leave(stranger);
  // The result is dropped on purpose: this renders a block before the pickup, so the next call
  // measures what comes after it.
  loudness();
  player.transform().setPosition(kInside);
  physicsSteps(1);
  EXPECT_EQ(coins(), 45);
  EXPECT_GT(loudness(), 0.05f);
  EXPECT_FALSE(coinRef);
  leave(player);
  enter(player);
  EXPECT_EQ(coins(), 45);
}

// Both movers enter in the same physics step, so the coin may be met twice before it is gone. The
// balance must be 10, not 20.
TEST_F(CoinsCollectableTest, TwoPlayerCollidersInOneStepPayOnce) {
  volume(kInside, {1, 1, 1}, "Coin").addComponent<CoinsCollectable>();
  GameObject& a = mover();
  GameObject& b = mover();
  step();
  a.transform().setPosition(kInside);
  b.transform().setPosition(kInside);
  physicsSteps(1);
  EXPECT_EQ(coins(), 10);
}

TEST_F(CoinsCollectableTest, ABalanceAtTheTopOfTheRangeStaysThere) {
  constexpr int kTop = std::numeric_limits<int>::max();
  // Ten more lands exactly on the limit in the first case. In the second it would pass it by 7 and
  // overflow, so the sum has to stop at the limit.
  for (const int before : {kTop - 10, kTop - 3, kTop}) {
    SCOPED_TRACE(before);
    prefs().setInt(keys::kTotalCoins, before);
    GameObject& coin = volume(kInside, {1, 1, 1}, "Coin");
    coin.addComponent<CoinsCollectable>();
    GameObject& player = mover();
    step();
    player.transform().setPosition(kInside);
    physicsSteps(1);
    EXPECT_EQ(coins(), kTop);
    // Otherwise this player would still stand where the next pass puts its coin.
    world().destroyImmediate(player);
  }
}

TEST_F(CoinsCollectableTest, CoinsStayCountedWhenTheRideFailsAndTheStageIsRestarted) {
  // No sound service here: the coin counts all the same.
  engine().scenes().add("Stage", [](World& w) {
    // The coins stand at x 0, 3 and 6. The player visits only the first two, which makes 20.
    for (int i = 0; i < 3; ++i) {
      GameObject& coin = w.create("Coin" + std::to_string(i));
      coin.transform().setPosition({static_cast<float>(3 * i), 1, 0});
      coin.addComponent<BoxCollider>().setTrigger(true);
      coin.addComponent<CoinsCollectable>();
    }
  });
  engine().scenes().load("Stage");
  step(2);
  // Created after the stage has loaded, so that it belongs to the loaded scene.
  GameObject& player = mover();
  for (float x : {0.f, 3.f}) {
    player.transform().setPosition({x, 1, 0});
    physicsSteps(2);
  }
  step();
  EXPECT_EQ(coins(), 20);
  EXPECT_EQ(world().find("Coin0"), nullptr);
  // The ride fails; the fail panel's restart reloads the stage.
  engine().scenes().load("Stage");
  step(2);
  EXPECT_EQ(coins(), 20);
  // The reload brings the coin itself back, while the balance in the preferences keeps what it
  // earned.
  EXPECT_NE(world().find("Coin0"), nullptr);
}

}  // namespace
}  // namespace rr::test
