// The house-advert network as the player meets it: the card covers the screen
// and its close button only works once an interstitial's countdown is over;
// the card and a banner are drawn over the scene (RR_AD_SCREENSHOT=folder
// writes the picture for a look).

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "../ui/UiFixture.h"
#include "platform/ads/AdsPlatform.h"
#include "platform/ads/HouseAdViews.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRenderer.h"
#include "support/RecordingShell.h"

namespace rr {
namespace {

using ads::InterstitialAd;
using ads::LocalAdNetwork;

// Runs the engine with the local advert network and drives its cards through real presses. Cards
// are set not to close by themselves, so each one stays until a test presses its close button.
class HouseAdNetworkTest : public test::UiFixture {
 protected:
  HouseAdNetworkTest() { os_.settings().setFromText("ads.local.selfClosing", "false"); }
  ~HouseAdNetworkTest() override { shutdown(); }

  // The cast is unchecked, so this holds only while the engine's network is the local one.
  LocalAdNetwork& house() { return static_cast<LocalAdNetwork&>(AdsPlatform::of(engine()).network()); }

  // Loading finishes after a delay, so time is run slightly past the load time before returning.
  // The callback writes to a local variable by reference and must therefore have run by then. The
  // result is null if no advert arrived.
  std::shared_ptr<InterstitialAd> loadInterstitial() {
    std::shared_ptr<InterstitialAd> loaded;
    house().loadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, const ads::AdError*) {
      loaded = std::move(ad);
    });
    simulate(LocalAdNetwork::kFullScreenLoadTime + 0.05);
    return loaded;
  }
};

TEST_F(HouseAdNetworkTest, ThePlayerClosesAnInterstitialOnlyAfterItsCountdown) {
  auto ad = loadInterstitial();
  ASSERT_TRUE(ad);
  int closed = 0;
  ad->onAdFullScreenContentClosed = [&] { ++closed; };
  ad->show();
  EXPECT_FALSE(ad->canShowAd()) << "an advert is shown once";
  step(2);
  GameObject* close = world().find("HouseAdCard/Close");
  ASSERT_TRUE(close);
  // This press comes too early and must be dropped, not remembered: the card is still there after
  // the countdown has run out and closes only on the second press.
  ui.clickObject(*close);
  step(2);
  EXPECT_EQ(closed, 0) << "the countdown is still running";
  simulate(LocalAdNetwork::kInterstitialCountdown + 1);
  EXPECT_TRUE(world().find("HouseAdCard")) << "no one closed it: it stays";
  ui.clickObject(*world().find("HouseAdCard/Close"));
  step(2);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(world().find("HouseAdCard"));
}

TEST_F(HouseAdNetworkTest, PressingAGamesCardOpensItsAddressAndATipOpensNothing) {
  auto recording = std::make_unique<test::RecordingShell>();
  // The reference is taken before ownership moves to os_, because the unique_ptr is empty
  // afterwards. It stays usable as long as os_ keeps this shell.
  test::RecordingShell& shell = *recording;
  os_.setShell(std::move(recording));
  os_.settings().setFromText("promo.gameOne.url", "https://ramprider.example/harbour");
  // Creatives rotate: the first is a game of ours, the second a riding tip.
  for (int i = 0; i < 2; ++i) {
    auto ad = loadInterstitial();
    ad->show();
    step(2);
    ui.clickObject(*world().find("HouseAdCard/Card/Action"));
    step(2);
    // The close button ignores presses during the countdown, so it has to run out before the card
    // can be closed and the next creative loaded. Both action buttons are pressed, yet one opened
    // address is expected in total.
    simulate(LocalAdNetwork::kInterstitialCountdown + 1);
    ui.clickObject(*world().find("HouseAdCard/Close"));
    step(2);
  }
  EXPECT_EQ(shell.opened, std::vector<std::string>{"https://ramprider.example/harbour"});
}

TEST_F(HouseAdNetworkTest, TheCardKeepsPressesOffTheScreenBelow) {
  int pressed = 0;
  Button& below = button("Below", canvas, 640, 360);
  below.onClick.addListener([&](const Argument&) { ++pressed; });
  auto ad = loadInterstitial();
  ad->show();
  step(2);
  // The press is aimed at the button underneath, so a count of zero means that the card lying over
  // it took the press.
  ui.clickObject(below.gameObject());
  step(2);
  EXPECT_EQ(pressed, 0);
}

// Draws into a hidden window and judges single pixels instead of a stored picture, so small
// changes of layout or font do not matter. Machines without video or an OpenGL 3.3 core context
// skip it.
TEST_F(HouseAdNetworkTest, CardAndBannerAreDrawnOverTheScene) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video";
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window = SDL_CreateWindow("ads", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context || !UiRenderer::contextAvailable()) GTEST_SKIP() << "no GL 3.3 context";
  SDL_GL_MakeCurrent(window, context);

  // Green 0.8 becomes about 204 of 255, while red and blue are about 51. The thresholds below rest
  // on these values.
  canvas.addComponent<UiImage>().color = {0.2f, 0.8f, 0.2f, 1};  // a bright green "scene"
  const ads::HouseCreative& creative = ads::houseCreative(0);
  ads::buildHouseBanner(world(), ads::AdSize::kBanner, ads::AdPosition::kBottom, creative);
  ads::buildHouseBanner(world(), ads::AdSize::kMediumRectangle, ads::AdPosition::kTopRight,
                        ads::houseCreative(1));
  // OpenGL counts rows from the bottom, so y 25 lies just above the lower edge of the window. The
  // result holds red, green and blue in that order.
  auto read = [&](int x, int y) {
    uint8_t px[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return std::array<int, 3>{px[0], px[1], px[2]};
  };
  auto draw = [&](const char* name) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.render();
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (const char* folder = std::getenv("RR_AD_SCREENSHOT")) {
      std::vector<uint8_t> rgba(1280u * 720u * 4u);
      glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      // The rows read back start at the bottom, so they are turned over before the picture is
      // saved.
      EXPECT_TRUE(savePng(std::string(folder) + "/" + name, imageFromBottomUp(1280, 720, rgba)));
    }
  };
  step();
  draw("house-banners.png");
  EXPECT_GT(read(640, 360)[1], 150) << "the scene shows between the banners";
  EXPECT_LT(read(640, 25)[1], 150) << "the gameplay banner covers the bottom edge";

  auto ad = loadInterstitial();
  ad->show();
  step(2);
  draw("house-interstitial.png");
  const auto backdrop = read(30, 400);
  // Green falls from about 204 to below 40, so less than a fifth of the scene's brightness may
  // remain.
  EXPECT_LT(backdrop[1], 40) << "the scene is darkened behind the card";
  const auto card = read(640, 90);
  // Red and blue are tested because the green scene has little of either, so high values can come
  // only from the card.
  EXPECT_GT(card[0], 230);
  EXPECT_GT(card[2], 230) << "the card's light body";

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace rr
