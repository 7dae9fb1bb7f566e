#pragma once
// A recorded ride: the bike's controls for every physics step from the first
// frame of a stage's level scene, the build's physics version, the hash of
// the stage's own data, and a trail of the bike's position once a second to
// tell where a replay parts from the ride that was recorded.
//
// One input per physics step: the controls and tilt the bike read at the
// start of the step, and a jump pressed since the step before. A ride is the
// same whatever the drawing rate it is recorded or replayed at.
//
// The file is JSON, one run of equal steps and one trail point per line:
//
//   { "format": 1, "physicsVersion": 1, "environment": "Marine", "stage": 3,
//     "bike": 0, "stageHash": "5f0c9a7e12b3d4aa", "steps": 1804,
//     "wheelContacts": [true, true], "tiltSteering": false,
//     "outcome": { "finished": true, "step": 1780 },
//     "inputs": [
//       [120, "T"],              // 120 steps with the throttle held
//       [1, "TJ"],               // one with the throttle and a jump press
//       [30, "TL", 0.25],        // throttle, lean back, the device tilted 0.25 g
//       [40, "-"] ],             // nothing held
//     "trail": [ [50, 1.234, 0.051], [100, 4.87, 0.049] ] }   // [step, x, y]
//
// "wheelContacts" are the wheels' shared contact flags (front, rear) as the
// ride found them: they outlive scenes, and the ground state of the first
// moments of a ride depends on them. "tiltSteering" is the player's choice of
// steering by tilt ("control" not 0), which changes how the rider leans.
//
// Letters: T throttle, B brake, L lean back, F lean forward, J jump press; "-"
// for none. A tilt of 0 is left out.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bike/ControlTap.h"

namespace rr {

struct StepInput {
  BikeControls controls;
  bool jump = false;
  float tilt = 0;  // the accelerometer's x, in g
  bool operator==(const StepInput&) const = default;
};

struct TrailPoint {
  int step = 0;  // steps since the first frame
  float x = 0, y = 0;
  bool operator==(const TrailPoint&) const = default;
};

struct RideRecording {
  static constexpr int kFormat = 1;
  static constexpr int kTrailEvery = 50;  // steps between trail points (one second)

  int physicsVersion = 0;
  std::string environment;  // the level scene: "Marine", "City", "Desert", "Snow"
  int stage = 0;
  int bike = 0;               // "BikeNumber"
  std::string stageHash;      // stageHash() of the stage when it was recorded
  bool frontContact = true;   // collide::isFrontWheel at the first frame
  bool rearContact = true;    // collide::isrearWheel at the first frame
  bool tiltSteering = false;  // "control" was not 0
  std::vector<StepInput> steps;
  // What the recorded ride did: finished at `outcomeStep`, or not.
  bool finished = false;
  int outcomeStep = -1;
  std::vector<TrailPoint> trail;

  bool operator==(const RideRecording&) const = default;
};

struct RecordingLoad {
  std::optional<RideRecording> recording;
  std::string error;  // names the file and what is wrong in it
};

// The file text (see above).
std::string writeRecording(const RideRecording& recording);
// Parses a file's text; `fileName` is what errors call it.
RecordingLoad parseRecording(std::string_view text, std::string_view fileName);
RecordingLoad loadRecording(const std::filesystem::path& file);

// "TL", "-" …: the letters of one step's controls and jump.
std::string inputLetters(const StepInput& input);

// A hash of one stage's own data (its entry in a stage file's "stages"),
// independent of key order, spacing and number spelling: 16 hex digits.
std::string stageHash(const nlohmann::json& stageEntry);
// The hash of stage `index` of a stage file, or empty when the file cannot be
// read or has no such stage (`error` says why).
std::string stageHashOfFile(const std::filesystem::path& stageFile, int index, std::string* error);

}  // namespace rr
