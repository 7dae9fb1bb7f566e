#pragma once
// A small scene loader: two seconds after its scene starts it loads the scene
// with build index 1.

#include "platform/core/Component.h"

namespace rr {

class loadScene : public BehaviourOf<loadScene> {
 public:
  static void declare(Operations<loadScene>& ops) { ops.add("Load", &loadScene::Load); }

  static constexpr float kDelaySeconds = 2.f;

  void Load();

  void onStart() override;
};

}  // namespace rr
