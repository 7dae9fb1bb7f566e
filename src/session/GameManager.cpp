#include "session/GameManager.h"

#include "ads/MyAdmobAds_Manager.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "bike/ControlTap.h"
#include "bike/Motorcycle_Controller.h"
#include "frontend/MyMusicMannager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/os/DataFolder.h"
#include "platform/os/OsServices.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Material.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "session/LevelManager.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"

namespace rr {

Ref<GameManager> GameManager::instance;
bool GameManager::isRespawn = false;

namespace {

// The music volume while a stage is being ridden; panels use the stored one.
constexpr float kRidingMusicVolume = 0.3f;
// jump(): newtons for one physics step.
constexpr float kJumpForce = 8500.f;

// The last stage that leads on to another; past it "Next" goes to the menu.
constexpr int kLastStage = 20;

// What completing a stage of each environment ("MyLevel") opens besides the
// next stage: this environment, once the completed stage is at least the
// threshold. Snow's row points back at Island, which is open from the start.
struct ProgressRow {
  int environmentUnlocked;
  int threshold;
};
constexpr std::array<ProgressRow, keys::kEnvironmentCount> kProgress{{
    {1, 15},  // Island -> City
    {2, 10},  // City -> Desert
    {3, 15},  // Desert -> Snow
    {0, 19},  // Snow -> Island
}};

// Extra time after a time-out.
constexpr float kExtraMinutes = 1;
constexpr float kExtraSeconds = 10;

// The picture size the screenshot name always carries.
constexpr int kPhotoWidth = 1280;
constexpr int kPhotoHeight = 720;

void setServiceVolume(float volume) {
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get())
    if (AudioSource* source = music->serviceSource()) source->setVolume(volume);
}

void setActive(const Ref<GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

GameObject* findDescendant(Transform& root, std::string_view name) {
  for (Transform* child : root.children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
    if (GameObject* found = findDescendant(*child, name)) return found;
  }
  return nullptr;
}

// A panel button that a rewarded video disables while it is pending: its
// animation controller and its button go off and on together.
void setButtonLive(const Ref<GameObject>& object, bool live) {
  if (!object) return;
  if (Animator* animator = object->getComponent<Animator>()) animator->setEnabled(live);
  if (Button* button = object->getComponent<Button>()) button->setInteractable(live);
}

// An index stored in the preferences that must fall within a content list:
// outside it, the first entry is used and the fallback is logged.
size_t indexWithin(int stored, size_t count, std::string_view what, Log& log) {
  if (stored >= 0 && static_cast<size_t>(stored) < count) return static_cast<size_t>(stored);
  log.error("GameManager: no " + std::string(what) + " " + std::to_string(stored) + " (" +
            std::to_string(count) + " in this scene); using 0");
  return 0;
}

}  // namespace

void GameManager::declare(Operations<GameManager>& ops) {
  ops.add("isThrottledefine", &GameManager::isThrottledefine)
      .add("isbrakedefine", &GameManager::isbrakedefine)
      .add("isLeftdefine", &GameManager::isLeftdefine)
      .add("isrightdefine", &GameManager::isrightdefine)
      .add("jump", &GameManager::jump)
      .add("Controls", &GameManager::Controls)
      .add("EnableCharacter", &GameManager::EnableCharacter)
      .add("ResetOtherSounds", &GameManager::ResetOtherSounds)
      .add("OnClickBtnSoundFunction", &GameManager::OnClickBtnSoundFunction)
      .add("SoundSliderBtnFuntion", &GameManager::SoundSliderBtnFuntion)
      .add("MusicSliderBtnFunction", &GameManager::MusicSliderBtnFunction)
      .add("PauseBtnFunction", &GameManager::PauseBtnFunction)
      .add("PauseAfterAdShowFun", &GameManager::PauseAfterAdShowFun)
      .add("ResumeBtnFunction", &GameManager::ResumeBtnFunction)
      .add("Buttonsargs", &GameManager::Buttonsargs)
      .add("levelComplete", &GameManager::levelComplete)
      .add("CompleteAfterAdsShowFun", &GameManager::CompleteAfterAdsShowFun)
      .add("levelFailed", &GameManager::levelFailed)
      .add("FailLevelAfterAdShowFun", &GameManager::FailLevelAfterAdShowFun)
      .add("levelFailedForTime", &GameManager::levelFailedForTime)
      .add("FailTimeAfterAdsShowFun", &GameManager::FailTimeAfterAdsShowFun)
      .add("ExteraTimeBtnFunOrg", &GameManager::ExteraTimeBtnFunOrg)
      .add("ExteraTimeBtnFuntion", &GameManager::ExteraTimeBtnFuntion)
      .add("SkipLevelBtnFunction", &GameManager::SkipLevelBtnFunction)
      .add("NextBtn", &GameManager::NextBtn)
      .add("loadlevel", &GameManager::loadlevel)
      .add("LeaveStuckLoadingCover", &GameManager::LeaveStuckLoadingCover);
}

bool GameManager::stageHasContent() const {
  const LevelManager* level = LevelManager::inst.get();
  return level && level->hasStage(prefs().getInt(keys::kMyStage));
}

void GameManager::readStartPosition() {
  if (stageHasContent())
    playerbikepos = LevelManager::inst
                        ->bikePositions[static_cast<size_t>(prefs().getInt(keys::kMyStage))]
                        ->transform()
                        .position();
}

void GameManager::onCreated() {
  // A "gravity" volume changes the world's gravity until the bike leaves it;
  // a ride left inside one (restart, home, a crash) must not hand that on.
  if (PhysicsWorld* physics = engine().system<PhysicsWorld>())
    physics->setGravity(PhysicsWorld::kDefaultGravity);
  setActive(LoadingStart, true);
  readStartPosition();
  // Without the stage's content the level manager is already on its way to
  // the menu: no bike is spawned into an empty scene.
  if (!playerBike && stageHasContent() && !playerBikessssss.empty()) {
    const size_t bike = indexWithin(prefs().getInt(keys::kBikeNumber), playerBikessssss.size(),
                                    "bike", log());
    if (GameObject* spawned = world().instantiate(playerBikessssss[bike], playerbikepos,
                                                  Quaternion::identity())) {
      spawned->setName("PlayerBike");
      playerBike = *spawned;
    }
  }
  if (playerBike) {
    if (Motorcycle_Controller* controller = playerBike->getComponentInChildren<Motorcycle_Controller>(true))
      motorcycle = *controller;
  }
  instance = this;
  if (prefs().getInt(keys::kMyMode) == 1) setActive(Timmer, true);
}

void GameManager::onStart() {
  if (MySoundSlider) MySoundSlider->setValue(prefs().getFloat(keys::kMySoundValue));
  if (MyMusicSlider) MyMusicSlider->setValue(prefs().getFloat(keys::kMyMusicValue));
  readStartPosition();
  setPanelBools(true, false, false, false);
  if (LevelCounterTxt) {
    const long long stage = prefs().getInt(keys::kMyStage);
    LevelCounterTxt->setText(std::to_string(stage + 1));
  }
  hideLargeBanner();
  setServiceVolume(kRidingMusicVolume);
  setActive(LoadingStart, false);
  setActive(HUDPanel, true);
  setActive(PauseButton, true);
  if (MyCharctarMaterial && !MyCharctarTexture.empty()) {
    const size_t look = indexWithin(prefs().getInt(keys::kCharctarNumber),
                                    MyCharctarTexture.size(), "rider look", log());
    MyCharctarMaterial->setMainTexture(MyCharctarTexture[look]);
  }
}

void GameManager::setPanelBools(bool gamePlay, bool fail, bool complete, bool pause) {
  if (!MyGamePlayAnimator) return;
  MyGamePlayAnimator->setBool("GamePlayPannel", gamePlay);
  MyGamePlayAnimator->setBool("FailPannel", fail);
  MyGamePlayAnimator->setBool("CompletePannel", complete);
  MyGamePlayAnimator->setBool("PasuePannel", pause);
}

void GameManager::isThrottledefine(bool forward) {
  if (forward) isCompleted = false;
  isThrottleforward = forward;
}

void GameManager::isbrakedefine(bool brake) { isBrakebackward = brake; }
void GameManager::isLeftdefine(bool left) { isleftside = left; }
void GameManager::isrightdefine(bool right) { isRightside = right; }

void GameManager::jump() {
  if (ControlTap* tap = Motorcycle_Controller::controlTap) tap->jumpPressed();
  if (!motorcycle || !motorcycle->onGround || !motorcycle->body) return;
  motorcycle->body->addForce(Vector3::up() * kJumpForce, ForceMode::kForce);
}

void GameManager::Controls(bool onOff) {
  // A carrier that lands a crashed or finished bike gives no controls back.
  setActive(HUDPanel, onOff && ending_ == Ending::kNone);
}

void GameManager::EnableCharacter() {
  if (!playerBike) return;
  if (GameObject* biker = findDescendant(playerBike->transform(), "Biker")) biker->setActive(false);
}

void GameManager::ResetOtherSounds() {
  Motorcycle_Controller* controller = Motorcycle_Controller::instance.get();
  if (!controller || !controller->body) return;
  if (AudioSource* motor = controller->body->gameObject().getComponent<AudioSource>())
    motor->setVolume(0.5f);
}

void GameManager::OnClickBtnSoundFunction() {
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->ClickSoundBtnFunction();
}

void GameManager::SoundSliderBtnFuntion() {
  if (!MySoundSlider) return;
  const float value = MySoundSlider->value();
  AudioListener::setVolume(value);
  prefs().setFloat(keys::kMySoundValue, value);
}

void GameManager::MusicSliderBtnFunction() {
  if (!MyMusicSlider) return;
  const float value = MyMusicSlider->value();
  setServiceVolume(value);
  prefs().setFloat(keys::kMyMusicValue, value);
}

void GameManager::setBodyKinematic(bool kinematic) {
  if (!playerBike) return;
  Motorcycle_Controller* controller = playerBike->getComponentInChildren<Motorcycle_Controller>(true);
  if (controller && controller->body) controller->body->setKinematic(kinematic);
}

void GameManager::setClockRunning(bool running) {
  if (prefs().getInt(keys::kMyMode) != 1) return;
  if (OverAllGameMannager* session = OverAllGameMannager::OA_GM.get()) {
    session->GameStart = running;
    session->Timmer = running;
  }
}

void GameManager::PauseBtnFunction() {
  setServiceVolume(prefs().getFloat(keys::kMyMusicValue));
  setBodyKinematic(true);
  if (MyGamePlayAnimator) MyGamePlayAnimator->setBool("GamePlayPannel", false);
  setActive(HUDPanel, false);
  setActive(PauseButton, false);
  setClockRunning(false);
  paused_ = true;
  if (prefs().getInt(keys::kPauseInterAd) != 0) {
    prefs().setInt(keys::kPauseInterAd, 0);
    PauseAfterAdShowFun();
    return;
  }
  prefs().setInt(keys::kPauseInterAd, 1);
  prefs().setInt(keys::kInterstialAdType, 4);
  // The panel opens when the advert is over (continuation code 4), or at once
  // when no advert can be shown; with no advert manager at all, at once here.
  if (MyAdmobAds_Manager* ads = MyAdmobAds_Manager::Instance.get())
    ads->RequestInterstitial();
  else
    PauseAfterAdShowFun();
}

void GameManager::PauseAfterAdShowFun() {
  if (MyAdmobAds_Manager* ads = MyAdmobAds_Manager::Instance.get()) ads->ShowLargeAdmobBanner();
  setActive(LevelPausePanel, true);
  if (MyGamePlayAnimator) MyGamePlayAnimator->setBool("PasuePannel", true);
}

void GameManager::ResumeBtnFunction() {
  setServiceVolume(kRidingMusicVolume);
  setBodyKinematic(false);
  setActive(LevelPausePanel, false);
  // After a finish or a crash the controls and the clock stay off; only the
  // way to the pause comes back until the ending's panel opens.
  const bool riding = ending_ == Ending::kNone;
  if (riding) setActive(HUDPanel, true);
  setActive(PauseButton, true);
  setPanelBools(true, false, false, false);
  hideLargeBanner();
  if (riding) setClockRunning(true);
  paused_ = false;
  if (void (GameManager::*held)() = heldEnding_) {
    heldEnding_ = nullptr;
    (this->*held)();
  }
}

void GameManager::Buttonsargs(std::string btnName) {
  if (btnName == "restart") {
    scenes().load(scenes().activeIndex());
  } else if (btnName == "home") {
    if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->ChangeLevelMusics(4);
    setActive(LoadingPannel, true);
    setServiceVolume(prefs().getFloat(keys::kMyMusicValue));
    scenes().load("Menu");
  } else {
    return;
  }
  setActive(LoadingStart, true);
  hideLargeBanner();
}

void GameManager::hideLargeBanner() {
  if (MyAdmobAds_Manager* ads = MyAdmobAds_Manager::Instance.get()) ads->HideLargeAdmobBanner();
}

void GameManager::showLargeBanner() {
  if (MyAdmobAds_Manager* ads = MyAdmobAds_Manager::Instance.get()) ads->ShowLargeAdmobBanner();
}

void GameManager::requestInterstitialThen(int code, void (GameManager::*continuation)()) {
  prefs().setInt(keys::kInterstialAdType, code);
  if (MyAdmobAds_Manager* ads = MyAdmobAds_Manager::Instance.get())
    ads->RequestInterstitial();
  else
    (this->*continuation)();
}

void GameManager::requestRewardedVideo(int code) {
  prefs().setInt(keys::kRewardedVideoType, code);
  if (MyAdmobAds_Manager* ads = MyAdmobAds_Manager::Instance.get()) ads->RequestRewardedVideo();
}

// ---------------------------------------------------------------------------
// Ride endings.

bool GameManager::claimEnding(Ending ending) {
  if (ending_ == Ending::kNone) ending_ = ending;
  return ending_ == ending;
}

bool GameManager::takeEndingTurn(Ending ending, void (GameManager::*operation)()) {
  if (!claimEnding(ending) || endingPanelAsked_) return false;
  if (paused_) {
    heldEnding_ = operation;
    return false;
  }
  endingPanelAsked_ = true;
  setActive(PauseButton, false);
  return true;
}

void GameManager::levelComplete() {
  if (!takeEndingTurn(Ending::kFinished, &GameManager::levelComplete)) return;
  setServiceVolume(prefs().getFloat(keys::kMyMusicValue));
  requestInterstitialThen(7, &GameManager::CompleteAfterAdsShowFun);
  unlockProgress();
  if (MyGamePlayAnimator) MyGamePlayAnimator->setBool("GamePlayPannel", false);
  if (motorcycle) motorcycle->is_OverrideControls = false;
}

void GameManager::unlockProgress() {
  const int environment = prefs().getInt(keys::kMyLevel);
  if (environment < 0 || environment >= keys::kEnvironmentCount) return;  // unlocks nothing
  const ProgressRow& row = kProgress[static_cast<size_t>(environment)];
  const int stage = prefs().getInt(keys::kMyStage);
  PrefsGroup together(prefs());  // the next environment and the next stage, or neither
  if (stage >= row.threshold) prefs().setInt(keys::lockedLevel(row.environmentUnlocked), keys::kUnlocked);
  prefs().setInt(keys::lockedStage(environment, stage + 1), keys::kUnlocked);
}

void GameManager::CompleteAfterAdsShowFun() {
  showLargeBanner();
  setActive(LevelCompletepanel, true);
  if (MyGamePlayAnimator) MyGamePlayAnimator->setBool("CompletePannel", true);
}

void GameManager::levelFailed() {
  if (!takeEndingTurn(Ending::kCrashed, &GameManager::levelFailed)) return;
  setServiceVolume(prefs().getFloat(keys::kMyMusicValue));
  if (MyGamePlayAnimator) MyGamePlayAnimator->setBool("GamePlayPannel", false);
  requestInterstitialThen(6, &GameManager::FailLevelAfterAdShowFun);
}

void GameManager::FailLevelAfterAdShowFun() {
  // The extra-time and skip buttons stay as they are.
  setActive(LevelFailedPanel, true);
  if (MyGamePlayAnimator) MyGamePlayAnimator->setBool("FailPannel", true);
  showLargeBanner();
}

void GameManager::levelFailedForTime() {
  if (!takeEndingTurn(Ending::kTimeUp, &GameManager::levelFailedForTime)) return;
  setBodyKinematic(true);
  setServiceVolume(prefs().getFloat(keys::kMyMusicValue));
  if (MyGamePlayAnimator) MyGamePlayAnimator->setBool("GamePlayPannel", false);
  setActive(HUDPanel, false);
  if (OverAllGameMannager* session = OverAllGameMannager::OA_GM.get()) {
    session->GameStart = false;  // in every mode
    session->Timmer = false;
  }
  requestInterstitialThen(5, &GameManager::FailTimeAfterAdsShowFun);
}

void GameManager::FailTimeAfterAdsShowFun() {
  setActive(ExteraTimeBtn, true);
  setActive(SkipLevelBtn, false);
  setActive(LevelFailedPanel, true);
  if (MyGamePlayAnimator) MyGamePlayAnimator->setBool("FailPannel", true);
  showLargeBanner();
}

void GameManager::ExteraTimeBtnFunOrg() {
  setButtonLive(ExteraTimeBtn, false);
  requestRewardedVideo(2);
}

void GameManager::ExteraTimeBtnFuntion() {
  if (ending_ == Ending::kTimeUp) {  // the ride goes on
    ending_ = Ending::kNone;
    endingPanelAsked_ = false;
  }
  if (OverAllGameMannager* session = OverAllGameMannager::OA_GM.get()) {
    // miliSec stays at or below 0 after a time-out, so the first frame counts
    // a second off at once: 1:10 shows as 1:9 and lasts 70 seconds.
    session->seconds = kExtraSeconds;
    session->minutes = kExtraMinutes;
  }
  setServiceVolume(kRidingMusicVolume);
  setBodyKinematic(false);
  setActive(LevelFailedPanel, false);
  setButtonLive(ExteraTimeBtn, true);
  setActive(HUDPanel, true);
  setActive(PauseButton, true);
  setPanelBools(true, false, false, false);
  hideLargeBanner();
  setClockRunning(true);
}

void GameManager::SkipLevelBtnFunction() {
  // Stays disabled until the scene is loaded again, paid or not.
  setButtonLive(SkipLevelBtn, false);
  requestRewardedVideo(1);
}

void GameManager::NextBtn() {
  setActive(LoadingStart, true);
  const int stage = prefs().getInt(keys::kMyStage);
  if (stage < kLastStage) {
    // The stage moved to is not unlocked here: a skipped stage stays locked
    // in the selection screen until it is completed.
    prefs().setInt(keys::kMyStage, stage + 1);
    const std::string_view scene = keys::environmentScene(prefs().getInt(keys::kMyLevel));
    if (!scene.empty())
      scenes().load(scene);
    else if (!isInvoking("LeaveStuckLoadingCover"))
      invoke("LeaveStuckLoadingCover", kStuckLoadingCoverSeconds);
  } else {
    scenes().load("Menu");
  }
  hideLargeBanner();
}

void GameManager::LeaveStuckLoadingCover() {
  // Only reached while this scene is still up: a scene change destroys this
  // behaviour and its delayed calls with it.
  log().error("GameManager: no level scene for environment " +
              std::to_string(prefs().getInt(keys::kMyLevel)) + "; back to the menu");
  scenes().load("Menu");
}

void GameManager::loadlevel() { scenes().loadInBackground(2); }

// ---------------------------------------------------------------------------
// Screenshots.

std::string GameManager::ScreenShotName(const OsServices& os, int width, int height) {
  const LocalDateTime now = os.localNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  return os.persistentDataPath().string() + "/../../../../DCIM/screen_" + std::to_string(width) +
         "x" + std::to_string(height) + "_" + stamp + ".png";
}

void GameManager::SavePhoto(const Image& screenShot) { SavePhoto(os(), screenShot); }

void GameManager::SavePhoto(const OsServices& os, const Image& screenShot) {
  if (screenShot.empty() || screenShot.width <= 0 || screenShot.height <= 0 ||
      screenShot.rgba.size() < static_cast<size_t>(screenShot.width) * screenShot.height * 4)
    return;
  std::vector<std::byte> png;
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::byte>*>(context);
    const auto* bytes = static_cast<const std::byte*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, screenShot.width, screenShot.height, 4,
                              screenShot.rgba.data(), screenShot.width * 4) ||
      png.empty())
    return;
  const std::optional<std::filesystem::path> file =
      resolveInside(os.dataFolder(), os.persistentDataPath(),
                    ScreenShotName(os, kPhotoWidth, kPhotoHeight), nullptr);
  if (!file) return;
  // A picture that cannot be written is dropped without a word.
  Log quiet;
  writeFileAtomically(*file, std::span<const std::byte>(png), quiet);
}

}  // namespace rr
