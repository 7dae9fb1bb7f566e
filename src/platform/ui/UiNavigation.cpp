/*
 * Keeps one keyboard focus on the drawn controls and moves it by key. Queries begin with a fresh
 * scan of what is drawn, so a stored focus counts only while that scan still finds its control.
 * Moves score the other controls by screen position, and refresh() repairs the focus from the last
 * rectangle seen once its control is gone. Whether the focus shows is a separate flag: hiding
 * keeps the stored control, but focused() then returns null.
 */
#include "platform/ui/UiNavigation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace rr {

std::optional<UiNavigation::Move> UiNavigation::moveOf(std::string_view key) {
  if (key == "up" || key == "gamepad dpup" || key == "gamepad stick up") return Move::kUp;
  if (key == "down" || key == "gamepad dpdown" || key == "gamepad stick down") return Move::kDown;
  if (key == "left" || key == "gamepad dpleft" || key == "gamepad stick left") return Move::kLeft;
  if (key == "right" || key == "gamepad dpright" || key == "gamepad stick right")
    return Move::kRight;
  return std::nullopt;
}

bool UiNavigation::isConfirm(std::string_view key) {
  return key == "return" || key == "space" || key == "keypad enter" || key == "gamepad a";
}

bool UiNavigation::isBack(std::string_view key) {
  return key == "escape" || key == "gamepad b" || key == "ac back";
}

std::vector<Selectable*> UiNavigation::reachable() const {
  std::vector<Selectable*> out;
  ui_.forEachDrawn([&](GameObject& o) {
    for (const auto& c : o.components()) {
      auto* s = dynamic_cast<Selectable*>(c.get());
      if (!s || !s->isAlive() || !s->isActiveAndEnabled() || !s->interactable()) continue;
      const UiRect r = screenRectOf(o);
      if (r.width < 1 || r.height < 1) continue;
      // The same hit test as a pointer press, so anything that catches presses over the centre
      // rules the control out even if its edges show. A hit on a child, such as a label, resolves
      // to the control through its parents and is no cover.
      if (ui_.controlAt(r.centre()) != s) continue;  // covered, or off screen
      out.push_back(s);
    }
  });
  return out;
}

Selectable* UiNavigation::focused() const {
  Selectable* s = shown_ ? focus_.get() : nullptr;
  if (!s) return nullptr;
  // Checked against a new scan, so a control disabled or covered since the last key yields null at
  // once, before refresh() has run.
  for (Selectable* r : reachable())
    if (r == s) return s;
  return nullptr;
}

void UiNavigation::focus(Selectable* control) {
  focus_ = control;
  shown_ = control != nullptr;
  // Recorded now so refresh() has a place to compare with even if the control vanishes before the
  // next frame.
  if (control) lastRect_ = screenRectOf(control->gameObject());
}

namespace {

bool isBackButton(const Selectable* s) {
  auto* b = dynamic_cast<const Button*>(s);
  return b && (b->isBackButton || b->gameObject().name().ends_with("Back"));
}

}  // namespace

Selectable* UiNavigation::firstInReadingOrder(const std::vector<Selectable*>& all) const {
  // The highest row first, then the leftmost in it; back buttons (the back
  // keys reach them) only when there is nothing else.
  Selectable* first = nullptr;
  ScreenPoint best{};
  const bool others =
      std::any_of(all.begin(), all.end(), [](Selectable* s) { return !isBackButton(s); });
  for (Selectable* s : all) {
    if (others && isBackButton(s)) continue;
    const ScreenPoint c = screenRectOf(s->gameObject()).centre();
    // Y grows upwards, and centres within 1 of each other share a row. With the best at (300,
    // 500), a control at (100, 499.5) wins by being further left, while one at (100, 498) is a
    // lower row and loses.
    if (!first || c.y > best.y + 1 || (std::abs(c.y - best.y) <= 1 && c.x < best.x)) {
      first = s;
      best = c;
    }
  }
  return first;
}

void UiNavigation::refresh() {
  // A hidden focus is left alone, so pointer use does not make one appear.
  if (!shown_) return;
  const std::vector<Selectable*> all = reachable();
  // A screen with press-and-hold controls (the ride) is played, not navigated.
  if (std::any_of(all.begin(), all.end(), [](Selectable* s) {
        auto* b = dynamic_cast<Button*>(s);
        return b && b->isHoldControl();
      })) {
    shown_ = false;
    return;
  }
  Selectable* current = focus_.get();
  for (Selectable* s : all)
    if (s == current) {
      lastRect_ = screenRectOf(s->gameObject());
      return;
    }
  // A control in its place: about the same size, about the same centre.
  auto inPlace = [this](const UiRect& r) {
    const ScreenPoint a = r.centre(), b = lastRect_.centre();
    return std::abs(a.x - b.x) <= lastRect_.width * 0.25f &&
           std::abs(a.y - b.y) <= lastRect_.height * 0.25f &&
           std::abs(r.width - lastRect_.width) <= lastRect_.width * 0.25f &&
           std::abs(r.height - lastRect_.height) <= lastRect_.height * 0.25f;
  };
  for (Selectable* s : all)
    if (inPlace(screenRectOf(s->gameObject()))) {
      focus(s);
      return;
    }
  // With nothing reachable the focus stays shown but unplaced, so a later refresh can put it on a
  // control that appears.
  if (Selectable* first = firstInReadingOrder(all)) focus(first);
}

bool UiNavigation::move(Move direction) {
  const std::vector<Selectable*> all = reachable();
  if (all.empty()) return false;
  Selectable* current = focused();
  if (!current) {
    focus(firstInReadingOrder(all));
    return true;
  }
  const ScreenPoint from = screenRectOf(current->gameObject()).centre();
  const float dx = direction == Move::kRight ? 1.f : direction == Move::kLeft ? -1.f : 0.f;
  const float dy = direction == Move::kUp ? 1.f : direction == Move::kDown ? -1.f : 0.f;
  Selectable* next = nullptr;
  float bestScore = 0;
  for (Selectable* s : all) {
    if (s == current) continue;
    const ScreenPoint c = screenRectOf(s->gameObject()).centre();
    // Distance along the direction, and below the sideways distance from that line. Going right
    // from (0, 0), a control at (100, 0) scores 100 and one at (60, 30) scores 60 + 2 * 30 = 120,
    // so the one straight ahead wins although it is further away.
    const float along = (c.x - from.x) * dx + (c.y - from.y) * dy;
    if (along < 1.f) continue;
    const float across = std::abs((c.x - from.x) * dy - (c.y - from.y) * dx);
    // Straight on is cheaper than off to the side: a grid steps cell by cell.
    const float score = along + 2.f * across;
    if (!next || score < bestScore) {
      next = s;
      bestScore = score;
    }
  }
  // With no control on that side the focus stays put, and the key still counts as handled.
  if (next) focus(next);
  shown_ = true;
  return true;
}

Selectable* UiNavigation::backButton() const {
  // Later matches overwrite earlier ones, so the top-most of each kind is kept. A marked button
  // wins even over a named one drawn above it.
  Selectable* marked = nullptr;
  Selectable* named = nullptr;
  for (Selectable* s : reachable()) {
    auto* b = dynamic_cast<Button*>(s);
    if (!b) continue;
    if (b->isBackButton)
      marked = b;
    else if (b->gameObject().name().ends_with("Back"))
      named = b;
  }
  return marked ? marked : named;
}

std::optional<UiRect> UiNavigation::highlight() const {
  Selectable* s = focused();
  if (!s) return std::nullopt;
  return screenRectOf(s->gameObject());
}

}  // namespace rr
