// Screenshots: PNG files hold the picture the right way up, from the screen
// and from render textures of any width.

#include <stb_image.h>

#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Texture.h"

namespace rr::test {
namespace {

// Renders a sky split into red above and green below, saves it with saveScreenshot and decodes the
// PNG again to see which colour ended up in which row. Each test steps the engine first, so that a
// frame has been drawn before it is captured.
class ScreenshotRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    // A sky red above the horizon and green below it, seen straight on.
    RenderSettings& s = renderer().settings();
    // Equal top and horizon colours leave no gradient in the upper half, so the top row can be
    // held to nearly pure red.
    s.skyTop = s.skyHorizon = Color(1, 0, 0);
    s.skyBottom = Color(0, 1, 0);
    s.sunSize = 0;
    camera_ = &world().create("Camera").addComponent<Camera>();
  }
  struct Loaded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Rows run from the top at four bytes a pixel: in a picture 97 wide, pixel (2, 1) starts at
    // byte (97 + 2) * 4 = 396.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  };
  static Loaded load(const std::filesystem::path& file) {
    Loaded l;
    int channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever channels the file stores, which at()
    // relies on.
    stbi_uc* data = stbi_load(file.string().c_str(), &l.width, &l.height, &channels, 4);
    // After a failed load rgba stays empty, and expectUpright reports that before it indexes
    // anything.
    if (data) l.rgba.assign(data, data + static_cast<size_t>(l.width) * l.height * 4);
    stbi_image_free(data);
    return l;
  }
  static void expectUpright(const Loaded& png) {
    ASSERT_FALSE(png.rgba.empty());
    for (int x : {0, png.width / 2, png.width - 1}) {
      EXPECT_GT(png.at(x, 0)[0], 200) << "top row is sky at x " << x;
      EXPECT_LT(png.at(x, 0)[1], 50);
      const uint8_t* bottom = png.at(x, png.height - 1);
      EXPECT_GT(bottom[1], bottom[0] + 80) << "bottom row is ground at x " << x;
    }
  }
  Camera* camera_ = nullptr;
  std::filesystem::path dir_ = std::filesystem::temp_directory_path();
};

TEST_F(ScreenshotRenderTest, ScreenCaptureIsUpright) {
  step();
  const auto file = dir_ / "rr-screenshot-screen.png";
  ASSERT_TRUE(saveScreenshot(file, kWidth, kHeight));
  const Loaded png = load(file);
  EXPECT_EQ(png.width, kWidth);
  EXPECT_EQ(png.height, kHeight);
  expectUpright(png);
}

TEST_F(ScreenshotRenderTest, RenderTextureOfAnOddWidthIsCapturedUprightAndUnsheared) {
  // At three bytes a pixel a row of 97 takes 291 bytes, no multiple of GL's default row alignment
  // of 4, so padding mistakes would show here.
  camera_->targetTexture = std::make_shared<RenderTexture>(97, 61);
  step();
  const auto file = dir_ / "rr-screenshot-texture.png";
  ASSERT_TRUE(saveScreenshot(file, *camera_->targetTexture));
  const Loaded png = load(file);
  EXPECT_EQ(png.width, 97);
  EXPECT_EQ(png.height, 61);
  expectUpright(png);
}

TEST_F(ScreenshotRenderTest, AnUnwritableFileFails) {
  step();
  EXPECT_FALSE(saveScreenshot(dir_ / "no-such-folder-rr" / "shot.png", kWidth, kHeight));
}

}  // namespace
}  // namespace rr::test
