#pragma once
// Internet reachability. The machine's own state counts: reachable when a
// network interface other than loopback is up and running with an address.
// The "internet" setting ("on", "off", or "auto" = the machine's state) and the
// headless driver's `net on|off` override it, the driver's override first.

#include <optional>

namespace rr {

class Settings;

enum class NetworkReachability { kNotReachable, kViaCarrierDataNetwork, kViaLocalAreaNetwork };

class Reachability {
 public:
  explicit Reachability(const Settings& settings) : settings_(settings) {}

  // Checked afresh on every call: a cable pulled mid-run counts at once.
  NetworkReachability current() const;
  bool reachable() const { return current() != NetworkReachability::kNotReachable; }

  // From now on (the driver's `net on|off`); nullopt goes back to the setting.
  void setOverride(std::optional<bool> reachable) { override_ = reachable; }
  std::optional<bool> override() const { return override_; }

 private:
  const Settings& settings_;
  std::optional<bool> override_;
};

// The machine's network state: a local area network when a non-loopback
// interface is up with an IPv4 or IPv6 address, otherwise not reachable.
NetworkReachability machineReachability();

}  // namespace rr
