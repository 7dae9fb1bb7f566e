#pragma once
// Medals and best times on the selection screen: under the number of each
// stage button the stage's medal and best time in the chosen environment
// ("MyLevel"), and on each environment card the medals collected there out
// of all it offers (gold 3, silver 2, bronze 1 per stage). Refreshed when the
// screen starts and whenever the chosen environment changes.

#include <vector>

#include "platform/core/Component.h"

namespace rr {

class Text;
class UiImage;

class StageMedals : public BehaviourOf<StageMedals> {
 public:
  // Scene content.
  std::vector<std::vector<float>> parSeconds;  // [environment][stage]; 0 when a stage has no par
  std::vector<Ref<GameObject>> StageMedal;  // per stage button: the medal disc, hidden without one
  std::vector<Ref<Text>> StageBestText;     // per stage button: the best time, "" without one
  std::vector<Ref<Text>> LevelMedalsText;   // per environment card: "MEDALS 5/63"

  // Medal points collected in `environment` and the most it offers.
  int medalsCollected(int environment) const;
  int medalsOffered() const;

  void onStart() override;
  void onFrame() override;

 private:
  void refresh();
  float par(int environment, int stage) const;
  int shownLevel_ = -1;
};

}  // namespace rr
