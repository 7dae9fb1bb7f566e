#pragma once
// The session controller of a level scene: spawns the chosen bike at the
// stage's start, applies the rider's look, owns the on-screen control flags
// that the bike controller reads, runs the sound and music sliders, and
// handles pause, resume, restart and the way home. Published in `instance`.
//
// Field names are the ones scene content and other behaviours use.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace rr {

class Animator;
class Material;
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
};

}  // namespace rr
