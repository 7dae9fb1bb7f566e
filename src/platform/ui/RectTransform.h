#pragma once
// Layout of a UI object within its parent's rectangle, in canvas units.
//
// The anchors (fractions of the parent's rectangle, 0 to 1) mark a box in the
// parent; `sizeDelta` is added to that box's size; the object's pivot (a
// fraction of its own rectangle) sits at the anchor box's pivot point moved by
// `anchoredPosition`. With both anchors at one point `sizeDelta` is the size.
//
// The object's Transform adds on top, so that transform clips animate UI too:
// its local position (x, y) moves the rectangle, its local scale (x, y) scales
// it about the pivot, children included. Rotation is not used by the UI.
// An object below a canvas without a RectTransform fills its parent.

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace rr {

struct UiPoint2 {
  float x = 0, y = 0;
  constexpr bool operator==(const UiPoint2&) const = default;
};

class RectTransform final : public Component {
 public:
  UiPoint2 anchorMin{0.5f, 0.5f};
  UiPoint2 anchorMax{0.5f, 0.5f};
  UiPoint2 pivot{0.5f, 0.5f};
  UiPoint2 anchoredPosition{};
  UiPoint2 sizeDelta{100, 100};

  // Convenience set-ups.
  // Fixed size, anchored at one point of the parent (anchor = pivot unless given).
  RectTransform& anchorAt(UiPoint2 anchor, UiPoint2 position, UiPoint2 size);
  // Fills the parent, inset by `inset` canvas units on every side.
  RectTransform& stretch(float inset = 0);

  std::string_view typeName() const override { return "RectTransform"; }
};

// Where a UI object is on screen: pixels, origin at the bottom left.
// Objects outside any canvas are laid out in a full-screen space of scale 1.
UiRect screenRectOf(const GameObject& object);

}  // namespace rr

namespace rr {
// Screen pixels per canvas unit at this object (canvas scale times the scales on the way).
float screenScaleOf(const GameObject& object);
}  // namespace rr
