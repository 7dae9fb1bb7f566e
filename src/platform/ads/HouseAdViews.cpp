/*
 * Builds the object trees of the house adverts, a banner or a full-screen card, from plain
 * coloured rectangles and text. Both builders start with canvasRoot, hang named nodes below it
 * through the small layout helpers, and return references to the parts that are pressed or change
 * later. Nothing here listens to a button or measures time: the caller adds the listeners, updates
 * the texts and destroys the root. The creatives sit in one constant table, so references to them
 * stay valid for the whole run.
 */
#include "platform/ads/HouseAdViews.h"

#include <array>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/os/OsServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace rr::ads {
namespace {

// Games and tips alternate, so a rotation that steps by one shows them in turn. A tip leaves out
// the last field, and its empty addressSetting is why a press on it opens nothing.
const std::array<HouseCreative, 6> kCreatives = {{
    {"NEW FROM OUR GARAGE", "Harbour Hoppers", "Jet-ski stunts between the piers. Flip, splash, repeat.",
     "Play free", {0.10f, 0.62f, 0.86f, 1}, {0.04f, 0.16f, 0.30f, 1}, false, "promo.gameOne.url"},
    {"RIDER TIP", "Lean back on the lip", "Hold lean back as you leave a ramp to pull a clean backflip.",
     "Got it", {0.98f, 0.60f, 0.10f, 1}, {0.20f, 0.10f, 0.05f, 1}, true},
    {"NEW FROM OUR GARAGE", "Canyon Cargo", "Drive a loaded truck down the desert switchbacks. Don't spill!",
     "Play free", {0.90f, 0.38f, 0.16f, 1}, {0.30f, 0.13f, 0.06f, 1}, false, "promo.gameTwo.url"},
    {"RIDER TIP", "Every coin counts", "Coins are worth 10 each. Save up for the heavier bikes in the garage.",
     "Got it", {0.96f, 0.80f, 0.16f, 1}, {0.12f, 0.12f, 0.18f, 1}, true},
    {"NEW FROM OUR GARAGE", "Snowline Sleds", "Race downhill through pine forests on a rocket sled.",
     "Play free", {0.36f, 0.80f, 0.94f, 1}, {0.10f, 0.18f, 0.28f, 1}, false, "promo.gameThree.url"},
    {"RIDER TIP", "Land on both wheels", "Level the bike before touchdown: a nose-first landing throws you off.",
     "Got it", {0.40f, 0.84f, 0.36f, 1}, {0.06f, 0.20f, 0.10f, 1}, true},
}};

constexpr UiColor kWhite{1, 1, 1, 1};
constexpr UiColor kBadge{1.0f, 0.84f, 0.20f, 1};

// The new object has no RectTransform yet. The caller adds one with place, band or stretch, and
// should use just one of these, since place and band both call addComponent.
GameObject& node(World& world, const std::string& name, GameObject& parent) {
  GameObject& o = world.create(name, &parent.transform());
  o.setLayer(5);
  return o;
}

// Returns the transform so that a caller can set a different pivot in the same statement.
RectTransform& place(GameObject& o, UiPoint2 anchor, UiPoint2 position, UiPoint2 size) {
  return o.addComponent<RectTransform>().anchorAt(anchor, position, size);
}

// A band across the parent's top (height h) or bottom (h < 0 is measured from the bottom).
RectTransform& band(GameObject& o, bool top, float height, float offset = 0) {
  // The anchors span the parent's full width, so a zero x in sizeDelta adds no width and only the
  // height is fixed. Pivot and anchors share one edge, and a positive offset moves the band up
  // from it.
  auto& r = o.addComponent<RectTransform>();
  r.anchorMin = {0, top ? 1.f : 0.f};
  r.anchorMax = {1, top ? 1.f : 0.f};
  r.pivot = {0.5f, top ? 1.f : 0.f};
  r.sizeDelta = {0, height};
  r.anchoredPosition = {0, offset};
  return r;
}

// Decoration ignores presses by default, so they reach the surface behind it. Pass true for a
// surface that must take a press or block it.
UiImage& image(GameObject& o, UiColor color, bool catchesPresses = false) {
  auto& img = o.addComponent<UiImage>();
  img.color = color;
  img.raycastTarget = catchesPresses;
  return img;
}

// The text fills a child of the parent, so the parent's rectangle is the text box. It never
// catches presses, which keeps a button pressable through its own label.
Text& label(World& world, GameObject& parent, const std::string& name, const std::string& s,
            float size, UiColor color, TextAnchor align, bool bold = false) {
  GameObject& o = node(world, name, parent);
  o.addComponent<RectTransform>().stretch();
  auto& t = o.addComponent<Text>();
  t.setText(s);
  t.fontSize = size;
  t.color = color;
  t.alignment = align;
  t.bold = bold;
  t.raycastTarget = false;
  return t;
}

// The colour's own alpha is dropped in favour of a. Factors above 1 brighten and are not clamped
// here: 1.35 turns a channel of 0.30 into 0.405.
UiColor shade(UiColor c, float f, float a = 1) { return {c.r * f, c.g * f, c.b * f, a}; }

// The root has no parent and survives scene loads, so no scene change clears an advert away.
// Whoever holds the returned reference has to destroy it.
GameObject& canvasRoot(World& world, const std::string& name, int sortOrder) {
  GameObject& root = world.create(name);
  root.setLayer(5);
  root.addComponent<Canvas>().sortOrder = sortOrder;
  root.keepAcrossSceneLoads();
  return root;
}

// A stepped ramp with a rider's bike on the lip, drawn from rectangles in the art's corner.
void drawRamp(World& world, GameObject& art, const HouseCreative& c, float scale) {
  // Steps are laid out from the right corner. Before scaling, i = 5 is the rightmost and tallest
  // at 18 + 16 * 5 = 98 units, and i = 0 the leftmost at 18. Each is shifted by whole widths, so
  // neighbours touch.
  for (int i = 0; i < 6; ++i) {
    GameObject& step = node(world, "Ramp" + std::to_string(i), art);
    const float w = 34 * scale, h = (18 + 16 * static_cast<float>(i)) * scale;
    place(step, {1, 0}, {-(20 * scale + static_cast<float>(5 - i) * w), 0}, {w, h}).pivot = {1, 0};
    image(step, shade(c.accent, 0.55f + 0.07f * static_cast<float>(i), 0.9f));
  }
  GameObject& bike = node(world, "Bike", art);
  // The bike's lower edge is at 112, 14 above the highest step, because its wheels are set 10
  // below that edge.
  place(bike, {1, 0}, {-60 * scale, 112 * scale}, {70 * scale, 22 * scale}).pivot = {1, 0};
  image(bike, kWhite);
  for (int i = 0; i < 2; ++i) {
    GameObject& wheel = node(world, i == 0 ? "RearWheel" : "FrontWheel", bike);
    place(wheel, {i == 0 ? 0.f : 1.f, 0}, {0, -10 * scale}, {22 * scale, 22 * scale});
    image(wheel, shade(c.deep, 0.5f));
  }
}

}  // namespace

void openCreativeAddress(Engine& engine, const HouseCreative& creative) {
  if (creative.addressSetting.empty()) return;
  // The address is read at each press, so a changed setting takes effect without rebuilding the
  // advert. An empty one opens nothing.
  const std::string address = engine.os().settings().getString(creative.addressSetting);
  if (!address.empty()) engine.os().openUrl(address);
}

const HouseCreative& houseCreative(int index) {
  const int n = static_cast<int>(kCreatives.size());
  // The second remainder brings negative indexes into range: for -1, the first gives -1, adding 6
  // gives 5, and 5 is kept. An index of 7 gives 1.
  return kCreatives[static_cast<size_t>(((index % n) + n) % n)];
}

// There are two layouts: kBanner gets a row of tile, words and action, the other size gets artwork
// above a sentence and a wide action. The action box is only drawn, since the button is the whole
// frame.
HouseBannerObjects buildHouseBanner(World& world, AdSize size, AdPosition position,
                                    const HouseCreative& c) {
  const bool small = size == AdSize::kBanner;
  GameObject& root = canvasRoot(world, small ? "HouseAdBanner" : "HouseAdRectangle", kBannerSortOrder);
  const AdSizePixels px = sizeOf(size);
  // This starting value is the one kCenter keeps. In the cases below, y runs upwards, so 1 is the
  // top edge.
  UiPoint2 anchor{0.5f, 0.5f};
  switch (position) {
    case AdPosition::kTop: anchor = {0.5f, 1}; break;
    case AdPosition::kBottom: anchor = {0.5f, 0}; break;
    case AdPosition::kTopLeft: anchor = {0, 1}; break;
    case AdPosition::kTopRight: anchor = {1, 1}; break;
    case AdPosition::kBottomLeft: anchor = {0, 0}; break;
    case AdPosition::kBottomRight: anchor = {1, 0}; break;
    case AdPosition::kCenter: break;
  }
  GameObject& frame = node(world, "Frame", root);
  place(frame, anchor, {0, 0}, {static_cast<float>(px.width), static_cast<float>(px.height)});
  // The frame is the one surface here that catches presses, for the button added next. All that is
  // drawn on it lets them through.
  image(frame, c.deep, true);
  auto& button = frame.addComponent<Button>();
  button.pressedTint = {0.85f, 0.85f, 0.85f, 1};

  if (small) {
    GameObject& tile = node(world, "Tile", frame);
    place(tile, {0, 0.5f}, {4, 0}, {42, 42});
    image(tile, c.accent);
    // A game's glyph is the first byte of its title, such as H for Harbour Hoppers, so titles must
    // begin with a plain ASCII character.
    label(world, tile, "Glyph", c.tip ? "?" : c.title.substr(0, 1), 26, kWhite,
          TextAnchor::kMiddleCenter, true);
    GameObject& words = node(world, "Words", frame);
    place(words, {0, 0.5f}, {54, 0}, {176, 46});
    label(world, words, "Title", c.title, 16, kWhite, TextAnchor::kUpperLeft, true);
    label(world, words, "Line", c.tip ? "Rider tip" : "Free on the store", 12,
          {0.8f, 0.85f, 0.9f, 1}, TextAnchor::kLowerLeft);
    GameObject& cta = node(world, "Action", frame);
    place(cta, {1, 0.5f}, {-6, 0}, {80, 30});
    image(cta, c.accent);
    label(world, cta, "Label", c.tip ? "More" : "Play", 15, kWhite, TextAnchor::kMiddleCenter, true);
  } else {
    GameObject& art = node(world, "Art", frame);
    band(art, true, 150);
    image(art, shade(c.deep, 1.35f));
    drawRamp(world, art, c, 0.6f);
    GameObject& kicker = node(world, "Kicker", art);
    place(kicker, {0, 1}, {10, -10}, {170, 22});
    image(kicker, c.accent);
    label(world, kicker, "Label", c.kicker, 11, kWhite, TextAnchor::kMiddleCenter, true);
    GameObject& title = node(world, "Title", art);
    place(title, {0, 0}, {12, 10}, {200, 80});
    label(world, title, "Label", c.title, 24, kWhite, TextAnchor::kLowerLeft, true);
    GameObject& line = node(world, "Line", frame);
    // With its pivot at the bottom the sentence spans 50 to 98, between the action, which ends at
    // 10 + 34 = 44, and the art, whose lower edge is at 250 - 150 = 100. Moving one means checking
    // the others.
    place(line, {0.5f, 0}, {0, 50}, {276, 48}).pivot = {0.5f, 0};
    label(world, line, "Label", c.line, 13, {0.85f, 0.88f, 0.92f, 1}, TextAnchor::kUpperLeft);
    GameObject& cta = node(world, "Action", frame);
    place(cta, {0.5f, 0}, {0, 10}, {276, 34}).pivot = {0.5f, 0};
    image(cta, c.accent);
    label(world, cta, "Label", c.action, 16, kWhite, TextAnchor::kMiddleCenter, true);
  }
  GameObject& badge = node(world, "AdBadge", frame);
  place(badge, {0, 1}, {0, 0}, {22, 13}).pivot = {0, 1};
  image(badge, kBadge);
  label(world, badge, "Label", "Ad", 10, {0.1f, 0.1f, 0.1f, 1}, TextAnchor::kMiddleCenter, true);
  return {root, button};
}

// The tree is the same for each kind apart from the small line beside the badge. The countdown
// starts empty and the close button starts enabled or not as Button decides, so the caller must
// set both before the player sees the card.
HouseCardObjects buildHouseCard(World& world, HouseCardKind kind, const HouseCreative& c) {
  GameObject& root = canvasRoot(world, "HouseAdCard", kFullScreenSortOrder);
  GameObject& backdrop = node(world, "Backdrop", root);
  backdrop.addComponent<RectTransform>().stretch();
  image(backdrop, {0.02f, 0.03f, 0.06f, 0.94f}, true);  // nothing below can be pressed

  GameObject& card = node(world, "Card", root);
  // The art takes the upper 320 of the 520 units, so the rest has to fit into the lower 200: the
  // sentence spans 112 to 192, the action 30 to 106.
  place(card, {0.5f, 0.5f}, {0, -10}, {880, 520});
  image(card, {0.97f, 0.97f, 0.98f, 1}, true);

  GameObject& art = node(world, "Art", card);
  band(art, true, 320);
  image(art, c.deep);
  for (int i = 0; i < 4; ++i) {  // a low sun behind the ramp
    GameObject& stripe = node(world, "Glow" + std::to_string(i), art);
    // Stripes are 26 high and start 34 apart, at 40, 74, 108 and 142, which leaves gaps of 8. The
    // lowest is the most opaque at 0.28, the highest the faintest at 0.10.
    band(stripe, false, 26, 40.f + 34.f * static_cast<float>(i));
    image(stripe, shade(c.accent, 1, 0.10f + 0.06f * static_cast<float>(3 - i)));
  }
  drawRamp(world, art, c, 1.3f);
  GameObject& kicker = node(world, "Kicker", art);
  place(kicker, {0, 1}, {28, -28}, {280, 36}).pivot = {0, 1};
  image(kicker, c.accent);
  label(world, kicker, "Label", c.kicker, 18, kWhite, TextAnchor::kMiddleCenter, true);
  GameObject& title = node(world, "Title", art);
  // The title ends at 30 + 540 = 570. At scale 1.3 the ramp reaches 291.2 units in from the right,
  // to about 589, so a wider title box would run into it.
  place(title, {0, 0}, {30, 26}, {540, 190}).pivot = {0, 0};
  label(world, title, "Label", c.title, 58, kWhite, TextAnchor::kLowerLeft, true);

  GameObject& line = node(world, "Line", card);
  place(line, {0, 0}, {30, 112}, {520, 80}).pivot = {0, 0};
  label(world, line, "Label", c.line, 25, {0.22f, 0.24f, 0.28f, 1}, TextAnchor::kUpperLeft);
  GameObject& action = node(world, "Action", card);
  place(action, {1, 0}, {-30, 30}, {270, 76}).pivot = {1, 0};
  image(action, c.accent, true);
  auto& actionButton = action.addComponent<Button>();
  label(world, action, "Label", c.action, 30, kWhite, TextAnchor::kMiddleCenter, true);
  GameObject& badge = node(world, "AdBadge", card);
  place(badge, {0, 0}, {30, 34}, {52, 28}).pivot = {0, 0};
  image(badge, kBadge);
  label(world, badge, "Label", "Ad", 18, {0.1f, 0.1f, 0.1f, 1}, TextAnchor::kMiddleCenter, true);
  GameObject& from = node(world, "From", card);
  place(from, {0, 0}, {94, 34}, {400, 28}).pivot = {0, 0};
  label(world, from, "Label", kind == HouseCardKind::kRewarded ? "Watch to the end for your reward"
                                                                : "Ramp Rider house advert",
        18, {0.45f, 0.47f, 0.52f, 1}, TextAnchor::kMiddleLeft);

  GameObject& countdown = node(world, "Countdown", root);
  // The countdown and the close button hang on the root, so they stay in the screen's corner and
  // not the card's. The close button covers 24 to 96 from the right edge, and the countdown begins
  // at 112.
  place(countdown, {1, 1}, {-112, -24}, {250, 52}).pivot = {1, 1};
  image(countdown, {0, 0, 0, 0.6f});
  Text& countdownText = label(world, countdown, "Label", "", 22, kWhite, TextAnchor::kMiddleCenter, true);

  GameObject& close = node(world, "Close", root);
  place(close, {1, 1}, {-24, -24}, {72, 52}).pivot = {1, 1};
  image(close, {1, 1, 1, 0.92f}, true);
  auto& closeButton = close.addComponent<Button>();
  // These keys let a player without a pointer leave the advert.
  closeButton.shortcutKeys = {"escape", "gamepad b"};
  Text& closeText = label(world, close, "Label", "\u00D7", 36, {0.1f, 0.1f, 0.12f, 1},
                          TextAnchor::kMiddleCenter, true);
  return {root, countdownText, closeButton, closeText, actionButton};
}

}  // namespace rr::ads
