#pragma once
// A headless engine for tests: a captured log, preferences in memory, a fixed
// clock, and helpers to run frames and game time.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/prefs/MemoryPreferences.h"

namespace rr::test {

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  EngineFixture()
      : os_(std::filesystem::temp_directory_path() / "rr-test-unused", log_),
        engine_(std::make_unique<Engine>(log_, prefs_, os_)) {}

  // Tears the engine down (running every destroy hook) before members of a
  // derived fixture that those hooks use go away.
  void shutdown() { engine_.reset(); }

  Engine& engine() { return *engine_; }
  World& world() { return engine_->world(); }
  Log& log() { return log_; }
  MemoryPreferences& prefs() { return prefs_; }

  void step(int frames = 1, double frameTime = kFrame) {
    for (int i = 0; i < frames; ++i) engine_->frame(frameTime);
  }
  // Runs frames until `seconds` of game time have passed.
  void simulate(double seconds, double frameTime = kFrame) {
    const double until = engine_->time().time() + seconds;
    while (engine_->time().time() + 1e-9 < until) engine_->frame(frameTime);
  }

  Log log_;
  MemoryPreferences prefs_;
  OsServices os_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace rr::test
