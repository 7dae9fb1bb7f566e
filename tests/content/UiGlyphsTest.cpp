// Every text the game draws exists in its font: the texts of every scene of
// the build list (panels that are hidden too), and of the house adverts'
// cards, banners and break panels while they count down and close.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/GameScenes.h"
#include "frontend/FrontEndFixture.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace rr::test {
namespace {

class UiGlyphsTest : public FrontEndFixture {
 protected:
  // Records every text now in the world that the font cannot draw.
  void scan(const std::string& where) {
    for (GameObject* o : world().objects())
      for (Text* t : o->getComponents<Text>()) {
        const Font* font = t->bold ? Font::bold() : Font::regular();
        ASSERT_NE(font, nullptr);
        for (char32_t c : decodeUtf8(t->text()))
          if (c != U'\n' && !font->draws(c))
            missing.insert(where + ": \"" + t->text() + "\" (U+" + hex(c) + ")");
        ++texts;
      }
  }
  static std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
    return buf;
  }
  // Runs `seconds`, scanning every frame.
  void watch(const std::string& where, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      step();
      scan(where);
    }
  }

  std::set<std::string> missing;
  int texts = 0;
};

TEST_F(UiGlyphsTest, EveryTextOfEveryScreenAndAdvertIsInTheFont) {
  os_.settings().setFromText("ads.local.selfClosing", "true");
  setInternet(true);
  for (std::string_view name : kBuildList) {
    load(std::string(name));
    simulate(0.5);
    scan(std::string(name));
  }
  load("Menu");
  simulate(1);
  MyAdmobAds_Manager& ads = *MyAdmobAds_Manager::Instance;
  ads.ShowGamePlayAdmobBanner();
  ads.ShowLargeAdmobBanner();
  scan("banners");
  // Each kind of card from its break to its close, twice, so that consecutive creatives differ.
  for (int round = 0; round < 2; ++round) {
    ads.RequestInterstitial();
    watch("interstitial", 8);
    ads.RequestRewardedVideo();
    watch("rewarded video", 13);
    ads.RequestAppOpenAd();
    watch("app-open advert", 6);
  }
  EXPECT_GT(texts, 0);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace rr::test
