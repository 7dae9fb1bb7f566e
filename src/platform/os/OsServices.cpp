/*
 * Joins the data folder, the log, an optional clock and an optional shell behind one object. File
 * writes pass to the atomic writer, while opening and sharing leave a log line whether or not a
 * shell is installed.
 */
#include "platform/os/OsServices.h"

#include <chrono>
#include <ctime>

#include "platform/log/Log.h"
#include "platform/os/DataFolder.h"

namespace rr {

// The log is kept by reference, so it must outlive this object.
OsServices::OsServices(std::filesystem::path dataFolder, Log& log)
    : dataFolder_(std::move(dataFolder)), log_(log) {}

std::filesystem::path OsServices::persistentDataPath() const {
  return rr::persistentDataPath(dataFolder_);
}

bool OsServices::writeFile(const std::filesystem::path& path, std::string_view bytes) {
  return writeFileAtomically(path, bytes, log_);
}

namespace {

// An address as a log line may show it: control characters become '?', so
// a hostile address cannot forge further lines.
std::string printable(std::string_view text) {
  // Cuts to 300 bytes. Bytes from 0x80 up pass unchanged, so UTF-8 letters stay readable.
  std::string out(text.substr(0, 300));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool OsServices::openUrl(std::string_view url) {
  const std::string address(url);
  if (!isWebAddress(address)) {
    log_.error("Refused to open \"" + printable(address) +
               "\": only http and https web addresses are opened");
    return false;
  }
  if (shell_) shell_->openInBrowser(address);
  log_.info("Opened the web address \"" + address + "\"");
  return true;
}

void OsServices::shareText(std::string_view text) {
  const std::string shared(text);
  // Only the log line is cut and cleaned; the clipboard gets the whole text.
  log_.info("Shared text: " + printable(shared));
  if (shell_) shell_->copyToClipboard(shared);
}

LocalDateTime OsServices::localNow() const { return clock_ ? clock_() : systemLocalNow(); }

LocalDateTime systemLocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
          tm.tm_min,         tm.tm_sec,     static_cast<int>(ms)};
}

}  // namespace rr
