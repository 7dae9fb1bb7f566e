// monkey: the monkey (src/app/Monkey.h) on many seeds, each in a process of
// its own, several at a time.
//
//   monkey [--seeds FIRST-LAST | --seed N] [--frames N] [--jobs N] [--ads MODE]
//
// Odd seeds start from a new store, even seeds from a player well on: every
// mode, environment and stage open and 100000 coins (bikes and riders still
// to buy). --ads sets the house network's behaviour (as the driver's `ads`).
// Prints a line per seed; a failing seed prints the broken check, the last
// actions and the command that plays it again. Exit status 0 when every seed
// passed, 1 otherwise, 2 for a bad command line.

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/GameRuntime.h"
#include "app/Monkey.h"
#include "stagetools/ChildProcess.h"
#include "platform/ads/AdsPlatform.h"
#include "platform/ads/LocalAdNetwork.h"
#include "session/PrefKeys.h"

namespace rr {
namespace {

using json = nlohmann::json;

constexpr double kFrameTime = 1.0 / 60.0;

void openEverything(Preferences& prefs) {
  prefs.setInt(keys::kTotalCoins, 100000);
  for (int m = 0; m < 2; ++m) prefs.setInt(keys::lockedMode(m), keys::kUnlocked);
  for (int e = 0; e < keys::kEnvironmentCount; ++e) {
    prefs.setInt(keys::lockedLevel(e), keys::kUnlocked);
    for (int s = 0; s <= 20; ++s) prefs.setInt(keys::lockedStage(e, s), keys::kUnlocked);
  }
}

// --one SEED FRAMES ADS: one seed, as the game starts.
int playOne(uint64_t seed, int frames, const std::string& adsMode) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "ramprider-monkey-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  AppOptions options;
  options.headless = true;
  options.dataDir = pattern;
  json result;
  {
    GameRuntime runtime(options);
    Engine& engine = runtime.engine();
    if (seed % 2 == 0) openEverything(runtime.prefs());
    engine.scenes().load(0);
    engine.frame(kFrameTime);
    if (!adsMode.empty())
      if (auto* house = dynamic_cast<ads::LocalAdNetwork*>(&AdsPlatform::of(engine).network()))
        house->setMode(*ads::parseHouseAdMode(adsMode));
    result = monkeyJson(Monkey(engine, seed, kFrameTime).run(frames));
  }
  std::cout << result.dump() << std::endl;
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return 0;
}

int usage(const std::string& what) {
  std::cerr << "monkey: " << what
            << "\nusage: monkey [--seeds FIRST-LAST | --seed N] [--frames N] [--jobs N] "
               "[--ads MODE]\n";
  return 2;
}

int run(int argc, char** argv) {
  uint64_t first = 1, last = 4;
  int frames = 5000;
  int jobs = 4;
  std::string adsMode;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--one" && i + 3 < argc)
      return playOne(std::strtoull(argv[i + 1], nullptr, 10), std::atoi(argv[i + 2]), argv[i + 3]);
    if (a == "--seeds" && more) {
      const std::string range = argv[++i];
      const size_t dash = range.find('-');
      if (dash == std::string::npos) return usage("--seeds needs FIRST-LAST, not " + range);
      first = std::strtoull(range.substr(0, dash).c_str(), nullptr, 10);
      last = std::strtoull(range.substr(dash + 1).c_str(), nullptr, 10);
      if (last < first) return usage("--seeds " + range + " is empty");
    } else if (a == "--seed" && more) {
      first = last = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--frames" && more) {
      frames = std::atoi(argv[++i]);
      if (frames <= 0) return usage("--frames needs a positive number");
    } else if (a == "--jobs" && more) {
      jobs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--ads" && more) {
      adsMode = argv[++i];
      if (!ads::parseHouseAdMode(adsMode)) return usage("no advert mode '" + adsMode + "'");
    } else {
      return usage("unknown option " + a);
    }
  }

  std::vector<json> results(static_cast<size_t>(last - first + 1));
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < jobs; ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < results.size();) {
        const uint64_t seed = first + i;
        int status = 0;
        const std::vector<std::string> out = outputLines(
            runSelf({"--one", std::to_string(seed), std::to_string(frames), adsMode}, &status));
        json j = out.empty() ? json() : json::parse(out.back(), nullptr, false);
        if (!j.is_object())
          j = json{{"monkey", seed},
                   {"ok", false},
                   {"failed", "the process ended without a report (exit status " +
                                  std::to_string(status) + ")"}};
        results[i] = std::move(j);
      }
    });
  for (std::thread& w : workers) w.join();

  int failed = 0;
  for (const json& r : results) {
    const uint64_t seed = r.value("monkey", uint64_t{0});
    if (r.value("ok", false)) {
      std::string scenes;
      for (auto& [name, n] : r["scenes"].items())
        scenes += (scenes.empty() ? "" : ", ") + name + " " + std::to_string(n.get<int>());
      std::printf("seed %llu: ok, %d frames, %d actions, %d trips home (%s)\n",
                  static_cast<unsigned long long>(seed), r.value("frames", 0),
                  r.value("actions", 0), r.value("tripsHome", 0), scenes.c_str());
      continue;
    }
    ++failed;
    std::printf("seed %llu: FAILED at %s\n", static_cast<unsigned long long>(seed),
                r.value("failed", std::string("?")).c_str());
    if (r.contains("lastActions"))
      for (const json& a : r["lastActions"]) std::printf("    %s\n", a.get<std::string>().c_str());
    std::printf("    again: monkey --seed %llu --frames %d%s\n",
                static_cast<unsigned long long>(seed), frames,
                adsMode.empty() ? "" : (" --ads " + adsMode).c_str());
  }
  std::printf("%zu seeds x %d frames, %d failed\n", results.size(), frames, failed);
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace rr

int main(int argc, char** argv) {
  return rr::run(argc, argv);
}
