// stagevalidator: checks every stage's data and replays its proof headless.
//
//   stagevalidator [--env ENV [--stage N]] [--jobs N] [--assets DIR]
//                  [--no-throttle] [--require-technique [--technique-from N]]
//
// Prints one table row per stage (finished or not, the time against the
// timed mode's limit, coins collected of those placed, crashes, how the
// plain ride with the throttle held ends, the techniques the proof uses and
// the stage's difficulty figure) and below it a line for every problem. Exit
// status 0 when every stage is sound and its proof finishes within the
// limit; 1 otherwise; 2 for a bad command line. --require-technique also
// fails a stage from stage N on (--technique-from, 3 unless given) that the
// throttle alone finishes; --no-throttle leaves the plain ride out. Each replay and each
// plain ride runs in a process of its own (this program again, with
// --replay-one or --throttle-one), several at a time; the results do not
// depend on how many.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameRuntime.h"
#include "app/RideRun.h"
#include "bike/PhysicsVersion.h"
#include "content/stages/StageBuilder.h"
#include "content/stages/StageFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "session/RideRecording.h"
#include "session/Timer.h"
#include "stagetools/ChildProcess.h"
#include "stagetools/StageChecks.h"
#include "stagetools/StageProofs.h"
#include "stagetools/StageTechniques.h"


namespace rr {
namespace {

using json = nlohmann::json;

constexpr float kStallDistance = 0.5f;  // metres: less progress than this is none
struct Options {
  bool throttle = true;           // ride every stage with the throttle held too
  bool requireTechnique = false;  // fail a stage from `techniqueFrom` on that the throttle finishes
  int techniqueFrom = 3;          // counting from 0: the first stages teach the throttle
};

struct Row {
  StageRef ref;
  std::string name;
  int coinsPlaced = 0;
  float limit = 0;                    // seconds
  std::vector<std::string> problems;  // each fails the stage
  std::vector<std::string> notes;     // worth knowing, not failures
  bool replayed = false;
  ReplayReport replay;
  Techniques techniques;                  // the proof's, up to its finish
  std::optional<ThrottleOutcome> plain;   // the ride with the throttle held
  bool ok() const {
    return problems.empty() && replayed && replay.finished &&
           static_cast<float>(replay.finishStep) * Time::kFixedStep <= limit;
  }
};

std::string label(const StageRef& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s-%02d", r.environment.c_str(), r.stage);
  return buf;
}

std::string at(int step, float x) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "step %d (%s s), x %.1f", step, stepsAsSeconds(step).c_str(),
                static_cast<double>(x));
  return buf;
}

// --replay-one: replays one proof and prints the report as one JSON line.
int replayOne(const std::filesystem::path& proof) {
  const RecordingLoad loaded = loadRecording(proof);
  if (!loaded.recording) {
    std::cout << json{{"error", loaded.error}}.dump() << "\n";
    return 1;
  }
  ReplayReport r;
  std::unique_ptr<RideRun> run = RideRun::start(setupOf(*loaded.recording), &r.error);
  if (run) r = replayOn(*run, *loaded.recording);
  json j{{"error", r.error},          {"finished", r.finished},   {"finishStep", r.finishStep},
         {"crashed", r.crashed},      {"crashStep", r.crashStep}, {"steps", r.steps},
         {"end", {r.end.x, r.end.y}}, {"coins", r.coins}};
  if (r.partedAt)
    j["parted"] = {r.partedAt->step, r.partedAt->x, r.partedAt->y, r.recordedThere->x,
                   r.recordedThere->y};
  std::cout << j.dump() << std::endl;
  // The process ends here: tearing the stage's world down would cost a good
  // part of the replay's time and tell nobody anything.
  if (run) run->removeDataFolder();
  std::_Exit(0);
}

// --throttle-one: rides the proof's stage, with its setup, holding the
// throttle for at most `maxSteps`, and prints the outcome as one JSON line.
int throttleOne(const std::filesystem::path& proof, int maxSteps) {
  const RecordingLoad loaded = loadRecording(proof);
  std::string error = loaded.error;
  std::unique_ptr<RideRun> run =
      loaded.recording ? RideRun::start(setupOf(*loaded.recording), &error) : nullptr;
  if (!run) {
    std::cout << json{{"error", error}}.dump() << std::endl;
    std::_Exit(0);
  }
  const ThrottleOutcome o = rideThrottleOnly(*run, maxSteps);
  std::cout << json{{"end", static_cast<int>(o.end)}, {"step", o.step}, {"x", o.x}}.dump()
            << std::endl;
  run->removeDataFolder();
  std::_Exit(0);
}

// Runs this program with `args` in a process of its own and reads the JSON
// line it prints.
std::optional<json> runChild(const std::vector<std::string>& args, std::string* error) {
  int status = -1;
  const std::string out = runSelf(args, &status);
  json j = json::parse(out, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "the " + args.front().substr(2) + " process ended without a report (exit status " +
             std::to_string(status) + ")";
    return std::nullopt;
  }
  return j;
}

std::optional<ThrottleOutcome> throttleInChild(const std::filesystem::path& proof, int maxSteps,
                                               std::string* error) {
  const std::optional<json> j =
      runChild({"--throttle-one", proof.string(), std::to_string(maxSteps)}, error);
  if (!j) return std::nullopt;
  if (!j->value("error", "").empty()) {
    *error = j->value("error", "");
    return std::nullopt;
  }
  ThrottleOutcome o;
  o.end = static_cast<ThrottleOutcome::End>(j->value("end", 3));
  o.step = j->value("step", 0);
  o.x = j->value("x", 0.f);
  return o;
}

// Runs this program with --replay-one in a process of its own.
std::optional<ReplayReport> replayInChild(const std::filesystem::path& proof, std::string* error) {
  const std::optional<json> report = runChild({"--replay-one", proof.string()}, error);
  if (!report) return std::nullopt;
  const json& j = *report;
  ReplayReport r;
  r.error = j.value("error", "");
  r.finished = j.value("finished", false);
  r.finishStep = j.value("finishStep", -1);
  r.crashed = j.value("crashed", false);
  r.crashStep = j.value("crashStep", -1);
  r.steps = j.value("steps", 0);
  r.coins = j.value("coins", 0);
  if (j.contains("end")) r.end = {j["end"][0].get<float>(), j["end"][1].get<float>(), 0};
  if (j.contains("parted")) {
    const json& p = j["parted"];
    r.partedAt = TrailPoint{p[0].get<int>(), p[1].get<float>(), p[2].get<float>()};
    r.recordedThere = TrailPoint{p[0].get<int>(), p[3].get<float>(), p[4].get<float>()};
  }
  return r;
}

void validate(Row& row, const stages::Stage& stage, const Options& options) {
  for (std::string& p : checkStage(stage)) row.problems.push_back(std::move(p));
  const std::filesystem::path proof = proofPath(row.ref);
  if (!std::filesystem::exists(proof)) {
    row.problems.push_back("no proof: " + proof.string() +
                           " is missing (record a ride with F9, or run proofsearch)");
    return;
  }
  const RecordingLoad loaded = loadRecording(proof);
  if (!loaded.recording) {
    row.problems.push_back("the proof cannot be read: " + loaded.error);
    return;
  }
  const RideRecording& r = *loaded.recording;
  if (r.environment != row.ref.environment || r.stage != row.ref.stage)
    row.problems.push_back("the proof is a ride of " + label({r.environment, r.stage}));
  std::string hashError;
  const std::string hash =
      stageHashOfFile(stages::stageFilePath(row.ref.environment), row.ref.stage, &hashError);
  // A stale proof fails only if it no longer finishes; either way it is named.
  std::vector<std::string> stale;
  if (hash != r.stageHash)
    stale.push_back("the stage changed since its proof was recorded (stage hash " + hash +
                    ", the proof's " + r.stageHash + ")");
  if (r.physicsVersion != kPhysicsVersion)
    stale.push_back("the proof was recorded with physics version " +
                    std::to_string(r.physicsVersion) + ", this build has " +
                    std::to_string(kPhysicsVersion));
  std::string error;
  std::optional<ReplayReport> report = replayInChild(proof, &error);
  if (!report || !report->error.empty()) {
    row.problems.push_back("replay: " + (report ? report->error : error));
    row.problems.insert(row.problems.end(), stale.begin(), stale.end());
    return;
  }
  row.replayed = true;
  row.replay = *report;
  const ReplayReport& rp = row.replay;
  row.techniques = techniquesOf(r.steps, rp.finished ? rp.finishStep : -1);
  if (options.throttle || options.requireTechnique) {
    std::string plainError;
    row.plain = throttleInChild(proof, static_cast<int>(row.limit / Time::kFixedStep), &plainError);
    if (!row.plain)
      row.problems.push_back("the ride with the throttle held: " + plainError);
    else if (options.requireTechnique && row.ref.stage >= options.techniqueFrom &&
             row.plain->end == ThrottleOutcome::End::kFinished)
      row.problems.push_back("the throttle alone finishes it (" + row.plain->text() +
                             "): from stage " + std::to_string(options.techniqueFrom) +
                             " on a stage needs a technique beyond the throttle");
  }
  for (std::string& why : stale) (rp.finished ? row.notes : row.problems).push_back(std::move(why));
  const auto parted = [&] {
    if (!rp.partedAt) return std::string();
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "; it parted from the recorded ride by step %d (%s s): x %.2f, y %.2f, recorded "
                  "x %.2f, y %.2f",
                  rp.partedAt->step, stepsAsSeconds(rp.partedAt->step).c_str(),
                  static_cast<double>(rp.partedAt->x), static_cast<double>(rp.partedAt->y),
                  static_cast<double>(rp.recordedThere->x),
                  static_cast<double>(rp.recordedThere->y));
    return std::string(buf);
  };
  if (rp.crashed && !rp.finished) {
    row.problems.push_back("the proof no longer finishes: the rider crashed at " +
                           at(rp.crashStep, rp.end.x) + parted());
  } else if (!rp.finished) {
    // Where it stalled: the trail point after which the bike got no further.
    TrailPoint stalled{0, rp.end.x, rp.end.y};
    float best = -1e9f;
    for (const TrailPoint& p : rp.trail)
      if (p.x > best + kStallDistance) {
        best = p.x;
        stalled = p;
      }
    row.problems.push_back("the proof no longer finishes: the bike stalled by " +
                           at(stalled.step, stalled.x) + " and was short of the finish at " +
                           at(rp.steps, rp.end.x) + parted());
  } else {
    if (static_cast<float>(rp.finishStep) * Time::kFixedStep > row.limit)
      row.problems.push_back("the proof finishes in " + stepsAsSeconds(rp.finishStep) +
                             " s, over the limit of " +
                             std::to_string(static_cast<int>(row.limit)) + " s");
    if (!stale.empty())
      row.notes.push_back("the proof still finishes" + parted() +
                          "; refresh it (proofsearch, or record again)");
  }
}

int usage(const std::string& what) {
  std::cerr << "stagevalidator: " << what
            << "\nusage: stagevalidator [--env ENV [--stage N]] [--jobs N] [--assets DIR]\n"
               "                      [--no-throttle] [--require-technique [--technique-from N]]\n";
  return 2;
}

int run(int argc, char** argv) {
  std::string env;
  int stage = -1;
  int jobs = 2;
  Options checks;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--replay-one" && more) return replayOne(argv[i + 1]);
    if (a == "--throttle-one" && i + 2 < argc) return throttleOne(argv[i + 1], std::atoi(argv[i + 2]));
    if (a == "--no-throttle")
      checks.throttle = false;
    else if (a == "--require-technique")
      checks.requireTechnique = true;
    else if (a == "--technique-from" && more)
      checks.techniqueFrom = std::atoi(argv[++i]);
    else if (a == "--env" && more)
      env = argv[++i];
    else if (a == "--stage" && more)
      stage = std::atoi(argv[++i]);
    else if (a == "--jobs" && more)
      jobs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--assets" && more)
      setenv("RAMPRIDER_ASSETS", argv[++i], 1);
    else
      return usage("unknown option " + a);
  }
  const std::vector<std::string>& names = environmentNames();
  if (!env.empty() && std::find(names.begin(), names.end(), env) == names.end())
    return usage("no environment '" + env + "' (Marine, City, Desert or Snow)");
  if (stage >= 0 && env.empty()) return usage("--stage needs --env");

  std::vector<Row> rows;
  std::vector<stages::Stage> data;
  std::vector<std::string> fileProblems;
  // The pits are checked in the stages as the game builds them.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("ramprider-validator-" + std::to_string(getpid()));
  AppOptions options;
  options.headless = true;
  options.scratch = true;
  options.dataDir = scratch;
  std::optional<GameRuntime> builder(std::in_place, options);
  for (const std::string& e : names) {
    if (!env.empty() && e != env) continue;
    const stages::LoadResult loaded = stages::loadStageFile(stages::stageFilePath(e));
    if (!loaded.file) {
      fileProblems.push_back(loaded.error);
      continue;
    }
    const auto& list = loaded.file->stages;
    if (stage >= 0 && static_cast<size_t>(stage) >= list.size())
      fileProblems.push_back(e + " has no stage " + std::to_string(stage));
    for (size_t i = 0; i < list.size(); ++i) {
      if (stage >= 0 && static_cast<int>(i) != stage) continue;
      Row row;
      row.ref = {e, static_cast<int>(i)};
      row.name = list[i].name;
      row.coinsPlaced = static_cast<int>(
          std::count_if(list[i].items.begin(), list[i].items.end(),
                        [](const stages::Item& it) { return it.kind == stages::ItemKind::kCoin; }));
      const Timer::Limit limit = Timer::limitFor(static_cast<int>(i));
      row.limit = limit.minutes * 60 + limit.seconds;
      {
        World& world = builder->engine().world();
        const stages::BuiltStage built =
            stages::buildStage(world, list[i], loaded.file->look, static_cast<int>(i));
        for (std::string& p : checkPits(*built.root, list[i], loaded.file->look))
          row.problems.push_back(std::move(p));
        world.destroyImmediate(*built.root);
      }
      rows.push_back(std::move(row));
      data.push_back(list[i]);
    }
  }

  builder.reset();
  {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }

  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < jobs; ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < rows.size();) validate(rows[i], data[i], checks);
    });
  for (std::thread& w : workers) w.join();

  std::printf("%-10s %-22s %-9s %8s %6s %7s %-7s %-22s %-5s %5s\n", "stage", "name", "result",
              "time", "limit", "coins", "crash", "throttle only", "tech", "diff");
  int failed = 0;
  for (const Row& row : rows) {
    const ReplayReport& r = row.replay;
    const std::string result = !row.replayed ? "-" : r.finished ? "finished" : "no";
    const std::string time = row.replayed && r.finished ? stepsAsSeconds(r.finishStep) + " s" : "-";
    const std::string coins =
        row.replayed ? std::to_string(r.coins) + "/" + std::to_string(row.coinsPlaced) : "-";
    const std::string crash = !row.replayed ? "-"
                              : r.crashed   ? "at " + stepsAsSeconds(r.crashStep) + " s"
                                            : "none";
    const std::string plain = row.plain ? row.plain->text() : "-";
    const std::string tech = row.replayed ? row.techniques.letters() : "-";
    std::string difficulty = "-";
    if (row.replayed && r.finished && row.plain) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%.1f",
                    static_cast<double>(difficultyOf(
                        static_cast<float>(r.finishStep) * Time::kFixedStep, row.techniques,
                        row.plain->end == ThrottleOutcome::End::kFinished)));
      difficulty = buf;
    }
    std::printf("%-10s %-22.22s %-9s %8s %4d s %7s %-7s %-22s %-5s %5s %s\n",
                label(row.ref).c_str(), row.name.c_str(), result.c_str(), time.c_str(),
                static_cast<int>(row.limit), coins.c_str(), crash.c_str(), plain.c_str(),
                tech.c_str(), difficulty.c_str(), row.ok() ? "ok" : "FAIL");
    for (const std::string& p : row.problems)
      std::printf("    %s: %s\n", label(row.ref).c_str(), p.c_str());
    for (const std::string& p : row.notes)
      std::printf("    %s: note: %s\n", label(row.ref).c_str(), p.c_str());
    if (!row.ok()) ++failed;
  }
  for (const std::string& p : fileProblems) std::printf("    %s\n", p.c_str());
  std::printf("%zu stages, %d failed%s\n", rows.size(), failed,
              fileProblems.empty() ? "" : ", and stage files with problems");
  return failed || !fileProblems.empty() ? 1 : 0;
}

}  // namespace
}  // namespace rr

int main(int argc, char** argv) {
  return rr::run(argc, argv);
}
