// Selectable, Button and Slider.
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace rr {

// Leaves the press count alone, so a control switched off while held still gets its release.
void Selectable::setInteractable(bool on) { interactable_ = on; }

void Selectable::pointerDown(ScreenPoint) {
  if (!interactable_ || !isActiveAndEnabled()) return;
  // Presses are counted, so a second finger or key on a held control does not fire pressed()
  // again.
  if (pressCount_++ == 0) pressed();
}

void Selectable::pointerUp(ScreenPoint, bool over) {
  // Ignores the release of a press that was refused or wiped by onDisabled(); otherwise the count
  // would go negative.
  if (pressCount_ == 0) return;
  if (--pressCount_ == 0) released(over && interactable_ && isActiveAndEnabled());
}

void Button::pressed() { onPressed.invoke(engine().log(), gameObject().path()); }

void Button::released(bool over) {
  // Fires even when the release is elsewhere or the control was switched off meanwhile; only the
  // click depends on `over`.
  onReleased.invoke(engine().log(), gameObject().path());
  if (over) click();
}

void Button::click() {
  if (!interactable() || !isActiveAndEnabled()) return;
  onClick.invoke(engine().log(), gameObject().path());
}

UiColor Button::currentTint() const {
  if (!interactable()) return disabledTint;
  return isPressed() ? pressedTint : normalTint;
}

float Slider::clampValue(float v) const {
  float c = v < min_ ? min_ : (v > max_ ? max_ : v);
  if (wholeNumbers) c = std::round(c);
  return c;
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

void Slider::setValue(float v) {
  const float next = clampValue(v);
  // Compares after clamping, so dragging on past an end notifies nobody again.
  if (next == value_) return;
  value_ = next;
  // The path only names the source in an error; a bar moved every frame
  // with nobody bound to it builds none.
  if (!onValueChanged.empty()) onValueChanged.invoke(engine().log(), gameObject().path(), Argument(value_));
}

void Slider::setMinValue(float v) {
  min_ = v;
  // Pushes the other bound along so the range never inverts: from 0..1 with value 0.5, a minimum
  // of 2 makes both bounds 2 and the value 2, notified once.
  if (max_ < min_) max_ = min_;
  setValue(value_);
}

void Slider::setMaxValue(float v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  setValue(value_);
}

float Slider::normalizedValue() const {
  return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f;
}

// Inverse of moveTo(): with x 0 and width 101, the ends map to 0.5 and 100.5, which moveTo() turns
// back into 0 and 1.
ScreenPoint Slider::screenPointFor(float v) const {
  const UiRect r = screenRectOf(gameObject());
  const float t = max_ > min_ ? (clampValue(v) - min_) / (max_ - min_) : 0.f;
  // Keep strictly inside the rectangle so the press lands on the slider.
  const float x = r.x + 0.5f + (r.width - 1.f) * t;
  return {x, r.y + r.height * 0.5f};
}

void Slider::moveTo(ScreenPoint at) {
  const UiRect r = screenRectOf(gameObject());
  // A width of 1 would make the division below divide by zero.
  if (r.width <= 1.f) return;
  float t = (at.x - r.x - 0.5f) / (r.width - 1.f);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  setValue(min_ + (max_ - min_) * t);
}

void Slider::pointerDown(ScreenPoint at) {
  Selectable::pointerDown(at);
  if (isPressed()) moveTo(at);
}

void Slider::pointerDrag(ScreenPoint at) {
  if (isPressed() && interactable()) moveTo(at);
}

}  // namespace rr
