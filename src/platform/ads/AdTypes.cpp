/*
 * Turns the advert value types into log text and gives each banner size its dimensions.
 */
#include "platform/ads/AdTypes.h"

namespace rr::ads {

std::string AdError::toString() const {
  return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

std::string ResponseInfo::toString() const {
  return "{ ResponseId: " + responseId + ", AdSource: " + adSource + " }";
}

const char* toString(AdapterState state) {
  return state == AdapterState::kReady ? "Ready" : "NotReady";
}

// Anything other than kBanner gets 300 by 250, so a new size needs its own case.
AdSizePixels sizeOf(AdSize size) {
  return size == AdSize::kBanner ? AdSizePixels{320, 50} : AdSizePixels{300, 250};
}

}  // namespace rr::ads
