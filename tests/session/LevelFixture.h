#pragma once
// A small level scene for the session tests: the music service with five
// tracks, the session state, a LevelManager with `stageCount` stages (start
// marker at x = 10 × stage) and a GameManager with panels, sliders, the
// panel animator, rider looks and one test bike (a controller on a root
// with a "Body" box and a "Biker" child). A "Menu" scene with the services.
// The ride's outcome pieces: the complete and fail panels with the pulsing
// "SkipLevel" and "ExtraTime" buttons, the countdown display with its Timer,
// a progress bar that does not clamp below 0, and the CheckpointsHandler.
// The four environment scenes are the same level. useAdverts() puts the
// advert manager on a scripted network into every scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/MyAdmobAds_Manager.h"
#include "bike/Motorcycle_Controller.h"
#include "content/AdsContent.h"
#include "frontend/MyMusicMannager.h"
#include "platform/ads/AdsPlatform.h"
#include "platform/ads/ScriptedAdNetwork.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "session/CheckpointsHandler.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"
#include "session/Timer.h"
#include "support/PhysicsFixture.h"

namespace rr::test {

class LevelFixture : public PhysicsFixture {
 protected:
  LevelFixture() {
    rendererSystem = &engine().addSystem(std::make_unique<Renderer>(engine()));
    engine().addSystem(std::make_unique<AudioSystem>(engine(), AudioSystem::Options{.loopback = true}));
    for (int i = 0; i < 5; ++i) tracks.push_back(AudioClip::sine("track" + std::to_string(i), 300, 2));
    looks = {Texture2D::solid(Color::hex(0xff0000)), Texture2D::solid(Color::hex(0x00ff00))};
    riderMaterial = std::make_shared<Material>("Lit");
    engine().scenes().add("Menu", [this](World& w) { services(w); });
    engine().scenes().add("Level", [this](World& w) { level(w); });
    for (const char* environment : {"Marine", "City", "Desert", "Snow"})
      engine().scenes().add(environment, [this](World& w) { level(w); });
    AudioListener::setVolume(1.f);
  }
  ~LevelFixture() override {
    shutdown();
    MyMusicMannager::OA_MM.reset();
    OverAllGameMannager::OA_GM.reset();
    GameManager::instance.reset();
    LevelManager::inst.reset();
    MyAdmobAds_Manager::Instance.reset();
    AudioListener::setVolume(1.f);
  }

  // From now on every scene carries the advert manager, on a scripted network
  // with the internet reachable.
  void useAdverts() {
    MyAdmobAds_Manager::_isInitialized.reset();
    net = &AdsPlatform::install(engine(), std::make_unique<ads::ScriptedAdNetwork>());
    AdsPlatform::of(engine()).reachability().setOverride(true);
    adverts = true;
  }
  // Fills the pending interstitial and lets it come up after the advert break.
  std::shared_ptr<ads::ScriptedAd<ads::InterstitialAd>> showInterstitial() {
    auto ad = net->fill<ads::InterstitialAd>();
    simulate(1.3);
    return ad;
  }
  std::shared_ptr<ads::ScriptedAd<ads::RewardedAd>> showRewardedVideo() {
    auto ad = net->fill<ads::RewardedAd>();
    simulate(1.3);
    return ad;
  }

  // Loads "Level" and runs until its first frame has run.
  void loadLevel() {
    engine().scenes().load("Level");
    step(2);
  }

  void services(World& w) {
    w.create("OverAllGameMannager").addComponent<OverAllGameMannager>();
    GameObject& o = w.create("MyMusicMannager");
    AudioSource& music = o.addComponent<AudioSource>();
    AudioSource& sounds = o.addComponent<AudioSource>();
    auto& service = o.addComponent<MyMusicMannager>();
    service.MyMusicAudioSource = music;
    service.MyAudioSource = sounds;
    service.LevelsMusicsClip = tracks;
    service.CheckPointSound = {AudioClip::sine("click", 880, 0.1f)};
    if (adverts) addAdvertManager(w);
  }

  Template testBike() {
    return {"TestBike", [](World& w) -> GameObject& {
              GameObject& root = w.create("TestBike");
              GameObject& body = w.create("Body", &root.transform());
              body.transform().setLocalPosition({0, 0.5f, 0});
              body.addComponent<BoxCollider>().setSize({1.2f, 0.4f, 0.3f});
              Rigidbody& rb = body.addComponent<Rigidbody>();
              body.addComponent<AudioSource>();
              w.create("Biker", &root.transform());
              auto& c = root.addComponent<Motorcycle_Controller>();
              c.forMobile = true;
              c.body = rb;
              return root;
            }};
  }

  void level(World& w) {
    services(w);
    GameObject& lm = w.create("LevelManager");
    lm.transform().setPosition({3, 4, 5});
    LevelManager& level = lm.addComponent<LevelManager>();
    for (int i = 0; i < stageCount; ++i) {
      GameObject& stage = w.create("Stage" + std::to_string(i));
      stage.setActive(false);
      GameObject& start = w.create("Start", &stage.transform());
      start.transform().setPosition({10.f * static_cast<float>(i), 1, 0});
      GameObject& finish = w.create("Finish", &stage.transform());
      finish.setTag("Complete");
      finish.transform().setPosition({10.f * static_cast<float>(i) + 40, 4, 0});
      level.MyLevels.emplace_back(stage);
      level.bikePositions.emplace_back(start);
      level.completeObject.emplace_back(finish);
    }
    level.fogOn = fogOn;
    level.canvasIntantiate = {"Card", [](World& cw) -> GameObject& { return cw.create("Card"); }};

    GameObject& gmObject = w.create("GameManager");
    GameManager& gm = gmObject.addComponent<GameManager>();
    auto make = [&w](const char* name, bool active) -> GameObject& {
      GameObject& o = w.create(name);
      o.setActive(active);
      return o;
    };
    gm.HUDPanel = make("HUDPanel", false);
    gm.LevelPausePanel = make("LevelPausePanel", false);
    gm.LoadingStart = make("LoadingStart", false);
    gm.LoadingPannel = make("LoadingPannel", false);
    gm.Timmer = make("Timmer", false);
    gm.Timmer->addComponent<Timer>().timertext = make("timertext", true).addComponent<Text>();
    gm.LevelCompletepanel = make("LevelCompletepanel", false);
    gm.LevelFailedPanel = make("LevelFailedPanel", false);
    auto rewardedButton = [&make](const char* name, bool active) -> GameObject& {
      GameObject& o = make(name, active);
      o.addComponent<Button>();
      o.addComponent<Animator>();
      return o;
    };
    gm.SkipLevelBtn = rewardedButton("SkipLevel", true);
    gm.ExteraTimeBtn = rewardedButton("ExtraTime", false);
    Slider& progress = make("slider", true).addComponent<Slider>();
    progress.setMinValue(-1000);  // shows the unclamped value of the first frame
    gm.slider = progress;
    gm.LevelCounterTxt = make("LevelCounterTxt", true).addComponent<Text>();
    gm.MyMusicSlider = make("MyMusicSlider", true).addComponent<Slider>();
    gm.MySoundSlider = make("MySoundSlider", true).addComponent<Slider>();
    Animator& animator = make("Canvas", true).addComponent<Animator>();
    for (const char* p : {"GamePlayPannel", "FailPannel", "CompletePannel", "PasuePannel"})
      animator.addParameter(p, ParameterKind::kBool);
    gm.MyGamePlayAnimator = animator;
    gm.MyCharctarMaterial = riderMaterial;
    gm.MyCharctarTexture = looks;
    gm.playerBikessssss = {testBike()};
    w.create("CheckpointsHandler").addComponent<CheckpointsHandler>();
    if (contentBike) {
      GameObject* bike = w.instantiate(testBike(), {-7, 2, 0}, Quaternion::identity());
      bike->setName("ContentBike");
      gm.playerBike = *bike;
    }
  }

  GameManager& gm() { return *GameManager::instance; }
  AudioSource& serviceSource() { return *MyMusicMannager::OA_MM->serviceSource(); }
  Rigidbody& bikeBody() { return *gm().motorcycle->body; }
  Animator& panels() { return *gm().MyGamePlayAnimator; }

  Renderer* rendererSystem = nullptr;
  int stageCount = 3;
  bool fogOn = false;
  bool contentBike = false;
  bool adverts = false;
  ads::ScriptedAdNetwork* net = nullptr;
  std::vector<std::shared_ptr<AudioClip>> tracks;
  std::vector<std::shared_ptr<Texture>> looks;
  std::shared_ptr<Material> riderMaterial;
};

}  // namespace rr::test
