/*
 * Lays a simple interface over the demo set: a title band, a volume slider and rows of scene
 * buttons. The widgets hold no logic; their events are bound by operation name to the
 * PlainScreenControls on one separate object, which is created before them for that reason.
 */
#include "content/PlainScreen.h"

#include <string>

#include "content/DemoScene.h"
#include "content/GameScenes.h"
#include "content/PlainScreenControls.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "session/PrefKeys.h"
#include "platform/ui/Text.h"

namespace rr {
namespace {

// The anchor is a fraction of the parent's rectangle, counted from the bottom: {0.5, 0.62} in the
// title band is centred and slightly above its middle.
Text& label(World& world, GameObject& parent, const char* name, std::string text, float size,
            UiPoint2 anchor, UiPoint2 box) {
  GameObject& o = world.create(name, &parent.transform());
  o.addComponent<RectTransform>().anchorAt(anchor, {0, 0}, box);
  Text& t = o.addComponent<Text>();
  t.setText(std::move(text));
  t.fontSize = size;
  t.bold = true;
  t.color = UiColor::white();
  t.alignment = TextAnchor::kMiddleCenter;
  return t;
}

}  // namespace

void buildPlainScreen(World& world, std::string_view sceneName) {
  buildDemoScene(world);
  if (Renderer* renderer = Renderer::of(world.engine())) applyDemoLook(*renderer);

  GameObject& links = world.create("PlainScreenControls");
  links.addComponent<PlainScreenControls>();

  GameObject& canvas = world.create("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& band = world.create("TitleBand", &canvas.transform());
  band.addComponent<RectTransform>().anchorAt({0.5f, 0.82f}, {0, 0}, {1280, 170});
  band.addComponent<UiImage>().color = {0.05f, 0.08f, 0.15f, 0.72f};
  label(world, band, "SceneTitle", std::string(sceneName), 64, {0.5f, 0.62f}, {1200, 80});
  label(world, band, "SceneNote", "This screen is still being built", 26, {0.5f, 0.2f},
        {1200, 40});

  // The music volume, as the menus will set it.
  label(world, canvas, "MusicLabel", "Music", 24, {0.5f, 0.6f}, {200, 40});
  GameObject& music = world.create("MusicSlider", &canvas.transform());
  music.addComponent<RectTransform>().anchorAt({0.5f, 0.55f}, {0, 0}, {360, 28});
  Slider& slider = music.addComponent<Slider>();
  // Set silently and before the binding, so opening the screen does not itself call
  // SetMusicVolume.
  slider.setValueWithoutNotify(world.engine().prefs().getFloat(keys::kMyMusicValue));
  slider.onValueChanged.bind(links, "SetMusicVolume");

  // One button per scene, in two rows along the bottom.
  const float width = 200, height = 64, gap = 16;
  for (size_t i = 0; i < kBuildList.size(); ++i) {
    const std::string name(kBuildList[i]);
    const size_t row = i < 5 ? 0 : 1;
    // The subtraction is reached only for i of 5 or more, so the unsigned size cannot wrap.
    const size_t inRow = row == 0 ? 5 : kBuildList.size() - 5;
    const size_t col = row == 0 ? i : i - 5;
    // Centres the row on x 0. With five buttons and a pitch of 216 the centres are -432, -216, 0,
    // 216 and 432.
    const float x = (static_cast<float>(col) - (static_cast<float>(inRow) - 1) / 2) * (width + gap);
    const float y = row == 0 ? 150.f : 70.f;
    GameObject& b = world.create("Load" + name, &canvas.transform());
    b.addComponent<RectTransform>().anchorAt({0.5f, 0}, {x, y}, {width, height});
    // The scene being shown gets the orange button; a name outside the build list leaves them all
    // blue.
    b.addComponent<UiImage>().color =
        name == sceneName ? UiColor{0.95f, 0.55f, 0.1f, 1} : UiColor{0.16f, 0.45f, 0.85f, 1};
    b.addComponent<Button>().onClick.bind(links, "Load", name);
    label(world, b, "Label", name, 24, {0.5f, 0.5f}, {width, height});
  }
}

}  // namespace rr
