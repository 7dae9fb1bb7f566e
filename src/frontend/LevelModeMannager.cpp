/*
 * Runs a picker of mode, then level, then stage, with the choices and locks kept in the
 * preferences store. Each selection writes its number and swaps panels twice over, by activating
 * objects and by setting animator bools. The lock methods redraw the lists from stored values, so
 * they must run after a write that affects them. Steps that lead to an advert store a code before
 * asking for it, and the buy methods unlock whatever number was stored last.
 */
#include "frontend/LevelModeMannager.h"

#include <string>

#include "ads/MyAdmobAds_Manager.h"
#include "frontend/MyMusicMannager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"

namespace rr {

Ref<LevelModeMannager> LevelModeMannager::LM_Instance;

namespace {

// Gives null for an index outside the list, so callers can pass button numbers or loop counters
// unchecked; setActive and setLockInteractable both accept that null.
GameObject* at(const std::vector<Ref<GameObject>>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

void setActive(GameObject* object, bool active) {
  if (object) object->setActive(active);
}
void setActive(const Ref<GameObject>& object, bool active) {
  setActive(object.get(), active);
}

MyAdmobAds_Manager* adverts() {
  return MyAdmobAds_Manager::Instance.get();
}

}  // namespace

void LevelModeMannager::declare(Operations<LevelModeMannager>& ops) {
  ops.add("SelectModeBtn", &LevelModeMannager::SelectModeBtn)
      .add("SelectLevelBtn", &LevelModeMannager::SelectLevelBtn)
      .add("SelectStageBtn", &LevelModeMannager::SelectStageBtn)
      .add("LevelBackBtn", &LevelModeMannager::LevelBackBtn)
      .add("UnlockVideoModeBtn", &LevelModeMannager::UnlockVideoModeBtn)
      .add("UnlockVideoStageBtn", &LevelModeMannager::UnlockVideoStageBtn)
      .add("BuyModeBtnFunction", &LevelModeMannager::BuyModeBtnFunction)
      .add("BuyStageBtnFunction", &LevelModeMannager::BuyStageBtnFunction)
      .add("ModeLockSystem", &LevelModeMannager::ModeLockSystem)
      .add("LevelLockSystem", &LevelModeMannager::LevelLockSystem)
      .add("StageLockSystem", &LevelModeMannager::StageLockSystem)
      .add("OnClickBtnSoundFunction", &LevelModeMannager::OnClickBtnSoundFunction);
}

void LevelModeMannager::onStart() {
  LM_Instance = this;
  // The time scale belongs to the engine, not to this screen, so a value set elsewhere could
  // otherwise carry over.
  engine().mutableTime().setTimeScale(1);
  ModeLockSystem();
  LevelLockSystem();
  StageLockSystem();
  setPanelBool("ModePannel", true);
  setPanelBool("LevelPannel", false);
  setPanelBool("StagePannel", false);
  // Makes lock 1 pressable again, undoing what UnlockVideoModeBtn does to it.
  setLockInteractable(MyModesLocksArray, 1, true);
  if (MyAdmobAds_Manager* m = adverts()) {
    m->HideLargeAdmobBanner();
    m->ShowGamePlayAdmobBanner();
  }
}

// The balance is reread every frame, so a change made by other code shows without this screen
// being told.
void LevelModeMannager::onFrame() {
  if (TotalCoinsText) TotalCoinsText->setText(std::to_string(prefs().getInt(keys::kTotalCoins)));
}

void LevelModeMannager::setPanelBool(const char* name, bool value) {
  if (MyModeLevelsAnimator) MyModeLevelsAnimator->setBool(name, value);
}

void LevelModeMannager::setLockInteractable(const std::vector<Ref<GameObject>>& locks, int index,
                                            bool on) {
  if (GameObject* lock = at(locks, index))
    if (Button* button = lock->getComponent<Button>()) button->setInteractable(on);
}

// The case numbers don't follow the field order in the header: city is 1 and desert is 2. On false
// both outputs are left untouched, so the caller must not use them.
bool LevelModeMannager::stagePictures(int environment, std::shared_ptr<Sprite>* open,
                                      std::shared_ptr<Sprite>* lock) const {
  switch (environment) {
    case 0:
      *open = StageIsland, *lock = LockStageIsland;
      return true;
    case 1:
      *open = StageCity, *lock = LockStageCity;
      return true;
    case 2:
      *open = StageDesert, *lock = LockStageDesert;
      return true;
    case 3:
      *open = StageSnow, *lock = LockStageSnow;
      return true;
    default:
      return false;
  }
}

void LevelModeMannager::ModeLockSystem() {
  // Mode 0 is written as open before the loop reads it, so even an empty store offers one mode.
  prefs().setInt(keys::lockedMode(0), keys::kUnlocked);
  for (size_t i = 0; i < MyModesArray.size(); ++i) {
    const bool open = keys::isUnlocked(prefs().getInt(keys::lockedMode(static_cast<int>(i))));
    // Lock and mode are shown as opposites, so a refresh after an unlock swaps one for the other.
    setActive(at(MyModesLocksArray, static_cast<int>(i)), !open);
    setActive(MyModesArray[i], open);
  }
}

// Unlike modes and stages, a locked level stays visible; only its button stops responding. Level 0
// is opened first, for the same reason as mode 0.
void LevelModeMannager::LevelLockSystem() {
  prefs().setInt(keys::lockedLevel(0), keys::kUnlocked);
  for (size_t i = 0; i < MyLevelsArray.size(); ++i) {
    GameObject* level = MyLevelsArray[i].get();
    if (!level) continue;
    if (Button* button = level->getComponent<Button>())
      button->setInteractable(
          keys::isUnlocked(prefs().getInt(keys::lockedLevel(static_cast<int>(i)))));
  }
}

void LevelModeMannager::StageLockSystem() {
  // Opens stage 0 of every environment, not just the chosen one, so whichever is picked next has a
  // stage to play.
  for (int environment = 0; environment < keys::kEnvironmentCount; ++environment)
    prefs().setInt(keys::lockedStage(environment, 0), keys::kUnlocked);
  for (size_t i = 0; i < MyStagesArray.size(); ++i) {
    const int environment = prefs().getInt(keys::kMyLevel);
    std::shared_ptr<Sprite> openPicture, lockPicture;
    // A stored level outside 0 to 3 has no pictures, so every button and lock stays as it was.
    if (!stagePictures(environment, &openPicture, &lockPicture)) continue;
    const int stage = static_cast<int>(i);
    GameObject* button = MyStagesArray[i].get();
    GameObject* lock = at(MyStageLocksArray, stage);
    // The picture goes on whichever object is about to be shown. With level 2 stored and stage 3
    // locked, lock 3 gets LockStageDesert and button 3 is hidden.
    if (keys::isUnlocked(prefs().getInt(keys::lockedStage(environment, stage)))) {
      if (button)
        if (UiImage* image = button->getComponent<UiImage>()) image->sprite = openPicture;
      setActive(button, true);
      setActive(lock, false);
    } else {
      if (lock)
        if (UiImage* image = lock->getComponent<UiImage>()) image->sprite = lockPicture;
      setActive(button, false);
      setActive(lock, true);
      // UnlockVideoStageBtn turns this button off, so a refresh makes a still locked stage
      // pressable again.
      setLockInteractable(MyStageLocksArray, stage, true);
    }
  }
}

void LevelModeMannager::SelectModeBtn(int ModeNumber) {
  prefs().setInt(keys::kMyMode, ModeNumber);
  setActive(ModePannel, false);
  setActive(LevelsPannel, true);
  setPanelBool("ModePannel", false);
  setPanelBool("LevelPannel", true);
  setLockInteractable(MyModesLocksArray, 1, true);
}

void LevelModeMannager::SelectLevelBtn(int LevelNumber) {
  prefs().setInt(keys::kMyLevel, LevelNumber);
  setPanelBool("LevelPannel", false);
  setPanelBool("StagePannel", true);
  setActive(LevelsPannel, false);
  setActive(StagesPannel, true);
  // Needs the level stored above, because StageLockSystem reads it back: with LevelNumber 1 the
  // list gets the city pictures.
  StageLockSystem();
}

void LevelModeMannager::SelectStageBtn(int StageNumber) {
  prefs().setInt(keys::kMyStage, StageNumber);
  setActive(StagesPannel, false);
  setActive(LoadingPannel, true);
  setPanelBool("ModePannel", false);
  setPanelBool("LevelPannel", false);
  setPanelBool("StagePannel", false);
  MyAdmobAds_Manager* m = adverts();
  if (m) m->HideGamePlayAdmobBanner();
  // The code goes into the store before the request, so it is already there however soon the
  // advert finishes. Without an advert manager the same continuation, 1, is run directly and the
  // choice still goes through.
  prefs().setInt(keys::kInterstialAdType, 1);
  if (m)
    m->RequestInterstitial();
  else
    AdDispatch::standard().runContinuation(1, engine());
}

// Steps back one list by checking the deepest panel first. With neither the stage nor the level
// list active, it leaves the screen.
void LevelModeMannager::LevelBackBtn() {
  if (StagesPannel && StagesPannel->activeInHierarchy()) {
    setActive(StagesPannel, false);
    setActive(LevelsPannel, true);
    setPanelBool("LevelPannel", true);
    setPanelBool("StagePannel", false);
  } else if (LevelsPannel && LevelsPannel->activeInHierarchy()) {
    setPanelBool("ModePannel", true);
    setPanelBool("LevelPannel", false);
    setActive(LevelsPannel, false);
    setActive(ModePannel, true);
  } else {
    // CareerModeBtnFunction in MainMenu sets this name before loading the screen. Without the
    // state object the way back is "Menu".
    const OverAllGameMannager* state = OverAllGameMannager::OA_GM.get();
    scenes().load(state ? state->PreviousScreenForLevelMode : std::string("Menu"));
  }
}

// The stored mode tells BuyModeBtnFunction which lock to open, so it is written before the video
// is requested. The lock's button is turned off so that it can't be pressed again meanwhile.
void LevelModeMannager::UnlockVideoModeBtn(int ModeVideoNumber) {
  prefs().setInt(keys::kMyMode, ModeVideoNumber);
  setLockInteractable(MyModesLocksArray, ModeVideoNumber, false);
  prefs().setInt(keys::kRewardedVideoType, 4);
  if (MyAdmobAds_Manager* m = adverts()) m->RequestRewardedVideo();
}

// Stores only the stage; BuyStageBtnFunction pairs it with the level saved by SelectLevelBtn.
void LevelModeMannager::UnlockVideoStageBtn(int StageVideoNumber) {
  prefs().setInt(keys::kMyStage, StageVideoNumber);
  setLockInteractable(MyStageLocksArray, StageVideoNumber, false);
  prefs().setInt(keys::kRewardedVideoType, 3);
  if (MyAdmobAds_Manager* m = adverts()) m->RequestRewardedVideo();
}

// Opens the mode number held in the store, so that must be set first. With 1 stored, mode 1 is
// marked open and the refresh swaps its lock for its button.
void LevelModeMannager::BuyModeBtnFunction() {
  prefs().setInt(keys::lockedMode(prefs().getInt(keys::kMyMode)), keys::kUnlocked);
  ModeLockSystem();
}

void LevelModeMannager::BuyStageBtnFunction() {
  const std::string key =
      keys::lockedStage(prefs().getInt(keys::kMyLevel), prefs().getInt(keys::kMyStage));
  // An empty key names no entry, so nothing is written, but the list is still redrawn.
  if (!key.empty()) prefs().setInt(key, keys::kUnlocked);
  StageLockSystem();
}

void LevelModeMannager::OnClickBtnSoundFunction() {
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->ClickSoundBtnFunction();
}

}  // namespace rr
