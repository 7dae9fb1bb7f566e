// The nameplate follows the shown index: name, place in the list and gauges;
// an index outside the list leaves what was shown.

#include "garage/GarageNameplate.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace rr::test {
namespace {

using GarageNameplateTest = EngineFixture;

TEST_F(GarageNameplateTest, ShowsTheNamePlaceAndGaugesOfTheShownEntry) {
  GarageNameplate& plate = world().create("Plate").addComponent<GarageNameplate>();
  plate.shownKey = "BikeValue";
  plate.names = {"RAZOR", "MUDLARK", "BRUTE"};
  Text& name = world().create("Name").addComponent<Text>();
  Text& place = world().create("Place").addComponent<Text>();
  GameObject& fill = world().create("Fill");
  plate.nameText = name;
  plate.positionText = place;
  plate.gauges.push_back({fill, {0.4f, 0.7f, 1.0f}});

  struct Case {
    int shown;
    const char* name;
    const char* place;
    float gauge;
  };
  const Case cases[] = {
      {1, "MUDLARK", "2 / 3", 0.7f}, {2, "BRUTE", "3 / 3", 1.0f}, {7, "BRUTE", "3 / 3", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    prefs().setInt("BikeValue", c.shown);
    step();
    EXPECT_EQ(name.text(), c.name);
    EXPECT_EQ(place.text(), c.place);
    EXPECT_FLOAT_EQ(fill.transform().localScale().x, c.gauge);
  }
}

}  // namespace
}  // namespace rr::test
