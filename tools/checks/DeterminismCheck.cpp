// determinismcheck: rides must not depend on what ran before them.
//
//   determinismcheck [--env ENV [--stage N]] [--seed N] [--jobs N] [--passes LIST]
//
// Replays every stage's proof in a process of its own (the reference), then
// the same proofs one after another in one process and one engine, in each of
// these passes (LIST is comma separated, all by default):
//   forward   in stage order
//   reverse   in reverse stage order
//   shuffle   in an order shuffled by the seed
//   hand      each proof right after a ride of random inputs on another stage
//             (left where it is, crashed or not)
//   monkey    each proof right after 1500 frames of the monkey playing the
//             game through its own buttons (src/app/Monkey.h), once no
//             advert has covered the screen for 2 s (at most 60 s later)
//   rates     each proof drawn at 30, 60 and 144 frames a second
// and compares every replay with its reference: steps, finish and crash
// steps, coins, end position (bit for bit) and a hash of every body's pose
// and velocities after every step. Prints one line per difference and a
// summary per pass; exit status 0 when nothing differs, 1 otherwise, 2 for a
// bad command line.

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameRuntime.h"
#include "app/Monkey.h"
#include "app/RideRun.h"
#include "stagetools/ChildProcess.h"
#include "session/RideRecording.h"
#include "stagetools/StageProofs.h"

namespace rr {
namespace {

using json = nlohmann::json;

std::string label(const StageRef& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s-%02d", r.environment.c_str(), r.stage);
  return buf;
}

std::string bits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", u);
  return buf;
}

// What is compared: everything a replay reports that the physics decides.
json summary(const ReplayReport& r) {
  if (!r.error.empty()) return json{{"error", r.error}};
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.poseHash));
  return json{{"steps", r.steps},
              {"finishStep", r.finishStep},
              {"crashStep", r.crashStep},
              {"coins", r.coins},
              {"end", bits(r.end.x) + " " + bits(r.end.y) + " " + bits(r.end.z)},
              {"poseHash", hash}};
}

std::optional<RideRecording> load(const std::string& proof, std::string* error) {
  RecordingLoad loaded = loadRecording(proof);
  if (!loaded.recording) *error = loaded.error;
  return std::move(loaded.recording);
}

// A ride of random inputs, held for random stretches, on `stage`.
void handRide(Engine& engine, const StageRef& stage, std::mt19937& random) {
  RideSetup setup;
  setup.environment = stage.environment;
  setup.stage = stage.stage;
  setup.bike = static_cast<int>(random() % 3);
  std::string error;
  std::unique_ptr<RideRun> run = RideRun::startIn(engine, setup, &error);
  if (!run) return;
  const int steps = 100 + static_cast<int>(random() % 400);
  StepInput input;
  while (run->steps() < steps) {
    if (random() % 25 == 0) {
      const unsigned pick = random();
      input.controls = {(pick & 1) != 0, (pick & 2) != 0, (pick & 4) != 0, (pick & 8) != 0};
      input.tilt = static_cast<float>(static_cast<int>(random() % 200) - 100) / 100.f;
    }
    input.jump = random() % 60 == 0;
    run->step(input);
  }
}

// --one PROOF: the reference, in a fresh process.
int replayFresh(const std::string& proof) {
  std::string error;
  const std::optional<RideRecording> r = load(proof, &error);
  if (!r) {
    std::cout << json{{"error", error}}.dump() << std::endl;
    std::_Exit(0);
  }
  ReplayReport report;
  std::unique_ptr<RideRun> run = RideRun::start(setupOf(*r), &report.error);
  if (run) report = replayOn(*run, *r);
  std::cout << summary(report).dump() << std::endl;
  if (run) run->removeDataFolder();
  std::_Exit(0);
}

// --pass NAME SEED PROOF...: the proofs in this order in one engine, one line each.
int replayPass(const std::string& pass, unsigned seed, const std::vector<std::string>& proofs) {
  const std::filesystem::path dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ramprider-determinism-XXXXXX").string();
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
  }();
  AppOptions options;
  options.headless = true;
  options.dataDir = dir;
  options.scratch = true;
  std::mt19937 random(seed);
  std::string stagesError;
  const std::vector<StageRef> stages = allStages(&stagesError);
  {
    GameRuntime runtime(options);
    Engine& engine = runtime.engine();
    for (const std::string& proof : proofs) {
      std::string error;
      const std::optional<RideRecording> r = load(proof, &error);
      if (!r) {
        std::cout << json{{"error", error}}.dump() << std::endl;
        continue;
      }
      if (pass == "hand" && !stages.empty())
        handRide(engine, stages[random() % stages.size()], random);
      if (pass == "monkey") {
        Monkey(engine, random(), 1.0 / 60).run(1500);
        // A player starts the next ride once no advert covers the screen,
        // nor is on its way to it (a load takes under a second).
        World& w = engine.world();
        for (int f = 0, clear = 0; f < 3600 && clear < 120; ++f) {
          engine.frame(1.0 / 60);
          const bool covered =
              w.find("HouseAdCard") || w.find("AdBreak") || w.find("AdBreakOpenAd");
          clear = covered ? 0 : clear + 1;
        }
      }
      if (pass == "rates") {
        json line = json::object();
        for (int hz : {30, 60, 144}) {
          ReplayReport report;
          std::unique_ptr<RideRun> run = RideRun::startIn(engine, setupOf(*r), &report.error);
          if (run) {
            run->setFrameRate(hz);
            report = replayOn(*run, *r);
          }
          line[std::to_string(hz)] = summary(report);
        }
        std::cout << line.dump() << std::endl;
        continue;
      }
      std::cout << summary(replayRecordingIn(engine, *r, setupOf(*r))).dump() << std::endl;
    }
  }
  std::error_code ignored;
  if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  return 0;
}

std::vector<json> lines(const std::string& out) {
  std::vector<json> result;
  for (const std::string& line : outputLines(out)) {
    json j = json::parse(line, nullptr, false);
    if (!j.is_discarded()) result.push_back(std::move(j));
  }
  return result;
}

int usage(const std::string& what) {
  std::cerr << "determinismcheck: " << what
            << "\nusage: determinismcheck [--env ENV [--stage N]] [--seed N] [--jobs N] "
               "[--passes forward,reverse,shuffle,hand,monkey,rates]\n";
  return 2;
}

int run(int argc, char** argv) {
  std::string env;
  int stage = -1;
  int jobs = 4;
  unsigned seed = 1;
  std::vector<std::string> passes{"forward", "reverse", "shuffle", "hand", "monkey", "rates"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--one" && more) return replayFresh(argv[i + 1]);
    if (a == "--pass" && i + 2 < argc)
      return replayPass(argv[i + 1], static_cast<unsigned>(std::strtoul(argv[i + 2], nullptr, 10)),
                        std::vector<std::string>(argv + i + 3, argv + argc));
    if (a == "--env" && more)
      env = argv[++i];
    else if (a == "--stage" && more)
      stage = std::atoi(argv[++i]);
    else if (a == "--jobs" && more)
      jobs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--seed" && more)
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--passes" && more) {
      passes.clear();
      std::istringstream list(argv[++i]);
      for (std::string p; std::getline(list, p, ',');) {
        if (p != "forward" && p != "reverse" && p != "shuffle" && p != "hand" && p != "monkey" &&
            p != "rates")
          return usage("no pass '" + p + "'");
        passes.push_back(p);
      }
    } else
      return usage("unknown option " + a);
  }
  if (stage >= 0 && env.empty()) return usage("--stage needs --env");
  std::string error;
  std::vector<StageRef> stages;
  for (const StageRef& s : allStages(&error))
    if ((env.empty() || s.environment == env) && (stage < 0 || s.stage == stage))
      stages.push_back(s);
  if (!error.empty()) std::cerr << error << "\n";
  if (stages.empty()) return usage("no such stage");

  // The references, several processes at a time.
  std::vector<json> fresh(stages.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < jobs; ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < stages.size();) {
        const std::vector<json> out = lines(runSelf({"--one", proofPath(stages[i]).string()}));
        fresh[i] = out.empty() ? json{{"error", "the replay process gave no report"}} : out[0];
      }
    });
  for (std::thread& w : workers) w.join();

  // The passes, each in one process of its own, several at a time.
  struct Pass {
    std::string name;
    std::vector<size_t> order;
    std::vector<json> results;
  };
  std::vector<Pass> runs;
  for (const std::string& name : passes) {
    Pass p{name, {}, {}};
    for (size_t i = 0; i < stages.size(); ++i) p.order.push_back(i);
    if (name == "reverse") std::reverse(p.order.begin(), p.order.end());
    if (name == "shuffle") std::shuffle(p.order.begin(), p.order.end(), std::mt19937(seed));
    runs.push_back(std::move(p));
  }
  next = 0;
  workers.clear();
  for (int t = 0; t < jobs; ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < runs.size();) {
        Pass& p = runs[i];
        std::vector<std::string> args{"--pass", p.name, std::to_string(seed)};
        for (size_t s : p.order) args.push_back(proofPath(stages[s]).string());
        p.results = lines(runSelf(args));
      }
    });
  for (std::thread& w : workers) w.join();

  int differing = 0;
  for (const Pass& p : runs) {
    int same = 0;
    for (size_t k = 0; k < p.order.size(); ++k) {
      const size_t s = p.order[k];
      const std::string where = label(stages[s]);
      if (k >= p.results.size()) {
        std::printf("%-8s %s: no result (the pass ended early, after %zu rides)\n", p.name.c_str(),
                    where.c_str(), p.results.size());
        continue;
      }
      std::vector<std::pair<std::string, json>> got;
      if (p.name == "rates")
        for (auto& [hz, r] : p.results[k].items()) got.emplace_back(hz + " Hz", r);
      else
        got.emplace_back("", p.results[k]);
      bool ok = true;
      for (const auto& [what, r] : got) {
        if (r == fresh[s]) continue;
        ok = false;
        std::printf("%-8s %s%s%s: %s, fresh process %s\n", p.name.c_str(), where.c_str(),
                    what.empty() ? "" : " at ", what.c_str(), r.dump().c_str(),
                    fresh[s].dump().c_str());
      }
      if (ok) ++same;
    }
    const int rides = static_cast<int>(p.order.size());
    std::printf("%-8s %d of %d rides as in a fresh process\n", p.name.c_str(), same, rides);
    differing += rides - same;
  }
  return differing ? 1 : 0;
}

}  // namespace
}  // namespace rr

int main(int argc, char** argv) {
  return rr::run(argc, argv);
}
