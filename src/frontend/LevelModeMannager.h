#pragma once
// The selection screen ("LevelModes"): a mode, then an environment (the
// screen's "level"), then a stage of it, each list under its own locks in the
// preferences store (2 = open). Locked modes and stages open for a rewarded
// video (rewards 4 and 3); choosing a stage goes on through an interstitial
// (continuation 1). The back button steps back one list, and from the mode
// list to the screen named in `PreviousScreenForLevelMode`. Published in
// `LM_Instance` for the advert dispatch.
//
// Field names are the ones scene content and the dispatch use.

#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace rr {

class Animator;
class Text;
struct Sprite;

class LevelModeMannager : public BehaviourOf<LevelModeMannager> {
 public:
  static void declare(Operations<LevelModeMannager>& ops);

  static Ref<LevelModeMannager> LM_Instance;

  std::vector<Ref<GameObject>> MyModesArray;       // index = mode number
  std::vector<Ref<GameObject>> MyLevelsArray;      // index = environment; each has a button
  std::vector<Ref<GameObject>> MyStagesArray;      // index = stage; each has a button with an image
  std::vector<Ref<GameObject>> MyModesLocksArray;  // at least as long as MyModesArray
  std::vector<Ref<GameObject>> MyStageLocksArray;  // at least as long as MyStagesArray
  Ref<Text> TotalCoinsText;
  Ref<GameObject> ModePannel;
  Ref<GameObject> LevelsPannel;
  Ref<GameObject> StagesPannel;
  Ref<GameObject> LoadingPannel;
  std::shared_ptr<Sprite> StageIsland, StageDesert, StageCity, StageSnow;
  std::shared_ptr<Sprite> LockStageIsland, LockStageDesert, LockStageCity, LockStageSnow;
  Ref<Animator> MyModeLevelsAnimator;  // bools "ModePannel", "LevelPannel", "StagePannel"

  void SelectModeBtn(int ModeNumber);
  void SelectLevelBtn(int LevelNumber);
  void SelectStageBtn(int StageNumber);
  void LevelBackBtn();
  void UnlockVideoModeBtn(int ModeVideoNumber);
  void UnlockVideoStageBtn(int StageVideoNumber);
  void BuyModeBtnFunction();
  void BuyStageBtnFunction();
  void ModeLockSystem();
  void LevelLockSystem();
  void StageLockSystem();
  void OnClickBtnSoundFunction();

  void onStart() override;
  void onFrame() override;

 private:
  void setPanelBool(const char* name, bool value);
  void setLockInteractable(const std::vector<Ref<GameObject>>& locks, int index, bool on);
  // The environment's open and lock pictures; false outside 0 to 3.
  bool stagePictures(int environment, std::shared_ptr<Sprite>* open,
                     std::shared_ptr<Sprite>* lock) const;
};

}  // namespace rr
