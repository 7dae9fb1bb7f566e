#pragma once
// The name of the model a garage shows, where it stands in the list
// ("3 / 6") and its gauges: every frame it reads the shown index from the
// preferences key `shownKey`, writes the entry of `names` to `nameText` and
// stretches each gauge's fill to that entry's value.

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
  Ref<Text> positionText;  // "index + 1 / count"

  struct Gauge {
    Ref<GameObject> fill;       // scaled along x, from its left edge
    std::vector<float> values;  // 0 to 1, index order
  };
  std::vector<Gauge> gauges;

  void onFrame() override;
};

}  // namespace rr
