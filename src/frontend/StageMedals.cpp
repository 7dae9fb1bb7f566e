/*
 * Turns stored best times and par times into medal discs, time labels and totals per environment.
 * refresh() does the drawing, and onFrame() calls it when the stored environment differs from
 * shownLevel_. The length of StageMedal sets the number of stages for both the drawing and the
 * totals.
 */
#include "frontend/StageMedals.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "session/PrefKeys.h"
#include "session/StageBests.h"

namespace rr {

// Gives 0 for an index outside the table, so callers can pass a stored environment unchecked and
// rows may differ in length.
float StageMedals::par(int environment, int stage) const {
  if (environment < 0 || static_cast<size_t>(environment) >= parSeconds.size()) return 0;
  const std::vector<float>& row = parSeconds[static_cast<size_t>(environment)];
  return stage >= 0 && static_cast<size_t>(stage) < row.size() ? row[static_cast<size_t>(stage)]
                                                               : 0;
}

int StageMedals::medalsOffered() const {
  // Counts each stage at its gold value: 21 discs at 3 points make 63.
  return static_cast<int>(StageMedal.size()) * medalPoints(Medal::kGold);
}

int StageMedals::medalsCollected(int environment) const {
  int points = 0;
  for (int stage = 0; stage < static_cast<int>(StageMedal.size()); ++stage)
    points += medalPoints(
        medalFor(prefs().getFloat(keys::bestTime(environment, stage)), par(environment, stage)));
  return points;
}

void StageMedals::onStart() {
  refresh();
}

void StageMedals::onFrame() {
  if (prefs().getInt(keys::kMyLevel) != shownLevel_) refresh();
}

void StageMedals::refresh() {
  // Recorded here so that the next frame's comparison matches and the redraw is not repeated.
  shownLevel_ = prefs().getInt(keys::kMyLevel);
  for (int stage = 0; stage < static_cast<int>(StageMedal.size()); ++stage) {
    const float best = prefs().getFloat(keys::bestTime(shownLevel_, stage));
    const Medal medal = medalFor(best, par(shownLevel_, stage));
    if (GameObject* disc = StageMedal[static_cast<size_t>(stage)].get()) {
      disc->setActive(medal != Medal::kNone);
      if (UiImage* image = disc->getComponent<UiImage>()) image->color = medalColour(medal);
    }
    // The label list may be shorter than the disc list, so it needs its own bounds check.
    if (static_cast<size_t>(stage) < StageBestText.size())
      if (Text* t = StageBestText[static_cast<size_t>(stage)].get())
        t->setText(medal == Medal::kNone ? std::string() : rideTimeText(best));
  }
  // Here the card's index is the environment number, independent of the chosen one.
  for (int e = 0; e < static_cast<int>(LevelMedalsText.size()); ++e)
    if (Text* t = LevelMedalsText[static_cast<size_t>(e)].get())
      t->setText("MEDALS " + std::to_string(medalsCollected(e)) + "/" +
                 std::to_string(medalsOffered()));
}

}  // namespace rr
