#pragma once
// The main menu ("Menu"): coins and the chosen bike, the way to the garage
// (through an interstitial, continuation 0 is the exit's and 2 the garage's),
// the career mode, the settings panel (sound and music sliders, steering),
// free coins for a rewarded video (reward 0), the privacy and store pages,
// and quitting through an interstitial and a confirmation panel. Published in
// `MM_Instance` for the advert dispatch.
//
// Field names are the ones scene content and the dispatch use.

#include <vector>

#include "platform/core/Component.h"

namespace rr {

class Animator;
class Slider;
class Text;

class MainMenu : public BehaviourOf<MainMenu> {
 public:
  static void declare(Operations<MainMenu>& ops);

  static Ref<MainMenu> MM_Instance;

  Ref<GameObject> MainMenuPannel;
  Ref<GameObject> SettingPannel;
  Ref<GameObject> ExitPannel;
  Ref<Animator> MyMainMenuAnimator;  // bools "MainMenuPannel", "SettingPannel", "ExitPannel"
  Ref<GameObject> GetFreeBtn;        // a button with an animation controller of its own
  Ref<Slider> MyMusicSlider;
  Ref<Slider> MySoundSlider;
  Ref<Text> TotalCoinsText;
  std::vector<Ref<GameObject>> MyBikes;  // index = "BikeNumber"

  // The steering choice of the settings panel ("control": 0 buttons, 1 tilt):
  // the mark of the chosen scheme is shown, the other one hidden.
  Ref<GameObject> ButtonsControlMark;
  Ref<GameObject> TiltControlMark;

  // Coins the free-coins video pays.
  static constexpr int kFreeCoins = 200;

  void GarageBtnFunction();
  void CareerModeBtnFunction();
  void SettingBtnFunction();
  void BackForAllBtn(int Number);
  void SoundSliderBtnFuntion();
  void MusicSliderBtnFunction();
  void GetFreeCoinsBtnFunction();
  void GetRewardForFreeCoins();
  void PrivacyBtnFunction();
  void MoreAppBtnFunction();
  void ExitBtnFunction();
  void ExitAfterAdsShowFun();
  void YesBtnFunction();
  void OnClickBtnSoundFunction();
  // Stores the steering scheme under "control": 0 the on-screen buttons, 1 tilt.
  void ControlBtnFunction(int scheme);

  void onStart() override;
  void onFrame() override;

 private:
  void setFreeCoinsButtonLive(bool live);
  void setPanelBool(const char* name, bool value);
  void showControlChoice();
  // Stores `code` under "InterstialAdType" and asks for an interstitial; without
  // an advert manager the continuation runs at once.
  void requestInterstitialThen(int code);
};

}  // namespace rr
