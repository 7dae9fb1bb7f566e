/*
 * Builds one run of the game from the parsed options, in the order the parts depend on each other:
 * log, data folder, store, OS services, engine, systems, scenes. The engine holds the later stages
 * together and is built on the log, store and services. A scratch run takes the same path with an
 * in-memory store and without log sinks or sound.
 */
#include "app/GameRuntime.h"

#include "content/GameScenes.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/os/DataFolder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "session/StoredValues.h"

namespace rr {

GameRuntime::GameRuntime(const AppOptions& options) {
  // This sink comes first so that messages from the steps below, such as a log file that cannot be
  // opened, reach stderr.
  if (!options.scratch) log_.addSink(std::make_unique<StreamLogSink>(stderr));
  dataFolder_ = options.dataDir.empty() ? defaultDataFolder() : options.dataDir;
  // The folder call stands left of the &&, so it runs for a scratch run too; only the log file is
  // skipped then.
  if (ensurePrivateFolder(dataFolder_, log_) && !options.scratch) {
    const std::filesystem::path logFile = dataFolder_ / "ramprider.log";
    auto sink = std::make_unique<FileLogSink>(logFile.string());
    if (sink->isOpen())
      log_.addSink(std::move(sink));
    else
      log_.error("The log file \"" + logFile.string() + "\" is not written (" + sink->error() + ")");
  }
  if (options.scratch)
    prefs_ = std::make_unique<MemoryPreferences>();
  else
    prefs_ = std::make_unique<SqlitePreferences>(dataFolder_ / "prefs.sqlite", log_);
  checkStoredValues(*prefs_, log_);
  os_ = std::make_unique<OsServices>(dataFolder_, log_);
  os_->settings().loadFile(assetsFolder() / "settings.json", log_);
  // Applied after settings.json, so a --set value is the later one for its key.
  for (const auto& [key, value] : options.settings) os_->settings().setFromText(key, value);
  engine_ = std::make_unique<Engine>(log_, *prefs_, *os_);

  // Systems run each phase in the order added: input first; the UI draws after the 3D pass.
  input_ = &engine_->addSystem(std::make_unique<Input>(*engine_));
  engine_->addSystem(std::make_unique<PhysicsWorld>(*engine_));
  engine_->addSystem(std::make_unique<AnimationSystem>(*engine_));
  engine_->addSystem(std::make_unique<Renderer>(*engine_));
  ui_ = &engine_->addSystem(std::make_unique<UiSystem>(*engine_, *input_));
  // Sound never steers a ride; a throwaway run goes without it (and its
  // per-frame walk over every source).
  if (!options.scratch) engine_->addSystem(std::make_unique<AudioSystem>(*engine_));

  registerGameScenes(engine_->scenes());
}

// The engine was given references to the log, the store and the OS services, so it is destroyed
// while they still exist.
GameRuntime::~GameRuntime() { engine_.reset(); }

}  // namespace rr
