#pragma once
// Operating-system services: the screen sleep timeout, the data folders,
// writing a file, the local clock, opening web addresses and sharing text.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/Settings.h"
#include "platform/os/SystemShell.h"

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

  // Opens an http or https address in the system's browser and logs
  //   Opened the web address "<url>"
  // Anything else (another scheme, no host, whitespace or control characters)
  // is refused, returning false and logging one error line:
  //   Refused to open "<url>": only http and https web addresses are opened
  // Without a shell the address is logged and goes no further.
  bool openUrl(std::string_view url);
  // Desktop sharing: logs `Shared text: <text>` and puts the text on the
  // clipboard when the shell can (a display exists). Never fails loudly.
  void shareText(std::string_view text);
  // Replaces the shell (nullptr: none). The windowed runner installs the SDL one.
  void setShell(std::unique_ptr<SystemShell> shell) { shell_ = std::move(shell); }
  SystemShell* shell() const { return shell_.get(); }

 private:
  std::filesystem::path dataFolder_;
  Log& log_;
  Clock clock_;
  Settings settings_;
  std::unique_ptr<SystemShell> shell_;
  int sleepTimeout_ = sleep_timeout::kSystemSetting;
};

// The machine's local time.
LocalDateTime systemLocalNow();

}  // namespace rr
