/*
 * Finds a UI object's screen rectangle by walking up its parents to a canvas or a root, then
 * composing layout on the way back down. Each step places the rectangle in its parent's unscaled
 * units and carries a separate scale and offset to pixels. Nothing is cached, so every query sees
 * current anchors, transforms and screen size.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace rr {

RectTransform& RectTransform::anchorAt(UiPoint2 anchor, UiPoint2 position, UiPoint2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  return *this;
}

RectTransform& RectTransform::stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {};
  // The anchor box is the whole parent, so the size is a negative delta: inset 10 in a 200 wide
  // parent leaves 180.
  sizeDelta = {-2 * inset, -2 * inset};
  return *this;
}

namespace {

// A rectangle in the space of an object's parent, and that space's map to
// screen pixels (p ↦ p × scale + offset, per axis).
struct LayoutFrame {
  UiRect local;
  float sx = 1, sy = 1, ox = 0, oy = 0;
};

LayoutFrame frameOf(const GameObject& object) {
  const Screen& screen = object.world().engine().screen();
  const Canvas* canvas = object.getComponent<Canvas>();
  const Transform* parentT = object.transform().parent();
  // A canvas starts a fresh full-screen space even when nested, so its ancestors and its own
  // transform are ignored.
  if (canvas || !parentT) {
    const float s = canvas ? canvas->scaleFactor() : 1.f;
    return {{0, 0, static_cast<float>(screen.width) / s, static_cast<float>(screen.height) / s},
            s, s, 0, 0};
  }
  const LayoutFrame parent = frameOf(parentT->gameObject());
  const RectTransform* rt = object.getComponent<RectTransform>();
  UiPoint2 aMin{0, 0}, aMax{1, 1}, pivot{0.5f, 0.5f}, pos{}, size{};
  if (rt) {
    aMin = rt->anchorMin;
    aMax = rt->anchorMax;
    pivot = rt->pivot;
    pos = rt->anchoredPosition;
    size = rt->sizeDelta;
  }
  const UiRect& p = parent.local;
  const float boxX = p.x + p.width * aMin.x, boxY = p.y + p.height * aMin.y;
  const float boxW = p.width * (aMax.x - aMin.x), boxH = p.height * (aMax.y - aMin.y);
  const float w = boxW + size.x, h = boxH + size.y;
  // In an 800 wide parent, centre anchors, width 100 and position 10 put the pivot at 410 and the
  // rectangle at 360 to 460.
  const float pivotX = boxX + boxW * pivot.x + pos.x, pivotY = boxY + boxH * pivot.y + pos.y;

  LayoutFrame f;
  f.local = {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
  // The transform's offset and scale about the pivot, then the parent's map.
  const Vector3 t = object.transform().localPosition();
  const Vector3 k = object.transform().localScale();
  f.sx = parent.sx * k.x;
  f.sy = parent.sy * k.y;
  // The (1 - k) term keeps the pivot still while scaling: pivot 410 at scale 2 gets offset -410,
  // and 410 × 2 - 410 is 410 again.
  f.ox = parent.sx * (pivotX * (1 - k.x) + t.x) + parent.ox;
  f.oy = parent.sy * (pivotY * (1 - k.y) + t.y) + parent.oy;
  return f;
}

}  // namespace

UiRect screenRectOf(const GameObject& object) {
  const LayoutFrame f = frameOf(object);
  float x0 = f.local.x * f.sx + f.ox, x1 = f.local.xMax() * f.sx + f.ox;
  float y0 = f.local.y * f.sy + f.oy, y1 = f.local.yMax() * f.sy + f.oy;
  // A negative scale mirrors the edges; swapping them keeps width and height from going negative.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace rr

namespace rr {
// Reports the vertical scale only, which differs from the horizontal one under uneven scaling.
float screenScaleOf(const GameObject& object) { return frameOf(object).sy; }
}  // namespace rr
