#pragma once
// The session controller of a level scene: spawns the chosen bike at the
// stage's start, applies the rider's look, owns the on-screen control flags
// that the bike controller reads, runs the sound and music sliders, and
// handles pause, resume, restart and the way home. Published in `instance`.
//
// Field names are the ones scene content and other behaviours use.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace rr {

class Animator;
struct Image;
class Material;
class OsServices;
class Motorcycle_Controller;
class Slider;
class Text;
class Texture;

class GameManager : public BehaviourOf<GameManager> {
 public:
  static void declare(Operations<GameManager>& ops);

  // Panels and covers (scene content).
  Ref<GameObject> LevelFailedPanel;
  Ref<GameObject> LevelCompletepanel;
  Ref<GameObject> LevelPausePanel;
  Ref<GameObject> HUDPanel;
  Ref<GameObject> Fading;
  Ref<GameObject> LoadingStart;
  Ref<GameObject> LoadingPannel;
  Ref<Animator> MyGamePlayAnimator;  // bools "GamePlayPannel", "FailPannel", "CompletePannel", "PasuePannel"

  // The bike templates, index = "BikeNumber".
  std::vector<Template> playerBikessssss;
  static bool isRespawn;  // no operation of the game sets it

  // The on-screen control flags the bike controller copies every frame.
  bool isThrottleforward = false;
  bool isBrakebackward = false;
  bool isleftside = false;   // lean back
  bool isRightside = false;  // lean forward

  std::shared_ptr<Material> tubeTransparent;
  Vector3 playerbikepos;
  static Ref<GameManager> instance;
  bool isTutorialInProgress = false;
  bool isCompleted = false;  // crash marker
  Ref<GameObject> playerBike;
  Ref<Motorcycle_Controller> motorcycle;
  Ref<GameObject> backFlip;
  Ref<GameObject> frontFlip;
  Ref<Text> LevelCounterTxt;
  Ref<GameObject> Timmer;  // the countdown display; inactive in the scene
  std::shared_ptr<Material> MyCharctarMaterial;
  std::vector<std::shared_ptr<Texture>> MyCharctarTexture;  // index = "CharctarNumber"
  Ref<Slider> slider;                                       // the progress bar
  Ref<GameObject> ExteraTimeBtn;
  Ref<GameObject> SkipLevelBtn;
  Ref<Slider> MyMusicSlider;
  Ref<Slider> MySoundSlider;
  // The pause button. It sits beside the HUD, not in it, so it stays
  // reachable while the controls are hidden (a carrier, a crash) until a
  // panel comes up.
  Ref<GameObject> PauseButton;

  // How the ride ends. The first ending claims the ride and any later one is
  // ignored: a crash after the finish, a finish after a crash, a time-out
  // after either. Extra time after a time-out gives the ride back.
  enum class Ending { kNone, kFinished, kCrashed, kTimeUp };
  // Claims the ride for `ending` when it has none yet; true when the ride's
  // ending is (now) `ending`.
  bool claimEnding(Ending ending);
  Ending ending() const { return ending_; }

  // Controls.
  void isThrottledefine(bool forward);
  void isbrakedefine(bool brake);
  void isLeftdefine(bool left);
  void isrightdefine(bool right);
  void jump();
  void Controls(bool onOff);
  void EnableCharacter();
  void OnClickBtnSoundFunction();
  void SoundSliderBtnFuntion();
  void MusicSliderBtnFunction();
  void PauseBtnFunction();
  void PauseAfterAdShowFun();
  void ResumeBtnFunction();
  void Buttonsargs(std::string btnName);

  // Ride endings. Each stores its continuation code and asks for an
  // interstitial; the panel opens in the continuation (at once, inside the
  // call, when no advert can be shown or there is no advert manager).
  void levelComplete();             // code 7; unlocks the next stage and environment
  void CompleteAfterAdsShowFun();
  void levelFailed();               // code 6
  void FailLevelAfterAdShowFun();
  void levelFailedForTime();        // code 5; freezes the bike where it is
  void FailTimeAfterAdsShowFun();   // the fail panel with extra time instead of the skip
  void ExteraTimeBtnFunOrg();       // rewarded video, reward code 2
  void ExteraTimeBtnFuntion();      // the payout: 1:10 more and the ride resumes
  void SkipLevelBtnFunction();      // rewarded video, reward code 1 (pays NextBtn)
  void NextBtn();

  // "{0}/../../../../DCIM/screen_{1}x{2}_{3}.png" with the persistent data
  // folder, the size and the local time (yyyy-MM-dd_HH-mm-ss) filled in.
  static std::string ScreenShotName(const OsServices& os, int width, int height);
  // Writes the picture as a PNG to ScreenShotName(1280, 720), whatever its
  // size, inside the data folder only. Every failure is silently dropped.
  void SavePhoto(const Image& screenShot);
  // The same with the given services' data folder and clock.
  static void SavePhoto(const OsServices& os, const Image& screenShot);

  // Seconds the loading cover may stay up after NextBtn found no scene to
  // load, before the player is taken back to the menu.
  static constexpr float kStuckLoadingCoverSeconds = 5.f;

  void onCreated() override;
  void onStart() override;

 private:
  void ResetOtherSounds();
  bool stageHasContent() const;
  void readStartPosition();
  void setPanelBools(bool gamePlay, bool fail, bool complete, bool pause);
  void setBodyKinematic(bool kinematic);
  // Timed mode only: starts or stops the countdown of the session state.
  void setClockRunning(bool running);
  // Through the advert manager, when there is one.
  void hideLargeBanner();
  void showLargeBanner();
  // Stores `code` under "InterstialAdType" and asks for an interstitial;
  // without an advert manager the continuation runs here.
  void requestInterstitialThen(int code, void (GameManager::*continuation)());
  // Stores `code` under "RewardedVideoType" and asks for a rewarded video;
  // without an advert manager nothing is paid.
  void requestRewardedVideo(int code);
  void unlockProgress();
  void loadlevel();
  // The delayed call NextBtn leaves when it had nothing to load.
  void LeaveStuckLoadingCover();
  // True when `ending` may ask for its panel now. False when the ride ended
  // otherwise or the panel was asked for already; while the ride is paused,
  // the ending is held and runs when the ride resumes.
  bool takeEndingTurn(Ending ending, void (GameManager::*operation)());

  Ending ending_ = Ending::kNone;
  bool endingPanelAsked_ = false;
  bool paused_ = false;
  void (GameManager::*heldEnding_)() = nullptr;  // arrived while paused
};

}  // namespace rr
