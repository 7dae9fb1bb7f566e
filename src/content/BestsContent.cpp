/*
 * Builds the interface for ride times, medals, replay and the ghost switch, and wires it to the
 * components that run it. Par times come from recorded proof rides through stagePar, which serves
 * both the finish panel and the stage selection. Each builder creates its widgets first and then
 * stores references to them in the component's fields, so the component needs no search by name.
 */
#include "content/BestsContent.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "content/UiWidgets.h"
#include "content/stages/StageFile.h"
#include "frontend/GhostSetting.h"
#include "frontend/LevelModeMannager.h"
#include "frontend/StageMedals.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "session/PrefKeys.h"
#include "session/RideBests.h"
#include "session/RideRecording.h"
#include "session/RideReplay.h"
#include "session/StageBests.h"

namespace rr {
namespace {

using widgets::decal;
using widgets::flatButton;
using widgets::kAccent;
using widgets::kBlue;
using widgets::kDim;
using widgets::kTile;
using widgets::kWhite;
using widgets::label;
using widgets::uiObject;

// Sets how many pars are loaded for each environment, with stages numbered 0 to 20.
constexpr int kStagesPerEnvironment = 21;

// One figure of the ride: a caption over a value whose object carries `name`.
Text& figure(World& world, GameObject& row, const char* cell, float x, const char* caption,
             const char* name) {
  GameObject& tile = uiObject(world, cell, row, {0.5f, 0.5f}, {x, 0}, {124, 92});
  tile.addComponent<UiImage>().color = {0.12f, 0.15f, 0.22f, 1};
  GameObject& top = uiObject(world, "Caption", tile, {0.5f, 1}, {0, -8}, {120, 26});
  label(world, top, caption, 18, kAccent);
  GameObject& value = uiObject(world, "Value", tile, {0.5f, 0}, {0, 12}, {120, 44});
  return label(world, value, "", 28, kWhite, name);
}

}  // namespace

// Derives a stage's par from its proof recording: the step at which the ride ended times the fixed
// step length. At a step of 0.02 s, for example, an outcome at step 3000 would give 60 s. Returns
// 0 when there is no usable proof.
float stagePar(std::string_view scene, int stage) {
  // By file, as the assets folder may change between runtimes (tests).
  static std::map<std::filesystem::path, float> known;
  char name[64];
  // The length is passed along because a string_view need not end in a null character. A scene
  // "Hills" with stage 3 gives "Hills-03.json".
  std::snprintf(name, sizeof name, "%.*s-%02d.json", static_cast<int>(scene.size()), scene.data(),
                stage);
  const std::filesystem::path file = stages::stageFilePath(scene).parent_path() / "proofs" / name;
  if (auto it = known.find(file); it != known.end()) return it->second;
  const RecordingLoad proof = loadRecording(file);
  float par = 0;
  // An unfinished ride or an outcome at step 0 gives no par, so the value stays 0.
  if (proof.recording && proof.recording->finished && proof.recording->outcomeStep > 0)
    par = static_cast<float>(proof.recording->outcomeStep) * Time::kFixedStep;
  // A par of 0 is remembered too, so a missing proof is not looked for again; a file added later
  // is not noticed while the program runs.
  known.emplace(file, par);
  return par;
}

void addRideStats(World& world, GameObject& completePanel, GameObject& box, std::string_view scene,
                  int stage, int stageCoins) {
  // Taller, so the figures fit between the tiles and the buttons.
  box.getComponent<RectTransform>()->sizeDelta.y = 680;
  // Five cells wide; the last place, on the right, is left for the tricks.
  GameObject& row = uiObject(world, "RideStats", box, {0.5f, 0.5f}, {0, -68}, {650, 92});
  // The keeper sits on an object of its own outside the panel, so the panel's active state does
  // not switch it off.
  GameObject& keeperObject = world.create("RideBests");
  RideBests& keeper = keeperObject.addComponent<RideBests>();
  // Cell centres lie 132 apart and tiles are 124 wide, which leaves gaps of 8. The medal cell
  // below continues the row at 132, and the free fifth place is at 264.
  keeper.RideTimeText = figure(world, row, "Time", -264, "TIME", "RideTimeText");
  keeper.RideCoinsText = figure(world, row, "Coins", -132, "COINS", "RideCoinsText");
  keeper.BestTimeText = figure(world, row, "Best", 0, "BEST", "BestTimeText");
  // Found by the cell name given to figure just above and used without a test, so both names must
  // change together.
  GameObject& bestCell = row.transform().find("Best")->gameObject();
  // Over the cell's caption, which it replaces while it is up.
  GameObject& badge =
      decal(world, "NewBestBadge", bestCell, {0.5f, 1}, {0, -5}, {114, 28}, {0.86f, 0.14f, 0.2f, 1});
  label(world, badge, "NEW BEST!", 17, kWhite);
  badge.setActive(false);
  keeper.NewBestBadge = badge;
  GameObject& medalCell = uiObject(world, "Medal", row, {0.5f, 0.5f}, {132, 0}, {124, 92});
  medalCell.addComponent<UiImage>().color = {0.12f, 0.15f, 0.22f, 1};
  GameObject& disc = decal(world, "MedalBadge", medalCell, {0.5f, 1}, {0, -10}, {40, 40},
                           medalColour(Medal::kNone));
  keeper.MedalBadge = *disc.getComponent<UiImage>();
  GameObject& medalName = uiObject(world, "Value", medalCell, {0.5f, 0}, {0, 6}, {120, 34});
  keeper.MedalText = label(world, medalName, "", 20, kWhite, "MedalText");
  keeper.stageCoins = stageCoins;
  // Uses the same scene and stage as the hash below, so par and hash describe the same stage.
  keeper.parSeconds = stagePar(scene, stage);
  std::string error;
  keeper.stageHash = stageHashOfFile(stages::stageFilePath(scene), stage, &error);

  RideReplay& replay = keeperObject.addComponent<RideReplay>();
  replay.bests = keeper;
  // The replay gets the whole finish panel, not just the box that holds the figures.
  replay.LevelCompletepanel = completePanel;
  // Beside "Next", opposite the photo button.
  Button& watch =
      flatButton(world, "WatchReplay", box, {0, 0}, {24, 156}, {120, 48}, "WATCH", kBlue, 20);
  // The press is sent by name to the keeper's object, which is why RideReplay was added there and
  // not to the button.
  watch.onClick.bind(keeperObject, "WatchReplayBtn");
  watch.shortcutKeys = {"v"};
}

// Adds the medal widgets to a stage selection screen whose button and card arrays are already
// filled. Pars are stored by environment first and then by stage.
void addStageMedals(World& world, LevelModeMannager& screen) {
  GameObject& o = world.create("StageMedals");
  StageMedals& medals = o.addComponent<StageMedals>();
  for (int e = 0; e < keys::kEnvironmentCount; ++e) {
    std::vector<float> pars;
    // The first visit may read a proof file for every stage; later visits are served from the map
    // in stagePar.
    for (int s = 0; s < kStagesPerEnvironment; ++s)
      pars.push_back(stagePar(keys::environmentScene(e), s));
    medals.parSeconds.push_back(std::move(pars));
  }
  for (const Ref<GameObject>& stage : screen.MyStagesArray) {
    GameObject* button = stage.get();
    // An empty entry adds to neither list, so StageMedal and StageBestText stay in step with each
    // other. Their indices match MyStagesArray only as long as no entry before them is empty.
    if (!button) continue;
    GameObject& disc = decal(world, "StageMedal", *button, {0, 0}, {8, 8}, {20, 20}, kWhite);
    // Starts hidden, so a stage shows no disc until something activates it.
    disc.setActive(false);
    medals.StageMedal.emplace_back(disc);
    GameObject& best = uiObject(world, "Best", *button, {0.5f, 0}, {10, 5}, {90, 24});
    medals.StageBestText.emplace_back(label(world, best, "", 16, kWhite, "StageBestText"));
  }
  for (const Ref<GameObject>& level : screen.MyLevelsArray) {
    GameObject* card = level.get();
    if (!card) continue;
    GameObject& ribbon =
        decal(world, "Medals", *card, {0.5f, 0}, {0, 100}, {200, 30}, {0.02f, 0.03f, 0.06f, 0.7f});
    // The text starts empty, but the ribbon behind it is visible from the start.
    medals.LevelMedalsText.emplace_back(label(world, ribbon, "", 18, kDim, "LevelMedalsText"));
  }
}

void addGhostToggle(World& world, GameObject& box, float fromTop) {
  // The row hangs from the box's top edge and y grows upward, hence the minus sign: a fromTop of
  // 120 puts it 120 below the edge.
  GameObject& row = uiObject(world, "GhostRow", box, {0.5f, 1}, {0, -fromTop}, {520, 64});
  GameObject& caption = uiObject(world, "Caption", row, {0, 0.5f}, {0, 0}, {150, 64});
  label(world, caption, "GHOST", 26, kWhite).alignment = TextAnchor::kMiddleLeft;
  Button& toggle =
      flatButton(world, "GhostToggle", row, {1, 0.5f}, {0, 0}, {355, 56}, "GHOST ON", kTile, 24);
  GhostSetting& setting = toggle.gameObject().addComponent<GhostSetting>();
  // Dereferenced without a test, so this relies on flatButton having placed a Text on or below the
  // button.
  setting.GhostToggleText = *toggle.gameObject().getComponentInChildren<Text>();
  // The button is its own receiver, because GhostSetting sits on the same object.
  toggle.onClick.bind(toggle.gameObject(), "GhostToggleBtn");
}

}  // namespace rr
