#pragma once
// The stage files: assets/stages/<Marine|City|Desert|Snow>.json, one per
// environment, holding that environment's look and its stages (index = stage
// number). A file looks like this (every field is checked on loading):
//
//   { "environment": "Desert",
//     "look": { "skyTop": "#3f7fd6", "skyHorizon": "#f2d7a8", "skyBottom": "#a08060",
//               "ambient": "#6a5a4a", "fogColor": "#e8cfa0", "fogDensity": 0.008,
//               "sunColor": "#fff0d0", "sunIntensity": 1.1, "sunAngles": [50, -30, 0],
//               "groundTop": "#d9b77a", "groundSide": "#a47a48", "groundTexture": "sand",
//               "pitColor": "#6b4a2a", "plainColor": "#d2ad70", "plainHeight": -2,
//               "reflective": "water",             // optional: "water" or "ice"
//               "backdrop": [ { "kind": "mesa", "at": [40, 0, 160], "scale": 12 } ] },
//     "stages": [ {
//         "name": "Dune Run",
//         "origin": [-20, 0],                 // where the ground profile starts (x, y)
//         "start": [-12, 1.2, 0],             // the bike's start position
//         "finish": [180, 2, 0],              // centre of the finish volume (tag "Complete")
//         "track": [                          // the ground profile, left to right
//           { "kind": "flat", "length": 30 },
//           { "kind": "ramp", "length": 10, "rise": 3 },   // rise < 0 goes down
//           { "kind": "gap",  "length": 8, "rise": -2 },   // no ground; landing height change
//           { "kind": "bump", "length": 6, "rise": 1 } ],  // a hump of that height
//         "zones":     [ { "tag": "Checkpoint", "at": [60, 2, 0], "size": [2, 6, 8] } ],
//         "obstacles": [ { "shape": "box", "at": [90, 1, 0], "size": [1, 1, 2], "color": "#8a5a2a" } ],
//         "props":     [ { "kind": "cactus", "at": [30, 0, 9], "scale": 1.2 } ],
//         "items":     [ { "kind": "coin", "at": [40, 1.5, 0] } ] } ] }
//
// "items" are the pieces with behaviours, each a kind, "at" and its own few fields:
//   coin        at: the coin's centre
//   checkpoint  at: the gate's centre (a 1.5 x 6 x 8 volume tagged "Checkpoint")
//   tnt         at: the crate wall's foot; the blast volume lies 3 m before it
//   drums       at: the release volume; "drums": the ledge's top; "count": 1 to 12 (3)
//   platform    at: the hub; "length" (8) and "speed" in degrees a second (15)
//   crowd       at: the row's centre; "people": 1 to 30 (9)
//   stable9, stable9off, zoomOut, zoomIn, water, farView
//               at and "size": a volume switching the level-9 stabiliser on
//               or off, starting the camera's zoom-out or zoom-in, water
//               (tag "Water") that sinks the bike, or pulling the camera far
//               back while the bike is inside
//   carrier     at: the deck's middle and top where the bike boards; "to":
//               where the deck takes it; "look": boat, lift or cableCar;
//               "seconds" (6); "length": the deck's (6)
//   punch       at: the striker plate on the ground between two gloves
//   heli        at: the middle of the helicopter's cradle (10 m long) on the
//               ground; "to": where it sets the cradle down (at least 12 m
//               further along x; left out: the first flat stretch of track
//               from 24 m on);
//               "seconds": the crossing's time (6). The bike that rides onto
//               the cradle is flown there and let go; one that misses it rides
//               on (a jump over it must clear 1.4 m over the deck)
//   ball        at: the bouncing ball's foot on the ground
//   bridge      at: the left end of a plank bridge; "length": its span
//   rolling     at: the release volume; "drums": where they lie; "count" (3)
//   tube        at: the tunnel's mouth on the track; "length"; "height" (4.5)
//   stones      at: the track under a boulder; "height" above it (9)
//   banner      at: the foot of a paper banner the bike tears through
//   crate       at: the track under a crate that drops; "height" (7)
//   tutorial    at and "size" ([2, 6, 8]): the volume where a prompt sign
//               appears; "prompt": brake, tilt or jump (the volume is tagged
//               "tutorial" and named so); "text": the sign's words, at most
//               48 bytes (BRAKE!, LEAN BACK TO LAND LEVEL, TAP JUMP AT THE
//               LIP); "sign": the board's middle (8 m on, 3.2 m up, behind
//               the track). An arrow by the board flashes up for 0.98 s
//   cameraTarget at and "size" ([2, 8, 8]): "point": ahead (the camera
//               trails the bike's look-ahead point, 1.5 m before it) or bike
//               (back on the bike itself); place them in pairs
//   drone       at: where a camera drone joins the bike and keeps pace with
//               it behind the track; "height" over the bike (2.5)
//   gate        at: the foot of a boom gate across the track; its arm swings
//               up as the rider gets within 4 m
//   spinner     at: the track under the hub of a spinning bar (solid: it
//               throws the bike off); "height" of the hub (3.5), "length"
//               (6; its tip sweeps down to height - length / 2), "speed" in
//               degrees a second (120); it stops when the rider is 6 m off
//
// "reflective" turns the plain and the water items into live mirrors: rippled
// water or polished ice; left out, they are plain surfaces.
//
// "zones", "obstacles", "props", "items" and "backdrop" may be left out; "scale"
// defaults to 1; an obstacle's "color" defaults to a neutral grey, a prop's to
// its kind's own colour. Props and the backdrop are
// scenery without colliders; obstacles are solid.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace rr::stages {

enum class SegmentKind { kFlat, kRamp, kGap, kBump };

struct Segment {
  SegmentKind kind = SegmentKind::kFlat;
  float length = 0;  // metres along x, > 0
  float rise = 0;    // ramp: height gained; gap: landing height change; bump: hump height
};

struct Zone {
  std::string tag;
  Vector3 at;
  Vector3 size;
};

enum class ObstacleShape { kBox, kBarrel };

struct Obstacle {
  ObstacleShape shape = ObstacleShape::kBox;
  Vector3 at;
  Vector3 size;
  Color color;
};

struct Prop {
  std::string kind;  // one of propKinds()
  Vector3 at;
  float scale = 1;
  std::optional<Color> color;  // hill, rock, building: the kind's own colour when unset
};

enum class ItemKind {
  kCoin, kCheckpoint, kTnt, kDrums, kPlatform, kCrowd,
  kStable9, kStable9Off, kZoomOut, kZoomIn, kWater, kFarView,
  kCarrier, kPunch, kHeli, kBall, kBridge, kRolling, kTube, kStones, kBanner, kCrate,
  kTutorial, kCameraTarget, kDrone, kGate, kSpinner
};

enum class CarrierKind { kBoat, kLift, kCableCar };

struct Item {
  ItemKind kind = ItemKind::kCoin;
  Vector3 at;
  Vector3 size{2, 6, 8};  // the volume kinds
  Vector3 drumsAt;        // drums: the ledge's top
  int count = 3;          // drums
  float length = 8;       // platform, bridge, tube, spinner; carrier: the deck (6)
  float speed = 15;       // platform, spinner: degrees a second
  int people = 9;         // crowd
  Vector3 to;             // carrier: where the deck goes; heli: where it sets the cradle down
  bool toGiven = false;   // heli: "to" was given (else flat track from kHeliFlight along x
                          // there); tutorial: "sign" was given (its board's middle, in `to`)
  CarrierKind carrier = CarrierKind::kBoat;
  float seconds = 6;      // carrier, heli: the trip's time
  float height = 0;       // tube, stones, crate (0: the kind's own); drone, spinner
  std::string prompt;     // tutorial: "brake", "tilt" or "jump"
  std::string text;       // tutorial: the sign's words (empty: the prompt's own)
  bool toBike = false;    // cameraTarget: "point" "bike" (else "ahead")
};

// A helicopter without "to" sets the cradle down this far along x, on the
// track there; one with "to" flies at least kHeliLeastFlight.
inline constexpr float kHeliFlight = 24.f;
inline constexpr float kHeliLeastFlight = 12.f;

// The names of the item kinds, in ItemKind order.
const std::vector<std::string>& itemKinds();

enum class ReflectiveKind { kNone, kWater, kIce };

struct Look {
  Color skyTop, skyHorizon, skyBottom, ambient, fogColor;
  float fogDensity = 0;
  Color sunColor;
  float sunIntensity = 1;
  Vector3 sunAngles;
  Color groundTop, groundSide, pitColor;
  Color plainColor;        // the land (or sea) around the track
  float plainHeight = -2;  // its height
  std::string groundTexture;  // a generated texture: "grass", "sand", "snow", "asphalt"
  ReflectiveKind reflective = ReflectiveKind::kNone;  // the plain and water items mirror the scene
  std::vector<Prop> backdrop;
};

struct Stage {
  std::string name;
  float originX = 0, originY = 0;
  Vector3 start;
  Vector3 finish;
  std::vector<Segment> track;
  std::vector<Zone> zones;
  std::vector<Obstacle> obstacles;
  std::vector<Prop> props;
  std::vector<Item> items;
};

struct StageFile {
  std::string environment;
  Look look;
  std::vector<Stage> stages;
};

struct LoadResult {
  std::optional<StageFile> file;
  std::string error;  // "<file>: stage <n>, field "<path>": expected <what>, got <value>"
};

// The scenery kinds a prop or backdrop entry may name.
const std::vector<std::string>& propKinds();

// Parses the text of a stage file; `fileName` is what errors call the file.
LoadResult parseStageFile(std::string_view text, std::string_view fileName);
// Reads and parses a file; errors name it as given.
LoadResult loadStageFile(const std::filesystem::path& path);
// assets/stages/<scene>.json
std::filesystem::path stageFilePath(std::string_view sceneName);

}  // namespace rr::stages
