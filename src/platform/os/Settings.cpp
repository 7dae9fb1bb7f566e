/*
 * Keeps settings as JSON values by key, filled from a file or text and then changed one at a time
 * from plain text. Loading merges into what is there, so later loads win key by key and other keys
 * stay. The getters do not report a missing key or a wrong type; they answer with the fallback or
 * an empty list.
 */
#include "platform/os/Settings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/os/FileRead.h"

namespace rr {

bool Settings::loadFile(const std::filesystem::path& file, Log& log) {
  std::string error;
  const std::optional<std::string> text = readInputFile(file, &error);
  if (!text) {
    log.error("Settings file " + error);
    return false;
  }
  return loadText(*text, file.string(), log);
}

bool Settings::loadText(std::string_view text, std::string_view origin, Log& log) {
  std::string error;
  const std::optional<nlohmann::json> parsed = parseJsonText(text, origin, &error);
  if (!parsed) {
    log.error("Settings file " + error);
    return false;
  }
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) {
    log.error("Settings file \"" + std::string(origin) + "\" is not a JSON object");
    return false;
  }
  // The first pass only checks, and values are stored in a second pass, so a document with one bad
  // entry changes no setting at all.
  for (auto& [key, value] : doc.items()) {
    // all_of is true for an empty array, so [] is accepted as a list.
    const bool listOfStrings = value.is_array() && std::all_of(value.begin(), value.end(),
                                                                [](auto& v) { return v.is_string(); });
    if (!value.is_string() && !value.is_number() && !value.is_boolean() && !listOfStrings) {
      log.error("Settings file \"" + std::string(origin) + "\": \"" + key +
                "\" must be a string, a number, true/false or a list of strings");
      return false;
    }
  }
  for (auto& [key, value] : doc.items()) values_[key] = value;
  return true;
}

void Settings::setFromText(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  // The value already stored decides the type: only a key that holds a list is split at commas.
  // "a,,b" gives "a" and "b", and an empty text gives an empty list. For other keys "a,b" stays
  // one string.
  if (it != values_.end() && it->second.is_array()) {
    nlohmann::json list = nlohmann::json::array();
    std::stringstream items(value);
    for (std::string item; std::getline(items, item, ',');)
      if (!item.empty()) list.push_back(item);
    it->second = list;
    return;
  }
  if (value == "true" || value == "false") {
    values_[key] = value == "true";
    return;
  }
  char* end = nullptr;
  // `end` must reach the end of the text, so "12px", where strtod stops after 2 characters, stays
  // text.
  const double number = std::strtod(value.c_str(), &end);
  // Only finite numbers: "nan" or "1e400" stay text.
  if (!value.empty() && end == value.c_str() + value.size() && std::isfinite(number)) {
    values_[key] = number;
    return;
  }
  values_[key] = value;
}

std::string Settings::getString(std::string_view key, std::string fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // Strings come back without quotes; other types come back as JSON text, such as true or
  // ["a","b"].
  if (it->second.is_string()) return it->second.get<std::string>();
  // A value from the command line need not be UTF-8.
  return it->second.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

double Settings::getNumber(std::string_view key, double fallback) const {
  auto it = values_.find(key);
  // No conversion from text: a stored string "5" gives the fallback.
  return it != values_.end() && it->second.is_number() ? it->second.get<double>() : fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.is_boolean() ? it->second.get<bool>() : fallback;
}

std::vector<std::string> Settings::getList(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  // A lone string serves as a list of one and is not split at commas.
  if (it->second.is_string()) return {it->second.get<std::string>()};
  if (!it->second.is_array()) return {};
  // Conversion would throw on an element that is not a string; loadText and setFromText store only
  // lists of strings.
  return it->second.get<std::vector<std::string>>();
}

std::filesystem::path assetsFolder() {
  // A variable that is set but empty counts as unset, so the path built into the program applies.
  if (const char* env = std::getenv("RAMPRIDER_ASSETS"); env && *env) return env;
  return std::filesystem::path(RR_SOURCE_DIR) / "assets";
}

}  // namespace rr

namespace rr {

std::filesystem::path generatedAssetsFolder() {
  // Same rule as assetsFolder, with its own variable, so the two folders can be moved separately.
  if (const char* env = std::getenv("RAMPRIDER_GENERATED_ASSETS"); env && *env) return env;
  return RR_GENERATED_ASSETS_DIR;
}

}  // namespace rr
