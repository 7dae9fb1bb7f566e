#pragma once
// The name of the model a garage shows, and where it stands in the list
// ("3 / 6"): every frame it reads the shown index from the preferences key
// `shownKey` and writes the entry of `names` to `nameText`.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace rr {

class Text;

class GarageNameplate : public BehaviourOf<GarageNameplate> {
 public:
  std::string shownKey;            // "BikeValue" or "CharctarValue"
  std::vector<std::string> names;  // index order of the garage's list
  Ref<Text> nameText;
  Ref<Text> positionText;          // "index + 1 / count"

  void onFrame() override;
};

}  // namespace rr
