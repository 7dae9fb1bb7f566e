/*
 * Checks that one music service lives through scene changes, picks tracks by number and keeps its
 * volumes in the store. The fixture registers two scenes that each build a service, so a second
 * load brings a rival for the static OA_MM. Playback is judged by simulated time against tracks of
 * 1.5 s. Later tests switch to the game's real scenes. Both the service reference and the listener
 * volume are static, so they are reset around each test.
 */
#include "frontend/MyMusicMannager.h"

#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

class MyMusicMannagerTest : public test::EngineFixture {
 protected:
  MyMusicMannagerTest() {
    engine().addSystem(std::make_unique<AudioSystem>(engine(), AudioSystem::Options{.loopback = true}));
    // Tracks of different lengths so that a changed or restarted track shows.
    for (int i = 0; i < 5; ++i)
      tracks.push_back(AudioClip::sine("track" + std::to_string(i), 220.f + 110.f * i, 1.5f));
    // Scenes A and B share this builder, so loading B after A creates a second service object, as
    // a real scene change does.
    auto scene = [this](World& w) {
      GameObject& o = w.create("MyMusicMannager");
      AudioSource& music = o.addComponent<AudioSource>();
      AudioSource& sounds = o.addComponent<AudioSource>();
      auto& service = o.addComponent<MyMusicMannager>();
      service.MyMusicAudioSource = music;
      service.MyAudioSource = sounds;
      service.LevelsMusicsClip = tracks;
      service.CheckPointSound = {AudioClip::sine("click", 880, 0.1f)};
    };
    engine().scenes().add("A", scene);
    engine().scenes().add("B", scene);
    AudioListener::setVolume(1.f);
  }
  ~MyMusicMannagerTest() override {
    // The static reference would otherwise reach into the next test, which expects to start
    // without a service.
    MyMusicMannager::OA_MM.reset();
    AudioListener::setVolume(1.f);
  }
  // Loads a scene and runs its first frame (the first-frame hooks).
  void load(const char* scene) {
    engine().scenes().load(scene);
    step(2);
  }
  AudioSource& music() { return *MyMusicMannager::OA_MM->MyMusicAudioSource; }

  std::vector<std::shared_ptr<AudioClip>> tracks;
};

TEST_F(MyMusicMannagerTest, OneServiceForTheRunAndItsMusicPlaysOn) {
  load("A");
  Ref<MyMusicMannager> first = MyMusicMannager::OA_MM;
  ASSERT_TRUE(first);
  first->ChangeLevelMusics(2);
  simulate(0.5);
  load("B");
  EXPECT_EQ(MyMusicMannager::OA_MM, first);
  int services = 0;
  // Adds 1 for each object that carries the service. Scene B brought its own, so a total of 1
  // means the newcomer is gone.
  for (GameObject* o : world().objects()) services += o->getComponent<MyMusicMannager>() != nullptr;
  EXPECT_EQ(services, 1);
  EXPECT_EQ(music().clip, tracks[2]);
  simulate(0.5);
  // Only 1.0 s of the 1.5 s track has been played, so silence here would mean that the load
  // stopped it.
  EXPECT_TRUE(music().isPlaying()) << "the track is not interrupted by the load";
  EXPECT_EQ(first->serviceSource(), &music());
}

TEST_F(MyMusicMannagerTest, TrackCodes) {
  load("A");
  MyMusicMannager& service = *MyMusicMannager::OA_MM;
  for (int code = 0; code <= 4; ++code) {
    service.ChangeLevelMusics(code);
    EXPECT_EQ(music().clip, tracks[static_cast<size_t>(code)]) << code;
    EXPECT_TRUE(music().isPlaying());
  }
  // 5 restarts the current track: 1 s in plus 1 s after the restart is still within 1.5 s.
  simulate(1.0);
  service.ChangeLevelMusics(5);
  simulate(1.0);
  EXPECT_EQ(music().clip, tracks[4]);
  EXPECT_TRUE(music().isPlaying());
  // Other numbers change nothing; the track runs out as it would have.
  for (int code : {6, -1, 99}) service.ChangeLevelMusics(code);
  EXPECT_EQ(music().clip, tracks[4]);
  // Brings the time since the restart to 1.6 s, past the 1.5 s track. Had one of the ignored codes
  // restarted it, it would be only 0.6 s in and still playing.
  simulate(0.6);
  EXPECT_FALSE(music().isPlaying());
}

TEST_F(MyMusicMannagerTest, FirstStartStoresDefaultsLaterStartsReadTheStore) {
  // Not the usual 1, to show that a first start stores the listener's current volume as the sound
  // default.
  AudioListener::setVolume(0.4f);
  load("A");
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::kMySoundValue), 0.4f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::kMyMusicValue), 1.f);
  EXPECT_EQ(prefs().getInt(keys::kGameStartFirstTime), 1);
  EXPECT_FLOAT_EQ(MyMusicMannager::OA_MM->MyAudioSource->volume(), 1.f);

  // A later launch: a fresh engine over the same store.
  shutdown();
  // The old service must be dropped before the new engine loads its scene, or it would still count
  // as the existing one.
  MyMusicMannager::OA_MM.reset();
  prefs().setFloat(keys::kMySoundValue, 0.25f);
  prefs().setFloat(keys::kMyMusicValue, 0.6f);
  // Put back to 1 so that the 0.25 expected below can only come from the store.
  AudioListener::setVolume(1.f);
  engine_ = std::make_unique<Engine>(log_, prefs_, os_);
  engine().scenes().add("A", [this](World& w) {
    GameObject& o = w.create("MyMusicMannager");
    // This service gets no separate music source, so the stored music volume lands on
    // MyAudioSource.
    auto& service = o.addComponent<MyMusicMannager>();
    service.MyAudioSource = o.addComponent<AudioSource>();
    service.LevelsMusicsClip = tracks;
  });
  load("A");
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  EXPECT_FLOAT_EQ(MyMusicMannager::OA_MM->MyAudioSource->volume(), 0.6f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::kMyMusicValue), 0.6f) << "defaults are written once";
}

// A player who muted the music hears none from the splash on, and the effects
// follow the sound volume, not the music's.
TEST_F(MyMusicMannagerTest, StoredVolumesApplyToTheirSourcesFromTheSplash) {
  // Marks the first start as done; otherwise the defaults would be written over the two volumes
  // stored next.
  prefs().setInt(keys::kGameStartFirstTime, 1);
  prefs().setFloat(keys::kMyMusicValue, 0.f);
  prefs().setFloat(keys::kMySoundValue, 0.5f);
  registerGameScenes(engine().scenes());
  engine().scenes().load("Splash");
  step(2);
  MyMusicMannager& service = *MyMusicMannager::OA_MM;
  EXPECT_FLOAT_EQ(service.MyMusicAudioSource->volume(), 0.f);
  EXPECT_FLOAT_EQ(service.serviceSource()->volume(), 0.f);
  // The effects source stays at full volume, because the sound setting is applied once, through
  // the listener.
  EXPECT_FLOAT_EQ(service.MyAudioSource->volume(), 1.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
  // The game's scenes also create the session state, whose static reference the fixture's
  // destructor does not reset.
  OverAllGameMannager::OA_GM.reset();
}

TEST_F(MyMusicMannagerTest, EveryGameSceneCarriesTheServiceAndTheSessionState) {
  registerGameScenes(engine().scenes());
  engine().scenes().load("Menu");
  step();
  ASSERT_TRUE(MyMusicMannager::OA_MM);
  EXPECT_EQ(MyMusicMannager::OA_MM->gameObject().name(), "MyMusicMannager");
  // One track for each of the codes 0 to 4.
  EXPECT_EQ(MyMusicMannager::OA_MM->LevelsMusicsClip.size(), 5u);
  EXPECT_GE(MyMusicMannager::OA_MM->CheckPointSound.size(), 3u);
  OverAllGameMannager::OA_GM.reset();
}

}  // namespace
}  // namespace rr
