#pragma once
// The progress bar of a ride (`GameManager.instance.slider`): its maximum is
// the straight-line distance from the bike's main body to the chosen stage's
// finish, measured at the end of the first frame once the bike stands at the
// start; its value is how much of that distance has been covered. The value
// is not clamped here: the slider's own range decides what is shown.
//
// Must be created after LevelManager, which it reads when it is created.

#include "platform/core/Component.h"

namespace rr {

class CheckpointsHandler : public BehaviourOf<CheckpointsHandler> {
 public:
  float total_distance = 0;
  Ref<GameObject> finish_point;  // LevelManager.inst.completeObject["MyStage"]

  void onCreated() override;
  void onStart() override;
  void onFrame() override;

 private:
  Routine measureAfterFirstFrame();
  void CalculateTotalDistance();
  void CurrentProgress();
  // The distance from the bike's main body to the finish; false without either.
  bool distanceToFinish(float& distance) const;
};

}  // namespace rr
