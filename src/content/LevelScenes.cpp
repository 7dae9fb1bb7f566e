/*
 * Assembles a playable level from a stage file and the stored stage number, putting everything
 * into the given world. buildLevelScene drives the helpers in order: look, light and camera first,
 * then LevelManager with the stages, then GameManager, then the canvas and its panels. The UI
 * helpers share a pattern: they create named objects, bind button events to operations of the
 * manager object by string name, and store references in GameManager fields, through which the
 * session code later shows, hides and reads them. Creation order matters, because GameManager and
 * CheckpointsHandler read LevelManager as they are created. Object names matter too, because the
 * animation clips find the panel boxes by path.
 */
#include "content/LevelScenes.h"

#include <string>

#include "content/BestsContent.h"
#include "content/CameraRig.h"
#include "content/PhotoCapture.h"
#include "content/TrickDisplay.h"
#include "content/UiWidgets.h"
#include "content/bikes/BikeTemplates.h"
#include "content/stages/StageBuilder.h"
#include "content/stages/StageFile.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/os/Settings.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "session/CheckpointsHandler.h"
#include "session/FallGuard.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/PrefKeys.h"
#include "session/Timer.h"

namespace rr {
namespace {

// Channels run from 0 to 1 with alpha last. The controls stay about half transparent so the stage
// remains visible behind them, while the panel colour is nearly opaque to keep its text readable.
constexpr UiColor kControlColour{0.08f, 0.1f, 0.14f, 0.55f};
constexpr UiColor kAccent{0.98f, 0.62f, 0.12f, 1};
constexpr UiColor kPanelColour{0.06f, 0.08f, 0.13f, 0.92f};

using widgets::decal;
using widgets::flatButton;
using widgets::label;
using widgets::textOn;
using widgets::uiObject;

// A press-and-hold control: true on press, false on release.
void holdControl(World& world, GameObject& hud, GameObject& manager, const char* name,
                 const char* operation, const std::string& caption, UiPoint2 anchor,
                 UiPoint2 position, std::vector<std::string> keys) {
  // Takes the operation as a name, not a function pointer, so a misspelt string still compiles.
  // The caller passes the spelling that the manager knows, odd capitals included.
  Button& b =
      flatButton(world, name, hud, anchor, position, {150, 120}, caption, kControlColour, 24);
  // Press and release go to the same operation, which makes the control a held state. Without the
  // release binding the last value sent would stay true after the finger lifts.
  b.onPressed.bind(manager, operation, true);
  b.onReleased.bind(manager, operation, false);
  b.shortcutKeys = std::move(keys);
}

// A volume slider; its change calls the session controller's no-argument
// operation (the handler reads the slider itself).
Slider& volumeSlider(World& world, GameObject& panel, const char* name, const char* caption,
                     float y, GameManager& gm, const char* operation) {
  // The row gets the suffix "Row" so that it and the slider inside it have different names:
  // "MyMusicSlider" sits in "MyMusicSliderRow". The caption is anchored to the row's left edge and
  // the slider to its right edge.
  GameObject& row =
      uiObject(world, std::string(name) + "Row", panel, {0.5f, 0.5f}, {0, y}, {520, 60});
  GameObject& text = uiObject(world, "Caption", row, {0, 0.5f}, {0, 0}, {150, 60});
  label(world, text, caption, 24, UiColor::white()).alignment = TextAnchor::kMiddleLeft;
  GameObject& o = uiObject(world, name, row, {1, 0.5f}, {0, 0}, {340, 28});
  Slider& s = o.addComponent<Slider>();
  s.fillColor = {kAccent.r, kAccent.g, kAccent.b, 1};
  // The listener keeps its own string copy of the operation name and a Ref to the controller, not
  // a plain reference. The Ref is looked up on each change, so a change that arrives when the
  // controller is gone does nothing. The slider's new value, passed as the argument, is ignored.
  s.onValueChanged.addListener(
      [target = Ref<GameManager>(gm), op = std::string(operation)](const Argument&) {
        if (GameManager* g = target.get()) g->call(op);
      });
  return s;
}

// Makes a full-screen sheet with a caption and leaves it inactive. Its alpha is 1, so the stage
// does not show through once it is switched on. The caller stores the returned object in a
// GameManager field to have a handle for that.
GameObject& cover(World& world, const char* name, GameObject& canvas, const std::string& caption) {
  GameObject& o = world.create(name, &canvas.transform());
  o.addComponent<RectTransform>().stretch();
  o.addComponent<Panel>().color = {0.03f, 0.04f, 0.07f, 1};
  label(world, o, caption, 40, UiColor::white());
  o.setActive(false);
  return o;
}

// The title card that the level manager puts up once the stage is shown.
Template titleCard(std::string environment, std::string stageName) {
  // Returns a recipe, not an object: nothing is created until the template is run. The lambda
  // captures both strings by value because it runs after the locals they came from have gone.
  return {"StageTitle", [environment, stageName](World& w) -> GameObject& {
            GameObject& root = w.create("StageTitle");
            // Under the level's own canvas, so the pause and end panels cover it.
            root.addComponent<Canvas>().sortOrder = -1;
            GameObject& band = uiObject(w, "Band", root, {0.5f, 0.72f}, {0, 0}, {620, 110});
            UiImage& image = band.addComponent<UiImage>();
            image.color = {0.05f, 0.07f, 0.12f, 0.6f};
            // The band is only for reading, so it is kept out of hit testing and does not take
            // presses meant for what lies behind it.
            image.raycastTarget = false;
            GameObject& top = uiObject(w, "Environment", band, {0.5f, 0.72f}, {0, 0}, {600, 40});
            label(w, top, environment, 26, kAccent);
            GameObject& bottom = uiObject(w, "Name", band, {0.5f, 0.3f}, {0, 0}, {600, 50});
            label(w, bottom, stageName, 40, UiColor::white());
            // The removal is scheduled while the card is being built, so whoever instantiates the
            // template need not keep track of it or hide it.
            w.destroy(root, 2.5f);
            return root;
          }};
}

// Turns a scene name into the word shown to the player, for example "Marine" into "ISLAND". It
// does not validate: any name not listed comes out as "SNOW", so a further environment needs its
// own line here.
const char* environmentTitle(std::string_view scene) {
  if (scene == "Marine") return "ISLAND";
  if (scene == "City") return "CITY";
  if (scene == "Desert") return "DESERT";
  return "SNOW";
}

// Fills the HUD and hands GameManager the three parts it works with: the panel itself, the counter
// text and the progress bar. Neighbouring hold controls are 170 apart and 150 wide, which leaves a
// gap of 20 between them. On the right side the x offsets are negative because they count inwards
// from the right edge.
void buildHud(World& world, GameObject& canvas, GameManager& gm, GameObject& manager) {
  GameObject& hud = world.create("HUDPanel", &canvas.transform());
  hud.addComponent<RectTransform>().stretch();
  gm.HUDPanel = hud;
  // Lean on the left, brake and throttle on the right, jump above the throttle.
  holdControl(world, hud, manager, "LeanBack", "isLeftdefine", "LEAN\nBACK", {0, 0}, {40, 40},
              {"left", "a", "gamepad dpleft"});
  holdControl(world, hud, manager, "LeanForward", "isrightdefine", "LEAN\nFWD", {0, 0}, {210, 40},
              {"right", "d", "gamepad dpright"});
  holdControl(world, hud, manager, "Brake", "isbrakedefine", "BRAKE", {1, 0}, {-210, 40},
              {"down", "s", "gamepad b", "gamepad leftshoulder"});
  holdControl(world, hud, manager, "Throttle", "isThrottledefine", "GAS", {1, 0}, {-40, 40},
              {"up", "w", "gamepad a", "gamepad rightshoulder"});
  // Jump is bound to the click with no argument, unlike the held controls: one press is one call,
  // and there is no release to report.
  Button& jump =
      flatButton(world, "Jump", hud, {1, 0}, {-40, 180}, {150, 90}, "JUMP", kControlColour, 24);
  jump.onClick.bind(manager, "jump");
  jump.shortcutKeys = {"space", "gamepad y"};

  // Top left: the stage counter.
  GameObject& badge = uiObject(world, "LevelBadge", hud, {0, 1}, {30, -30}, {150, 80});
  badge.addComponent<UiImage>().color = kControlColour;
  GameObject& caption = uiObject(world, "Caption", badge, {0.5f, 1}, {0, -4}, {150, 26});
  label(world, caption, "STAGE", 20, kAccent);
  GameObject& counter = uiObject(world, "LevelCounterTxt", badge, {0.5f, 0}, {0, 4}, {150, 50});
  // The text starts empty; the number is written later through gm.LevelCounterTxt.
  Text& counterText = textOn(counter, "", 40, UiColor::white());
  gm.LevelCounterTxt = counterText;

  // Top middle: the progress bar (read-only for the player).
  GameObject& progress = uiObject(world, "slider", hud, {0.5f, 1}, {0, -50}, {460, 18});
  Slider& bar = progress.addComponent<Slider>();
  bar.setInteractable(false);
  bar.trackColor = {0.1f, 0.12f, 0.16f, 0.6f};
  bar.fillColor = {kAccent.r, kAccent.g, kAccent.b, 1};
  // Alpha 0 hides the handle, so the slider looks like a plain bar made of track and fill.
  bar.handleColor = {1, 1, 1, 0};
  gm.slider = bar;
}

// Beside the HUD, not in it: hiding the controls (a carrier, a crash) neither
// stops the clock nor takes the way to the pause away.
void buildPauseAndClock(World& world, GameObject& canvas, GameManager& gm, GameObject& manager) {
  Button& pause =
      flatButton(world, "Pause", canvas, {1, 1}, {-30, -30}, {80, 80}, "II", kControlColour, 32);
  // One click carries two bindings, the sound and then the action. The other manager buttons with
  // a click sound follow the same pattern.
  pause.onClick.bind(manager, "OnClickBtnSoundFunction");
  pause.onClick.bind(manager, "PauseBtnFunction");
  pause.shortcutKeys = {"escape", "gamepad start"};
  // The button starts hidden and is reached through gm.PauseButton. Since it is a child of the
  // canvas, switching HUDPanel off leaves it as it is.
  pause.gameObject().setActive(false);
  gm.PauseButton = pause.gameObject();

  // The countdown display of the timed mode, under the bar.
  GameObject& timer = uiObject(world, "Timmer", canvas, {0.5f, 1}, {0, -95}, {200, 50});
  timer.addComponent<UiImage>().color = kControlColour;
  Text& timeLeft = label(world, timer, "", 36, UiColor::white(), "timertext");
  // The Timer component is given the text it writes to here, before the object is switched off.
  // The clock then stays out of sight until gm.Timmer is activated.
  timer.addComponent<Timer>().timertext = timeLeft;
  timer.setActive(false);
  gm.Timmer = timer;
}

// Builds the panel in full and only then deactivates it, so opening it later is a matter of
// switching one object on. The child must keep the name "Box", because the pop-in clip of
// gamePlayAnimator addresses it as "LevelPausePanel/Box".
void buildPausePanel(World& world, GameObject& canvas, GameManager& gm, GameObject& manager) {
  GameObject& panel = world.create("LevelPausePanel", &canvas.transform());
  panel.addComponent<RectTransform>().stretch();
  panel.addComponent<Panel>().color = {0, 0, 0, 0.55f};
  GameObject& box = uiObject(world, "Box", panel, {0.5f, 0.5f}, {0, 0}, {620, 520});
  box.addComponent<UiImage>().color = kPanelColour;
  GameObject& title = uiObject(world, "Title", box, {0.5f, 1}, {0, -20}, {600, 70});
  label(world, title, "PAUSED", 48, kAccent);
  Button& resume =
      flatButton(world, "Resume", box, {0.5f, 1}, {0, -120}, {300, 70}, "RESUME", kAccent, 30);
  resume.onClick.bind(manager, "OnClickBtnSoundFunction");
  resume.onClick.bind(manager, "ResumeBtnFunction");
  resume.shortcutKeys = {"escape", "return", "gamepad start"};
  const UiColor secondary{0.2f, 0.45f, 0.85f, 1};
  Button& restart =
      flatButton(world, "Restart", box, {0.5f, 1}, {-110, -210}, {200, 64}, "RESTART", secondary);
  restart.onClick.bind(manager, "OnClickBtnSoundFunction");
  // Restart and home share one operation and differ only in the string passed. It is wrapped in
  // std::string so that the argument carries text and not a bare character pointer.
  restart.onClick.bind(manager, "Buttonsargs", std::string("restart"));
  restart.shortcutKeys = {"r", "gamepad x"};
  Button& home =
      flatButton(world, "Home", box, {0.5f, 1}, {110, -210}, {200, 64}, "HOME", secondary);
  home.onClick.bind(manager, "OnClickBtnSoundFunction");
  home.onClick.bind(manager, "Buttonsargs", std::string("home"));
  home.shortcutKeys = {"h", "gamepad back"};
  // The field must hold the very slider whose change calls the operation, because the call itself
  // passes no value. The two rows lie 80 apart and are 60 high, so 20 remains between them.
  gm.MyMusicSlider =
      volumeSlider(world, box, "MyMusicSlider", "MUSIC", -80, gm, "MusicSliderBtnFunction");
  gm.MySoundSlider =
      volumeSlider(world, box, "MySoundSlider", "SOUND", -160, gm, "SoundSliderBtnFuntion");
  panel.setActive(false);
  gm.LevelPausePanel = panel;
}

// A button that offers a rewarded video: it pulses until pressed (the press
// switches the animation controller off while the video is pending).
Button& rewardedButton(World& world, const char* name, GameObject& box, UiPoint2 position,
                       const std::string& caption, UiColor colour) {
  Button& b = flatButton(world, name, box, {0.5f, 0}, position, {300, 74}, caption, colour, 28);
  GameObject& o = b.gameObject();
  GameObject& tag = uiObject(world, "VideoTag", o, {1, 1}, {10, 14}, {76, 30});
  tag.addComponent<UiImage>().color = {0.85f, 0.15f, 0.2f, 1};
  label(world, tag, "VIDEO", 16, UiColor::white());
  // The scale goes from 1 to 1.06 at 0.45 and back to 1 at 0.9. Start and end are equal, so the
  // repeat shows no jump. The empty path means the object that carries the Animator, which is why
  // the Animator is added to the button itself.
  auto pulse = std::make_shared<AnimationClip>(std::string(name) + "Pulse", true);
  pulse->scale("", {{0, {1, 1, 1}}, {0.45f, {1.06f, 1.06f, 1}}, {0.9f, {1, 1, 1}}});
  Animator& animator = o.addComponent<Animator>();
  animator.baseLayer().state("Pulse", pulse);
  return b;
}

// The box shared by the complete and fail panels: a dimmed backdrop, a
// coloured header band with the title and a line under it.
GameObject& outcomeBox(World& world, GameObject& panel, const std::string& title,
                       const std::string& subtitle, UiColor headerColour) {
  // The caller creates the panel and keeps ownership of its name and active state; this adds the
  // backdrop to it and returns the box for further content. "Box" is again a name that the pop-in
  // clips depend on.
  panel.addComponent<RectTransform>().stretch();
  panel.addComponent<Panel>().color = {0, 0, 0, 0.6f};
  GameObject& box = uiObject(world, "Box", panel, {0.5f, 0.5f}, {0, 0}, {680, 560});
  box.addComponent<UiImage>().color = kPanelColour;
  GameObject& header = uiObject(world, "Header", box, {0.5f, 1}, {0, 0}, {680, 130});
  header.addComponent<UiImage>().color = headerColour;
  GameObject& titleRow = uiObject(world, "Title", header, {0.5f, 1}, {0, -12}, {660, 70});
  label(world, titleRow, title, 52, UiColor::white());
  GameObject& subtitleRow = uiObject(world, "Subtitle", header, {0.5f, 0}, {0, 8}, {660, 40});
  label(world, subtitleRow, subtitle, 24, {1, 1, 1, 0.85f});
  return box;
}

// Restart and home along the bottom of an outcome box (Buttonsargs, as on the pause panel).
void restartAndHome(World& world, GameObject& box, GameObject& manager) {
  // Both outcome panels get the same two buttons from here, so a change to their names, places or
  // shortcuts affects complete and fail alike. The offsets of -120 and 120 with a width of 210
  // leave 30 between them.
  const UiColor secondary{0.2f, 0.45f, 0.85f, 1};
  Button& restart =
      flatButton(world, "Restart", box, {0.5f, 0}, {-120, 40}, {210, 64}, "RESTART", secondary);
  restart.onClick.bind(manager, "OnClickBtnSoundFunction");
  restart.onClick.bind(manager, "Buttonsargs", std::string("restart"));
  restart.shortcutKeys = {"r", "gamepad x"};
  Button& home = flatButton(world, "Home", box, {0.5f, 0}, {120, 40}, {210, 64}, "HOME", secondary);
  home.onClick.bind(manager, "OnClickBtnSoundFunction");
  home.onClick.bind(manager, "Buttonsargs", std::string("home"));
  home.shortcutKeys = {"h", "gamepad back"};
}

// The stage argument is a zero-based index, while the texts count from one. Stage 0 therefore
// reads "STAGE 1 CLEARED" and unlocks "STAGE 2"; from index 20 on, the last tile says "ALL DONE"
// instead of naming a further stage.
void buildCompletePanel(World& world, GameObject& canvas, GameManager& gm, GameObject& manager,
                        const std::string& environment, std::string_view scene, int stage,
                        int stageCoins) {
  GameObject& panel = world.create("LevelCompletepanel", &canvas.transform());
  // Widening before the addition matters: with the largest int stored, adding 1 in int would
  // overflow. The unlocked tile adds another 1 to this wider value.
  const long long shown = static_cast<long long>(stage) + 1;  // any stored number reads
  GameObject& box =
      outcomeBox(world, panel, "STAGE COMPLETE", "STAGE " + std::to_string(shown) + " CLEARED",
                 {0.12f, 0.62f, 0.3f, 1});
  // What the ride opened: three tiles across the middle.
  const std::string tiles[3][2] = {
      {"WORLD", environment},
      {"CLEARED", "STAGE " + std::to_string(shown)},
      {"UNLOCKED", stage >= 20 ? std::string("ALL DONE") : "STAGE " + std::to_string(shown + 1)}};
  for (int i = 0; i < 3; ++i) {
    // Centres the row on the middle tile: i = 0, 1, 2 gives x = -200, 0, 200. With tiles 180 wide,
    // the gaps are 20.
    const float x = static_cast<float>(i - 1) * 200.f;
    GameObject& tile =
        uiObject(world, "Tile" + std::to_string(i), box, {0.5f, 0.5f}, {x, 40}, {180, 110});
    tile.addComponent<UiImage>().color = {0.12f, 0.15f, 0.22f, 1};
    GameObject& top = uiObject(world, "Caption", tile, {0.5f, 1}, {0, -10}, {170, 30});
    label(world, top, tiles[i][0], 18, kAccent);
    GameObject& value = uiObject(world, "Value", tile, {0.5f, 0}, {0, 16}, {170, 50});
    label(world, value, tiles[i][1], 28, UiColor::white());
  }
  Button& next =
      flatButton(world, "Next", box, {0.5f, 0}, {0, 140}, {320, 80}, "NEXT STAGE", kAccent, 32);
  next.onClick.bind(manager, "OnClickBtnSoundFunction");
  next.onClick.bind(manager, "NextBtn");
  next.shortcutKeys = {"return", "gamepad a"};
  restartAndHome(world, box, manager);
  // A photo of the moment, kept with the phone's pictures.
  GameObject& camera = world.create("PhotoCapture", &panel.transform());
  // The capture component sits on an object of its own under the panel, so the photo button binds
  // "TakePhoto" to that object and not to the manager, which only supplies the click sound.
  camera.addComponent<PhotoCapture>();
  // Beside "Next", clear of the tiles.
  Button& photo = flatButton(world, "Photo", box, {1, 0}, {-24, 156}, {120, 48}, "PHOTO",
                             UiColor{0.2f, 0.45f, 0.85f, 1}, 20);
  photo.onClick.bind(manager, "OnClickBtnSoundFunction");
  photo.onClick.bind(camera, "TakePhoto");
  photo.shortcutKeys = {"p"};
  addRideStats(world, panel, box, scene, stage, stageCoins);
  panel.setActive(false);
  gm.LevelCompletepanel = panel;
}

// Skip and extra time occupy the same place in the box, so just one of them should be active at a
// time. Skip starts active and extra time inactive; both are handed to GameManager so that it can
// swap them.
void buildFailPanel(World& world, GameObject& canvas, GameManager& gm, GameObject& manager) {
  GameObject& panel = world.create("LevelFailedPanel", &canvas.transform());
  GameObject& box = outcomeBox(world, panel, "STAGE FAILED", "TRY AGAIN OR WATCH A VIDEO",
                               {0.78f, 0.2f, 0.2f, 1});
  // Each video button says what its video gives, above it: the extra time only
  // ever shows after a time-out.
  const auto hint = [&world](Button& b, const char* text) {
    // The hint is a child of its button, so it appears and disappears together with it and needs
    // no switching of its own.
    GameObject& h = decal(world, "Hint", b.gameObject(), {0.5f, 1}, {0, 74}, {560, 60},
                          {0.12f, 0.15f, 0.22f, 1});
    label(world, h, text, 22, {1, 1, 1, 0.8f});
  };
  Button& skip = rewardedButton(world, "SkipLevel", box, {0, 140}, "SKIP STAGE", kAccent);
  hint(skip, "A VIDEO SKIPS THIS STAGE");
  skip.onClick.bind(manager, "OnClickBtnSoundFunction");
  skip.onClick.bind(manager, "SkipLevelBtnFunction");
  gm.SkipLevelBtn = skip.gameObject();
  // Shown in place of the skip after a time-out.
  Button& extra =
      rewardedButton(world, "ExtraTime", box, {0, 140}, "+1:10 TIME", {0.15f, 0.65f, 0.35f, 1});
  hint(extra, "A VIDEO GIVES YOU 1:10 MORE");
  extra.onClick.bind(manager, "OnClickBtnSoundFunction");
  extra.onClick.bind(manager, "ExteraTimeBtnFunOrg");
  extra.gameObject().setActive(false);
  gm.ExteraTimeBtn = extra.gameObject();
  restartAndHome(world, box, manager);
  panel.setActive(false);
  gm.LevelFailedPanel = panel;
}

// Puts the Animator on the canvas because the clip paths start from there. Each state is chosen by
// one bool parameter, and the parameter names, including "PasuePannel", must match letter for
// letter between this list, the transitions and the code that sets them.
Animator& gamePlayAnimator(GameObject& canvas) {
  Animator& a = canvas.addComponent<Animator>();
  for (const char* p : {"GamePlayPannel", "FailPannel", "CompletePannel", "PasuePannel"})
    a.addParameter(p, ParameterKind::kBool);
  // The pause box pops in; the HUD fades back in on resume.
  auto popIn = std::make_shared<AnimationClip>("PausePopIn");
  popIn->scale("LevelPausePanel/Box", {{0, {0.85f, 0.85f, 1}}, {0.15f, {1, 1, 1}}});
  auto completeIn = std::make_shared<AnimationClip>("CompletePopIn");
  // The box grows from 0.7 to slightly too large, 1.04, at 0.12 and settles at 1 by 0.2. The last
  // key has to be 1, or the panel would rest at the wrong size.
  completeIn->scale("LevelCompletepanel/Box",
                    {{0, {0.7f, 0.7f, 1}}, {0.12f, {1.04f, 1.04f, 1}}, {0.2f, {1, 1, 1}}});
  auto failIn = std::make_shared<AnimationClip>("FailPopIn");
  failIn->scale("LevelFailedPanel/Box",
                {{0, {0.7f, 0.7f, 1}}, {0.12f, {1.04f, 1.04f, 1}}, {0.2f, {1, 1, 1}}});
  a.baseLayer()
      .state("GamePlay", nullptr)
      .state("Paused", popIn)
      .state("Complete", completeIn)
      .state("Failed", failIn)
      .transition("", "Complete", {{"CompletePannel", AnimatorCondition::Mode::kIf}})
      .transition("", "Failed", {{"FailPannel", AnimatorCondition::Mode::kIf}})
      .transition("", "Paused", {{"PasuePannel", AnimatorCondition::Mode::kIf}})
      .transition("", "GamePlay", {{"GamePlayPannel", AnimatorCondition::Mode::kIf}});
  return a;
}

}  // namespace

// Direction, colour and intensity come from the look, while the shadow strength is left to the
// caller; buildLevelScene passes 0.7.
void addSun(World& world, const stages::Look& look, float shadowStrength) {
  GameObject& sun = world.create("Sun");
  sun.transform().setEulerAngles(look.sunAngles);
  Light& light = sun.addComponent<Light>();
  light.color = look.sunColor;
  light.intensity = look.sunIntensity;
  light.shadows = LightShadows::kSoft;
  light.shadowStrength = shadowStrength;
}

// The comparison is exact and case-sensitive: "Marine" passes, "marine" does not.
bool isLevelScene(std::string_view sceneName) {
  return sceneName == "Marine" || sceneName == "City" || sceneName == "Desert" ||
         sceneName == "Snow";
}

// Loads rider0.png, rider1.png and so on up to the first missing number, and keeps them in a
// static list shared by later calls. With files 0, 1 and 3 present, the result holds two looks. An
// empty result is not remembered, so the next call searches again. Callers get a copy of the list,
// but the textures in it are shared.
std::vector<std::shared_ptr<Texture>> riderLooks(World& world) {
  static std::vector<std::shared_ptr<Texture>> looks;
  if (looks.empty()) {
    for (int i = 0;; ++i) {
      const auto file =
          generatedAssetsFolder() / "textures" / ("rider" + std::to_string(i) + ".png");
      // With an error code, exists does not throw on a file system error; it returns false, and
      // the search ends as if the file were absent.
      std::error_code ec;
      if (!std::filesystem::exists(file, ec)) break;
      std::string error;
      std::shared_ptr<Texture> t = Texture2D::load(file, &error);
      if (!t) {
        // Loading stops at an unreadable file and does not skip it. Skipping would shift the later
        // looks down by one and break the match between index and file number; the looks read so
        // far stay usable.
        world.engine().log().error("Rider look " + std::to_string(i) + " cannot be read: " + error);
        break;
      }
      looks.push_back(std::move(t));
    }
  }
  return looks;
}

// Supplies the full bike templates and leaves the rest to the overload below.
void buildLevelScene(World& world, std::string_view sceneName) {
  buildLevelScene(world, sceneName, makeBikeTemplates());
}

// Works through the scene in dependency order. The stored stage number may be out of range, so
// each use of it as an index is guarded, and a scene without a matching stage is still built with
// its managers and complete UI.
void buildLevelScene(World& world, std::string_view sceneName, std::vector<Template> bikes) {
  Log& log = world.engine().log();
  const stages::LoadResult loaded = stages::loadStageFile(stages::stageFilePath(sceneName));
  if (!loaded.file) log.error(loaded.error);
  // A failed load continues with a default StageFile. Its look is then applied like any other.
  const stages::StageFile file = loaded.file.value_or(stages::StageFile{});

  // A world may run without a renderer; the look's renderer settings are then skipped and building
  // goes on.
  if (Renderer* renderer = Renderer::of(world.engine())) stages::applyLook(*renderer, file.look);
  addSun(world, file.look, 0.7f);
  const int ridden = world.engine().prefs().getInt(keys::kMyStage);
  // Until the follow camera takes the bike, the picture comes from behind the
  // stage's start, where following will put it.
  CameraRigSettings rigAt = kRideFraming;
  // The negative check comes before the cast to an unsigned type. With three stages, 0 to 2 count
  // as ridden, while -1 and 3 leave the camera at the default framing.
  const bool rides = ridden >= 0 && static_cast<size_t>(ridden) < file.stages.size();
  const Vector3 start = rides ? file.stages[static_cast<size_t>(ridden)].start : Vector3{};
  // Raises the camera by the height and moves it back along z by the distance. With a height of 3
  // and a distance of 6, a start at (10, 0, 5) gives (10, 3, -1). The rig is built there first and
  // then turned towards the start.
  if (rides) rigAt.position = start + Vector3{0, rigAt.height, -rigAt.distance};
  GameObject& rig = buildCameraRig(world, rigAt);
  if (rides) rig.transform().lookAt(start, Vector3::up());
  stages::buildBackdrop(world, file.look);

  // LevelManager first: GameManager reads it when it is created.
  GameObject& levelObject = world.create("LevelManager");
  LevelManager& level = levelObject.addComponent<LevelManager>();
  level.mainCamera = rig;
  // Fog counts as on only for a density above zero, so a look with density 0 leaves the flag
  // false.
  level.fogOn = file.look.fogDensity > 0;
  FallGuard& fallGuard = levelObject.addComponent<FallGuard>();
  GameObject& stageRoot = world.create("Stages");
  // A stored number that matches no index, such as -1, makes every stage an outline.
  for (size_t i = 0; i < file.stages.size(); ++i) {
    // Only the stage being ridden is built in full; the others keep their
    // start and finish and build the rest if they are ever shown.
    const stages::BuiltStage built =
        static_cast<int>(i) == ridden
            ? stages::buildStage(world, file.stages[i], file.look, static_cast<int>(i))
            : stages::buildStageOutline(world, file.stages[i], file.look, static_cast<int>(i));
    built.root->transform().setParent(&stageRoot.transform(), false);
    // These lists and fallGuard.lowestGround grow by one entry per stage in the same pass, so
    // index i means the same stage in each. Skipping an entry in one of them would pair a stage
    // with another's finish, start or ground level.
    level.MyLevels.emplace_back(*built.root);
    level.completeObject.emplace_back(*built.finish);
    level.bikePositions.emplace_back(*built.start);
    fallGuard.lowestGround.push_back(built.lowestGround);
  }
  {
    const int stage = world.engine().prefs().getInt(keys::kMyStage);
    const std::string name = stage >= 0 && static_cast<size_t>(stage) < file.stages.size()
                                 ? file.stages[static_cast<size_t>(stage)].name
                                 : std::string();
    // Only the template is stored here. For an out-of-range stage the name line is empty, but the
    // upper line still shows the stored number plus one, so index 4 in "City" reads "CITY - STAGE
    // 5".
    level.canvasIntantiate = titleCard(
        std::string(environmentTitle(sceneName)) + " - STAGE " +
            std::to_string(static_cast<long long>(stage) + 1),  // any stored number reads
        name);
  }

  GameObject& manager = world.create("GameManager");
  GameManager& gm = manager.addComponent<GameManager>();
  // The templates are moved, not copied, so the bikes parameter must not be used after this line.
  gm.playerBikessssss = std::move(bikes);
  gm.MyCharctarMaterial = riderMaterial();
  gm.MyCharctarTexture = riderLooks(world);
  // What a tunnel turns into while the rider is inside it: faint glass.
  gm.tubeTransparent = Material::lit(Color{0.75f, 0.85f, 0.95f, 0.18f}, 0.8f, 0.5f);
  // The colour's alpha of 0.18 needs alpha blending to let the rider show through, and drawing
  // both sides keeps the walls visible from inside the tunnel.
  gm.tubeTransparent->blend = BlendMode::kAlpha;
  gm.tubeTransparent->twoSided = true;
  gm.tubeTransparent->renderQueue = 3000;

  GameObject& canvas = world.create("Canvas");
  canvas.addComponent<Canvas>();
  buildHud(world, canvas, gm, manager);
  buildPauseAndClock(world, canvas, gm, manager);
  buildPausePanel(world, canvas, gm, manager);
  {
    // Counts the coins placed in the ridden stage for the statistics on the complete panel; other
    // item kinds add nothing. Items coin, other, coin give 2, and an out-of-range stage gives 0.
    const int stage = world.engine().prefs().getInt(keys::kMyStage);
    int coins = 0;
    if (stage >= 0 && static_cast<size_t>(stage) < file.stages.size())
      for (const stages::Item& item : file.stages[static_cast<size_t>(stage)].items)
        coins += item.kind == stages::ItemKind::kCoin ? 1 : 0;
    buildCompletePanel(world, canvas, gm, manager, environmentTitle(sceneName), sceneName, stage,
                       coins);
  }
  buildFailPanel(world, canvas, gm, manager);
  buildTrickDisplay(world, canvas);
  GameObject& fading = world.create("Fading", &canvas.transform());
  fading.addComponent<RectTransform>().stretch();
  // At alpha 0.6 this sheet only darkens the picture, unlike the two opaque covers that follow.
  fading.addComponent<UiImage>().color = {0, 0, 0, 0.6f};
  fading.setActive(false);
  gm.Fading = fading;
  gm.LoadingStart = cover(world, "LoadingStart", canvas, "LOADING");
  gm.LoadingPannel = cover(world, "LoadingPannel", canvas, "BACK TO THE MENU");
  // Comes after the panels because its clips name their boxes by path below this canvas.
  gm.MyGamePlayAnimator = gamePlayAnimator(canvas);

  // After LevelManager, which it reads when it is created.
  world.create("CheckpointsHandler").addComponent<CheckpointsHandler>();
}

}  // namespace rr
