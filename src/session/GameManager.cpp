#include "session/GameManager.h"

#include "ads/MyAdmobAds_Manager.h"

#include <string>

#include "bike/Motorcycle_Controller.h"
#include "frontend/MyMusicMannager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Material.h"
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
      .add("Buttonsargs", &GameManager::Buttonsargs);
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
  if (LevelCounterTxt) LevelCounterTxt->setText(std::to_string(prefs().getInt(keys::kMyStage) + 1));
  hideLargeBanner();
  setServiceVolume(kRidingMusicVolume);
  setActive(LoadingStart, false);
  setActive(HUDPanel, true);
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
  if (!motorcycle || !motorcycle->onGround || !motorcycle->body) return;
  motorcycle->body->addForce(Vector3::up() * kJumpForce, ForceMode::kForce);
}

void GameManager::Controls(bool onOff) { setActive(HUDPanel, onOff); }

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
  setClockRunning(false);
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
  setActive(HUDPanel, true);
  setPanelBools(true, false, false, false);
  hideLargeBanner();
  setClockRunning(true);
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

}  // namespace rr
