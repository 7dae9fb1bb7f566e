// The demo scene rendered offscreen: properties of the picture that show the
// lighting, shadow, fog, culling and render targets work.

#include <filesystem>

#include "content/DemoScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/RenderFixture.h"

namespace rr::test {
namespace {

class DemoSceneRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    buildDemoScene(world());
    // Still smoke keeps pictures of separate frames comparable.
    world().find("Smoke")->getComponent<ParticleSystem>()->setEnabled(false);
    step();
  }
  Camera& camera() { return *Camera::main(world()); }
  MeshRenderer& renderer(const char* name) { return *world().find(name)->getComponent<MeshRenderer>(); }
  // The screen pixel (y from the top) where a world point lands.
  Color pixelAt(const Image& img, Vector3 world) {
    const Vector3 s = camera().worldToScreenPoint(world);
    return img.at(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
  }
  // Pixels differing by more than one step in any channel.
  static int differingPixels(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
      for (size_t c = 0; c < 3; ++c)
        if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 1) {
          ++n;
          break;
        }
    return n;
  }
};

TEST_F(DemoSceneRenderTest, LitObjectsStandOutFromTheSkyAndShowTheirLightSide) {
  const Image img = frame();
  const Color sky = img.at(kWidth / 2, 2);
  const Vector3 ball = world().find("Ball")->transform().position();
  const Color ballCentre = pixelAt(img, ball);
  EXPECT_GT(colorDistance(ballCentre, sky), 0.5f);
  EXPECT_GT(ballCentre.r, 2 * ballCentre.g) << "the red ball reads as red";
  // The sun shines from the upper right: the ball's top right is brighter than its bottom left.
  const Color lit = pixelAt(img, ball + Vector3{0.45f, 0.45f, -0.45f});
  const Color dark = pixelAt(img, ball + Vector3{-0.45f, -0.45f, -0.45f});
  EXPECT_GT(luminance(lit), luminance(dark) + 0.1f);
}

TEST_F(DemoSceneRenderTest, ShadowDarkensTheFloorAndNothingElse) {
  const Image withShadow = frame();
  renderer("Ball").castShadows = false;
  const Image without = frame();
  int darker = 0, brighter = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const float d = luminance(withShadow.at(x, y)) - luminance(without.at(x, y));
      darker += d < -0.08f;
      brighter += d > 0.01f;
    }
  EXPECT_GT(darker, 100) << "the ball's shadow covers a patch of floor";
  EXPECT_EQ(brighter, 0);
  // The floor right under the ball, on the side away from the sun, is in the shadow.
  const Vector3 under = world().find("Ball")->transform().position() + Vector3{-0.6f, -0.88f, -0.5f};
  EXPECT_LT(luminance(pixelAt(withShadow, under)), luminance(pixelAt(without, under)) - 0.08f);
}

TEST_F(DemoSceneRenderTest, FogTurnsAFarObjectTowardsTheFogColour) {
  const Vector3 tower = world().find("FarTower")->transform().position() + Vector3{0, -5, 0};
  const Color fogColor = renderer_->settings().fogColor;
  const Color fogged = pixelAt(frame(), tower);
  renderer_->settings().fog = false;
  const Color clear = pixelAt(frame(), tower);
  EXPECT_LT(colorDistance(fogged, fogColor), colorDistance(clear, fogColor) - 0.5f);
  // A near object keeps most of its colour in the fog.
  renderer_->settings().fog = true;
  const Vector3 ball = world().find("Ball")->transform().position();
  EXPECT_GT(pixelAt(frame(), ball).r, 0.6f);
}

TEST_F(DemoSceneRenderTest, CullingMaskLeavesOutAnObjectOnAHiddenLayer) {
  renderer("Ball").castShadows = false;  // shadows ignore the mask; keep the pictures comparable
  renderer("Ball").setEnabled(false);
  const Image ballOff = frame();
  renderer("Ball").setEnabled(true);
  world().find("Ball")->setLayer(layer::kRagdoll);
  const Image maskedIn = frame();
  camera().cullingMask &= ~(1u << layer::kRagdoll);
  const Image maskedOut = frame();
  EXPECT_GT(differingPixels(maskedIn, ballOff), 500);
  EXPECT_EQ(differingPixels(maskedOut, ballOff), 0);
}

TEST_F(DemoSceneRenderTest, RenderTextureHoldsTheSamePictureAsTheScreen) {
  camera().render();
  const Image screen = readScreen(kWidth, kHeight);
  camera().targetTexture = std::make_shared<RenderTexture>(kWidth, kHeight);
  camera().render();
  const Image texture = readRenderTexture(*camera().targetTexture);
  ASSERT_EQ(texture.width, screen.width);
  // The rasteriser may round a few shadow-edge samples differently between targets.
  EXPECT_LE(differingPixels(texture, screen), kWidth * kHeight / 1000);
  int worst = 0;
  for (size_t i = 0; i < screen.rgba.size(); ++i)
    worst = std::max(worst, std::abs(texture.rgba[i] - screen.rgba[i]));
  EXPECT_LE(worst, 3);
}

}  // namespace
}  // namespace rr::test
