#pragma once
// The command line of `ramprider`.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rr {

struct AppOptions {
  bool headless = false;
  bool gl = false;                 // headless with an offscreen GL context
  // A throwaway run (rides replayed or searched by the tools): the store in
  // memory, no log on stderr or in the data folder, no sound.
  bool scratch = false;
  std::string script;              // headless driver script; "-" for standard input
  std::filesystem::path dataDir;   // empty: the default data folder
  double frameTime = 1.0 / 60.0;   // seconds per frame in headless runs
  std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
  bool help = false;
  // Start straight in a stage: a level scene, and the stage and bike stored for it.
  std::string scene;             // empty: the first scene of the build list
  std::optional<int> stage;      // stored as "MyStage"
  std::optional<int> bike;       // stored as "BikeNumber"
};

struct ParsedCommandLine {
  std::optional<AppOptions> options;
  std::string error;  // set when options is empty
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
const char* usageText();

}  // namespace rr
