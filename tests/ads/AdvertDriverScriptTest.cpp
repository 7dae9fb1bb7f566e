// tests/scripts/adverts.rr through the headless driver, on the house
// network, with the advert manager in the session as the scenes carry it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/HeadlessDriver.h"
#include "ads/MyAdmobAds_Manager.h"
#include "content/AdsContent.h"
#include "content/GameScenes.h"
#include "platform/ads/AdsPlatform.h"
#include "support/EngineFixture.h"

namespace rr::test {
namespace {

class AdvertDriverScriptTest : public EngineFixture {
 protected:
  // The derived destructor runs before that of EngineFixture, so the engine is shut down while the
  // fixture's own members still exist.
  ~AdvertDriverScriptTest() override { shutdown(); }
};

TEST_F(AdvertDriverScriptTest, EveryAdvertKindUnderEveryModeGoesOn) {
  // Static, so a value left by an earlier test in the same process would carry over; the manager
  // has to start from the unset state.
  MyAdmobAds_Manager::_isInitialized.reset();
  os_.settings().loadFile(assetsFolder() / "settings.json", log_);
  // Set after loadFile, so that a value in the file cannot replace it.
  os_.settings().setFromText("ads.local.selfClosing", "true");
  AdsPlatform::of(engine()).reachability().setOverride(true);
  registerGameScenes(engine().scenes());
  engine().scenes().load("Splash");
  step();
  step();

  std::ifstream script(std::string(RR_SOURCE_DIR) + "/tests/scripts/adverts.rr");
  ASSERT_TRUE(script) << "tests/scripts/adverts.rr";
  std::ostringstream out;
  HeadlessDriver driver(engine(), out, kFrame);
  // Status 0 means that no command failed; otherwise the streamed output gives the script line and
  // what went wrong.
  EXPECT_EQ(driver.run(script), 0) << out.str();
  EXPECT_NE(out.str().find("\"done\":true"), std::string::npos) << out.str();
  EXPECT_EQ(engine().scenes().activeName(), "Menu");
}

}  // namespace
}  // namespace rr::test
