/*
 * Counts left_ down frame by frame and hides the box when it runs out. Another Show() replaces the
 * text and restarts the full time.
 */
#include "garage/CoinShortfallNotice.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace rr {

void CoinShortfallNotice::onStart() {
  // A positive left_ means Show() ran before this start, so the box stays up.
  if (GameObject* b = box.get(); b && left_ <= 0) b->setActive(false);
}

void CoinShortfallNotice::Show(int missing) {
  if (Text* t = message.get())
    t->setText("Not enough coins: " + std::to_string(missing) + " more needed");
  if (GameObject* b = box.get()) b->setActive(true);
  left_ = showSeconds;
}

void CoinShortfallNotice::onFrame() {
  if (left_ <= 0) return;
  left_ -= time().deltaTime();
  if (left_ <= 0)
    if (GameObject* b = box.get()) b->setActive(false);
}

}  // namespace rr
