// The promotion button's alternation, its addresses and the network check,
// and sharing a text.

#include "frontend/ShareNetwork.h"
#include "frontend/SponserUrls.h"
#include "platform/ads/AdsPlatform.h"
#include "platform/core/World.h"
#include "platform/ui/Graphic.h"
#include "support/EngineFixture.h"
#include "support/RecordingShell.h"

namespace rr::test {
namespace {

// Builds a promotion button with two addresses and watches which one is current, which picture
// shows and what reaches the recording shell. Time passes through simulate(), and each press hands
// the current address to the shell if the network is on and the address is a web page. Sharing a
// text is tested with the same recorder.
class SponserUrlsTest : public EngineFixture {
 protected:
  SponserUrlsTest() {
    auto recording = std::make_unique<RecordingShell>();
    // Taken before the move: os_ owns the recorder from then on, and the pointer is valid only
    // while os_ keeps it.
    shell = recording.get();
    os_.setShell(std::move(recording));
    AdsPlatform::of(engine()).reachability().setOverride(true);
  }
  SponserUrls& promotion(const std::string& one, const std::string& two) {
    GameObject& o = world().create("GameLink");
    image = &o.addComponent<UiImage>();
    SponserUrls& s = o.addComponent<SponserUrls>();
    s.GameOneURL = one;
    s.GameTwoURL = two;
    s.GameOneImage = Sprite::fromPixels("one", 1, 1, {255, 0, 0, 255});
    s.GameTwoImage = Sprite::fromPixels("two", 1, 1, {0, 0, 255, 255});
    // Set before the first frame, so the alternation starts with a period of 3 s.
    s.TIME = 3;
    return s;
  }
  RecordingShell* shell = nullptr;
  UiImage* image = nullptr;
};

TEST_F(SponserUrlsTest, TheTwoGamesTakeTurnsEveryTimeSeconds) {
  SponserUrls& s = promotion("https://one.example/game", "https://two.example/game");
  step();
  // Just after the start, then every 3 s: one, two, one, two.
  const char* expected[] = {"https://one.example/game", "https://two.example/game",
                            "https://one.example/game", "https://two.example/game"};
  for (int turn = 0; turn < 4; ++turn) {
    EXPECT_EQ(s.ChangeURL, expected[turn]) << turn;
    EXPECT_EQ(image->sprite, turn % 2 == 0 ? s.GameOneImage : s.GameTwoImage) << turn;
    s.GameLinkBTnFunction();
    // One full period, so the checks fall just after 0, 3, 6 and 9 s, each time on the other game.
    simulate(3);
  }
  EXPECT_EQ(shell->opened, std::vector<std::string>(std::begin(expected), std::end(expected)));
}

TEST_F(SponserUrlsTest, OpensNothingWithoutNetworkOrForAnAddressThatIsNoWebPage) {
  SponserUrls& s = promotion("https://one.example/", "file:///etc/passwd");
  step();
  AdsPlatform::of(engine()).reachability().setOverride(false);
  s.GameLinkBTnFunction();
  EXPECT_TRUE(shell->opened.empty());
  // With the network back and the second address current, only the kind of address can still stop
  // the opening.
  AdsPlatform::of(engine()).reachability().setOverride(true);
  simulate(3);
  s.GameLinkBTnFunction();
  EXPECT_TRUE(shell->opened.empty());
  EXPECT_TRUE(log().contains(
      "Refused to open \"file:///etc/passwd\": only http and https web addresses are opened"));
}

TEST_F(SponserUrlsTest, SharingLogsTheTextAndPutsItOnTheClipboardEvenWhenEmpty) {
  ShareNetwork& share = world().create("Share").addComponent<ShareNetwork>();
  share.shareText();
  share.link = "Come ride with me";
  share.shareText();
  EXPECT_EQ(shell->copied, (std::vector<std::string>{"", "Come ride with me"}));
  EXPECT_TRUE(log().contains("Shared text: Come ride with me"));
  // Without a shell (a run with no desktop) sharing still only logs.
  os_.setShell(nullptr);
  // The recorder was given up with the shell, so the shell pointer must not be read from here on.
  // The call only has to return.
  share.shareText();
}

}  // namespace
}  // namespace rr::test
