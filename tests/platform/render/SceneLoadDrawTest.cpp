// A new scene's first frame is drawn when the scene loads, under the loading
// cover the scene puts up, so its first shown frame (and its first smoke) finds
// everything ready.

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace rr::test {
namespace {

// Takes the cover down once the scene runs, as the level's game manager does.
class CoverLifter : public Behaviour {
 public:
  Ref<GameObject> cover;
  void onStart() override {
    if (cover) cover->setActive(false);
  }
};

class SceneLoadDrawTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    input_ = &engine().addSystem(std::make_unique<Input>(engine()));
    engine().addSystem(std::make_unique<UiSystem>(engine(), *input_));
    engine().scenes().add("Empty", [](World&) {});
    engine().scenes().add("Stage", [](World& w) {
      GameObject& eye = w.create("Camera");
      eye.transform().setPosition({0, 0, -4});
      Camera& camera = eye.addComponent<Camera>();
      camera.clearFlags = CameraClear::kSolidColor;
      camera.backgroundColor = kBackground;
      auto yellow = std::make_shared<Material>("Unlit");
      yellow->setColor("_Color", kBox);
      w.create("Box").addComponent<MeshRenderer>(Mesh::box(), yellow);
      // Smoke that has not started: its kind of draw is made at load all the same.
      w.create("Exhaust").addComponent<ParticleSystem>().playOnAwake = false;
      GameObject& canvas = w.create("Canvas");
      canvas.addComponent<Canvas>();
      GameObject& cover = w.create("Cover", &canvas.transform());
      cover.addComponent<RectTransform>().stretch();
      cover.addComponent<Panel>().color = {0.03f, 0.04f, 0.07f, 1};
      w.create("Lifter").addComponent<CoverLifter>().cover = cover;
    });
    engine().scenes().load("Empty");
    step();
  }

  static constexpr Color kBackground{0.2f, 0.6f, 0.2f, 1};
  static constexpr Color kBox{1, 1, 0, 1};
  static constexpr Color kCover{0.03f, 0.04f, 0.07f, 1};
  Input* input_ = nullptr;
};

TEST_F(SceneLoadDrawTest, TheStageIsDrawnAtLoadUnderTheCoverAndShownTheFrameAfter) {
  engine().scenes().load("Stage");
  const Image atLoad = frame();
  EXPECT_EQ(renderer().stats().cameras, 1) << "the new scene was drawn as it loaded";
  const int drawsAtLoad = renderer().stats().drawCalls;
  EXPECT_EQ(renderer().stats().particles, 0);
  for (const auto& [x, y] : {std::pair{2, 2}, {kWidth / 2, kHeight / 2}, {kWidth - 3, kHeight - 3}})
    EXPECT_LT(colorDistance(atLoad.at(x, y), kCover), 0.02f) << "only the cover shows, at " << x << "," << y;

  const Image shown = frame();
  EXPECT_LT(colorDistance(shown.at(2, 2), kBackground), 0.02f) << "the cover is down";
  EXPECT_LT(colorDistance(shown.at(kWidth / 2, kHeight / 2), kBox), 0.02f) << "and the stage shows";
  EXPECT_EQ(drawsAtLoad, renderer().stats().drawCalls + 1) << "the idle smoke's empty draw, at load only";
}

}  // namespace
}  // namespace rr::test
