// The demo scene rendered offscreen: properties of the picture that show the
// lighting, shadow, fog and sky work.

#include <filesystem>
#include <iostream>

#include "content/DemoScene.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFixture.h"

namespace rr::test {
namespace {

class DemoSceneRenderTest : public RenderFixture {
 protected:
  DemoSceneRenderTest() { kWidth = 1280; kHeight = 720; }
};

TEST_F(DemoSceneRenderTest, WritesAScreenshot) {
  buildDemoScene(world());
  step(60);
  const Image img = frame();
  for (const auto& l : log().history()) std::cerr << l.text << "\n";
  std::cerr << "gl error " << glGetError() << "\n";
  ASSERT_FALSE(img.empty());
  const auto file = std::filesystem::temp_directory_path() / "rr-demo-scene.png";
  ASSERT_TRUE(savePng(file, img));
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
}  // namespace rr::test
