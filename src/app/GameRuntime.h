#pragma once
// Everything one run of the game owns: the log, the data folder, the
// preferences store, the OS services and the engine with its systems (input,
// physics, animation, rendering, UI, audio) and the game's scenes.

#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/prefs/Preferences.h"

namespace rr {

class Input;
class UiSystem;

class GameRuntime {
 public:
  // Opens the data folder and the store, adds the systems and registers the
  // scenes; nothing is loaded yet. Drawing happens once a GL context is current.
  explicit GameRuntime(const AppOptions& options);
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  Log& log() { return log_; }
  Preferences& prefs() { return *prefs_; }
  OsServices& os() { return *os_; }
  Engine& engine() { return *engine_; }
  Input& input() { return *input_; }
  UiSystem& ui() { return *ui_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

 private:
  Log log_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<OsServices> os_;
  std::unique_ptr<Engine> engine_;
  Input* input_ = nullptr;
  UiSystem* ui_ = nullptr;
};

}  // namespace rr
