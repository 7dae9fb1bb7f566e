#pragma once
// Settings the build supplies (advert identifiers, test devices, web
// addresses, promoted games, shared text): a flat JSON object of strings,
// numbers, bools and lists of strings, read from assets/settings.json, with
// `--set key=value` overrides on the command line.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rr {

class Log;

class Settings {
 public:
  // Merges a file's settings over the current ones. A missing or malformed
  // file logs an error naming the file (and what was wrong) and changes nothing.
  bool loadFile(const std::filesystem::path& file, Log& log);
  // Merges a JSON text (for tests); `origin` names it in error lines.
  bool loadText(std::string_view text, std::string_view origin, Log& log);
  // An override as given on the command line: lists take comma-separated items,
  // numbers and bools parse, everything else stays a string.
  void setFromText(const std::string& key, const std::string& value);

  bool has(std::string_view key) const { return values_.contains(std::string(key)); }
  std::string getString(std::string_view key, std::string fallback = {}) const;
  double getNumber(std::string_view key, double fallback = 0) const;
  bool getBool(std::string_view key, bool fallback = false) const;
  std::vector<std::string> getList(std::string_view key) const;

 private:
  std::map<std::string, nlohmann::json, std::less<>> values_;
};

// The folder of the game's data files (stages, settings, sounds): the
// RAMPRIDER_ASSETS environment variable, else the source tree's assets/.
std::filesystem::path assetsFolder();
// The folder of the assets our generators make at build time (sounds, music,
// textures): RAMPRIDER_GENERATED_ASSETS, else the build tree's folder.
std::filesystem::path generatedAssetsFolder();

}  // namespace rr
