#pragma once
// What the house-advert network draws: its creatives (our own games and riding
// tips) and the UI trees of a banner and of a full-screen card. The trees sit
// on their own canvases above every scene's UI (banners at sort order 500,
// full-screen cards at 1000) and survive scene loads.

#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiTypes.h"

namespace rr {
class Button;
class Engine;
class Text;
class World;
}  // namespace rr

namespace rr::ads {

struct HouseCreative {
  std::string kicker;  // "NEW FROM OUR GARAGE", "RIDER TIP"
  std::string title;
  std::string line;    // one sentence under the title
  std::string action;  // the call-to-action button
  UiColor accent;      // buttons, stripes
  UiColor deep;        // the artwork's background
  bool tip = false;
  // The setting that holds the game's web address, opened when the advert
  // is pressed; empty for tips.
  std::string addressSetting{};
};

// Opens the creative's web address (from the settings) if it has one.
void openCreativeAddress(Engine& engine, const HouseCreative& creative);

// Creatives in rotation; any index is valid (it wraps).
const HouseCreative& houseCreative(int index);

inline constexpr int kBannerSortOrder = 500;
inline constexpr int kFullScreenSortOrder = 1000;

struct HouseBannerObjects {
  Ref<GameObject> root;
  Ref<Button> button;  // the whole banner
};
// Builds a banner of `size` at `position` showing `creative`; its root is
// named "HouseAdBanner" (standard size) or "HouseAdRectangle".
HouseBannerObjects buildHouseBanner(World& world, AdSize size, AdPosition position,
                                    const HouseCreative& creative);

enum class HouseCardKind { kInterstitial, kRewarded, kAppOpen };

struct HouseCardObjects {
  Ref<GameObject> root;        // "HouseAdCard"
  Ref<Text> countdown;         // "HouseAdCard/Countdown/Label"
  Ref<Button> close;           // "HouseAdCard/Close"
  Ref<Text> closeLabel;
  Ref<Button> action;          // "HouseAdCard/Card/Action"
};
HouseCardObjects buildHouseCard(World& world, HouseCardKind kind, const HouseCreative& creative);

}  // namespace rr::ads
