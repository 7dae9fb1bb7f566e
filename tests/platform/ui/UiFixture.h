#pragma once
// A headless engine with input and UI, a 1280×720 canvas at its reference
// size (one canvas unit per pixel) and a behaviour that records the named
// operations the UI calls.

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace rr::test {

class UiRecorder : public BehaviourOf<UiRecorder> {
 public:
  static void declare(Operations<UiRecorder>& ops) {
    ops.add("Hit", &UiRecorder::hit)
        .add("Pick", &UiRecorder::pick)
        .add("Volume", &UiRecorder::volume)
        .add("Hold", &UiRecorder::hold);
  }
  void hit() { calls.push_back("Hit"); }
  void pick(int i) { calls.push_back("Pick " + std::to_string(i)); }
  void volume(float v) {
    calls.push_back("Volume");
    values.push_back(v);
  }
  void hold(bool on) { calls.push_back(on ? "Hold true" : "Hold false"); }
  std::vector<std::string> calls;
  std::vector<float> values;
};

class UiFixture : public EngineFixture {
 public:
  using EngineFixture::world;

  UiFixture()
      : input(engine().addSystem(std::make_unique<Input>(engine()))),
        ui(engine().addSystem(std::make_unique<UiSystem>(engine(), input))),
        canvas(world().create("Canvas")),
        recorder(world().create("Recorder").addComponent<UiRecorder>()) {
    engine().setScreen({1280, 720});
    canvas.addComponent<Canvas>();
  }

  // A child with a rectangle of `size` whose centre sits at (x, y) of its parent.
  GameObject& box(std::string name, GameObject& parent, float x, float y, float w, float h) {
    GameObject& o = world().create(std::move(name), &parent.transform());
    o.addComponent<RectTransform>().anchorAt({0, 0}, {x, y}, {w, h}).pivot = {0.5f, 0.5f};
    return o;
  }
  Button& button(std::string name, GameObject& parent, float x, float y, float w = 200, float h = 80) {
    GameObject& o = box(std::move(name), parent, x, y, w, h);
    o.addComponent<UiImage>();
    return o.addComponent<Button>();
  }
  void clickAt(const GameObject& o) {
    const ScreenPoint c = ui.screenCentre(o);
    ui.click(c.x, c.y);
    step();
  }

  Input& input;
  UiSystem& ui;
  GameObject& canvas;
  UiRecorder& recorder;
};

}  // namespace rr::test
