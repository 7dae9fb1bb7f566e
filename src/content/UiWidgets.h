#pragma once
// The pieces every screen's UI is built from: anchored UI objects, labels,
// buttons in the game's colours, modal boxes, a coin badge, and the generated
// pictures as UI sprites.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Operations.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"

namespace rr {

class Button;
class GameObject;
class Log;
class Text;
class World;

namespace widgets {

inline constexpr UiColor kAccent{0.98f, 0.6f, 0.12f, 1};
inline constexpr UiColor kBlue{0.18f, 0.44f, 0.86f, 1};
inline constexpr UiColor kGreen{0.15f, 0.66f, 0.34f, 1};
inline constexpr UiColor kRed{0.82f, 0.2f, 0.22f, 1};
inline constexpr UiColor kDeep{0.06f, 0.08f, 0.13f, 0.92f};
inline constexpr UiColor kTile{0.12f, 0.15f, 0.22f, 1};
inline constexpr UiColor kWhite{1, 1, 1, 1};
inline constexpr UiColor kDim{1, 1, 1, 0.75f};

// A UI object of a fixed size, anchored in its parent.
GameObject& uiObject(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
                     UiPoint2 position, UiPoint2 size);
// A UI object filling its parent.
GameObject& filler(World& world, std::string name, GameObject& parent, float inset = 0);
// Bold text on `o` itself (it catches no presses).
Text& textOn(GameObject& o, std::string text, float size, UiColor colour,
             TextAnchor alignment = TextAnchor::kMiddleCenter);
// A bold label filling `parent` (it catches no presses).
Text& label(World& world, GameObject& parent, std::string text, float size, UiColor colour,
            std::string name = "Label", TextAnchor alignment = TextAnchor::kMiddleCenter);
// A flat image that catches no presses.
GameObject& decal(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
                  UiPoint2 position, UiPoint2 size, UiColor colour);
// A flat button with a caption and nothing else.
Button& flatButton(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
                   UiPoint2 position, UiPoint2 size, const std::string& caption, UiColor colour,
                   float textSize = 26);
// A button with a caption, a darker edge below it and a light stripe on top.
Button& button(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
               UiPoint2 position, UiPoint2 size, const std::string& caption, UiColor colour,
               float textSize = 28);
// Binds the click sound (when `target` has it) and then `operation` (with `argument`) of `target`.
void onClick(Button& b, GameObject& target, const std::string& operation,
             const Argument& argument = {});
// A small red "VIDEO" tag at the top-right corner of `o`.
void videoTag(World& world, GameObject& o);
// A dimmed full-screen cover (it blocks presses to the screen below) with a
// centred box; returns the box.
GameObject& modal(World& world, GameObject& panel, UiPoint2 size, const std::string& title,
                  UiColor headerColour);
// The coin balance badge; returns its label, named "TotalCoinsText".
Text& coinBadge(World& world, GameObject& parent, UiPoint2 anchor, UiPoint2 position);

// A generated picture (textures/<name>.png) as a UI sprite, loaded once per
// run; nullptr (and one error line) when it cannot be read.
std::shared_ptr<Sprite> generatedSprite(const std::string& name, Log& log);

}  // namespace widgets
}  // namespace rr
