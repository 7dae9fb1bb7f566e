#include "platform/os/OsServices.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/log/Log.h"

namespace rr {

OsServices::OsServices(std::filesystem::path dataFolder, Log& log)
    : dataFolder_(std::move(dataFolder)), log_(log) {}

std::filesystem::path OsServices::persistentDataPath() const {
  return dataFolder_ / "storage" / "Android" / "data" / "ramprider" / "files";
}

bool OsServices::writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    log_.error("Could not write \"" + path.string() + "\"");
    return false;
  }
  return true;
}

LocalDateTime OsServices::localNow() const { return clock_ ? clock_() : systemLocalNow(); }

LocalDateTime systemLocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
          tm.tm_min,         tm.tm_sec,     static_cast<int>(ms)};
}

}  // namespace rr
