/*
 * Turns the driver's override, the "internet" setting and the machine's state into one answer,
 * taking the first that decides.
 */
#include "platform/ads/Reachability.h"

#include <string>

#include "platform/os/Settings.h"

namespace rr {

NetworkReachability Reachability::current() const {
  auto forced = [](bool on) {
    return on ? NetworkReachability::kViaLocalAreaNetwork : NetworkReachability::kNotReachable;
  };
  if (override_) return forced(*override_);
  if (settings_.has("internet")) {
    // A bool (--set internet=false) reads back as "true" or "false".
    const std::string mode = settings_.getString("internet", "auto");
    if (mode == "on" || mode == "true") return forced(true);
    if (mode == "off" || mode == "false") return forced(false);
  }
  // Reached without the setting, or with a value other than those four, such as "auto".
  return machineReachability();
}

}  // namespace rr
