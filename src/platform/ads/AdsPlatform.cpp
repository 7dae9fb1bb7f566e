/*
 * Creates the engine's advert platform on first request and passes the game time to its network
 * once per frame.
 */
#include "platform/ads/AdsPlatform.h"

#include "platform/ads/LocalAdNetwork.h"
#include "platform/os/OsServices.h"

namespace rr {

AdsPlatform::AdsPlatform(Engine& engine, std::unique_ptr<ads::AdNetwork> network)
    : engine_(engine), network_(std::move(network)), reachability_(engine.os().settings()) {}

// Later calls find the system that the first one added.
AdsPlatform& AdsPlatform::of(Engine& engine) {
  if (AdsPlatform* p = engine.system<AdsPlatform>()) return *p;
  return engine.addSystem(
      std::make_unique<AdsPlatform>(engine, std::make_unique<ads::LocalAdNetwork>(engine)));
}

void AdsPlatform::applyAnimation() { network_->update(engine_.time().time()); }

}  // namespace rr
