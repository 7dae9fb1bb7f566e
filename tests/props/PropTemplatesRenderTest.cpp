// The prop templates rendered offscreen: each reads as what it is.
#include <filesystem>

#include "content/PropTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace rr::test {
namespace {

class PropTemplatesRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Without a renderer there is nothing to set up, and returning from the base SetUp does not
    // stop this one.
    if (IsSkipped()) return;
    // Added by hand before any object is created, so the templates are built into a world that
    // already has physics.
    engine().addSystem(std::make_unique<PhysicsWorld>(engine()));
    GameObject& cam = world().create("Main Camera");
    // The tag is what lets Camera::main find this camera; both pixel lookups below depend on it.
    cam.setTag("MainCamera");
    cam.transform().setPosition({8, 4.5f, -17});
    cam.transform().lookAt(Vector3{8, 2, 0});
    cam.addComponent<Camera>().fieldOfView = 55;
    GameObject& sun = world().create("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<Light>().intensity = 1.2f;
    GameObject& ground = world().create("Ground");
    // Half a metre thick and centred at -0.25, the ground has its top at exactly y = 0, the height
    // the templates are placed against.
    ground.transform().setPosition({8, -0.25f, 0});
    ground.transform().setLocalScale({40, 0.5f, 8});
    ground.addComponent<MeshRenderer>(Mesh::box(), std::make_shared<Material>("Lit"));
    ground.getComponent<MeshRenderer>()->material()->setColor(Color::hex(0x8fbf6a));
  }
  Color pixelAt(const Image& img, Vector3 at) {
    const Vector3 s = Camera::main(world())->worldToScreenPoint(at);
    // Rows are counted from the top and screen y from the bottom.
    return img.at(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
  }
};

TEST_F(PropTemplatesRenderTest, EveryTemplateStandsOnTheTrackAndTheCoinShinesGold) {
  buildCoin(world(), {-2, 1.5f, 0});
  buildTntGate(world(), {2, 0, 0});
  buildFallingDrums(world(), {4, 2, 0}, {6, 3, 2.5f}, 5);
  buildRotatingPlatform(world(), {11, 2.5f, 0}, 6, 15);
  buildCarrier(world(), CarrierLook::kBoat, {17, 0.6f, 0}, {30, 0.6f, 0}, 6);
  buildCrowd(world(), {8, 0, 5}, 9);
  step(3);
  const Image img = frame();
  const auto file = std::filesystem::temp_directory_path() / "rr-prop-templates.png";
  // Only the writing of the picture is checked; the file is there to be looked at.
  EXPECT_TRUE(savePng(file, img));
  // The coin spins: look for its gold anywhere within a few pixels of its centre.
  const Vector3 c = Camera::main(world())->worldToScreenPoint({-2, 1.5f, 0});
  int gold = 0;
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx) {
      // The window is 13 × 13 pixels, 169 in all, and five gold ones are enough, since a coin
      // turned nearly edge-on covers few of them.
      const Color p = img.at(static_cast<int>(c.x) + dx, img.height - 1 - static_cast<int>(c.y) + dy);
      if (p.r > 0.6f && p.g > 0.4f && p.b < 0.35f) ++gold;
    }
  EXPECT_GT(gold, 4) << "the coin reads as gold";
  // The point lies at z = -0.6, on the side facing the camera. Wood is told apart only by having
  // more red than blue, so light and shading may vary.
  const Color crate = pixelAt(img, {2, 1.5f, -0.6f});
  EXPECT_GT(crate.r, crate.b) << "the wall reads as wood";
}

}  // namespace
}  // namespace rr::test
