/*
 * Checks the order in which the network state is decided: a driver's override wins over the
 * "internet" setting, which wins over the machine's own state. One Reachability object lives
 * through all cases, so changes to the setting and the override must take effect on the next
 * query.
 */
#include "platform/ads/Reachability.h"

#include <gtest/gtest.h>

#include "platform/os/Settings.h"

namespace rr {
namespace {

TEST(ReachabilityTest, TheDriverOverridesTheSettingWhichOverridesTheMachine) {
  Settings settings;
  Reachability net(settings);
  const bool machine = machineReachability() != NetworkReachability::kNotReachable;
  EXPECT_EQ(net.reachable(), machine) << "no setting: the machine's own state";

  struct Case {
    const char* setting;
    std::optional<bool> driver;
    bool reachable;
  };
  // An empty optional means no override. "off" with a driver of true gives reachable, and "on"
  // with false gives unreachable, so the driver wins in both directions.
  const Case cases[] = {
      {"on", std::nullopt, true},  {"off", std::nullopt, false}, {"off", true, true},
      {"on", false, false},        {"auto", true, true},         {"auto", false, false},
  };
  for (const Case& c : cases) {
    settings.setFromText("internet", c.setting);
    net.setOverride(c.driver);
    EXPECT_EQ(net.reachable(), c.reachable) << c.setting << " / driver "
                                            << (c.driver ? (*c.driver ? "on" : "off") : "none");
  }
  // Clearing both sources must lead back to the machine's state, with nothing left over from the
  // last case.
  settings.setFromText("internet", "auto");
  net.setOverride(std::nullopt);
  EXPECT_EQ(net.reachable(), machine);
}

}  // namespace
}  // namespace rr
