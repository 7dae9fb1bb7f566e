/*
 * Composes the game's UI from small factories: uiObject and filler create a child object with a
 * RectTransform, textOn, label and decal put a graphic on one, and the buttons, badges and modal
 * boxes are assembled from those. References to the new object or component are returned, so a
 * caller can go on adjusting it. Captions and decorations switch off raycastTarget, which lets a
 * press reach the button face beneath them. Separately, generatedSprite reads pictures from disk
 * and keeps them in a cache for the whole run.
 */
#include "content/UiWidgets.h"

#include <map>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/os/Settings.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace rr::widgets {

GameObject& uiObject(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
                     UiPoint2 position, UiPoint2 size) {
  GameObject& o = world.create(std::move(name), &parent.transform());
  // Set explicitly here and in filler, so pieces made through either share one layer.
  o.setLayer(5);
  // The anchor is a fraction of the parent's rectangle and the position an offset from it, with y
  // pointing up: {0.5, 1} with {0, -170} lies 170 below the middle of the top edge.
  o.addComponent<RectTransform>().anchorAt(anchor, position, size);
  return o;
}

GameObject& filler(World& world, std::string name, GameObject& parent, float inset) {
  GameObject& o = world.create(std::move(name), &parent.transform());
  o.setLayer(5);
  o.addComponent<RectTransform>().stretch(inset);
  return o;
}

// Adds no RectTransform of its own, so `o` should already have its layout; label gets one by going
// through filler.
Text& textOn(GameObject& o, std::string text, float size, UiColor colour, TextAnchor alignment) {
  Text& t = o.addComponent<Text>();
  t.setText(std::move(text));
  t.fontSize = size;
  t.bold = true;
  t.color = colour;
  t.alignment = alignment;
  t.raycastTarget = false;
  return t;
}

Text& label(World& world, GameObject& parent, std::string text, float size, UiColor colour,
            std::string name, TextAnchor alignment) {
  // The text goes on a child, not on `parent`, so a parent that already carries an image keeps it
  // as a separate graphic.
  return textOn(filler(world, std::move(name), parent), std::move(text), size, colour, alignment);
}

GameObject& decal(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
                  UiPoint2 position, UiPoint2 size, UiColor colour) {
  GameObject& o = uiObject(world, std::move(name), parent, anchor, position, size);
  UiImage& image = o.addComponent<UiImage>();
  image.color = colour;
  image.raycastTarget = false;
  return o;
}

namespace {

// The coloured, pressable face of a button, still without its caption.
GameObject& buttonFace(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
                       UiPoint2 position, UiPoint2 size, UiColor colour) {
  GameObject& o = uiObject(world, std::move(name), parent, anchor, position, size);
  o.addComponent<UiImage>().color = colour;
  o.addComponent<Button>();
  return o;
}

}  // namespace

Button& flatButton(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
                   UiPoint2 position, UiPoint2 size, const std::string& caption, UiColor colour,
                   float textSize) {
  GameObject& o = buttonFace(world, std::move(name), parent, anchor, position, size, colour);
  label(world, o, caption, textSize, kWhite);
  // The dereference relies on buttonFace having added a Button to the object it returns.
  return *o.getComponent<Button>();
}

Button& button(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
               UiPoint2 position, UiPoint2 size, const std::string& caption, UiColor colour,
               float textSize) {
  GameObject& o = buttonFace(world, std::move(name), parent, anchor, position, size, colour);
  Button& b = *o.getComponent<Button>();
  // A darker edge just under the button's bottom, outside its rectangle.
  const UiColor edge{colour.r * 0.55f, colour.g * 0.55f, colour.b * 0.55f, colour.a};
  // Anchored to the button's bottom edge but with its pivot at its own top, the strip hangs 6
  // units below the face.
  decal(world, "Edge", o, {0.5f, 0}, {0, 0}, {size.x, 6}, edge)
      .getComponent<RectTransform>()
      ->pivot = {0.5f, 1};
  // Here anchor and pivot are both at the top, so the stripe lies inside the face; translucent
  // white lightens whatever colour the button has.
  auto& r = decal(world, "Shine", o, {0.5f, 1}, {0, 0}, {size.x, 6}, {1, 1, 1, 0.22f});
  r.getComponent<RectTransform>()->pivot = {0.5f, 1};
  label(world, o, caption, textSize, kWhite);
  return b;
}

void onClick(Button& b, GameObject& target, const std::string& operation,
             const Argument& argument) {
  // Both bindings go on the same event, the sound first; a target without the sound operation
  // still gets its own operation bound.
  if (target.findOperation("OnClickBtnSoundFunction"))
    b.onClick.bind(target, "OnClickBtnSoundFunction");
  b.onClick.bind(target, operation, argument);
}

void videoTag(World& world, GameObject& o) {
  // The positive offsets from the top-right anchor shift the tag right and up, and being a decal
  // it leaves presses to `o`.
  GameObject& tag = decal(world, "VideoTag", o, {1, 1}, {8, 12}, {76, 28}, {0.86f, 0.14f, 0.2f, 1});
  label(world, tag, "VIDEO", 16, kWhite);
}

GameObject& modal(World& world, GameObject& panel, UiPoint2 size, const std::string& title,
                  UiColor headerColour) {
  // The cover's layout and graphic are added here, so pass a plain object and not one from
  // uiObject or filler, which already has a RectTransform.
  panel.addComponent<RectTransform>().stretch();
  panel.addComponent<Panel>().color = {0, 0, 0, 0.55f};
  GameObject& box = uiObject(world, "Box", panel, {0.5f, 0.5f}, {0, 0}, size);
  box.addComponent<UiImage>().color = kDeep;
  GameObject& header = uiObject(world, "Header", box, {0.5f, 1}, {0, 0}, {size.x, 90});
  // With the pivot at its top middle the header fills the box's upper 90 units instead of
  // straddling the edge.
  header.getComponent<RectTransform>()->pivot = {0.5f, 1};
  UiImage& band = header.addComponent<UiImage>();
  band.color = headerColour;
  band.raycastTarget = false;
  label(world, header, title, 42, kWhite, "Title");
  return box;
}

Text& coinBadge(World& world, GameObject& parent, UiPoint2 anchor, UiPoint2 position) {
  GameObject& badge = decal(world, "CoinBadge", parent, anchor, position, {230, 64}, kDeep);
  GameObject& coin =
      decal(world, "Coin", badge, {0, 0.5f}, {34, 0}, {44, 44}, {0.98f, 0.78f, 0.12f, 1});
  GameObject& inner =
      decal(world, "Inner", coin, {0.5f, 0.5f}, {0, 0}, {28, 28}, {0.85f, 0.6f, 0.08f, 1});
  label(world, inner, "C", 20, {1, 0.92f, 0.6f, 1});
  GameObject& value = uiObject(world, "Value", badge, {1, 0.5f}, {-16, 0}, {150, 56});
  // Pinned by its right edge 16 units inside the badge, the value spans 64 to 214 of the 230
  // width; with the right alignment below, longer numbers grow towards the coin.
  value.getComponent<RectTransform>()->pivot = {1, 0.5f};
  Text& text = label(world, value, "0", 34, kWhite, "TotalCoinsText");
  text.alignment = TextAnchor::kMiddleRight;
  return text;
}

std::shared_ptr<Sprite> generatedSprite(const std::string& name, Log& log) {
  // The map shares ownership, so a sprite stays alive even after the last screen using it has
  // gone.
  static std::map<std::string, std::shared_ptr<Sprite>> loaded;
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  std::string error;
  const auto file = generatedAssetsFolder() / "textures" / (name + ".png");
  std::shared_ptr<Texture2D> texture = Texture2D::load(file, &error);
  // A failure is not stored in the map, so the next request for the same name tries the file
  // again.
  if (!texture) {
    log.error("Picture \"" + name + "\" cannot be read: " + error);
    return nullptr;
  }
  // Textures keep rows bottom-up; sprites top-down.
  const auto w = static_cast<size_t>(texture->width()), h = static_cast<size_t>(texture->height());
  const std::vector<uint8_t>& bottomUp = texture->pixels();
  std::vector<uint8_t> rgba(bottomUp.size());
  // Copies whole rows of w * 4 bytes in reverse order: for a 2 by 3 picture, output row 0 takes
  // the 8 bytes starting at offset 16, the last stored row.
  for (size_t y = 0; y < h; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * w * 4), w * 4,
                rgba.begin() + static_cast<std::ptrdiff_t>(y * w * 4));
  auto sprite = Sprite::fromPixels(name, texture->width(), texture->height(), std::move(rgba));
  loaded[name] = sprite;
  return sprite;
}

}  // namespace rr::widgets
