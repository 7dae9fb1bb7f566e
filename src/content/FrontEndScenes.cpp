/*
 * Builds the splash, the main menu and the selection screen in code. For the menu and the
 * selection screen, a component that runs the screen is added first and passed to builders, which
 * create the canvas and store panels, buttons and texts in its public fields. Clicks reach the
 * component through operation names bound to its object, and entrance animations reach panels
 * through name paths below the canvas. These strings are not checked when compiling, so renaming
 * an object, an operation or an animator parameter means changing its users too.
 */
#include "content/FrontEndScenes.h"

#include "content/bikes/BikeDisplay.h"

#include <array>
#include <string>

#include "content/LevelScenes.h"
#include "content/UiWidgets.h"
#include "content/BestsContent.h"
#include "content/stages/StageBuilder.h"
#include "content/stages/StageFile.h"
#include "frontend/LevelModeMannager.h"
#include "frontend/MainMenu.h"
#include "frontend/ShareNetwork.h"
#include "frontend/SplashMannager.h"
#include "frontend/SponserUrls.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "session/PrefKeys.h"

namespace rr {

using namespace widgets;

namespace {

// ---------------------------------------------------------------------------
// 3D backdrops: an environment's sky, light and far scenery, a floor under
// the camera's view and a camera.

void environmentBackdrop(World& world, std::string_view levelScene, Vector3 cameraAt,
                         Vector3 lookAt, float fieldOfView, bool floor) {
  Log& log = world.engine().log();
  const stages::LoadResult loaded = stages::loadStageFile(stages::stageFilePath(levelScene));
  if (!loaded.file) log.error(loaded.error);
  // A stage file that fails to load costs the log an error but not the scene: a default Look
  // stands in for it.
  const stages::Look look = loaded.file ? loaded.file->look : stages::Look{};
  if (Renderer* renderer = Renderer::of(world.engine())) {
    stages::applyLook(*renderer, look);
    // Written both ways, so a look without fog also clears fog left on by an earlier scene.
    renderer->settings().fog = look.fogDensity > 0;
  }
  addSun(world, look, 0.6f);
  stages::buildBackdrop(world, look);
  if (floor) {
    // The plain leaves the track's strip open; close it where the camera looks.
    GameObject& ground = world.create("Floor");
    // One hundredth of a unit above the plain, so the two surfaces don't flicker where they
    // overlap.
    ground.transform().setPosition({0, look.plainHeight + 0.01f, 0});
    ground.addComponent<MeshRenderer>(Mesh::plane(80, 30, 4),
                                      Material::lit(look.plainColor, 0.3f, 0.15f));
  }

  GameObject& cam = world.create("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition(cameraAt);
  cam.transform().lookAt(lookAt);
  Camera& camera = cam.addComponent<Camera>();
  camera.fieldOfView = fieldOfView;
  camera.farClipPlane = 500.f;
}

// The screen animators are added to this object, so their clip paths start at its children.
GameObject& canvasRoot(World& world) {
  GameObject& canvas = world.create("Canvas");
  canvas.setLayer(5);
  canvas.addComponent<Canvas>();
  return canvas;
}

// The slide takes 0.22 s and ends at zero, so `from` is the distance to the resting place: {600,
// 0, 0} enters from 600 units to the right.
std::shared_ptr<AnimationClip> slideIn(const std::string& name, const std::string& path,
                                       Vector3 from) {
  auto clip = std::make_shared<AnimationClip>(name);
  clip->position(path, {{0, from}, {0.22f, {0, 0, 0}}});
  return clip;
}

std::shared_ptr<AnimationClip> popIn(const std::string& name, const std::string& path) {
  auto clip = std::make_shared<AnimationClip>(name);
  // Overshoots by 4% at 0.12 s before settling at full size; starting at 0.8 instead of 0 keeps
  // the box readable from the first frame.
  clip->scale(path, {{0, {0.8f, 0.8f, 1}}, {0.12f, {1.04f, 1.04f, 1}}, {0.2f, {1, 1, 1}}});
  return clip;
}

// The empty path animates the object that holds the animator. The helper adds that animator
// itself, so call it once per object and not on one that has an animator.
void pulse(GameObject& o, const std::string& name) {
  auto clip = std::make_shared<AnimationClip>(name, true);
  clip->scale("", {{0, {1, 1, 1}}, {0.5f, {1.06f, 1.06f, 1}}, {1.0f, {1, 1, 1}}});
  o.addComponent<Animator>().baseLayer().state("Pulse", clip);
}

Text& heading(World& world, GameObject& parent, const std::string& text, UiPoint2 position) {
  // buildStagesPanel finds this text again as "Title/Label", so the row's name is part of the
  // contract.
  GameObject& row = uiObject(world, "Title", parent, {0.5f, 1}, position, {900, 70});
  Text& t = label(world, row, text, 46, kWhite);
  return t;
}

// ---------------------------------------------------------------------------
// Splash

void buildSplashUi(World& world) {
  GameObject& canvas = canvasRoot(world);
  GameObject& back = filler(world, "Background", canvas);
  back.addComponent<UiImage>().color = {0.05f, 0.06f, 0.1f, 1};
  // The pivot on the lower edge lets the band rise from the bottom of the screen instead of
  // straddling it.
  decal(world, "Ground", back, {0.5f, 0}, {0, 0}, {1400, 200}, {0.09f, 0.11f, 0.18f, 1})
      .getComponent<RectTransform>()
      ->pivot = {0.5f, 0};

  // The name, with a stripe under it.
  GameObject& name = uiObject(world, "Name", canvas, {0.5f, 0.74f}, {0, 0}, {1000, 120});
  label(world, name, "RAMP RIDER", 104, kWhite);
  decal(world, "Stripe", canvas, {0.5f, 0.74f}, {0, -72}, {360, 6}, kAccent);
  GameObject& tagline = uiObject(world, "Tagline", canvas, {0.5f, 0.74f}, {0, -108}, {800, 40});
  label(world, tagline, "FLIP IT. LAND IT. RIDE ON.", 26, kAccent);

  // A ramp on the ground and a bike leaving its lip.
  GameObject& scene = uiObject(world, "Jump", canvas, {0.5f, 0}, {-60, 200}, {0, 0});
  // Seven touching bars form the ramp: heights go 12, 25, ... 90 and left edges -260, -230, ...
  // -80, so the lip ends at x = -50. The shade rises from 0.6 to 0.96, lighting the ramp towards
  // the lip.
  for (int i = 0; i < 7; ++i) {
    const float h = 12.f + 13.f * static_cast<float>(i);
    const float shade = 0.6f + 0.06f * static_cast<float>(i);
    GameObject& step = decal(world, "Ramp" + std::to_string(i), scene, {0, 0},
                             {-260.f + 30.f * static_cast<float>(i), 0}, {30, h},
                             {kAccent.r * shade, kAccent.g * shade, kAccent.b, 1});
    step.getComponent<RectTransform>()->pivot = {0, 0};
  }
  // A sizeless parent past the lip, near its height of 90; moving it carries the bike's parts
  // together.
  GameObject& bike = uiObject(world, "Bike", scene, {0, 0}, {110, 95}, {0, 0});
  decal(world, "Frame", bike, {0.5f, 0.5f}, {0, 10}, {90, 22}, kWhite);
  decal(world, "Seat", bike, {0.5f, 0.5f}, {-18, 26}, {40, 10}, {0.3f, 0.3f, 0.35f, 1});
  decal(world, "Rider", bike, {0.5f, 0.5f}, {-4, 50}, {22, 40}, kAccent);
  decal(world, "Helmet", bike, {0.5f, 0.5f}, {4, 78}, {26, 24}, kWhite);
  decal(world, "RearWheel", bike, {0.5f, 0.5f}, {-42, -10}, {34, 34}, {0.55f, 0.58f, 0.66f, 1});
  decal(world, "FrontWheel", bike, {0.5f, 0.5f}, {44, -4}, {34, 34}, {0.55f, 0.58f, 0.66f, 1});
  auto clip = std::make_shared<AnimationClip>("Splash", true);
  // Ends where it starts, so the loop is smooth. Its last key is fixed at 3.0 s while the clip's
  // length follows kSplashSeconds, so change both together.
  clip->position("Jump/Bike", {{0, {0, 0, 0}}, {1.5f, {70, 20, 0}}, {3.0f, {0, 0, 0}}});

  // The loading bar fills over the splash's three seconds.
  GameObject& bar =
      decal(world, "LoadingBar", canvas, {0.5f, 0}, {0, 110}, {520, 12}, {0.16f, 0.18f, 0.26f, 1});
  GameObject& fill = decal(world, "Fill", bar, {0, 0.5f}, {0, 0}, {520, 12}, kAccent);
  // Anchored and pivoted on the left, the fill stretches to the right when its x scale grows.
  fill.getComponent<RectTransform>()->pivot = {0, 0.5f};
  GameObject& caption = uiObject(world, "Caption", canvas, {0.5f, 0}, {0, 76}, {520, 30});
  label(world, caption, "WARMING UP THE ENGINES", 20, kDim);
  clip->scale("LoadingBar/Fill", {{0, {0.02f, 1, 1}}, {SplashMannager::kSplashSeconds, {1, 1, 1}}});
  clip->setLength(SplashMannager::kSplashSeconds);
  canvas.addComponent<Animator>().baseLayer().state("Splash", clip);
}

// ---------------------------------------------------------------------------
// Menu

GameObject& part(World& world, GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 unsigned rgb, Vector3 at, Vector3 euler = {}, float gloss = 0.6f) {
  GameObject& o = world.create(name, &parent.transform());
  o.transform().setLocalPosition(at);
  o.transform().setLocalEulerAngles(euler);
  o.addComponent<MeshRenderer>(std::move(mesh), Material::lit(Color::hex(rgb), gloss, 0.4f));
  return o;
}

}  // namespace

std::vector<Ref<GameObject>> addMenuBikeShowcase(World& world, GameObject& stand) {
  // The garages' display models, one per bike; all start inactive (MainMenu
  // shows the chosen one).
  std::vector<Ref<GameObject>> bikes;
  // The position in the returned list is the bike's index, so the order must stay as bikeCount and
  // buildBikeDisplay count it.
  for (int i = 0; i < bikeCount(); ++i) {
    GameObject& bike = buildBikeDisplay(world, i, {0, 0, 0}, 0, &stand.transform());
    bike.setActive(false);
    bikes.emplace_back(bike);
  }
  return bikes;
}

namespace {

void buildMenuWorld(World& world, MainMenu& menu) {
  // The camera aims left of the origin, which puts the turntable in the right half of the picture
  // and leaves the left to the column of buttons.
  environmentBackdrop(world, "Marine", {0.2f, 1.5f, -5.2f}, {-1.7f, 0.75f, 0}, 50, true);
  // The display: a turntable on a pier out in the lagoon, turning slowly.
  GameObject& stage = world.create("Showroom");
  // The pier's top is at -1.1 + 1.2 = 0.1, inside the plinth that spans 0 to 0.2, so no gap shows.
  // The turntable sits at 0.2, level with the plinth's top, and the bikes are placed at its local
  // origin.
  part(world, stage, "Pier", Mesh::cylinder(2.1f, 2.4f, 48), 0x8a6a4a, {0, -1.1f, 0}, {}, 0.2f);
  part(world, stage, "Plinth", Mesh::cylinder(1.9f, 0.2f, 48), 0x2a2f3a, {0, 0.1f, 0}, {}, 0.3f);
  part(world, stage, "Ring", Mesh::torus(1.9f, 0.05f, 48, 10), 0xf29a1f, {0, 0.2f, 0}, {}, 0.9f);
  GameObject& turntable = world.create("Turntable", &stage.transform());
  turntable.transform().setLocalPosition({0, 0.2f, 0});
  auto spin = std::make_shared<AnimationClip>("Turn", true);
  // 390 degrees is the same heading as 30, so the twelve-second loop closes without a jump, at 30
  // degrees a second on average.
  spin->rotation("", {{0, {0, 30, 0}}, {6, {0, 210, 0}}, {12, {0, 390, 0}}});
  turntable.addComponent<Animator>().baseLayer().state("Turn", spin);
  menu.MyBikes = addMenuBikeShowcase(world, turntable);
  // A ramp on a jetty behind the display, as on the stages.
  part(world, stage, "Jetty", Mesh::box({6.f, 2.4f, 3.f}), 0x8a6a4a, {-5.f, -1.1f, 5.f}, {0, 10, 0},
       0.2f);
  // Turned 180 degrees from the jetty's 10, so the edges stay parallel; its base, 0.7 - 0.6 = 0.1,
  // meets the jetty's top at -1.1 + 1.2.
  part(world, stage, "Ramp", Mesh::wedge({3.f, 1.2f, 2.f}), 0xe8793a, {-5.f, 0.7f, 5.f},
       {0, 190, 0}, 0.5f);
}

Slider& volumeRow(World& world, GameObject& box, const char* name, const char* caption, float y,
                  GameObject& target, const char* operation) {
  GameObject& row = uiObject(world, std::string(name) + "Row", box, {0.5f, 1}, {0, y}, {520, 56});
  GameObject& text = uiObject(world, "Caption", row, {0, 0.5f}, {0, 0}, {150, 56});
  text.getComponent<RectTransform>()->pivot = {0, 0.5f};
  label(world, text, caption, 26, kWhite).alignment = TextAnchor::kMiddleLeft;
  GameObject& o = uiObject(world, name, row, {1, 0.5f}, {0, 0}, {350, 30});
  o.getComponent<RectTransform>()->pivot = {1, 0.5f};
  Slider& s = o.addComponent<Slider>();
  s.fillColor = kAccent;
  // The handler reads the slider itself, so it is called without the value.
  s.onValueChanged.addListener(
      [target = Ref<GameObject>(target), op = std::string(operation)](const Argument&) {
        // The operation is looked up at each change, and nothing happens when the target is gone
        // or has no operation of that name.
        if (GameObject* menuObject = target.get())
          if (Behaviour* b = menuObject->findOperation(op)) b->call(op);
      });
  return s;
}

// Rows are placed by their distance below the box's top. The back button's upper edge is 40 + 70 =
// 110 above the bottom, so with a box 550 high the rows must end before 440.
void buildSettingPanel(World& world, GameObject& canvas, MainMenu& menu, GameObject& target) {
  GameObject& panel = world.create("SettingPannel", &canvas.transform());
  GameObject& box = modal(world, panel, {620, 550}, "SETTINGS", kBlue);
  menu.MyMusicSlider =
      volumeRow(world, box, "MyMusicSlider", "MUSIC", -130, target, "MusicSliderBtnFunction");
  menu.MySoundSlider =
      volumeRow(world, box, "MySoundSlider", "SOUND", -200, target, "SoundSliderBtnFuntion");
  GameObject& steering = uiObject(world, "SteeringRow", box, {0.5f, 1}, {0, -280}, {520, 64});
  GameObject& caption = uiObject(world, "Caption", steering, {0, 0.5f}, {0, 0}, {150, 64});
  caption.getComponent<RectTransform>()->pivot = {0, 0.5f};
  label(world, caption, "STEER", 26, kWhite).alignment = TextAnchor::kMiddleLeft;
  struct Choice {
    const char* name;
    const char* caption;
    int scheme;
    float x;
    Ref<GameObject> MainMenu::*mark;
  };
  // The pointer to member lets one loop store both marks in their own menu fields. Buttons hang
  // from the row's right edge: 170 wide and 185 apart leaves 15 between them, and 15 to the
  // 150-wide caption in a row of 520.
  for (const Choice& c :
       {Choice{"ControlButtons", "BUTTONS", 0, -185, &MainMenu::ButtonsControlMark},
        Choice{"ControlTilt", "TILT", 1, 0, &MainMenu::TiltControlMark}}) {
    Button& b =
        button(world, c.name, steering, {1, 0.5f}, {c.x, 0}, {170, 56}, c.caption, kTile, 24);
    b.gameObject().getComponent<RectTransform>()->pivot = {1, 0.5f};
    // The scheme number travels as the operation's argument, so both buttons share one handler.
    onClick(b, target, "ControlBtnFunction", c.scheme);
    GameObject& mark = decal(world, "Mark", b.gameObject(), {0.5f, 0}, {0, 0}, {170, 8}, kAccent);
    mark.getComponent<RectTransform>()->pivot = {0.5f, 0};
    menu.*(c.mark) = mark;
  }
  addGhostToggle(world, box, 358);
  Button& back =
      button(world, "SettingBack", box, {0.5f, 0}, {0, 40}, {260, 70}, "BACK", kAccent, 30);
  back.gameObject().getComponent<RectTransform>()->pivot = {0.5f, 0};
  // Shares its operation with the exit panel's button; the argument tells them apart, 1 here and 0
  // there.
  onClick(back, target, "BackForAllBtn", 1);
  panel.setActive(false);
  menu.SettingPannel = panel;
}

void buildExitPanel(World& world, GameObject& canvas, MainMenu& menu, GameObject& target) {
  GameObject& panel = world.create("ExitPannel", &canvas.transform());
  GameObject& box = modal(world, panel, {560, 320}, "LEAVING ALREADY?", kRed);
  GameObject& line = uiObject(world, "Line", box, {0.5f, 0.5f}, {0, 10}, {500, 60});
  label(world, line, "Your bikes and stages are saved.", 24, kDim);
  Button& yes = button(world, "Yes", box, {0.5f, 0}, {-130, 40}, {220, 70}, "QUIT", kRed, 30);
  yes.gameObject().getComponent<RectTransform>()->pivot = {0.5f, 0};
  onClick(yes, target, "YesBtnFunction");
  Button& no =
      button(world, "ExitBack", box, {0.5f, 0}, {130, 40}, {220, 70}, "KEEP RIDING", kGreen, 26);
  no.gameObject().getComponent<RectTransform>()->pivot = {0.5f, 0};
  onClick(no, target, "BackForAllBtn", 0);
  panel.setActive(false);
  menu.ExitPannel = panel;
}

// `share` is a separate object because the share link's operation lives on ShareNetwork, not on
// the menu; the other two small links call `target`.
void buildMainPanel(World& world, GameObject& canvas, MainMenu& menu, GameObject& target,
                    GameObject& share) {
  Log& log = world.engine().log();
  const Settings& settings = world.engine().os().settings();
  GameObject& panel = filler(world, "MainMenuPannel", canvas);
  menu.MainMenuPannel = panel;

  // The big buttons down the left.
  GameObject& column = uiObject(world, "Column", panel, {0, 0.5f}, {60, -10}, {380, 420});
  column.getComponent<RectTransform>()->pivot = {0, 0.5f};
  struct Entry {
    const char* name;
    const char* caption;
    const char* operation;
    UiColor colour;
  };
  const Entry entries[] = {{"CareerMode", "PLAY", "CareerModeBtnFunction", kAccent},
                           {"Garage", "GARAGE", "GarageBtnFunction", kBlue},
                           {"Setting", "SETTINGS", "SettingBtnFunction", kTile},
                           {"Exit", "EXIT", "ExitBtnFunction", kTile}};
  float y = 0;
  for (const Entry& e : entries) {
    // The first entry is known by y still being 0, so the offset must start at 0 and change on
    // each pass. Tops land at 0, -126, -224 and -322; the last button ends at -398, inside the
    // 420-high column.
    const bool first = y == 0;
    Button& b =
        button(world, e.name, column, {0, 1}, {0, y}, {first ? 380.f : 340.f, first ? 100.f : 76.f},
               e.caption, e.colour, first ? 44.f : 30.f);
    b.gameObject().getComponent<RectTransform>()->pivot = {0, 1};
    onClick(b, target, e.operation);
    // Compared as text, since comparing the bare char pointers would test addresses.
    if (std::string_view(e.name) == "Exit") b.isBackButton = true;  // the back key asks to leave
    y -= first ? 126.f : 98.f;
  }

  // Small links along the bottom left.
  struct Link {
    const char* name;
    const char* caption;
    GameObject* target;
    const char* operation;
  };
  const Link links[] = {{"Privacy", "PRIVACY", &target, "PrivacyBtnFunction"},
                        {"MoreApp", "MORE GAMES", &target, "MoreAppBtnFunction"},
                        {"Share", "SHARE", &share, "shareText"}};
  float x = 60;
  for (const Link& l : links) {
    Button& b = button(world, l.name, panel, {0, 0}, {x, 40}, {170, 52}, l.caption,
                       {0.1f, 0.12f, 0.18f, 0.85f}, 20);
    b.gameObject().getComponent<RectTransform>()->pivot = {0, 0};
    // The share operation belongs to another object, so the menu's click sound is bound as an
    // extra listener, ahead of the action.
    if (l.target != &target) b.onClick.bind(target, "OnClickBtnSoundFunction");
    onClick(b, *l.target, l.operation);
    x += 184;
  }

  // Free coins for a video, and the promotion of our other games, on the right.
  Button& free =
      button(world, "GetFreeCoins", panel, {1, 0}, {-40, 40}, {300, 80}, "+200 COINS", kGreen, 30);
  free.gameObject().getComponent<RectTransform>()->pivot = {1, 0};
  onClick(free, target, "GetFreeCoinsBtnFunction");
  videoTag(world, free.gameObject());
  // This gives the button an animator of its own, apart from the canvas's, so the pulse does not
  // depend on which panel animation plays.
  pulse(free.gameObject(), "FreeCoinsPulse");
  menu.GetFreeBtn = free.gameObject();

  GameObject& promo = uiObject(world, "GameLink", panel, {1, 0}, {-40, 150}, {150, 150});
  promo.getComponent<RectTransform>()->pivot = {1, 0};
  promo.addComponent<UiImage>();
  Button& promoButton = promo.addComponent<Button>();
  // The component sits on the same object as the button, which is why the link operation is bound
  // to `promo` and the click sound to `target`.
  SponserUrls& sponsor = promo.addComponent<SponserUrls>();
  sponsor.GameOneURL = settings.getString("promo.gameOne.url");
  sponsor.GameTwoURL = settings.getString("promo.gameTwo.url");
  sponsor.GameOneImage = generatedSprite("promo_harbour", log);
  sponsor.GameTwoImage = generatedSprite("promo_canyon", log);
  sponsor.TIME = static_cast<float>(settings.getNumber("promo.swapSeconds", 3));
  promoButton.onClick.bind(target, "OnClickBtnSoundFunction");
  promoButton.onClick.bind(promo, "GameLinkBTnFunction");
  GameObject& promoCaption =
      decal(world, "Caption", promo, {0.5f, 1}, {0, 18}, {150, 30}, {0, 0, 0, 0.55f});
  label(world, promoCaption, "OUR GAMES", 16, kWhite);
}

// The panels come before the animator, and the overlays after the main panel so they are drawn
// over it. Title and coin badge belong to the canvas itself, so they stay when a panel is switched
// off.
void buildMenuUi(World& world, MainMenu& menu, GameObject& target) {
  GameObject& canvas = canvasRoot(world);
  // The title and the coins along the top.
  GameObject& title = uiObject(world, "Logo", canvas, {0, 1}, {60, -30}, {460, 70});
  title.getComponent<RectTransform>()->pivot = {0, 1};
  decal(world, "Stripe", title, {0, 0}, {0, 0}, {120, 6}, kAccent)
      .getComponent<RectTransform>()
      ->pivot = {0, 0};
  label(world, title, "RAMP RIDER", 52, kWhite).alignment = TextAnchor::kMiddleLeft;
  // Clear of the large banner's corner (300 × 250 at the top right), which the
  // settings and exit panels show: the balance stays in sight.
  menu.TotalCoinsText = coinBadge(world, canvas, {1, 1}, {-470, -62});

  GameObject& share = world.create("ShareNetwork");
  share.addComponent<ShareNetwork>().link = world.engine().os().settings().getString("share.text");

  buildMainPanel(world, canvas, menu, target, share);
  buildSettingPanel(world, canvas, menu, target);
  buildExitPanel(world, canvas, menu, target);

  Animator& animator = canvas.addComponent<Animator>();
  for (const char* p : {"MainMenuPannel", "SettingPannel", "ExitPannel"})
    animator.addParameter(p, ParameterKind::kBool);
  // Parameters carry the panels' names, one bool for each. Transitions with an empty source are
  // not tied to a current state, so a panel can open from another one without a pair of its own.
  // Settings and Exit are listed before Main; keep that order, as nothing here stops several bools
  // being set at once.
  animator.baseLayer()
      .state("Idle", nullptr)
      .state("Main", slideIn("MainIn", "MainMenuPannel/Column", {-420, 0, 0}))
      .state("Settings", popIn("SettingsIn", "SettingPannel/Box"))
      .state("Exit", popIn("ExitIn", "ExitPannel/Box"))
      .transition("", "Settings", {{"SettingPannel", AnimatorCondition::Mode::kIf}})
      .transition("", "Exit", {{"ExitPannel", AnimatorCondition::Mode::kIf}})
      .transition("", "Main", {{"MainMenuPannel", AnimatorCondition::Mode::kIf}});
  menu.MyMainMenuAnimator = animator;
}

// ---------------------------------------------------------------------------
// Selection screen

constexpr int kModeCount = 2;
// Fills the stage grid exactly: 7 columns by 3 rows.
constexpr int kStageCount = 21;
// These lists are read with the environment's index, so they must share one order and cover
// keys::kEnvironmentCount.
constexpr std::array<const char*, 4> kEnvironmentNames{"ISLAND", "CITY", "DESERT", "SNOW"};
constexpr std::array<const char*, 4> kPictureNames{"island", "city", "desert", "snow"};
// What opens each environment: clearing this stage (1-based) of the one before.
constexpr std::array<const char*, 4> kOpenedBy{"", "CLEAR ISLAND STAGE 16", "CLEAR CITY STAGE 11",
                                               "CLEAR DESERT STAGE 16"};

// Content goes into Body, not straight into the panel: builders find it by that name, and the
// slide-in clips move it while the panel stays put.
GameObject& selectionPanel(World& world, GameObject& canvas, const char* name,
                           const std::string& title) {
  GameObject& panel = filler(world, name, canvas);
  GameObject& body = filler(world, "Body", panel);
  heading(world, body, title, {0, -110});
  return panel;
}

void buildModePanel(World& world, GameObject& canvas, LevelModeMannager& screen,
                    GameObject& target) {
  GameObject& panel = selectionPanel(world, canvas, "ModePannel", "CHOOSE A MODE");
  GameObject& body = panel.transform().find("Body")->gameObject();
  struct ModeCard {
    const char* title;
    const char* line;
    UiColor colour;
  };
  const ModeCard cards[kModeCount] = {
      {"CAREER", "Ride every stage at your own pace.", kAccent},
      {"TIME TRIAL", "Beat the clock on every stage.", kBlue},
  };
  for (int i = 0; i < kModeCount; ++i) {
    const float x = (static_cast<float>(i) - 0.5f) * 420.f;
    Button& mode = button(world, "Mode" + std::to_string(i), body, {0.5f, 0.5f}, {x, -10},
                          {380, 260}, "", cards[i].colour, 20);
    onClick(mode, target, "SelectModeBtn", i);
    GameObject& t = uiObject(world, "Name", mode.gameObject(), {0.5f, 0.5f}, {0, 40}, {360, 60});
    label(world, t, cards[i].title, 44, kWhite);
    GameObject& l = uiObject(world, "Line", mode.gameObject(), {0.5f, 0.5f}, {0, -30}, {340, 60});
    label(world, l, cards[i].line, 22, kDim);
    // The loop index is both the operation's argument and the place in this array, so the two must
    // stay in step.
    screen.MyModesArray.emplace_back(mode.gameObject());

    // The lock covers the same rectangle as the mode's button, so showing or hiding it switches
    // between the two cards.
    Button& lock = button(world, "ModeLock" + std::to_string(i), body, {0.5f, 0.5f}, {x, -10},
                          {380, 260}, "", {0.22f, 0.24f, 0.3f, 1}, 20);
    onClick(lock, target, "UnlockVideoModeBtn", i);
    GameObject& lt = uiObject(world, "Name", lock.gameObject(), {0.5f, 0.5f}, {0, 50}, {360, 60});
    label(world, lt, cards[i].title, 40, {1, 1, 1, 0.6f});
    GameObject& ll = uiObject(world, "Line", lock.gameObject(), {0.5f, 0.5f}, {0, -20}, {340, 50});
    label(world, ll, "LOCKED", 26, kAccent);
    GameObject& lw = uiObject(world, "Watch", lock.gameObject(), {0.5f, 0.5f}, {0, -70}, {340, 40});
    label(world, lw, "Watch a video to unlock", 20, kDim);
    videoTag(world, lock.gameObject());
    lock.gameObject().setActive(false);  // the lock system shows the locks that apply
    screen.MyModesLocksArray.emplace_back(lock.gameObject());
  }
  // Of the three list panels this is the one left active, so it is what shows once the scene is
  // built.
  screen.ModePannel = panel;
}

void buildLevelsPanel(World& world, GameObject& canvas, LevelModeMannager& screen,
                      GameObject& target, Ref<Text> stageTitle) {
  Log& log = world.engine().log();
  Preferences& prefs = world.engine().prefs();
  GameObject& panel = selectionPanel(world, canvas, "LevelsPannel", "CHOOSE A WORLD");
  GameObject& body = panel.transform().find("Body")->gameObject();
  for (int i = 0; i < keys::kEnvironmentCount; ++i) {
    // Four cards around the centre: -405, -135, 135 and 405, which leaves 20 between them at a
    // width of 250.
    const float x = (static_cast<float>(i) - 1.5f) * 270.f;
    Button& level = button(world, "Level" + std::to_string(i), body, {0.5f, 0.5f}, {x, -20},
                           {250, 300}, "", kTile, 20);
    level.disabledTint = {0.45f, 0.45f, 0.5f, 1};
    onClick(level, target, "SelectLevelBtn", i);
    GameObject& art =
        decal(world, "Picture", level.gameObject(), {0.5f, 1}, {0, -12}, {226, 200}, kWhite);
    art.getComponent<RectTransform>()->pivot = {0.5f, 1};
    art.getComponent<UiImage>()->sprite =
        generatedSprite(std::string("stage_open_") + kPictureNames[i], log);
    GameObject& name = uiObject(world, "Name", level.gameObject(), {0.5f, 0}, {0, 44}, {240, 50});
    label(world, name, kEnvironmentNames[i], 34, kWhite);
    // Scene content follows the stored lock: it only changes by riding.
    const bool open = i == 0 || keys::isUnlocked(prefs.getInt(keys::lockedLevel(i)));
    // The first environment needs no stored unlock. `open` is worked out once while building and
    // decides both the picture's tint and the note below it.
    if (!open) art.getComponent<UiImage>()->color = {0.5f, 0.5f, 0.55f, 1};
    GameObject& note =
        decal(world, "Locked", level.gameObject(), {0.5f, 0}, {0, 10}, {240, 34}, {0, 0, 0, 0.6f});
    label(world, note, kOpenedBy[static_cast<size_t>(i)], 16, kAccent);
    note.setActive(!open);
    // The stage list's title names the environment chosen.
    level.onClick.addListener([stageTitle, i](const Argument&) {
      // This listener runs beside SelectLevelBtn, long after the builder has returned, so it holds
      // a Ref and a copy of the index and checks that the text still exists.
      if (Text* t = stageTitle.get())
        t->setText(std::string(kEnvironmentNames[static_cast<size_t>(i)]) + " - CHOOSE A STAGE");
    });
    screen.MyLevelsArray.emplace_back(level.gameObject());
  }
  panel.setActive(false);
  screen.LevelsPannel = panel;
}

// Returns the panel's title, which names the environment.
Text& buildStagesPanel(World& world, GameObject& canvas, LevelModeMannager& screen,
                       GameObject& target) {
  // The stored choice is range-checked before it indexes the names; an out-of-range value gives an
  // empty name, and the title is rewritten once an environment is picked.
  const int environment = world.engine().prefs().getInt(keys::kMyLevel);
  const char* name = environment >= 0 && environment < 4
                         ? kEnvironmentNames[static_cast<size_t>(environment)]
                         : "";
  GameObject& panel =
      selectionPanel(world, canvas, "StagesPannel", std::string(name) + " - CHOOSE A STAGE");
  GameObject& body = panel.transform().find("Body")->gameObject();
  // Title is the row made by heading and Label the text inside it; both must exist, because the
  // result is used directly.
  Text& stageTitle = *body.transform().find("Title/Label")->gameObject().getComponent<Text>();
  constexpr int kColumns = 7;
  constexpr float kCell = 136;
  for (int i = 0; i < kStageCount; ++i) {
    const int row = i / kColumns, column = i % kColumns;
    // Column 3 is the middle, so stage 0 gets (-408, 110) and stage 20, in row 2 and column 6,
    // gets (408, -162). The open button and its lock then sit 30 lower.
    const UiPoint2 at{(static_cast<float>(column) - 3.f) * kCell,
                      110.f - static_cast<float>(row) * kCell};
    GameObject& stage = uiObject(world, "Stage" + std::to_string(i), body, {0.5f, 0.5f},
                                 {at.x, at.y - 30}, {118, 118});
    // Has no sprite yet; buildLevelModesUi hands the screen the pictures for open and locked
    // stages.
    stage.addComponent<UiImage>();
    Button& open = stage.addComponent<Button>();
    // Operations take the stage counted from 0, while the number on the button is one higher.
    onClick(open, target, "SelectStageBtn", i);
    GameObject& number = uiObject(world, "Number", stage, {0.5f, 0.5f}, {0, 8}, {100, 60});
    Text& digits = label(world, number, std::to_string(i + 1), 44, kWhite);
    digits.color = {1, 1, 1, 1};
    screen.MyStagesArray.emplace_back(stage);

    // Takes the same cell as the open button and starts hidden. Both arrays use the stage's index,
    // so entry i of one is the partner of entry i of the other.
    GameObject& lock = uiObject(world, "StageLock" + std::to_string(i), body, {0.5f, 0.5f},
                                {at.x, at.y - 30}, {118, 118});
    lock.addComponent<UiImage>();
    Button& locked = lock.addComponent<Button>();
    onClick(locked, target, "UnlockVideoStageBtn", i);
    GameObject& small = uiObject(world, "Number", lock, {0.5f, 0}, {0, 8}, {100, 26});
    label(world, small, std::to_string(i + 1), 20, kDim);
    GameObject& tag =
        decal(world, "VideoTag", lock, {1, 1}, {-4, -4}, {44, 22}, {0.86f, 0.14f, 0.2f, 1});
    tag.getComponent<RectTransform>()->pivot = {1, 1};
    label(world, tag, "TV", 14, kWhite);
    lock.setActive(false);
    screen.MyStageLocksArray.emplace_back(lock);
  }
  panel.setActive(false);
  screen.StagesPannel = panel;
  return stageTitle;
}

// Creation order is drawing order here: the shade comes first to lie behind the lists, and the
// loading panel last to cover them along with the back button and the coins.
void buildLevelModesUi(World& world, LevelModeMannager& screen, GameObject& target) {
  Log& log = world.engine().log();
  GameObject& canvas = canvasRoot(world);
  // A band behind the lists so they read over the world.
  GameObject& shade = filler(world, "Shade", canvas);
  UiImage& dim = shade.addComponent<UiImage>();
  dim.color = {0.04f, 0.05f, 0.09f, 0.5f};
  // Spans the whole canvas, so it must not take the clicks.
  dim.raycastTarget = false;
  Button& back =
      button(world, "LevelBack", canvas, {0, 1}, {40, -30}, {170, 64}, "BACK", kTile, 26);
  back.gameObject().getComponent<RectTransform>()->pivot = {0, 1};
  onClick(back, target, "LevelBackBtn");
  back.isBackButton = true;
  screen.TotalCoinsText = coinBadge(world, canvas, {1, 1}, {-160, -62});

  buildModePanel(world, canvas, screen, target);
  // The stage panel first, so the environment buttons can name it in its title.
  Text& stageTitle = buildStagesPanel(world, canvas, screen, target);
  buildLevelsPanel(world, canvas, screen, target, stageTitle);
  // Runs after both panels because the medals go on the buttons they have stored in the screen's
  // arrays.
  addStageMedals(world, screen);

  // Open and locked pictures come in pairs, one pair per environment, with the same endings as
  // kPictureNames.
  screen.StageIsland = generatedSprite("stage_open_island", log);
  screen.StageCity = generatedSprite("stage_open_city", log);
  screen.StageDesert = generatedSprite("stage_open_desert", log);
  screen.StageSnow = generatedSprite("stage_open_snow", log);
  screen.LockStageIsland = generatedSprite("stage_lock_island", log);
  screen.LockStageCity = generatedSprite("stage_lock_city", log);
  screen.LockStageDesert = generatedSprite("stage_lock_desert", log);
  screen.LockStageSnow = generatedSprite("stage_lock_snow", log);

  GameObject& loading = filler(world, "LoadingPannel", canvas);
  // Fully opaque, so once shown it hides the 3D world as well as the lists.
  loading.addComponent<Panel>().color = {0.03f, 0.04f, 0.07f, 1};
  GameObject& words = uiObject(world, "Words", loading, {0.5f, 0.5f}, {0, 0}, {800, 80});
  label(world, words, "GET READY...", 48, kWhite);
  loading.setActive(false);
  screen.LoadingPannel = loading;

  Animator& animator = canvas.addComponent<Animator>();
  // The parameters are LevelPannel and StagePannel, but the objects are LevelsPannel and
  // StagesPannel. Conditions need the first spelling and clip paths the second; mixing them up
  // leaves a panel without its slide.
  for (const char* p : {"ModePannel", "LevelPannel", "StagePannel"})
    animator.addParameter(p, ParameterKind::kBool);
  animator.baseLayer()
      .state("Idle", nullptr)
      .state("Modes", slideIn("ModesIn", "ModePannel/Body", {0, -60, 0}))
      .state("Levels", slideIn("LevelsIn", "LevelsPannel/Body", {600, 0, 0}))
      .state("Stages", slideIn("StagesIn", "StagesPannel/Body", {600, 0, 0}))
      .transition("", "Stages", {{"StagePannel", AnimatorCondition::Mode::kIf}})
      .transition("", "Levels", {{"LevelPannel", AnimatorCondition::Mode::kIf}})
      .transition("", "Modes", {{"ModePannel", AnimatorCondition::Mode::kIf}});
  screen.MyModeLevelsAnimator = animator;
}

}  // namespace

void buildSplashScene(World& world) {
  // The renderer belongs to the engine, not to the world, so fog set by an earlier scene has to be
  // cleared here.
  if (Renderer* renderer = Renderer::of(world.engine())) renderer->settings().fog = false;
  GameObject& cam = world.create("Main Camera");
  cam.setTag("MainCamera");
  Camera& camera = cam.addComponent<Camera>();
  camera.clearFlags = CameraClear::kSolidColor;
  camera.backgroundColor = Color::hex(0x0d0f19);
  world.create("SplashMannager").addComponent<SplashMannager>();
  buildSplashUi(world);
}

void buildMenuScene(World& world) {
  GameObject& o = world.create("MainMenu");
  // The component comes first because both builders below write into its fields; `o` is also the
  // target its buttons call.
  MainMenu& menu = o.addComponent<MainMenu>();
  buildMenuWorld(world, menu);
  buildMenuUi(world, menu, o);
}

void buildLevelModesScene(World& world) {
  // Looks upward from a height of 4 to a point 11 high and away from the origin, so the floor
  // patch is left out.
  environmentBackdrop(world, "Desert", {30, 4, -16}, {50, 11, 30}, 55, false);
  GameObject& o = world.create("LevelModeMannager");
  LevelModeMannager& screen = o.addComponent<LevelModeMannager>();
  buildLevelModesUi(world, screen, o);
}

}  // namespace rr
