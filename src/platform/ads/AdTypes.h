#pragma once
// Value types shared by every advert backend: requests, errors, response
// information, paid values, rewards, sizes and positions. Errors and response
// information are only ever written into log lines by their text form.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rr::ads {

// An advert request. The house network and the scripted backend ignore its
// contents; a store build forwards them.
struct AdRequest {
  std::vector<std::string> keywords;
};

// Applied once at start: devices listed here only ever receive test adverts.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  // "Code: 3, Domain: house, Message: No fill."
  std::string toString() const;
};

// Which source served an advert. Absent until something has loaded.
struct ResponseInfo {
  std::string responseId;
  std::string adSource;
  // "{ ResponseId: …, AdSource: … }"
  std::string toString() const;
};

// What an impression earned: micro-units of `currencyCode` (1 000 000 = 1.00).
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
};

struct Reward {
  double amount = 0;
  std::string type;
};

enum class AdapterState { kNotReady, kReady };
// "NotReady" or "Ready".
const char* toString(AdapterState state);

struct AdapterStatus {
  AdapterState state = AdapterState::kNotReady;
  std::string description;
};

// Handed to the initialisation callback. The adapter map may be missing.
struct InitializationStatus {
  std::optional<std::map<std::string, AdapterStatus>> adapters;
};

// Banner sizes in density-independent pixels (canvas units on desktop).
enum class AdSize { kBanner, kMediumRectangle };
struct AdSizePixels {
  int width, height;
};
AdSizePixels sizeOf(AdSize size);

enum class AdPosition { kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kCenter };

enum class ScreenOrientation { kPortrait, kLandscapeLeft, kLandscapeRight };

}  // namespace rr::ads
