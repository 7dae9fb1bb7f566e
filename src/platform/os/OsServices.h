#pragma once
// Operating-system services the game uses that need no window: the screen
// sleep timeout, the data folders, writing a file and the local clock.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/Settings.h"

namespace rr {

class Log;

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Screen sleep timeouts as the phones know them.
namespace sleep_timeout {
inline constexpr int kNeverSleep = -1;
inline constexpr int kSystemSetting = -2;
}  // namespace sleep_timeout

class OsServices {
 public:
  using Clock = std::function<LocalDateTime()>;

  // `dataFolder` holds the preferences, the log and the phone-like storage tree.
  OsServices(std::filesystem::path dataFolder, Log& log);
  virtual ~OsServices() = default;

  // Desktop screens do not sleep on their own; the request is recorded.
  void setSleepTimeout(int timeout) { sleepTimeout_ = timeout; }
  int sleepTimeout() const { return sleepTimeout_; }

  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  // The application's persistent data folder, laid out as on the phones.
  std::filesystem::path persistentDataPath() const;

  // Writes the whole file at once (readers never see half of it), mode 0600;
  // false and one error line on failure.
  bool writeFile(const std::filesystem::path& path, std::string_view bytes);

  // The build's settings (assets/settings.json with command-line overrides).
  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }

  // The local date and time; tests and the driver inject a fixed clock.
  LocalDateTime localNow() const;
  void setClock(Clock clock) { clock_ = std::move(clock); }

 private:
  std::filesystem::path dataFolder_;
  Log& log_;
  Clock clock_;
  Settings settings_;
  int sleepTimeout_ = sleep_timeout::kSystemSetting;
};

// The machine's local time.
LocalDateTime systemLocalNow();

}  // namespace rr
