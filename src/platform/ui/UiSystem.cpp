/*
 * Routes pointer and key events to controls and paints the canvases. Hit testing and painting walk
 * the same order, canvas roots by sort order and then depth first, so the last object hit is the
 * one seen on top. Each applied input handles pointers, repairs the focus, handles keys and
 * repairs the focus again. A pressed control is remembered by pointer id or key, so its release
 * finds it wherever the pointer ends up. The click and hold helpers send pointer events through
 * Input rather than calling controls, so they take the same path as real presses.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"

namespace rr {

namespace {

// Depth first in child order: the order things are drawn, bottom first.
template <class Fn>
void visit(GameObject& object, Fn& fn) {
  // Returning here skips the whole subtree. The object's own flag is enough, since canvasRoots()
  // has already checked that the root is active in its hierarchy.
  if (!object.activeSelf()) return;
  fn(object);
  for (Transform* child : object.transform().children()) visit(child->gameObject(), fn);
}

bool catchesPresses(const Component& c) {
  if (!c.enabled()) return false;
  // A graphic with raycastTarget off lets presses through to what lies below, while a control
  // catches them even with no graphic of its own.
  if (auto* g = dynamic_cast<const Graphic*>(&c)) return g->raycastTarget;
  return dynamic_cast<const Selectable*>(&c) != nullptr;
}

Selectable* controlOf(GameObject* hit) {
  // Climbs from the object hit, so a press on a label inside a button finds the button. A control
  // that is enabled but not interactable still claims the hit.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isAlive() && s->enabled()) return s;
    // Tested after the canvas object's own components: a control on the canvas object counts, one
    // further up does not.
    if (t->gameObject().getComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

UiSystem::UiSystem(Engine& engine, Input& input) : engine_(engine), input_(input) {
  input_.addListener(*this);
}

UiSystem::~UiSystem() = default;  // InputListener leaves the input, if it is still there

std::vector<GameObject*> UiSystem::canvasRoots() const {
  std::vector<GameObject*> roots;
  for (Canvas* canvas : engine_.world().componentsOf<Canvas>()) {
    if (!canvas) continue;
    GameObject* o = &canvas->gameObject();
    // An object's canvases sit side by side in the list: count the object once.
    if ((!roots.empty() && roots.back() == o) || !o->activeInHierarchy()) continue;
    const Transform* parent = o->transform().parent();
    // A nested canvas is reached by the walk from its outer one, so listing it too would visit its
    // objects twice.
    if (parent && parent->gameObject().getComponentInParent<Canvas>(true)) continue;
    roots.push_back(o);
  }
  // Stable, so canvases with equal sortOrder keep their order in the world's list and do not swap
  // between frames.
  std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
    return a->getComponent<Canvas>()->sortOrder < b->getComponent<Canvas>()->sortOrder;
  });
  return roots;
}

UiRect UiSystem::screenRect(const GameObject& object) const { return screenRectOf(object); }
ScreenPoint UiSystem::screenCentre(const GameObject& object) const {
  return screenRectOf(object).centre();
}

GameObject* UiSystem::raycast(ScreenPoint at) const {
  GameObject* top = nullptr;
  auto test = [&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (c->isAlive() && catchesPresses(*c) && screenRectOf(o).contains(at)) {
        // No early exit from the walk: objects visited later are drawn later, so each new hit
        // replaces the one below it. The return just ends this object's component loop.
        top = &o;
        return;
      }
    }
  };
  for (GameObject* root : canvasRoots()) visit(*root, test);
  return top;
}

Selectable* UiSystem::controlAt(ScreenPoint at) const { return controlOf(raycast(at)); }

void UiSystem::forEachDrawn(const std::function<void(GameObject&)>& fn) const {
  auto each = [&](GameObject& o) { fn(o); };
  for (GameObject* root : canvasRoots()) visit(*root, each);
}

void UiSystem::inputApplied(const Input& input) {
  for (const PointerEvent& e : input.pointerEvents()) routePointer(e);
  // Pointer presses may have changed the screen, so the focus is put right before keys act on it.
  navigation_.refresh();
  routeKeys(input);
  navigation_.refresh();  // a press may have switched panels
}

void UiSystem::routePointer(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Kind::kDown: {
      // Comes before the hit test, so a press on empty space hides the focus as well.
      navigation_.hide();
      Selectable* s = controlAt(e.position);
      if (!s) return;
      pressedBy_[e.pointer] = Ref<Selectable>(s);
      s->pointerDown(e.position);
      break;
    }
    case PointerEvent::Kind::kMove: {
      auto it = pressedBy_.find(e.pointer);
      // Drags go to the control that took the press, even outside its rectangle. A pointer that
      // pressed nothing has no entry and is ignored.
      if (it != pressedBy_.end())
        if (Selectable* s = it->second.get()) s->pointerDrag(e.position);
      break;
    }
    case PointerEvent::Kind::kUp: {
      auto it = pressedBy_.find(e.pointer);
      if (it == pressedBy_.end()) return;
      // Copied and erased before the control is called, because its handler may lead back here and
      // change the map.
      Ref<Selectable> held = it->second;
      pressedBy_.erase(it);
      // The flag tells the control whether the pointer was let go over it; sliding off first makes
      // it false.
      if (Selectable* s = held.get()) s->pointerUp(e.position, controlAt(e.position) == s);
      break;
    }
  }
}

void UiSystem::routeKeys(const Input& input) {
  if (input.keysDownThisFrame().empty() && input.keysUpThisFrame().empty()) return;
  auto releaseKey = [this](const std::string& key) {
    auto it = keyPresses_.find(key);
    if (it == keyPresses_.end()) return;
    // Moved out and erased before the calls, so handlers that change keyPresses_ cannot disturb
    // this loop.
    auto pressed = std::move(it->second);
    keyPresses_.erase(it);
    // A key has no position, so it is let go at the control's centre and always counts as released
    // over it.
    for (const Ref<Selectable>& r : pressed)
      if (Selectable* s = r.get()) s->pointerUp(screenRectOf(s->gameObject()).centre(), true);
  };
  // A key that went up and down again within the frame is let go first; one
  // tapped within the frame (down, then up: not held now) is let go after its
  // press below, so a quick tap still clicks.
  for (const std::string& key : input.keysUpThisFrame())
    if (input.key(key)) releaseKey(key);
  pressKeys(input);
  for (const std::string& key : input.keysUpThisFrame())
    if (!input.key(key)) releaseKey(key);
}

void UiSystem::pressKeys(const Input& input) {
  if (input.keysDownThisFrame().empty()) return;
  // Collected once, before any of this frame's keys act, so all of them see the same buttons and
  // the same holdControls.
  std::vector<Button*> buttons;
  bool holdControls = false;
  auto collect = [&](GameObject& o) {
    for (Button* b : o.getComponents<Button>()) {
      if (!b->enabled() || coveredByAnotherCanvas(*b)) continue;
      if (!b->shortcutKeys.empty()) buttons.push_back(b);
      // A hold control that is covered or not interactable does not count, so the screen can then
      // be navigated.
      if (b->isHoldControl() && b->interactable()) holdControls = true;
    }
  };
  for (GameObject* root : canvasRoots()) visit(*root, collect);
  for (const std::string& key : input.keysDownThisFrame()) {
    // A shown focus takes the confirm keys, ahead of their shortcuts.
    if (!holdControls && UiNavigation::isConfirm(key) && navigation_.focused()) {
      navigate(key);
      continue;
    }
    bool shortcut = false;
    // The loop runs on after a match: buttons sharing a key are all pressed, which is why
    // keyPresses_ holds a list for each key.
    for (Button* b : buttons) {
      if (std::find(b->shortcutKeys.begin(), b->shortcutKeys.end(), key) == b->shortcutKeys.end())
        continue;
      // Asked again for each key, as an earlier press in this loop may have changed the button. A
      // button that cannot be pressed does not claim the key, which may then navigate.
      if (!b->interactable() || !b->isAlive()) continue;
      holdDown(*b, key);
      shortcut = true;
    }
    if (!shortcut && !holdControls) navigate(key);
  }
}

GameObject* UiSystem::canvasRootOf(GameObject& object) {
  GameObject* root = nullptr;
  // Walks to the very top and overwrites as it goes, so the outermost canvas wins. The result is
  // null when there is none.
  for (Transform* t = &object.transform(); t; t = t->parent())
    if (t->gameObject().getComponent<Canvas>()) root = &t->gameObject();
  return root;
}

bool UiSystem::coveredByAnotherCanvas(Selectable& control) const {
  // Keys are kept off a control exactly where a press at its centre would be:
  // a cover on a canvas above it (an advert break, a card) takes both.
  GameObject* hit = raycast(screenRectOf(control.gameObject()).centre());
  if (!hit || controlOf(hit) == &control) return false;
  // Something over the centre on the control's own canvas does not count as a cover here, so
  // shortcuts work beneath it; navigation is stricter, as reachable() wants the control itself
  // hit.
  return canvasRootOf(*hit) != canvasRootOf(control.gameObject());
}

void UiSystem::holdDown(Selectable& control, const std::string& key) {
  control.pointerDown(screenRectOf(control.gameObject()).centre());
  // releaseKey() finds the control through this entry when the key goes up.
  keyPresses_[key].push_back(Ref<Selectable>(&control));
}

bool UiSystem::navigate(const std::string& key) {
  if (const std::optional<UiNavigation::Move> move = UiNavigation::moveOf(key)) {
    Selectable* current = navigation_.focused();
    if (auto* slider = dynamic_cast<Slider*>(current);
        slider && (*move == UiNavigation::Move::kLeft || *move == UiNavigation::Move::kRight)) {
      // A tenth of the range per key press: from 0 to 5 the step is 0.5. Up and down skip this
      // branch and move the focus off the slider.
      const float step = (slider->maxValue() - slider->minValue()) * 0.1f;
      slider->setValue(slider->value() + (*move == UiNavigation::Move::kRight ? step : -step));
      return true;
    }
    return navigation_.move(*move);
  }
  if (UiNavigation::isConfirm(key)) {
    Selectable* current = navigation_.focused();
    if (!current) return navigation_.move(UiNavigation::Move::kDown);  // shows the focus first
    // Handled without a press, since a press at the slider's centre would act like a click there,
    // and a click is how moveSlider() sets a value.
    if (dynamic_cast<Slider*>(current)) return true;
    holdDown(*current, key);
    return true;
  }
  if (UiNavigation::isBack(key)) {
    Selectable* back = navigation_.backButton();
    if (!back) return false;
    // Held until the back key goes up, like a shortcut, so the button sees a full press and
    // release.
    holdDown(*back, key);
    return true;
  }
  return false;
}

void UiSystem::click(float x, float y) {
  // A new id for each simulated press keeps its entry in pressedBy_ apart from those of earlier
  // ones.
  const int id = nextPointer_++;
  input_.pointerDown(id, x, y);
  input_.pointerUp(id, x, y);
}

int UiSystem::press(float x, float y) {
  const int id = nextPointer_++;
  input_.pointerDown(id, x, y);
  holds_.push_back({id, {x, y}, {}});
  return id;
}

void UiSystem::clickObject(const GameObject& object) {
  const ScreenPoint c = screenCentre(object);
  click(c.x, c.y);
}

void UiSystem::holdObject(const GameObject& object) {
  const ScreenPoint c = screenCentre(object);
  press(c.x, c.y);
  // press() has just appended its entry, so the last hold is this one.
  holds_.back().object = Ref<const GameObject>(&object);
}

bool UiSystem::releaseObject(const GameObject& object) {
  for (const Hold& h : holds_)
    if (h.object == &object) {
      // Uses the centre as it is now, so the release still lands on an object that has moved since
      // it was pressed.
      const ScreenPoint c = screenCentre(object);
      // Has to leave the loop at once, because releasePointer() erases from the list being walked.
      return releasePointer(h.pointer, c.x, c.y);
    }
  return false;
}

void UiSystem::moveSlider(const Slider& slider, float value) {
  const ScreenPoint p = slider.screenPointFor(value);
  click(p.x, p.y);
}

bool UiSystem::release(float x, float y) {
  // Holds are found by the point they were pressed at, and the oldest match goes first.
  for (const Hold& h : holds_)
    if (h.at == ScreenPoint{x, y}) return releasePointer(h.pointer, x, y);
  return false;
}

bool UiSystem::releasePointer(int pointer, float x, float y) {
  auto it = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.pointer == pointer; });
  if (it == holds_.end()) return false;
  // Erased before the event is sent, so releasing the same pointer twice returns false the second
  // time.
  holds_.erase(it);
  input_.pointerUp(pointer, x, y);
  return true;
}

void UiSystem::draw() {
  if (drawInDrawStep) render();
}

void UiSystem::sceneLoaded() {
  if (drawInDrawStep) render();
}

namespace {

void drawText(UiRenderer& r, const Text& text, const UiRect& rect, float scale) {
  Font* font = text.bold ? Font::bold() : Font::regular();
  // Glyphs are drawn at whole pixel sizes: 14 at a scale of 1.5 gives 21. A size that rounds to 0
  // draws nothing.
  const int px = static_cast<int>(std::lround(text.fontSize * scale));
  if (!font || px < 1 || text.text().empty()) return;
  const auto pxf = static_cast<float>(px);
  const std::vector<TextLine> lines =
      layoutLines(*font, text.text(), pxf, text.wrap ? rect.width : 0.f);
  const float lineH = font->lineHeight(pxf);
  const float total = lineH * static_cast<float>(lines.size());
  // The alignment counts through a 3 by 3 grid from the top left, row by row: 5 is row 1, column
  // 2, so middle right.
  const int a = static_cast<int>(text.alignment);
  const int row = a / 3, column = a % 3;
  // Top edge of the whole block, with y growing upwards. For a rectangle from y 100 to 200 and 40
  // of text, it is 200 for the top row, 150 + 20 = 170 for the middle and 140 for the bottom.
  const float top = row == 0 ? rect.yMax() : row == 1 ? rect.centre().y + total * 0.5f : rect.y + total;
  // Glyphs sit on the baseline, which lies one ascent below the top; each further line goes one
  // line height down.
  float baseline = top - font->ascent(pxf);
  for (const TextLine& line : lines) {
    const float x = column == 0 ? rect.x
                    : column == 1 ? rect.x + (rect.width - line.width) * 0.5f
                                  : rect.xMax() - line.width;
    r.glyphs(*font, px, line.glyphs, x, baseline, text.color);
    baseline -= lineH;
  }
}

void drawSlider(UiRenderer& r, const Slider& s, const UiRect& rect) {
  // Sizes follow the height, with a floor that keeps small sliders visible: a height of 40 gives a
  // track of 14 and a handle 24 wide.
  const float trackH = std::max(2.f, rect.height * 0.35f);
  const UiRect track{rect.x, rect.centre().y - trackH * 0.5f, rect.width, trackH};
  const float t = s.normalizedValue();
  const UiColor dim = s.interactable() ? UiColor::white() : UiColor{1, 1, 1, 0.5f};
  r.quad(track, s.trackColor * dim);
  r.quad({track.x, track.y, track.width * t, track.height}, s.fillColor * dim);
  const float handleW = std::max(4.f, rect.height * 0.6f);
  // The handle is centred on the value, so at either end half of it sticks out. With a width of
  // 200, a height of 40 and t at 0.25 it spans 38 to 62 from the left.
  r.quad({rect.x + rect.width * t - handleW * 0.5f, rect.y, handleW, rect.height}, s.handleColor * dim);
}

}  // namespace

void UiSystem::render() {
  const Screen& screen = engine_.screen();
  if (!UiRenderer::contextAvailable()) return;
  // Made at the first draw that has a context, so running without one never creates a renderer.
  if (!renderer_) renderer_ = std::make_unique<UiRenderer>();
  if (!renderer_->begin(screen.width, screen.height)) return;
  UiRenderer& r = *renderer_;
  auto paint = [&](GameObject& o) {
    const UiRect rect = screenRectOf(o);
    // The button's tint applies to images on its own object; images on child objects keep their
    // plain colour.
    const Button* button = o.getComponent<Button>();
    for (const auto& c : o.components()) {
      if (!c->isAlive() || !c->enabled()) continue;
      if (auto* text = dynamic_cast<const Text*>(c.get())) {
        drawText(r, *text, rect, screenScaleOf(o));
      } else if (auto* image = dynamic_cast<const UiImage*>(c.get())) {
        const UiColor tint = button ? button->currentTint() : UiColor::white();
        r.quad(rect, image->color * tint, image->sprite.get());
      } else if (auto* slider = dynamic_cast<const Slider*>(c.get())) {
        drawSlider(r, *slider, rect);
      }
    }
  };
  for (GameObject* root : canvasRoots()) visit(*root, paint);
  // Drawn after all the canvases, so nothing in the UI covers it.
  if (const std::optional<UiRect> focus = navigation_.highlight()) {
    // An outline a little outside the control, pulsing gently.
    const float pad = 5, w = 5;
    // A 200 by 50 control at (100, 100) gets an outline of 210 by 60 at (95, 95). The side bars
    // are shortened to 50 so they do not overlap the corners, where the see-through colour would
    // be blended twice.
    const UiRect o{focus->x - pad, focus->y - pad, focus->width + 2 * pad, focus->height + 2 * pad};
    // Swings between 0.8 and 1.0, about once a second.
    const float pulse = 0.9f + 0.1f * std::sin(static_cast<float>(engine_.time().time()) * 6.f);
    const UiColor c{1.f, 0.92f, 0.3f, pulse};
    r.quad({o.x, o.y, o.width, w}, c);
    r.quad({o.x, o.yMax() - w, o.width, w}, c);
    r.quad({o.x, o.y + w, w, o.height - 2 * w}, c);
    r.quad({o.xMax() - w, o.y + w, w, o.height - 2 * w}, c);
  }
  r.end();
}

}  // namespace rr
