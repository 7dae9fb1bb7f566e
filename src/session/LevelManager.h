#pragma once
// The per-stage content of a level scene: the stage objects, finish volumes
// and start positions of every stage of the environment. At creation it shows
// the stage stored under "MyStage", starts the environment's music and
// publishes itself in `inst`; `GameManager` reads it when it is created, so
// this behaviour's object must be created first.
//
// Field names are the ones scene content and other behaviours use.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace rr {

class LevelManager : public BehaviourOf<LevelManager> {
 public:
  static void declare(Operations<LevelManager>& ops);

  // Index = stage number; all inactive in the scene, the chosen one is shown.
  std::vector<Ref<GameObject>> MyLevels;
  // The finish volume (tag "Complete") of each stage; its position is the finish.
  std::vector<Ref<GameObject>> completeObject;
  // A marker at the bike's start of each stage.
  std::vector<Ref<GameObject>> bikePositions;
  Template canvasIntantiate;  // instantiated once, on a frame after creation
  Ref<GameObject> mainCamera;  // the camera rig (animation bool "cam")
  static Ref<LevelManager> inst;
  bool fogOn = false;

  // True when `stage` has an entry in all three lists.
  bool hasStage(int stage) const;

  void onCreated() override;
  void onDestroyed() override;

 private:
  void Insss();
};

}  // namespace rr
