#pragma once
// A horizontal slider from `minValue` (left) to `maxValue` (right). Pressing
// or dragging inside its rectangle moves the value to the pointer; every
// change of the value, from the player or from code, calls `onValueChanged`
// with the new value as a float.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace rr {

class Slider final : public Selectable {
 public:
  UiEvent onValueChanged;
  bool wholeNumbers = false;

  float value() const { return value_; }
  // Clamps (and rounds, with wholeNumbers); calls onValueChanged when the value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setMinValue(float v);
  void setMaxValue(float v);
  // 0 at the minimum, 1 at the maximum.
  float normalizedValue() const;

  // Looks drawn by the UI: the track is the slider's rectangle.
  UiColor trackColor{0.25f, 0.25f, 0.3f, 1};
  UiColor fillColor{0.3f, 0.65f, 1.f, 1};
  UiColor handleColor = UiColor::white();

  // The screen point that a player would press to pick `v`.
  ScreenPoint screenPointFor(float v) const;

  void pointerDown(ScreenPoint at) override;
  void pointerDrag(ScreenPoint at) override;

  std::string_view typeName() const override { return "Slider"; }

 private:
  float clampValue(float v) const;
  void moveTo(ScreenPoint at);
  float value_ = 0, min_ = 0, max_ = 1;
};

}  // namespace rr
