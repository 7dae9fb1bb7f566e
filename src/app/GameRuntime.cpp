#include "app/GameRuntime.h"

#include "content/GameScenes.h"
#include "platform/os/DataFolder.h"
#include "platform/prefs/SqlitePreferences.h"

namespace rr {

GameRuntime::GameRuntime(const AppOptions& options) {
  log_.addSink(std::make_unique<StreamLogSink>(stderr));
  dataFolder_ = options.dataDir.empty() ? defaultDataFolder() : options.dataDir;
  if (ensurePrivateFolder(dataFolder_, log_))
    log_.addSink(std::make_unique<FileLogSink>((dataFolder_ / "ramprider.log").string()));
  prefs_ = std::make_unique<SqlitePreferences>(dataFolder_ / "prefs.sqlite", log_);
  os_ = std::make_unique<OsServices>(dataFolder_, log_);
  os_->settings().loadFile(assetsFolder() / "settings.json", log_);
  for (const auto& [key, value] : options.settings) os_->settings().setFromText(key, value);
  engine_ = std::make_unique<Engine>(log_, *prefs_, *os_);
  registerGameScenes(engine_->scenes());
}

GameRuntime::~GameRuntime() { engine_.reset(); }

}  // namespace rr
