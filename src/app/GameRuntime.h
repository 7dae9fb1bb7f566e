#pragma once
// Everything one run of the game owns: the log, the data folder, the
// preferences store, the OS services and the engine with the game's scenes.

#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/prefs/Preferences.h"

namespace rr {

class GameRuntime {
 public:
  // Opens the data folder and the store and registers the scenes; nothing is loaded yet.
  explicit GameRuntime(const AppOptions& options);
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  Log& log() { return log_; }
  Preferences& prefs() { return *prefs_; }
  OsServices& os() { return *os_; }
  Engine& engine() { return *engine_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

 private:
  Log log_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<OsServices> os_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace rr
