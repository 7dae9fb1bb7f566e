// Any bytes as a driver script: read line by line with the length bound, each
// line that is text split into words and numbers as the driver does. Words of
// a line that is text are text, so every result line the driver prints from
// them is valid JSON.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/DriverWords.h"
#include "platform/os/FileRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (rr::LineRead got; (got = rr::readScriptLine(script, line, 4096)) != rr::LineRead::kEnd;) {
    if (line.size() > 4096) std::abort();
    if (got == rr::LineRead::kTooLong || !rr::isUtf8(line)) continue;  // refused, exit 2
    nlohmann::ordered_json words = nlohmann::ordered_json::array();
    for (const std::string& w : rr::splitWords(line)) {
      if (w.empty() && line.find('"') == std::string::npos) std::abort();
      if (const auto n = rr::toNumber(w); n && !std::isfinite(*n)) std::abort();
      (void)rr::toInt(w);
      words.push_back(w);
    }
    for (int skip = 0; skip < 4; ++skip) {
      bool quoted = false;
      const std::string rest = rr::restOfLine(line, skip, &quoted);
      if (rest.size() > line.size() || !rr::isUtf8(rest)) std::abort();
      words.push_back(rest);
      (void)rr::sameText(line, rest, quoted);
    }
    (void)words.dump();  // throws (and so aborts) on text that is not UTF-8
  }
  return 0;
}
