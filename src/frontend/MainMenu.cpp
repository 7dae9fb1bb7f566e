/*
 * Runs the title screen: its buttons swap panels, save settings, open web pages or lead to other
 * scenes. Panels change in two ways together, through object activation and animator bools. Work
 * that waits for an advert stores a code first and finishes in a separate method:
 * ExitAfterAdsShowFun opens the exit panel and GetRewardForFreeCoins pays the coins. At start the
 * controls are set from the preferences store, which the sliders and the steering choice write
 * back to.
 */
#include "frontend/MainMenu.h"

#include <limits>
#include <string>

#include "ads/MyAdmobAds_Manager.h"
#include "frontend/MyMusicMannager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"

namespace rr {

Ref<MainMenu> MainMenu::MM_Instance;

namespace {

void setActive(const Ref<GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

MyAdmobAds_Manager* adverts() {
  return MyAdmobAds_Manager::Instance.get();
}

}  // namespace

void MainMenu::declare(Operations<MainMenu>& ops) {
  ops.add("GarageBtnFunction", &MainMenu::GarageBtnFunction)
      .add("CareerModeBtnFunction", &MainMenu::CareerModeBtnFunction)
      .add("SettingBtnFunction", &MainMenu::SettingBtnFunction)
      .add("BackForAllBtn", &MainMenu::BackForAllBtn)
      .add("SoundSliderBtnFuntion", &MainMenu::SoundSliderBtnFuntion)
      .add("MusicSliderBtnFunction", &MainMenu::MusicSliderBtnFunction)
      .add("GetFreeCoinsBtnFunction", &MainMenu::GetFreeCoinsBtnFunction)
      .add("GetRewardForFreeCoins", &MainMenu::GetRewardForFreeCoins)
      .add("PrivacyBtnFunction", &MainMenu::PrivacyBtnFunction)
      .add("MoreAppBtnFunction", &MainMenu::MoreAppBtnFunction)
      .add("ExitBtnFunction", &MainMenu::ExitBtnFunction)
      .add("ExitAfterAdsShowFun", &MainMenu::ExitAfterAdsShowFun)
      .add("YesBtnFunction", &MainMenu::YesBtnFunction)
      .add("OnClickBtnSoundFunction", &MainMenu::OnClickBtnSoundFunction)
      .add("ControlBtnFunction", &MainMenu::ControlBtnFunction);
}

void MainMenu::onStart() {
  MM_Instance = this;
  const int bike = prefs().getInt(keys::kBikeNumber);
  // The stored number may not fit this scene's list. With 5 stored and three bikes, the error is
  // logged and bike 0 is shown, while the stored number stays 5. An empty list shows nothing.
  if (bike >= 0 && static_cast<size_t>(bike) < MyBikes.size()) {
    setActive(MyBikes[static_cast<size_t>(bike)], true);
  } else if (!MyBikes.empty()) {
    log().error("MainMenu: no bike " + std::to_string(bike) + " (" +
                std::to_string(MyBikes.size()) + " in this scene); showing bike 0");
    setActive(MyBikes[0], true);
  }
  setPanelBool("MainMenuPannel", true);
  setPanelBool("ExitPannel", false);
  setPanelBool("SettingPannel", false);
  // Set without notifying, so that loading the saved volume doesn't count as the player moving the
  // slider.
  if (MySoundSlider) MySoundSlider->setValueWithoutNotify(prefs().getFloat(keys::kMySoundValue));
  if (MyMusicSlider) MyMusicSlider->setValueWithoutNotify(prefs().getFloat(keys::kMyMusicValue));
  setFreeCoinsButtonLive(true);
  if (MyAdmobAds_Manager* m = adverts()) {
    m->HideLargeAdmobBanner();
    m->HideGamePlayAdmobBanner();
  }
  // Back from a ride the environment's track is still playing: the menus have
  // their own, at the stored music volume.
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) {
    AudioSource* track = music->MyMusicAudioSource.get();
    // The size test must come before the read of clip 4. A menu track that is already playing is
    // left alone, so it doesn't start again.
    const bool menuTrack = track && track->isPlaying() && music->LevelsMusicsClip.size() > 4 &&
                           track->clip == music->LevelsMusicsClip[4];
    if (!menuTrack) music->ChangeLevelMusics(4);
    // Applied whether or not the track was changed, so the music follows the saved volume in both
    // cases.
    if (AudioSource* service = music->serviceSource())
      service->setVolume(prefs().getFloat(keys::kMyMusicValue));
  }
  showControlChoice();
}

void MainMenu::onFrame() {
  if (TotalCoinsText) TotalCoinsText->setText(std::to_string(prefs().getInt(keys::kTotalCoins)));
}

void MainMenu::setPanelBool(const char* name, bool value) {
  if (MyMainMenuAnimator) MyMainMenuAnimator->setBool(name, value);
}

// Button and animation are switched together, so the button doesn't go on animating while it can't
// be pressed. Either component may be absent.
void MainMenu::setFreeCoinsButtonLive(bool live) {
  if (!GetFreeBtn) return;
  if (Button* button = GetFreeBtn->getComponent<Button>()) button->setInteractable(live);
  if (Animator* animator = GetFreeBtn->getComponent<Animator>()) animator->setEnabled(live);
}

// The same code is stored for the advert route and passed straight to the continuation on the
// other, so the garage's 2 has the same meaning both ways.
void MainMenu::requestInterstitialThen(int code) {
  prefs().setInt(keys::kInterstialAdType, code);
  if (MyAdmobAds_Manager* m = adverts())
    m->RequestInterstitial();
  else
    AdDispatch::standard().runContinuation(code, engine());
}

void MainMenu::GarageBtnFunction() {
  setActive(MainMenuPannel, false);
  setPanelBool("MainMenuPannel", false);
  requestInterstitialThen(2);
}

void MainMenu::CareerModeBtnFunction() {
  // Must be set before the load, since LevelBackBtn on the next screen reads it to find the way
  // back.
  if (OverAllGameMannager* state = OverAllGameMannager::OA_GM.get())
    state->PreviousScreenForLevelMode = "Menu";
  scenes().load("LevelModes");
}

void MainMenu::SettingBtnFunction() {
  setFreeCoinsButtonLive(true);
  setActive(MainMenuPannel, false);
  setActive(SettingPannel, true);
  setPanelBool("MainMenuPannel", false);
  setPanelBool("SettingPannel", true);
  showControlChoice();
  if (MyAdmobAds_Manager* m = adverts()) m->ShowLargeAdmobBanner();
}

// 1 closes the settings panel and 0 the exit panel; other numbers change nothing. The large banner
// that both panels show is hidden again here.
void MainMenu::BackForAllBtn(int Number) {
  if (Number != 0 && Number != 1) return;
  const Ref<GameObject>& closed = Number == 1 ? SettingPannel : ExitPannel;
  setActive(MainMenuPannel, true);
  setActive(closed, false);
  setPanelBool("MainMenuPannel", true);
  setPanelBool(Number == 1 ? "SettingPannel" : "ExitPannel", false);
  if (MyAdmobAds_Manager* m = adverts()) m->HideLargeAdmobBanner();
}

void MainMenu::SoundSliderBtnFuntion() {
  if (!MySoundSlider) return;
  const float value = MySoundSlider->value();
  // Takes effect at once through the listener and is then saved, so onStart can place the slider
  // there next time.
  AudioListener::setVolume(value);
  prefs().setFloat(keys::kMySoundValue, value);
}

void MainMenu::MusicSliderBtnFunction() {
  if (!MyMusicSlider) return;
  const float value = MyMusicSlider->value();
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get())
    if (AudioSource* service = music->serviceSource()) service->setVolume(value);
  // Saved even when no music manager exists to apply it; onStart applies the stored volume when
  // there is one.
  prefs().setFloat(keys::kMyMusicValue, value);
}

void MainMenu::GetFreeCoinsBtnFunction() {
  // Blocks a second request while one is under way. The reward turns the button on again, as do
  // onStart and several other buttons of this menu.
  setFreeCoinsButtonLive(false);
  prefs().setInt(keys::kRewardedVideoType, 0);
  // Without an advert manager there is no video, so nothing is paid.
  if (MyAdmobAds_Manager* m = adverts()) m->RequestRewardedVideo();
}

void MainMenu::GetRewardForFreeCoins() {
  setFreeCoinsButtonLive(true);
  // The balance stops at the top of the range, as coin pickups do.
  const int coins = prefs().getInt(keys::kTotalCoins);
  // Subtracting from the maximum keeps the test itself from overflowing. With a 32-bit int the
  // limit is 2147483447: that balance becomes exactly 2147483647, and a higher one is cut to the
  // same value.
  prefs().setInt(keys::kTotalCoins, coins > std::numeric_limits<int>::max() - kFreeCoins
                                        ? std::numeric_limits<int>::max()
                                        : coins + kFreeCoins);
}

void MainMenu::PrivacyBtnFunction() {
  setFreeCoinsButtonLive(true);
  os().openUrl(os().settings().getString("web.privacy"));
}

void MainMenu::MoreAppBtnFunction() {
  os().openUrl(os().settings().getString("web.store"));
}

// Only hides the menu and asks for the advert; the confirmation panel waits for
// ExitAfterAdsShowFun, and YesBtnFunction does the quitting.
void MainMenu::ExitBtnFunction() {
  setPanelBool("MainMenuPannel", false);
  setActive(MainMenuPannel, false);
  requestInterstitialThen(0);
}

void MainMenu::ExitAfterAdsShowFun() {
  if (MyAdmobAds_Manager* m = adverts()) m->ShowLargeAdmobBanner();
  setFreeCoinsButtonLive(true);
  setActive(ExitPannel, true);
  setPanelBool("ExitPannel", true);
}

void MainMenu::YesBtnFunction() {
  engine().quit();
}

void MainMenu::OnClickBtnSoundFunction() {
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get()) music->ClickSoundBtnFunction();
}

// Any scheme other than 0 is stored as 1, so 5 would also select tilt. The marks are then redrawn
// from the store.
void MainMenu::ControlBtnFunction(int scheme) {
  prefs().setInt(keys::kControl, scheme == 0 ? 0 : 1);
  showControlChoice();
}

// Exactly one scheme counts as chosen, so showing one mark always hides the other.
void MainMenu::showControlChoice() {
  const bool tilt = prefs().getInt(keys::kControl) != 0;
  setActive(ButtonsControlMark, !tilt);
  setActive(TiltControlMark, tilt);
}

}  // namespace rr
