#pragma once
// The run's advert network and internet reachability, plugged into the frame:
// the network's pending callbacks and events are raised in the animation
// phase (step 6), after the delayed calls, on the main thread.
//
// The network is the house-advert network unless a test installs another.

#include <memory>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/Reachability.h"
#include "platform/core/Engine.h"

namespace rr {

class AdsPlatform final : public EngineSystem {
 public:
  AdsPlatform(Engine& engine, std::unique_ptr<ads::AdNetwork> network);

  // The engine's platform, added on first use with the house-advert network.
  static AdsPlatform& of(Engine& engine);
  // Puts `network` in place of the current one (tests, the scripted backend).
  // Returns the network for the caller to drive.
  template <class N>
  static N& install(Engine& engine, std::unique_ptr<N> network) {
    N& ref = *network;
    of(engine).network_ = std::move(network);
    return ref;
  }

  ads::AdNetwork& network() { return *network_; }
  Reachability& reachability() { return reachability_; }

  void applyAnimation() override;

 private:
  Engine& engine_;
  std::unique_ptr<ads::AdNetwork> network_;
  Reachability reachability_;
};

}  // namespace rr
