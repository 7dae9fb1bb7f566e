#pragma once
// On a stage root built as an outline (its start and finish only): builds
// the rest of the stage the first time the root becomes active, so a level
// keeps every stage by index while it builds in full only the one it rides.

#include "content/stages/StageFile.h"
#include "platform/core/Component.h"

namespace rr {

class StageContent : public BehaviourOf<StageContent> {
 public:
  stages::Stage stage;
  stages::Look look;

  void onEnabled() override;
  bool built() const { return built_; }

 private:
  bool built_ = false;
};

}  // namespace rr
