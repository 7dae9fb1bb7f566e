#pragma once
// The small stage file the stage tools' tests ride (tests/fixtures/stagetools:
// two straight Marine stages), copied into a fresh assets folder that the
// game reads for as long as the fixture lives (RAMPRIDER_ASSETS).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/RideRun.h"
#include "bike/PhysicsVersion.h"
#include "content/stages/StageFile.h"
#include "session/RideRecording.h"
#include "support/TempDir.h"

namespace rr::test {

class StageToolsAssets {
 public:
  StageToolsAssets() {
    std::filesystem::copy(std::filesystem::path(RR_SOURCE_DIR) / "tests/fixtures/stagetools",
                          dir.path(), std::filesystem::copy_options::recursive);
    if (const char* old = std::getenv("RAMPRIDER_ASSETS")) previous = old;
    setenv("RAMPRIDER_ASSETS", dir.path().c_str(), 1);
  }
  ~StageToolsAssets() {
    if (previous)
      setenv("RAMPRIDER_ASSETS", previous->c_str(), 1);
    else
      unsetenv("RAMPRIDER_ASSETS");
  }

  std::filesystem::path stageFile() const { return dir / "stages/Marine.json"; }
  std::filesystem::path proofFile(int stage) const {
    return dir / ("stages/proofs/Marine-0" + std::to_string(stage) + ".json");
  }

  std::string read(const std::filesystem::path& file) const {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const std::filesystem::path& file, const std::string& text) const {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc) << text;
  }
  // Replaces the first `from` in a file.
  void edit(const std::filesystem::path& file, const std::string& from,
            const std::string& to) const {
    std::string text = read(file);
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no '" + from + "' in " + file.string());
    write(file, text.replace(at, from.size(), to));
  }

  // A proof of a fixture stage: the throttle held to the finish.
  RideRecording throttleProof(int stage) const {
    RideRecording r;
    r.physicsVersion = kPhysicsVersion;
    r.environment = "Marine";
    r.stage = stage;
    r.stageHash = stageHashOfFile(stageFile(), stage, nullptr);
    std::string error;
    std::unique_ptr<RideRun> run = RideRun::start(setupOf(r), &error);
    if (!run) throw std::runtime_error(error);
    StepInput throttle;
    throttle.controls.accelerate = true;
    while (!run->over() && run->steps() < 1000) {
      run->step(throttle);
      r.steps.push_back(throttle);
    }
    r.finished = run->finished();
    r.outcomeStep = run->finishStep();
    r.trail = run->trail();
    return r;
  }

  TempDir dir{"rr-stagetools"};
  std::optional<std::string> previous;
};

}  // namespace rr::test
