// Draws the UI into an offscreen GL context and reads the pixels back.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/UiRenderer.h"

namespace rr {
namespace {

// Draws the UI into a hidden 320×180 window, reads the frame back and checks the colour of chosen
// pixels. The canvas reference size equals the screen size and both count from the bottom left, so
// the coordinates given to box() can be used directly to look up pixels. Each test skips itself
// when no usable context came up.
constexpr int kW = 320, kH = 180;

// A hidden window with a GL 3.3 core context, current for the test's lifetime.
class OffscreenGl {
 public:
  OffscreenGl() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    // SDL reads these attributes when the window and the context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window_ = SDL_CreateWindow("ui-test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Each step runs only if the one before succeeded; after a failure context_ stays null and
    // ok() returns false.
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (context_) SDL_GL_MakeCurrent(window_, context_);
  }
  ~OffscreenGl() {
    // Torn down in reverse order of creation: the context goes before its window, and the window
    // before the video subsystem.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool ok() const { return context_ && UiRenderer::contextAvailable(); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

struct Pixels {
  std::vector<uint8_t> rgba;
  // Origin bottom left, like the UI.
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kW + x) * 4]; }
};

class UiDrawTest : public test::UiFixture {
 protected:
  UiDrawTest() {
    // Replaces the 1280×720 that the base constructor has already set.
    engine().setScreen({kW, kH});
    auto& c = *canvas.getComponent<Canvas>();
    c.referenceWidth = kW;
    c.referenceHeight = kH;
  }
  Pixels render() {
    // With a black background, colour found in the pixels must have been drawn by the UI.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.render();
    glFinish();
    Pixels p;
    p.rgba.resize(static_cast<size_t>(kW) * kH * 4);
    // Has GL write rows without padding, which the index in Pixels::at() takes for granted.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
  }
  OffscreenGl gl;
};

TEST_F(UiDrawTest, ALabelIsDrawnInsideTheRectangleItsAnchorGives) {
  if (!gl.ok()) GTEST_SKIP() << "no GL 3.3 context";
  GameObject& label = world().create("ScoreText", &canvas.transform());
  label.addComponent<RectTransform>().anchorAt({1, 1}, {-8, -8}, {120, 40});
  Text& text = label.addComponent<Text>();
  text.setText("1250");
  text.fontSize = 28;
  text.color = UiColor::white();
  text.alignment = TextAnchor::kUpperRight;
  const UiRect r = ui.screenRect(label);
  // The anchor is the top right corner (320, 180); 8 inward gives (312, 172), and taking off 120
  // by 40 leaves the lower left corner at (192, 132).
  ASSERT_EQ(r, (UiRect{192, 132, 120, 40}));

  const Pixels p = render();
  int inside = 0, outside = 0, minX = kW, maxX = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Skips the faint edge pixels of smoothed glyphs, which would blur the measured extent.
      if (p.at(x, y)[0] < 128) continue;
      // Adding a half tests the pixel's centre, so pixels on the border are counted on the correct
      // side.
      const bool in = r.contains({x + 0.5f, y + 0.5f});
      (in ? inside : outside)++;
      if (in) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
  EXPECT_GT(inside, 60) << "the digits are drawn";
  EXPECT_EQ(outside, 0);
  // The rectangle ends at x 312, so the last digit must reach at least 306, while the first must
  // start beyond 212.
  EXPECT_GE(maxX, r.xMax() - 6) << "right-aligned: the text ends at the right edge";
  EXPECT_GT(minX, r.x + 20) << "and does not start at the left edge";
}

TEST_F(UiDrawTest, ImagesDrawInSiblingOrderWithTheirColourAndTheButtonsTint) {
  if (!gl.ok()) GTEST_SKIP() << "no GL 3.3 context";
  GameObject& back = box("Back", canvas, 100, 90, 100, 100);
  back.addComponent<UiImage>().color = {1, 0, 0, 1};
  GameObject& front = box("Front", canvas, 130, 90, 60, 40);
  front.addComponent<UiImage>().color = {0, 0, 1, 1};
  Button& off = button("Off", canvas, 260, 90, 40, 40);
  off.setInteractable(false);

  const Pixels p = render();
  // Back covers x 50 to 150 and Front x 100 to 160, so x 70 shows Back alone and x 130 lies in
  // both.
  const uint8_t* red = p.at(70, 90);
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[2], 0);
  const uint8_t* blue = p.at(130, 90);  // the later sibling on top
  EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(blue[2], 255);
  const uint8_t* dimmed = p.at(260, 90);  // white × 0.78, half transparent over black
  // 0.78 * 0.5 * 255 is about 99.
  EXPECT_NEAR(dimmed[0], 0.78 * 0.5 * 255, 2);
  EXPECT_EQ(p.at(5, 5)[0], 0);
}

// The first frame uploads the font's glyphs while the boxes drawn before the
// label still wait to be drawn: they keep their own plain colour.
TEST_F(UiDrawTest, BoxesDrawnBeforeTheFirstLabelKeepTheirColour) {
  if (!gl.ok()) GTEST_SKIP() << "no GL 3.3 context";
  GameObject& panel = box("Panel", canvas, 160, 90, 300, 160);
  panel.addComponent<UiImage>().color = {0, 1, 0, 1};
  // Centred on the panel's left edge, the label covers x -90 to 110 and y 40 to 80 on screen, so
  // all three points sampled below miss the text.
  GameObject& label = box("Label", panel, 0, 50, 200, 40);
  Text& text = label.addComponent<Text>();
  text.setText("LOADING");
  text.fontSize = 30;
  text.color = UiColor::white();

  // This must be the test's first render: an earlier one would already have uploaded the glyphs.
  const Pixels p = render();
  for (const auto& [x, y] : {std::pair{30, 30}, {160, 40}, {290, 150}}) {
    const uint8_t* px = p.at(x, y);
    EXPECT_EQ(px[0], 0) << x << "," << y;
    EXPECT_EQ(px[1], 255) << x << "," << y;
  }
}

TEST_F(UiDrawTest, ASpriteIsDrawnUprightAndTintedByItsImageColour) {
  if (!gl.ok()) GTEST_SKIP() << "no GL 3.3 context";
  // Two rows from the top: red over green.
  auto sprite = Sprite::fromPixels("flag", 1, 2, {255, 0, 0, 255, 0, 255, 0, 255});
  GameObject& flag = box("Flag", canvas, 160, 90, 40, 80);
  auto& image = flag.addComponent<UiImage>();
  image.sprite = sprite;
  image.color = {1, 1, 1, 0.5f};

  const Pixels p = render();
  // The flag covers y 50 to 130. Sampling 5 pixels from either end stays clear of the middle,
  // where filtering could mix the two rows.
  const uint8_t* top = p.at(160, 125);
  const uint8_t* bottom = p.at(160, 55);
  // Half alpha over black halves the channel: 255 * 0.5 is about 128.
  EXPECT_NEAR(top[0], 128, 2);
  EXPECT_NEAR(top[1], 0, 2);
  EXPECT_NEAR(bottom[0], 0, 2);
  EXPECT_NEAR(bottom[1], 128, 2);
}

}  // namespace
}  // namespace rr

namespace rr {
namespace {

TEST_F(UiDrawTest, TheFocusedButtonGetsAnOutlineThatAPointerPressTakesAway) {
  if (!gl.ok()) GTEST_SKIP() << "no GL 3.3 context";
  Button& b = button("Play", canvas, 160, 90, 100, 40);
  // Pure blue has no red or green, the two channels by which the outline is recognised.
  b.gameObject().getComponent<UiImage>()->color = {0, 0, 1, 1};
  step();
  // The outline lies just outside the button: 5 px out, 5 px thick.
  auto outlined = [&](const Pixels& p) {
    // The button covers x 110 to 210 and y 70 to 110, so (107, 90) and (160, 113) lie 3 pixels
    // outside it, within the band of 5.
    const uint8_t* left = p.at(160 - 50 - 3, 90);
    const uint8_t* top = p.at(160, 90 + 20 + 3);
    return left[0] > 200 && left[1] > 180 && top[0] > 200 && left[2] < 120;
  };
  EXPECT_FALSE(outlined(render()));
  // With nothing focused yet, a navigation key gives the focus to the only button there is.
  input.pressKey("down");
  step();
  ASSERT_EQ(ui.navigation().focused(), &b);
  const Pixels focused = render();
  EXPECT_TRUE(outlined(focused));
  EXPECT_EQ(focused.at(160, 90)[2], 255) << "the button itself is drawn as before";
  // The click lands on empty screen, so the outline goes because a pointer was used, not because
  // the button was pressed.
  ui.click(5, 5);
  step();
  EXPECT_FALSE(outlined(render()));
}

}  // namespace
}  // namespace rr
