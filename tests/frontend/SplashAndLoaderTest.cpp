// The splash screen's three seconds and the two-second scene loader.

#include "frontend/FrontEndFixture.h"
#include "frontend/MyMusicMannager.h"
#include "frontend/SplashMannager.h"
#include "frontend/loadScene.h"
#include "platform/audio/AudioSource.h"

namespace rr::test {
namespace {

class SplashTest : public FrontEndFixture {};

TEST_F(SplashTest, AfterThreeSecondsTheMenuTrackStartsAndTheAppOpenFlowReachesTheMenu) {
  load("Splash");
  simulate(SplashMannager::kSplashSeconds - 0.1);
  EXPECT_EQ(scene(), "Splash");
  EXPECT_FALSE(MyMusicMannager::OA_MM->MyMusicAudioSource->isPlaying());
  // Without internet the app-open request goes straight on to the menu.
  simulate(0.2);
  EXPECT_EQ(scene(), "Menu");
  EXPECT_EQ(MyMusicMannager::OA_MM->MyMusicAudioSource->clip,
            MyMusicMannager::OA_MM->LevelsMusicsClip[4]);
}

TEST_F(SplashTest, WithInternetTheSplashWaitsForTheAppOpenAdvert) {
  setInternet(true);
  load("Splash");
  simulate(SplashMannager::kSplashSeconds + 0.1);
  EXPECT_TRUE(log().contains("Loading app open ad."));
  EXPECT_EQ(scene(), "Splash");
}

// A scene of its own with the loader and nothing else.
class LoadSceneTest : public EngineFixture {
 protected:
  LoadSceneTest() {
    engine().scenes().add("First", [](World& w) { w.create("Loader").addComponent<loadScene>(); });
    engine().scenes().add("Second", [](World&) {});
  }
};

TEST_F(LoadSceneTest, LoadsBuildIndexOneTwoSecondsAfterItsSceneStarts) {
  engine().mutableTime().setTimeScale(0.5f);
  engine().scenes().load("First");
  step(2);  // the load, then the loader's first frame
  EXPECT_EQ(engine().time().timeScale(), 1.f);
  simulate(loadScene::kDelaySeconds - 0.05);
  EXPECT_EQ(engine().scenes().activeName(), "First");
  simulate(0.1);
  EXPECT_EQ(engine().scenes().activeName(), "Second");
}

}  // namespace
}  // namespace rr::test
