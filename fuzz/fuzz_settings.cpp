// Any bytes as the settings file, and as a `--set KEY=VALUE` (the first line
// the key, the rest the value): settings or one clear error, every getter
// safe on whatever was stored.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/os/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  rr::Log log;
  rr::Settings settings;
  settings.setFromText("list", "a,b");
  if (!settings.loadText(text, "settings.json", log) && log.history().size() != 1) std::abort();
  const size_t newline = text.find('\n');
  const std::string key = text.substr(0, newline);
  const std::string value = newline == std::string::npos ? "" : text.substr(newline + 1);
  for (const std::string& k : {key, std::string("list")}) {
    settings.setFromText(k, value);
    (void)settings.getString(k);
    (void)settings.getBool(k);
    (void)settings.getList(k);
    if (!std::isfinite(settings.getNumber(k, 0))) std::abort();
  }
  return 0;
}
