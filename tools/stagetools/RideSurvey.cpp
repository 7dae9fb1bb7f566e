// ridesurvey: rides every stage with a set of plain control patterns, as a
// new player would, and says how each ride ended.
//
//   ridesurvey [--env ENV [--stage N]] [--pattern NAME] [--seconds S] [--jobs N]
//              [--sample N] [--timed] [--boarding] [--assets DIR]
//
// The patterns: the throttle held; the throttle with lean forward; the
// throttle with lean back; and a few seeded random ones (a new choice of
// controls every half second, a lean only a short press). Each ride gets S seconds of input (40),
// then runs on without input until the ending it has begun has opened its panel. Outcomes, one row
// per ride:
//   complete      the complete panel opened, and nothing else
//   failed        the fail panel opened, and nothing else
//   riding        no ending yet, the pause within reach
//   no way on     at some moment nothing was up (no panel) and the pause was
//                 out of reach, so the player could only kill the game; or
//                 the ride crashed or finished and no panel ever opened
//   both panels   the complete and the fail panel both opened
// Exit status 1 when any ride had no way on or both panels; 2 for a bad
// command line. --sample N rides only N rides spread over the whole list;
// --timed rides in the timed mode (give --seconds past the limits, 60 to 80 s,
// to see the time-outs).
//
// --boarding rides onto every carrier instead: from a few run-ups before its
// deck, the throttle held, or let go a second before the deck (coasting), and
// says whether the bike went across (`across`), crashed on the way
// (`crashed boarding`, exit status 1) or never got on (`short`).
// Each ride runs in a process of its own (this program again, with
// --ride-one), several at a time; the results do not depend on how many.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameRuntime.h"
#include "app/RideRun.h"
#include "bike/Motorcycle_Controller.h"
#include "content/stages/StageFile.h"
#include "platform/ads/AdsPlatform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"
#include "stagetools/ChildProcess.h"
#include "stagetools/StageChecks.h"
#include "stagetools/StageProofs.h"


namespace rr {
namespace {

using json = nlohmann::json;

constexpr float kAfterPanel = 8.f;  // s a ride runs on after its first panel (a late second one)
constexpr float kPanelWait =
    8.f;                         // s an ending begun at the last moment may take to open its panel
constexpr int kSettleSteps = 3;  // the first frames set the ride up

const std::vector<std::string>& patternNames() {
  static const std::vector<std::string> names{"throttle", "throttle+forward", "throttle+back",
                                              "random1",  "random2",          "random3"};
  return names;
}

// A small fixed random source, the same on every machine.
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed * 0x9e3779b97f4a7c15ull + 1) {}
  float next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
  }
};

class Pattern {
 public:
  explicit Pattern(const std::string& name) : name_(name), random_(seedOf(name)) {}
  StepInput at(int step) {
    StepInput in;
    if (name_.rfind("random", 0) != 0) {
      in.controls.accelerate = true;
      in.controls.leanForward = name_ == "throttle+forward";
      in.controls.leanBack = name_ == "throttle+back";
      return in;
    }
    if (step % kHoldSteps == 0) {
      held_ = {};
      held_.controls.accelerate = random_.next() < 0.85f;
      held_.controls.brake = random_.next() < 0.05f;
      const float lean = random_.next();
      held_.controls.leanBack = lean < 0.2f;
      held_.controls.leanForward = lean > 0.8f;
      jumpAt_ = random_.next() < 0.1f ? step : -1;
    }
    in = held_;
    if (step % kHoldSteps >= kLeanSteps) in.controls.leanBack = in.controls.leanForward = false;
    in.jump = step == jumpAt_;
    return in;
  }

 private:
  static constexpr int kHoldSteps = 25;  // half a second: a new choice of controls
  static constexpr int kLeanSteps = 10;  // a lean is a short press at the start of it
  static uint64_t seedOf(const std::string& name) {
    return name.rfind("random", 0) == 0 ? std::strtoull(name.c_str() + 6, nullptr, 10) : 0;
  }
  std::string name_;
  Random random_;
  StepInput held_;
  int jumpAt_ = -1;
};

bool activeNow(const Ref<GameObject>& o) {
  return o && o->activeInHierarchy();
}

struct Ride {
  StageRef ref;
  std::string pattern;
  int carrier = -1;  // --boarding: the carrier's item index
  float runUp = 0;   // --boarding: metres from the deck's back
  // The report
  std::string outcome;
  float time = 0;  // s: when the first panel opened, or when the ride stopped
  float x = 0;     // where the bike was then
  std::string error;
};

// A headless game on a scratch data folder of this process's own.
AppOptions surveyOptions() {
  AppOptions options;
  options.headless = true;
  options.scratch = true;
  options.dataDir =
      std::filesystem::temp_directory_path() / ("ramprider-survey-" + std::to_string(getpid()));
  return options;
}

// --ride-one ENV STAGE PATTERN SECONDS MODE: rides once and prints the report as one JSON line.
int rideOne(const std::string& env, int stage, const std::string& patternName, float seconds,
            int mode) {
  const AppOptions options = surveyOptions();
  GameRuntime runtime(options);
  // No adverts: every ending opens its panel the moment it is asked for.
  AdsPlatform::of(runtime.engine()).reachability().setOverride(false);
  runtime.engine().prefs().setInt(keys::kMyMode, mode);
  std::string error;
  std::unique_ptr<RideRun> run = RideRun::startIn(runtime.engine(), {env, stage}, &error);
  json out;
  if (!run) {
    out = {{"error", error}};
  } else {
    Pattern pattern(patternName);
    const int inputSteps = static_cast<int>(seconds / Time::kFixedStep);
    int lastStep = inputSteps;
    bool complete = false, failed = false;
    int firstPanel = -1, noWayOn = -1;
    for (int s = 0; s < lastStep; ++s) {
      run->step(s < inputSteps ? pattern.at(s) : StepInput{});
      const GameManager* gm = GameManager::instance.get();
      if (!gm) break;
      complete = complete || activeNow(gm->LevelCompletepanel);
      failed = failed || activeNow(gm->LevelFailedPanel);
      const bool panel = activeNow(gm->LevelCompletepanel) || activeNow(gm->LevelFailedPanel) ||
                         activeNow(gm->LevelPausePanel) || activeNow(gm->LoadingStart);
      const Button* pause = gm->PauseButton ? gm->PauseButton->getComponent<Button>() : nullptr;
      const bool pauseReachable = activeNow(gm->PauseButton) && pause && pause->interactable();
      if (s >= kSettleSteps && !panel && !pauseReachable && noWayOn < 0) noWayOn = s;
      if ((complete || failed) && firstPanel < 0) {
        firstPanel = s;
        lastStep = std::max(lastStep, s + static_cast<int>(kAfterPanel / Time::kFixedStep));
      }
      // An ending begun near the end of the input still gets to open its panel.
      if (s == inputSteps - 1 && firstPanel < 0 && gm->ending() != GameManager::Ending::kNone)
        lastStep = s + static_cast<int>(kPanelWait / Time::kFixedStep);
    }
    // A crash or a finish that never opened its panel leaves the player
    // nothing but the pause and a restart: no way on either.
    const GameManager* gm = GameManager::instance.get();
    if (firstPanel < 0 && noWayOn < 0 &&
        (run->crashed() || run->finished() || (gm && gm->ending() != GameManager::Ending::kNone)))
      noWayOn = run->steps();
    const int at = firstPanel >= 0 ? firstPanel : run->steps();
    std::string outcome = complete && failed ? "both panels"
                          : noWayOn >= 0     ? "no way on"
                          : complete         ? "complete"
                          : failed           ? "failed"
                                             : "riding";
    out = {{"outcome", outcome},
           {"time", static_cast<float>(noWayOn >= 0 && !complete && !failed ? noWayOn : at) *
                        Time::kFixedStep},
           {"x", run->bikePosition().x}};
  }
  std::cout << out.dump() << std::endl;
  std::error_code ignored;
  std::filesystem::remove_all(options.dataDir, ignored);
  // Tearing the stage's world down would cost a good part of the ride's time.
  std::_Exit(0);
}

// Run-ups before a carrier's deck (metres) and how they are ridden.
constexpr float kRunUps[] = {2, 6, 16};
constexpr float kCoastRunUp = 16;  // the throttle let go a second into it
constexpr float kBoardingSeconds = 14;

// --board-one ENV STAGE ITEM RUNUP PATTERN: rides onto one carrier and prints the report.
int boardOne(const std::string& env, int stage, int item, float runUp, const std::string& pattern) {
  const AppOptions options = surveyOptions();
  GameRuntime runtime(options);
  AdsPlatform::of(runtime.engine()).reachability().setOverride(false);
  json out;
  const stages::LoadResult loaded = stages::loadStageFile(stages::stageFilePath(env));
  std::string error = loaded.error;
  std::unique_ptr<RideRun> run;
  const stages::Stage* s =
      loaded.file && stage >= 0 && static_cast<size_t>(stage) < loaded.file->stages.size()
          ? &loaded.file->stages[static_cast<size_t>(stage)]
          : nullptr;
  if (s && (item < 0 || static_cast<size_t>(item) >= s->items.size())) s = nullptr;
  if (s) run = RideRun::startIn(runtime.engine(), {env, stage}, &error);
  const GroundAt ground =
      s ? groundAt(*s, s->items[static_cast<size_t>(item)].at.x -
                           s->items[static_cast<size_t>(item)].length / 2 - runUp)
        : GroundAt{};
  if (!run || !ground.onTrack) {
    out = {{"error", !run ? (error.empty() ? "no such carrier" : error)
                          : "no ground " + std::to_string(runUp) + " m before the deck"}};
  } else {
    const stages::Item& carrier = s->items[static_cast<size_t>(item)];
    GameObject& bike = *GameManager::instance->playerBike;
    run->step({});
    bike.transform().setPosition({carrier.at.x - carrier.length / 2 - runUp, ground.y + 0.3f, 0});
    for (int i = 0; i < 3; ++i) run->step({});
    bool boarded = false, across = false;
    const int steps = static_cast<int>(kBoardingSeconds / Time::kFixedStep);
    for (int i = 0; i < steps && !run->crashed() && !across; ++i) {
      StepInput in;
      in.controls.accelerate = pattern != "coast" || i < static_cast<int>(1 / Time::kFixedStep);
      run->step(in);
      const bool onBoard = bike.transform().parent() != nullptr;
      boarded = boarded || onBoard;
      across = boarded && !onBoard;
    }
    out = {{"outcome", across           ? "across"
                       : run->crashed() ? (boarded ? "crashed boarding" : "crashed before")
                                        : "short"},
           {"time", static_cast<float>(run->steps()) * Time::kFixedStep},
           {"x", run->bikePosition().x}};
  }
  std::cout << out.dump() << std::endl;
  std::error_code ignored;
  std::filesystem::remove_all(options.dataDir, ignored);
  std::_Exit(0);
}

void rideInChild(Ride& ride, float seconds, int mode) {
  std::vector<std::string> args{ride.carrier >= 0 ? "--board-one" : "--ride-one", ride.ref.environment,
                                std::to_string(ride.ref.stage)};
  if (ride.carrier >= 0) {
    args.push_back(std::to_string(ride.carrier));
    args.push_back(std::to_string(ride.runUp));
  }
  args.push_back(ride.pattern);
  if (ride.carrier < 0) {
    args.push_back(std::to_string(seconds));
    args.push_back(std::to_string(mode));
  }
  int status = -1;
  const json j = json::parse(runSelf(args, &status), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    ride.error = "the ride process ended without a report (exit status " + std::to_string(status) + ")";
    return;
  }
  ride.error = j.value("error", "");
  ride.outcome = j.value("outcome", "");
  ride.time = j.value("time", 0.f);
  ride.x = j.value("x", 0.f);
}

int usage(const std::string& what) {
  std::cerr << "ridesurvey: " << what
            << "\nusage: ridesurvey [--env ENV [--stage N]] [--pattern NAME] [--seconds S] "
               "[--jobs N] [--sample N] [--timed] [--boarding] [--assets DIR]\n";
  return 2;
}

int run(int argc, char** argv) {
  std::string env, pattern;
  int stage = -1, jobs = 2, sample = 0;
  float seconds = 40;
  bool boarding = false, timed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--ride-one" && i + 5 < argc)
      return rideOne(argv[i + 1], std::atoi(argv[i + 2]), argv[i + 3],
                     static_cast<float>(std::atof(argv[i + 4])), std::atoi(argv[i + 5]));
    if (a == "--board-one" && i + 5 < argc)
      return boardOne(argv[i + 1], std::atoi(argv[i + 2]), std::atoi(argv[i + 3]),
                      static_cast<float>(std::atof(argv[i + 4])), argv[i + 5]);
    if (a == "--boarding")
      boarding = true;
    else if (a == "--timed")
      timed = true;
    else if (a == "--env" && more)
      env = argv[++i];
    else if (a == "--stage" && more)
      stage = std::atoi(argv[++i]);
    else if (a == "--pattern" && more)
      pattern = argv[++i];
    else if (a == "--seconds" && more)
      seconds = static_cast<float>(std::atof(argv[++i]));
    else if (a == "--jobs" && more)
      jobs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--sample" && more)
      sample = std::max(1, std::atoi(argv[++i]));
    else if (a == "--assets" && more)
      setenv("RAMPRIDER_ASSETS", argv[++i], 1);
    else
      return usage("unknown option " + a);
  }
  const std::vector<std::string>& names = environmentNames();
  if (!env.empty() && std::find(names.begin(), names.end(), env) == names.end())
    return usage("no environment '" + env + "' (Marine, City, Desert or Snow)");
  if (stage >= 0 && env.empty()) return usage("--stage needs --env");
  const std::vector<std::string>& patterns = patternNames();
  if (!pattern.empty() && std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
    return usage("no pattern '" + pattern + "'");
  if (!(seconds > 0)) return usage("--seconds needs a positive number");

  std::string listError;
  std::vector<Ride> rides;
  for (const StageRef& ref : allStages(&listError)) {
    if ((!env.empty() && ref.environment != env) || (stage >= 0 && ref.stage != stage)) continue;
    if (boarding) {
      const stages::LoadResult loaded =
          stages::loadStageFile(stages::stageFilePath(ref.environment));
      const std::vector<stages::Item>& items =
          loaded.file->stages[static_cast<size_t>(ref.stage)].items;
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != stages::ItemKind::kCarrier) continue;
        const auto board = [&](const char* how, float runUp) {
          rides.push_back(Ride{.ref = ref,
                               .pattern = how,
                               .carrier = static_cast<int>(i),
                               .runUp = runUp,
                               .outcome = {},
                               .error = {}});
        };
        for (float runUp : kRunUps) board("throttle", runUp);
        board("coast", kCoastRunUp);
      }
      continue;
    }
    for (const std::string& p : patterns)
      if (pattern.empty() || p == pattern)
        rides.push_back(Ride{.ref = ref, .pattern = p, .outcome = {}, .error = {}});
  }
  if (!listError.empty()) std::fprintf(stderr, "ridesurvey: %s\n", listError.c_str());
  if (sample > 0 && static_cast<size_t>(sample) < rides.size()) {
    // Evenly over the stages, the patterns taking turns: pick i rides stage
    // i × stages / N with its (i mod patterns)-th ride.
    std::vector<std::vector<Ride>> byStage;
    for (const Ride& r : rides) {
      if (byStage.empty() || byStage.back().front().ref.environment != r.ref.environment ||
          byStage.back().front().ref.stage != r.ref.stage)
        byStage.emplace_back();
      byStage.back().push_back(r);
    }
    std::vector<Ride> picked;
    for (size_t i = 0; i < static_cast<size_t>(sample); ++i) {
      const std::vector<Ride>& stageRides =
          byStage[i * byStage.size() / static_cast<size_t>(sample)];
      picked.push_back(stageRides[i % stageRides.size()]);
    }
    rides = std::move(picked);
  }

  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < jobs; ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < rides.size();) rideInChild(rides[i], seconds, timed ? 1 : 0);
    });
  for (std::thread& w : workers) w.join();

  std::printf("%-10s %-17s %-16s %8s %8s\n", "stage", "pattern", "outcome", "time", "x");
  std::map<std::string, int> total;
  for (const Ride& r : rides) {
    char label[64];
    std::snprintf(label, sizeof label, "%s-%02d", r.ref.environment.c_str(), r.ref.stage);
    const std::string outcome = r.error.empty() ? r.outcome : "error";
    ++total[outcome];
    const std::string how =
        r.carrier < 0 ? r.pattern
                      : r.pattern + " " + std::to_string(static_cast<int>(r.runUp)) + " m";
    std::printf("%-10s %-17s %-16s %6.2f s %8.1f%s%s\n", label, how.c_str(), outcome.c_str(),
                static_cast<double>(r.time), static_cast<double>(r.x), r.error.empty() ? "" : "  ",
                r.error.c_str());
  }
  std::printf("%zu rides:", rides.size());
  const std::vector<const char*> outcomes =
      boarding ? std::vector<const char*>{"across", "crashed boarding", "crashed before", "short",
                                          "error"}
               : std::vector<const char*>{"complete",  "failed",      "riding",
                                          "no way on", "both panels", "error"};
  for (const char* o : outcomes)
    std::printf(" %d %s%s", total[o], o, std::string(o) == "error" ? "" : ",");
  std::printf("\n");
  return total["no way on"] || total["both panels"] || total["crashed boarding"] || total["error"]
             ? 1
             : 0;
}

}  // namespace
}  // namespace rr

int main(int argc, char** argv) {
  return rr::run(argc, argv);
}
