#pragma once
// Routes pointer and key input to the UI controls and draws the canvases.
//
// Routing: a press goes to the top-most raycast target under the pointer
// (canvases by sort order, within a canvas later siblings above earlier ones,
// children above their parent); inactive objects and disabled graphics catch
// nothing. The press then belongs to the nearest button or slider on that
// object or above it, or to nobody (a covering image swallows it). Moves and
// the release of that pointer go to the same control. Routing runs in the
// frame's input step, right after Input has applied the frame's events.
//
// Keys: a key that is a shortcut of a live button presses it, unless a cover
// on another canvas above the button would catch a press at its centre; the arrow,
// confirm and back keys otherwise move and use the focus (UiNavigation.h).
//
// Drawing runs in the draw step, after systems added before it (add the
// renderer first), and only when a GL context is current.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiTypes.h"

namespace rr {

class Selectable;
class Slider;
class UiRenderer;

class UiSystem final : public EngineSystem, public InputListener {
 public:
  UiSystem(Engine& engine, Input& input);
  ~UiSystem() override;

  void inputApplied(const Input& input) override;
  void draw() override;
  // Over the renderer's first frame of a new scene: its loading cover.
  void sceneLoaded() override;
  // Switch off when a renderer draws the UI itself through render().
  bool drawInDrawStep = true;
  // Draws every canvas now, if a GL context is current.
  void render();

  // The object's rectangle on screen, and its centre: where the driver presses.
  UiRect screenRect(const GameObject& object) const;
  ScreenPoint screenCentre(const GameObject& object) const;

  // The object whose raycast target is top-most at a point, or nullptr.
  GameObject* raycast(ScreenPoint at) const;
  // The control a press at this point would go to, or nullptr.
  Selectable* controlAt(ScreenPoint at) const;

  // Presses through the real input path; they take effect at the next frame's
  // input step. press() returns the pointer id it holds down; release() lets
  // go of the pointer pressed at (x, y) (or by id), false when none is.
  void click(float x, float y);
  int press(float x, float y);
  bool release(float x, float y);
  bool releasePointer(int pointer, float x, float y);

  // The same at the centre of an object's rectangle, as the headless driver's
  // click, hold and release do. releaseObject() lets go of the finger that
  // holdObject() put on that object (where the object is now); false if none.
  void clickObject(const GameObject& object);
  void holdObject(const GameObject& object);
  bool releaseObject(const GameObject& object);
  // Presses a slider where a player would to pick `value`, and lets go.
  void moveSlider(const Slider& slider, float value);

  // Keyboard and gamepad focus.
  UiNavigation& navigation() { return navigation_; }
  const UiNavigation& navigation() const { return navigation_; }
  // Every active object on a canvas, in drawing order (bottom first).
  void forEachDrawn(const std::function<void(GameObject&)>& fn) const;

 private:
  struct Hold {
    int pointer;
    ScreenPoint at;
    Ref<const GameObject> object;  // empty for presses at a bare point
  };
  std::vector<GameObject*> canvasRoots() const;
  void routePointer(const PointerEvent& e);
  void routeKeys(const Input& input);
  void pressKeys(const Input& input);  // the shortcut buttons of the keys pressed this frame
  // A navigation, confirm or back key that no shortcut took; true if it was used.
  bool navigate(const std::string& key);
  void holdDown(Selectable& control, const std::string& key);
  static GameObject* canvasRootOf(GameObject& object);
  // Under a press-catching part of another canvas drawn above it.
  bool coveredByAnotherCanvas(Selectable& control) const;

  Engine& engine_;
  Input& input_;
  std::map<int, Ref<Selectable>> pressedBy_;
  std::map<std::string, std::vector<Ref<Selectable>>> keyPresses_;
  std::vector<Hold> holds_;
  int nextPointer_ = 1000;  // ids for the driver's fingers, clear of real ones
  std::unique_ptr<UiRenderer> renderer_;
  UiNavigation navigation_{*this};
};

}  // namespace rr
