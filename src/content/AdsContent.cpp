/*
 * Creates the advert manager's object and gives it two templates, each a name paired with a
 * function that builds a full-screen break panel. Both functions share one builder and differ in
 * name, words and backdrop. No panel is built here; that happens when a template's function is
 * called with a world.
 */
#include "content/AdsContent.h"

#include "ads/MyAdmobAds_Manager.h"
#include "content/UiWidgets.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace rr {
namespace {

using widgets::filler;
using widgets::kWhite;
using widgets::label;
using widgets::uiObject;

// Above every screen's UI, below the advert itself.
constexpr int kAdBreakSortOrder = 900;

// A full-screen cover that keeps presses off the screen below while the advert is coming.
GameObject& buildBreak(World& world, const std::string& name, const std::string& title,
                       const std::string& line, UiColor backdrop, UiColor accent) {
  GameObject& root = world.create(name);
  root.setLayer(5);
  root.addComponent<Canvas>().sortOrder = kAdBreakSortOrder;
  filler(world, "Cover", root).addComponent<Panel>().color = backdrop;
  GameObject& box = uiObject(world, "Box", root, {0.5f, 0.5f}, {0, 0}, {560, 170});
  box.addComponent<UiImage>().color = {0.08f, 0.09f, 0.12f, 0.95f};
  GameObject& stripe = world.create("Stripe", &box.transform());
  stripe.setLayer(5);
  auto& r = stripe.addComponent<RectTransform>();
  // Anchored to both upper corners with no extra width, the stripe is as wide as the box; the
  // pivot at its top makes its 8 units of height hang down inside the box.
  r.anchorMin = {0, 1};
  r.anchorMax = {1, 1};
  r.pivot = {0.5f, 1};
  r.sizeDelta = {0, 8};
  stripe.addComponent<UiImage>().color = accent;
  GameObject& words = filler(world, "Words", box, 18);
  GameObject& top = uiObject(world, "Title", words, {0.5f, 1}, {0, -12}, {520, 60});
  label(world, top, title, 40, kWhite);
  GameObject& bottom = uiObject(world, "Line", words, {0.5f, 0}, {0, 14}, {520, 40});
  // The label is made first and its weight changed through the returned text, so only the title
  // keeps the label's own weight.
  label(world, bottom, line, 22, {0.78f, 0.8f, 0.86f, 1}).bold = false;
  return root;
}

}  // namespace

void addAdvertManager(World& world) {
  GameObject& o = world.create("MyAdmobAds_Manager");
  MyAdmobAds_Manager& manager = o.addComponent<MyAdmobAds_Manager>();
  manager.enableTestMode = false;
  // The function captures nothing and builds in the world it is handed, so it does not depend on
  // the world that exists now.
  manager.AdBreak = {"AdBreak", [](World& w) -> GameObject& {
                       return buildBreak(w, "AdBreak", "Ad break", "The ride goes on right after a short advert.",
                                         {0, 0, 0, 0.72f}, {0.98f, 0.6f, 0.1f, 1});
                     }};
  manager.AdBreakOpenAd = {"AdBreakOpenAd", [](World& w) -> GameObject& {
                             // Alpha 1 hides the screen below completely, whereas the other
                             // panel's 0.72 lets it show through.
                             return buildBreak(w, "AdBreakOpenAd", "RAMP RIDER", "Warming up the engines…",
                                               {0.03f, 0.04f, 0.07f, 1}, {0.98f, 0.6f, 0.1f, 1});
                           }};
}

}  // namespace rr
