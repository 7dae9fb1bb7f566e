/*
 * Builds the two garage scenes, one for bikes and one for riders, from shared parts: a closed
 * showroom with a round stand, an orbit camera and a UI screen. Each scene builder makes the room
 * first, then the manager object, the models and the nameplate. The screen comes after these,
 * because its buttons bind to the manager by method name and its labels are stored in the
 * nameplate. wire() then hands the buttons and texts to the manager. The helpers keep no state
 * between calls except the coin picture.
 */
#include "content/GarageScenes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cameras/garagecamer.h"
#include "content/LevelScenes.h"
#include "content/UiWidgets.h"
#include "content/bikes/BikeDisplay.h"
#include "garage/BikeRotate.h"
#include "garage/CoinShortfallNotice.h"
#include "garage/GarageMannager.h"
#include "garage/GarageNameplate.h"
#include "garage/HumanGarageMannager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "props/CarAnimation.h"
#include "session/PrefKeys.h"

namespace rr {
namespace {

// ---- the showroom -------------------------------------------------------------

// The stand's top: shown models stand here; waiting ones wait in the lift
// shaft below it and rise through the stand when their slide starts.
constexpr float kStandTop = 0.16f;
// Where the slide ends: both scenes give this to CarAnimation as the final position of their
// models.
constexpr Vector3 kOnStand{0, kStandTop, 0};
// Deep enough that the tallest of each kind is below the floor.
constexpr Vector3 kBikeInLift{0, -1.5f, 0};
constexpr Vector3 kRiderInLift{0, -2.1f, 0};

// Distance from the room's centre to the middle of each wall, so the floor is 18 by 18.
constexpr float kRoomHalf = 9;
constexpr float kRoomHeight = 6;

std::shared_ptr<Material> lit(unsigned rgb, float gloss = 0.4f, float specular = 0.3f) {
  return Material::lit(Color::hex(rgb), gloss, specular);
}

// A glowing strip: unlit, so it reads as a light source.
std::shared_ptr<Material> glow(unsigned rgb) {
  return Material::unlit(Color::hex(rgb));
}

// Creates a root object with one mesh. The material is shared, not copied, so a later change to it
// shows on all the shapes that were given the same pointer.
GameObject& shape(World& w, const char* name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> m, Vector3 at, Vector3 euler = {},
                  bool castsShadow = true) {
  GameObject& o = w.create(name);
  o.transform().setPosition(at);
  o.transform().setEulerAngles(euler);
  o.addComponent<MeshRenderer>(std::move(mesh), std::move(m)).castShadows = castsShadow;
  return o;
}

void applyShowroomLook(World& world) {
  Renderer* renderer = Renderer::of(world.engine());
  // Without a renderer there is nothing to set, and the rest of the scene is still built.
  if (!renderer) return;
  RenderSettings& s = renderer->settings();
  s.ambientColor = Color::hex(0x4a5060);
  s.ambientGroundFactor = 0.7f;
  s.fog = false;
  s.skyTop = Color::hex(0x101218);
  s.skyHorizon = Color::hex(0x1c2028);
  s.skyBottom = Color::hex(0x101218);
  s.sunSize = 0;
  s.shadowDistance = 25;
}

// The room: a tiled floor, walls with light strips, a ceiling with lamp
// panels, and the lit round stand in the middle. `accent` colours the strips.
void buildShowroom(World& world, unsigned accent) {
  applyShowroomLook(world);

  GameObject& sun = world.create("Sun");
  sun.transform().setEulerAngles({58, 28, 0});
  Light& light = sun.addComponent<Light>();
  light.color = Color::hex(0xfff2e0);
  light.intensity = 1.15f;
  light.shadows = LightShadows::kSoft;
  light.shadowStrength = 0.75f;

  // White, so the checker texture supplies the floor's colour.
  auto floor = lit(0xffffff, 0.7f, 0.35f);
  floor->setMainTexture(Texture2D::checker(256, 2, Color::hex(0x3a3e46), Color::hex(0x30333a)));
  // Tiling in x and y, then offset. Nine repeats over an 18-unit floor make each repeat 2 units
  // wide.
  floor->setVector("_MainTex_ST", {9, 9, 0, 0});
  shape(world, "Floor", Mesh::plane(kRoomHalf * 2, kRoomHalf * 2, 8), floor, {0, 0, 0});

  // One material serves the four walls. Their centres lie at half the room height, so they stand
  // on y = 0. Walls and ceiling cast no shadow, because they close the room off from the sun and
  // would darken it.
  const auto wall = lit(0x2a3140, 0.2f, 0.1f);
  const float h = kRoomHeight;
  shape(world, "BackWall", Mesh::box({kRoomHalf * 2, h, 0.3f}), wall, {0, h / 2, kRoomHalf}, {},
        false);
  shape(world, "FrontWall", Mesh::box({kRoomHalf * 2, h, 0.3f}), wall, {0, h / 2, -kRoomHalf}, {},
        false);
  shape(world, "LeftWall", Mesh::box({0.3f, h, kRoomHalf * 2}), wall, {-kRoomHalf, h / 2, 0}, {},
        false);
  shape(world, "RightWall", Mesh::box({0.3f, h, kRoomHalf * 2}), wall, {kRoomHalf, h / 2, 0}, {},
        false);
  shape(world, "Ceiling", Mesh::box({kRoomHalf * 2, 0.3f, kRoomHalf * 2}),
        lit(0x1a1d24, 0.1f, 0.05f), {0, h, 0}, {}, false);
  // Skirting and light strips along every wall.
  const auto strip = glow(accent);
  const auto white = glow(0xe8f0ff);
  // The walls are 0.3 thick and centred on 9, so their inner faces are at 8.85. Strips at 8.8 with
  // a depth of 0.05 reach from 8.775 to 8.825 and stay just clear of the wall.
  const float in = kRoomHalf - 0.2f;
  // Sides 0 and 1 run along x at z = +8.8 and -8.8; sides 2 and 3 run along z at x = +8.8 and
  // -8.8.
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float sign = side % 2 == 0 ? 1.f : -1.f;
    const Vector3 size =
        alongX ? Vector3{kRoomHalf * 2, 0.08f, 0.05f} : Vector3{0.05f, 0.08f, kRoomHalf * 2};
    const Vector3 at = alongX ? Vector3{0, 0, in * sign} : Vector3{in * sign, 0, 0};
    shape(world, "Strip", Mesh::box(size), strip, at + Vector3{0, 2.2f, 0}, {}, false);
    // Same footprint as the strip but 0.08 + 0.1 = 0.18 high; centred at 0.09, it rests on the
    // floor.
    shape(world, "Skirting", Mesh::box(size * 1.0f + Vector3{0, 0.1f, 0}), lit(0x14161c),
          at + Vector3{0, 0.09f, 0}, {}, false);
  }
  // Tall light bars on the back wall behind the stand.
  for (int i = -2; i <= 2; ++i)
    shape(world, "LightBar", Mesh::box({0.12f, 3.2f, 0.05f}), i == 0 ? strip : white,
          {static_cast<float>(i) * 2.4f, 3.4f, in}, {}, false);
  // Lamp panels over the stand.
  for (int i = 0; i < 3; ++i)
    shape(world, "Lamp", Mesh::box({2.4f, 0.05f, 0.5f}), white,
          {0, h - 0.2f, static_cast<float>(i - 1) * 1.4f}, {}, false);

  // The stand: a base ring, the top and a glowing edge, with a pool of light on the floor.
  shape(world, "StandBase", Mesh::cylinder(2.45f, 0.06f), lit(0x15171c, 0.5f), {0, 0.03f, 0});
  // The ring has the same radius as the stand's top, 2.2, so it follows the rim. Change both
  // together.
  shape(world, "StandEdge", Mesh::torus(2.2f, 0.035f, 64, 8), strip, {0, kStandTop - 0.01f, 0}, {},
        false);
  // Additive blending brightens what is already drawn, so the pool shows as light on the floor
  // tiles rather than covering them.
  auto pool = Material::unlit(Color{1, 0.95f, 0.85f, 0.35f});
  pool->blend = BlendMode::kAdditive;
  pool->setMainTexture(Texture2D::softDisc(128));
  pool->renderQueue = 3000;
  // Raised by 0.005 so that it does not share a plane with the floor and flicker.
  shape(world, "LightPool", Mesh::plane(8, 8, 1), pool, {0, 0.005f, 0}, {}, false);
}

// The stand's top; in the bike garage it is the turntable that turns.
GameObject& buildStandTop(World& world, const char* name) {
  GameObject& top = world.create(name);
  top.transform().setPosition({0, kStandTop / 2, 0});
  top.addComponent<MeshRenderer>(Mesh::cylinder(2.2f, kStandTop - 0.02f),
                                 lit(0x5a606c, 0.85f, 0.6f));
  // Two rings of tread so its turning shows.
  for (int i = 0; i < 8; ++i) {
    // Child of the top, so it turns along with it without code of its own.
    GameObject& mark = world.create("Tread", &top.transform());
    const float a = static_cast<float>(i) * 45.f;
    // Spreads the marks 45 degrees apart on a circle of radius 1.85. For i = 2 the angle is 90,
    // which gives x = 1.85 and z = 0. The local height of 0.08 on a parent at 0.08 puts the mark
    // at 0.16, the height of kStandTop.
    mark.transform().setLocalPosition({1.85f * std::sin(a * 3.14159265f / 180), kStandTop / 2,
                                       1.85f * std::cos(a * 3.14159265f / 180)});
    // Turned by the same angle, so the long side of each mark lies along the circle rather than
    // pointing at the centre.
    mark.transform().setLocalEulerAngles({0, a, 0});
    mark.addComponent<MeshRenderer>(Mesh::box({0.5f, 0.012f, 0.12f}), lit(0x30343c, 0.3f));
  }
  return top;
}

// Tyre stacks, a tool chest and a workbench: a workshop's corners.
void buildWorkshopProps(World& world) {
  const auto rubber = lit(0x141414, 0.15f, 0.1f);
  for (int stack = 0; stack < 2; ++stack) {
    const Vector3 base = stack == 0 ? Vector3{-6.4f, 0, 5.8f} : Vector3{6.6f, 0, -3.6f};
    // The lowest tyre's centre is one tube radius, 0.16, above the floor. Steps of 0.3 are a
    // little less than the tube's 0.32 thickness, so the stacked tyres press into each other and
    // leave no gap.
    for (int i = 0; i < 4; ++i)
      shape(world, "Tyre", Mesh::torus(0.32f, 0.16f, 24, 10), rubber,
            base + Vector3{0, 0.16f + 0.3f * static_cast<float>(i), 0});
  }
  const auto red = lit(0xb8262a, 0.7f, 0.5f);
  // The chest's front face is at 8.3 - 0.3 = 8.0. The drawer lines sit at 7.99 so that they stand
  // out from it; move them along with the chest.
  shape(world, "ToolChest", Mesh::box({1.4f, 1.1f, 0.6f}), red, {5.4f, 0.55f, 8.3f});
  for (int i = 0; i < 4; ++i)
    shape(world, "Drawer", Mesh::box({1.3f, 0.03f, 0.02f}), lit(0xd0d4da, 0.9f),
          {5.4f, 0.25f + 0.22f * static_cast<float>(i), 7.99f});
  shape(world, "Bench", Mesh::box({2.6f, 0.08f, 0.8f}), lit(0x7a5634, 0.3f), {-5.2f, 0.95f, 8.2f});
  shape(world, "BenchLegL", Mesh::box({0.08f, 0.95f, 0.7f}), lit(0x30343c), {-6.4f, 0.47f, 8.2f});
  shape(world, "BenchLegR", Mesh::box({0.08f, 0.95f, 0.7f}), lit(0x30343c), {-4.0f, 0.47f, 8.2f});
  shape(world, "Toolboard", Mesh::box({2.6f, 1.4f, 0.04f}), lit(0x50565f, 0.2f),
        {-5.2f, 2.0f, 8.8f}, {}, false);
  // Half its height below 1.24 is 0.99, which is the upper face of the bench (0.95 + 0.04).
  shape(world, "Jerrycan", Mesh::box({0.4f, 0.5f, 0.2f}), lit(0x2c7a3a, 0.6f),
        {-4.5f, 1.24f, 8.1f});
}

// Lockers and a bench: the riders' changing room.
void buildLockerRoomProps(World& world) {
  // One colour per locker: the loop below indexes this array, so its bound must not exceed the
  // number of entries.
  const unsigned colours[] = {0x2d5aa8, 0x2d5aa8, 0xb8262a, 0x2d5aa8, 0x2d5aa8};
  for (int i = 0; i < 5; ++i) {
    // Lockers are 0.68 wide at a pitch of 0.72, leaving gaps of 0.04.
    const float x = -6.6f + 0.72f * static_cast<float>(i);
    shape(world, "Locker", Mesh::box({0.68f, 2.0f, 0.5f}), lit(colours[i], 0.6f, 0.4f),
          {x, 1.0f, 8.5f});
    shape(world, "Vent", Mesh::box({0.4f, 0.2f, 0.02f}), lit(0x15171c), {x, 1.7f, 8.24f});
  }
  shape(world, "Bench", Mesh::box({2.4f, 0.08f, 0.5f}), lit(0x7a5634, 0.3f), {-5.2f, 0.45f, 7.4f});
  shape(world, "Mirror", Mesh::box({1.2f, 1.8f, 0.04f}), lit(0x9fb4c8, 0.98f, 1.0f),
        {5.4f, 1.6f, 8.8f}, {}, false);
  // Larger than the mirror by 0.14 each way, which shows as a 0.07 border. At z = 8.83 it lies
  // behind the mirror and still in front of the wall face at 8.85.
  shape(world, "MirrorFrame", Mesh::box({1.34f, 1.94f, 0.02f}), lit(0x14161c), {5.4f, 1.6f, 8.83f},
        {}, false);
}

// The orbit camera, looking at `target`.
garagecamer& buildOrbitCamera(World& world, Vector3 target, float distance, float heading,
                              float elevation) {
  // The orbit's target is an object, not a point, so a bare one is created to mark the spot.
  GameObject& aim = world.create("CameraTarget");
  aim.transform().setPosition(target);
  GameObject& o = world.create("Main Camera");
  o.setTag("MainCamera");
  Camera& camera = o.addComponent<Camera>();
  camera.fieldOfView = 42;
  camera.nearClipPlane = 0.1f;
  camera.farClipPlane = 60;
  camera.clearFlags = CameraClear::kSolidColor;
  camera.backgroundColor = Color::hex(0x101218);
  garagecamer& orbit = o.addComponent<garagecamer>();
  orbit.target = aim;
  orbit.distance = distance;
  // The starting angles given by both scenes fit these ranges: headings -28 and -18, elevations 12
  // and 8. Keep new ones inside them too.
  orbit.xMinLimit = -360;
  orbit.xMaxLimit = 360;
  orbit.yMinLimit = 3;
  orbit.yMaxLimit = 40;
  orbit.xSpeed = 1.5f;
  orbit.ySpeed = 1;
  orbit.rotationYAxis = heading;
  orbit.rotationXAxis = elevation;
  // Placed at once, so the first picture already comes from the orbit.
  const Quaternion q = Quaternion::euler(elevation, heading, 0);
  o.transform().setRotation(q);
  // Steps back from the target along the camera's own view direction, so the target is in the
  // middle of the picture. With elevation 12 and distance 4.9 from a target at height 0.5, the
  // camera is about 0.5 + 4.9 * sin(12°) = 1.52 high. Both distances in use, 4.9 and 6, keep the
  // camera within the walls.
  o.transform().setPosition(target + q * Vector3{0, 0, -distance});
  return orbit;
}

// ---- the screen -----------------------------------------------------------------

constexpr UiColor kAccent{0.98f, 0.62f, 0.12f, 1};
constexpr UiColor kBar{0.04f, 0.05f, 0.08f, 0.78f};
constexpr UiColor kArrow{0.08f, 0.1f, 0.14f, 0.7f};
constexpr UiColor kBuy{0.16f, 0.66f, 0.32f, 1};
constexpr UiColor kCoin{1.0f, 0.82f, 0.2f, 1};

using widgets::flatButton;
using widgets::label;
using widgets::textOn;
using widgets::uiObject;

// A button that plays the click and then calls `operation` on `target`.
Button& button(World& world, std::string name, GameObject& parent, UiPoint2 anchor,
               UiPoint2 position, UiPoint2 size, const std::string& caption, UiColor colour,
               GameObject& target, const char* operation, std::vector<std::string> keys,
               float textSize = 30) {
  Button& b = flatButton(world, std::move(name), parent, anchor, position, size, caption, colour,
                         textSize);
  // Both bindings go to the same object, so `target` needs components that answer to both names.
  // The names are plain strings: the compiler does not notice when a method is renamed.
  b.onClick.bind(target, "OnClickBtnSoundFunction");
  b.onClick.bind(target, operation);
  b.shortcutKeys = std::move(keys);
  return b;
}

// A gold coin with a darker rim, drawn once.
std::shared_ptr<Sprite> coinSprite() {
  // Made on the first call and then shared by the coin icons of both garages; the static pointer
  // keeps it alive between scenes.
  static const std::shared_ptr<Sprite> sprite = [] {
    constexpr int n = 64;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Maps pixel centres to -1..1: x = 0 gives -0.984 and x = 63 gives 0.984, so the coin is
        // symmetric.
        const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                    dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        // One pixel is 2/64 = 1/32 of the radius, and the factor here is 32, so the edge fades
        // from opaque to clear over a single pixel. Corners have r above 1 and clamp to 0.
        const float alpha = std::clamp((1 - r) * n * 0.5f, 0.f, 1.f);
        // Dark rim beyond 0.78, a fainter engraved ring between 0.42 and 0.5, and full brightness
        // elsewhere.
        const float shade = r > 0.78f ? 0.72f : (r < 0.5f && r > 0.42f ? 0.82f : 1.f);
        // Brighter towards low x and y, darker on the opposite side. At dx = dy = -0.5 this is
        // 1.125, so red would be 286.9; the clamps below keep such values within a byte.
        const float light = 1 - 0.25f * (dx + dy) * 0.5f;
        uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
        p[0] = static_cast<uint8_t>(std::clamp(255 * shade * light, 0.f, 255.f));
        p[1] = static_cast<uint8_t>(std::clamp(210 * shade * light, 0.f, 255.f));
        p[2] = static_cast<uint8_t>(std::clamp(60 * shade * light, 0.f, 255.f));
        p[3] = static_cast<uint8_t>(alpha * 255);
      }
    return Sprite::fromPixels("Coin", n, n, std::move(px));
  }();
  return sprite;
}

void coinIcon(World& world, GameObject& parent, UiPoint2 anchor, UiPoint2 position, float size) {
  GameObject& o = uiObject(world, "CoinIcon", parent, anchor, position, {size, size});
  UiImage& image = o.addComponent<UiImage>();
  image.sprite = coinSprite();
  // Decoration only: it must not take pointer hits from what lies under it.
  image.raycastTarget = false;
}

// What buildGarageScreen made, for wire() and the scene builders to connect. The pointers own
// nothing; the objects belong to the world.
struct GarageScreen {
  GameObject* panel;
  Button* left;
  Button* right;
  Button* buy;
  Button* select;
  GameObject* price;
  Text* priceText;
  Text* coinsText;
};

// The parts of the screen that differ between the garages. The two operations are method names
// looked up on the manager object, so they must match its spelling exactly.
struct ScreenText {
  const char* title;
  const char* selectCaption;
  const char* leftOperation;
  const char* rightOperation;
};

// The garage's UI: the top bar (back, title, name, coins), the paging arrows
// and, along the bottom, the price with the buy or select button.
GarageScreen buildGarageScreen(World& world, const char* panelName, GameObject& manager,
                               const ScreenText& text, GarageNameplate& plate) {
  GameObject& canvas = world.create("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& panel = world.create(panelName, &canvas.transform());
  // The panel fills the canvas, so anchors of its children refer to the edges of the whole canvas.
  panel.addComponent<RectTransform>().stretch();

  GameObject& bar = uiObject(world, "TopBar", panel, {0.5f, 1}, {0, 0}, {1280, 96});
  bar.addComponent<UiImage>().color = kBar;
  GameObject& accentLine = uiObject(world, "AccentLine", bar, {0.5f, 0}, {0, 0}, {1280, 4});
  accentLine.addComponent<UiImage>().color = kAccent;
  button(world, "Back", bar, {0, 0.5f}, {24, 0}, {150, 62}, "BACK", {0.2f, 0.24f, 0.32f, 1},
         manager, "BackBtnFunction", {"escape", "backspace", "gamepad b"}, 26);
  GameObject& title = uiObject(world, "Title", bar, {0.5f, 1}, {0, -8}, {600, 40});
  label(world, title, text.title, 30, kAccent);
  GameObject& name = uiObject(world, "ShownName", bar, {0.5f, 0}, {0, 8}, {600, 46});
  // The nameplate keeps this label and the position label below; the names themselves are added by
  // the scene builders.
  plate.nameText = label(world, name, "", 38, UiColor::white(), "ShownNameText");

  GameObject& coins = uiObject(world, "Coins", bar, {1, 0.5f}, {-24, 0}, {220, 62});
  coins.addComponent<UiImage>().color = {0.12f, 0.14f, 0.2f, 1};
  coinIcon(world, coins, {0, 0.5f}, {12, 0}, 44);
  GameObject& coinsLabel = uiObject(world, "TotalCoinsText", coins, {1, 0.5f}, {-16, 0}, {140, 62});
  Text& coinsText = textOn(coinsLabel, "", 32, kCoin, TextAnchor::kMiddleRight);

  Button& left = button(world, "Left", panel, {0, 0.5f}, {24, 0}, {110, 130}, "<", kArrow, manager,
                        text.leftOperation, {"left", "a", "gamepad dpleft"}, 72);
  Button& right = button(world, "Right", panel, {1, 0.5f}, {-24, 0}, {110, 130}, ">", kArrow,
                         manager, text.rightOperation, {"right", "d", "gamepad dpright"}, 72);
  GameObject& position = uiObject(world, "ShownPosition", bar, {0.5f, 0}, {250, 12}, {120, 34});
  plate.positionText = label(world, position, "", 24, {1, 1, 1, 0.75f}, "ShownPositionText");

  // The price over the buy button; the select button takes the same place.
  GameObject& price = uiObject(world, "BikePrice", panel, {0.5f, 0}, {0, 162}, {280, 60});
  price.addComponent<UiImage>().color = kBar;
  coinIcon(world, price, {0, 0.5f}, {16, 0}, 40);
  GameObject& priceLabel = uiObject(world, "PriceText", price, {0.5f, 0.5f}, {22, 0}, {220, 64});
  Text& priceText = textOn(priceLabel, "", 36, kCoin, TextAnchor::kMiddleCenter);

  // Buy and select also share the return key and gamepad a, so they are meant to be shown one at a
  // time.
  Button& buy = button(world, "Buy", panel, {0.5f, 0}, {0, 72}, {280, 80}, "BUY", kBuy, manager,
                       "BuyBtnFunction", {"b", "return", "gamepad a"}, 36);
  Button& select =
      button(world, "SelectBike", panel, {0.5f, 0}, {0, 72}, {280, 80}, text.selectCaption, kAccent,
             manager, "SelectBikeBtn", {"return", "gamepad a"}, 36);
  return {&panel, &left, &right, &buy, &select, &price, &priceText, &coinsText};
}

// Gauges of how each bike rides, bottom left; each fill runs from a third
// (the weakest bike) to full (the strongest).
void buildStatsCard(World& world, GameObject& panel, GarageNameplate& plate) {
  GameObject& card = uiObject(world, "BikeStats", panel, {0, 0}, {24, 72}, {330, 150});
  card.addComponent<UiImage>().color = kBar;
  // A pointer to member lets the one loop below read a different figure for each row.
  struct Row {
    const char* caption;
    float BikeStats::*value;
  };
  const Row rows[] = {{"TOP SPEED", &BikeStats::topSpeed},
                      {"WHEELIE", &BikeStats::wheelie},
                      {"AIR SPIN", &BikeStats::airSpin}};
  for (size_t r = 0; r < std::size(rows); ++r) {
    // Rows are 42 apart, measured down from the card's top: -22, -64, -106.
    const float y = -22 - 42 * static_cast<float>(r);
    GameObject& caption = uiObject(world, rows[r].caption, card, {0, 1}, {16, y + 12}, {130, 30});
    label(world, caption, rows[r].caption, 18, {1, 1, 1, 0.8f}, "Label", TextAnchor::kMiddleLeft);
    GameObject& track = uiObject(world, "Track", card, {1, 1}, {-16, y + 8}, {160, 14});
    track.addComponent<UiImage>().color = {1, 1, 1, 0.15f};
    // Same size as its track, so a full gauge covers the track exactly.
    GameObject& fill = uiObject(world, "Fill", track, {0, 0.5f}, {0, 0}, {160, 14});
    UiImage& image = fill.addComponent<UiImage>();
    image.color = kAccent;
    image.raycastTarget = false;
    track.getComponent<UiImage>()->raycastTarget = false;
    std::vector<float> values;
    // One value per bike, in bike order, so a bike's number is also its index here. At least one
    // bike is needed: with an empty list, the dereference below would be undefined.
    for (int i = 0; i < bikeCount(); ++i) values.push_back(bikeStats(i).*rows[r].value);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // The lowest value is copied out because the loop below overwrites the list that `low` points
    // into. The minimum span avoids dividing by zero when all bikes are equal; they then all get
    // 0.33.
    const float lo = *low, span = std::max(*high - lo, 1e-3f);
    // Scales the lowest to 0.33 and the highest to 1. Values of 20, 30 and 40 become 0.33, 0.665
    // and 1.
    for (float& v : values) v = 0.33f + 0.67f * (v - lo) / span;
    plate.gauges.push_back({fill, std::move(values)});
  }
}

// A template because both managers take the same fields by name; a manager passed here must have
// all of the fields set below.
template <class Manager>
void wire(Manager& m, const GarageScreen& s) {
  m.BuyBtn = s.buy->gameObject();
  m.SelectBtn = s.select->gameObject();
  m.BikePrice = *s.price;
  m.PriceText = *s.priceText;
  m.TotalCoinsText = *s.coinsText;
  // Over the price, while BUY finds the balance short.
  World& world = s.panel->world();
  // The notice component sits on the holder and the visible box is a child, so the box can be
  // switched off while the component's own object stays active.
  GameObject& holder = uiObject(world, "ShortOfCoins", *s.panel, {0.5f, 0}, {0, 232}, {460, 50});
  GameObject& box = uiObject(world, "Box", holder, {0.5f, 0.5f}, {0, 0}, {460, 50});
  box.addComponent<UiImage>().color = {0.55f, 0.12f, 0.12f, 0.92f};
  CoinShortfallNotice& notice = holder.addComponent<CoinShortfallNotice>();
  notice.box = box;
  notice.message = label(world, box, "", 24, UiColor::white(), "Message");
  m.ShortOfCoins = notice;
}

// Reads a saved index and falls back to 0 when it is outside the list, as when fewer models exist
// than at the time of saving. With a count of 8, both 8 and -1 give 0. A count of 0 also gives 0,
// which is then no valid index.
int storedWithin(World& world, std::string_view key, int count) {
  const int v = world.engine().prefs().getInt(key);
  return v >= 0 && v < count ? v : 0;
}

// Display names by rider index. With more riders than names the list starts over, so the ninth
// rider is BLAZE again.
const char* const kRiderNames[] = {"BLAZE",  "COMET", "VIPER", "NOVA",
                                   "HORNET", "ACE",   "FLARE", "JINX"};

}  // namespace

void buildGarageScene(World& world) {
  buildShowroom(world, 0xff9a1f);
  buildWorkshopProps(world);
  GameObject& turntable = buildStandTop(world, "MyCamera");
  buildOrbitCamera(world, {0, 0.5f, 0}, 4.9f, -28, 12);

  GameObject& manager = world.create("GarageMannager");
  GarageMannager& garage = manager.addComponent<GarageMannager>();
  // Despite the field's name, this is the stand's top and not a camera.
  garage.MyCamera = turntable;
  garage.rotateSpeed = 10;
  BikeRotate& rotate = manager.addComponent<BikeRotate>();
  // Must equal the garage's rotateSpeed above, or the bike would slip against the turntable.
  rotate.rotateSpeed = 10;  // with the turntable: the bike rides round on it
  rotate.currentBike = storedWithin(world, keys::kBikeNumber, bikeCount());

  GameObject& models = world.create("Bikes");
  for (int i = 0; i < bikeCount(); ++i) {
    GameObject& bike = buildBikeDisplay(world, i, kBikeInLift, 0, &models.transform());
    bike.addComponent<CarAnimation>().finalPosition = kOnStand;
    bike.setActive(false);
    // Both lists get the bikes in the same order, so one index means the same bike in the garage,
    // in BikeRotate, in the names and in the gauges.
    garage.Bikes.emplace_back(bike);
    rotate.bikes.emplace_back(bike);
  }

  GarageNameplate& plate = manager.addComponent<GarageNameplate>();
  plate.shownKey = std::string(keys::kBikeValue);
  for (int i = 0; i < bikeCount(); ++i) {
    std::string upper(bikeName(i));
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    plate.names.push_back(upper);
  }
  const GarageScreen screen =
      buildGarageScreen(world, "GaragePannel", manager,
                        {"BIKE GARAGE", "SELECT", "LeftBtnFuntion", "RightBtnFunction"}, plate);
  wire(garage, screen);
  buildStatsCard(world, *screen.panel, plate);
  // Paging also slides the next model in: the garage's right is the turntable's Left (higher
  // index).
  screen.left->onClick.bind(manager, "Right");
  screen.right->onClick.bind(manager, "Left");
}

void buildHumanGarageScene(World& world) {
  buildShowroom(world, 0x22c8e0);
  buildLockerRoomProps(world);
  buildStandTop(world, "Stand");
  // Aimed higher and from further away than in the bike garage, to suit a standing figure.
  garagecamer& orbit = buildOrbitCamera(world, {0, 0.95f, 0}, 6.0f, -18, 8);
  orbit.autoRotateOn = true;
  orbit.autoRotateSpeed = 0.12f;  // a slow walk round the rider
  orbit.autoRotateReverse = true;

  // The chosen bike waits beside the stand.
  buildBikeDisplay(world, storedWithin(world, keys::kBikeNumber, bikeCount()), {-3.3f, 0, 2.4f},
                   25);

  GameObject& manager = world.create("HumanGarageMannager");
  HumanGarageMannager& garage = manager.addComponent<HumanGarageMannager>();
  garage.rotateSpeed = 10;
  GameObject& models = world.create("MyCharctars");
  // At least one, so the model and name lists are not empty even if no looks are found.
  const int riders = std::max<int>(1, static_cast<int>(riderLooks(world).size()));
  for (int i = 0; i < riders; ++i) {
    // Built below the floor like the bikes, but left active here, where the bike garage switches
    // each model off.
    GameObject& rider = buildRiderDisplay(world, i, kRiderInLift, 0, &models.transform());
    rider.addComponent<CarAnimation>().finalPosition = kOnStand;
    garage.MyCharctars.emplace_back(rider);
  }

  GarageNameplate& plate = manager.addComponent<GarageNameplate>();
  plate.shownKey = std::string(keys::kCharctarValue);
  for (int i = 0; i < riders; ++i)
    plate.names.push_back(kRiderNames[static_cast<size_t>(i) % std::size(kRiderNames)]);
  // Here each arrow has just the click and one paging operation; no extra slide binding is added
  // as in the bike garage.
  const GarageScreen screen = buildGarageScreen(world, "HumanPannel", manager,
                                                {"RIDER GARAGE", "RIDE", "Left", "Right"}, plate);
  wire(garage, screen);
  garage.HumanPannel = *screen.panel;
}

}  // namespace rr
