// proofsearch: finds a finishing input sequence for a stage, headless, and
// writes it as the stage's proof (assets/stages/proofs/<Env>-<NN>.json).
//
// The search rides the stage once, segment by segment. At each segment the
// throttle is tried first, with its follow-up and look-ahead; when that rides
// on safely it is taken without trying the others (most of a stage is ridden
// so). Otherwise, and whenever the search backs up into such a segment, every
// candidate control (throttle, throttle with a lean, a jump, braking, rolling)
// is tried from the ride's current state in a forked copy of this process,
// each followed by a few follow-up segments and a look-ahead (the throttle
// held, or nothing held for carriers and lifts); the candidate that gets furthest without a crash,
// a fall into a gap or a stall wins (a finish beats everything, a sooner finish beats a later one).
// When no candidate survives, or the ride reaches the stage's time limit, the
// search backs up one segment and takes that segment's next-best candidate. The proof found is
// replayed from scratch before it is written. A search that makes no headway
// starts again with other segment lengths and fewer follow-ups.
//
//   proofsearch --env Marine --stage 3 [--threads N] [--budget SECONDS]
//   proofsearch --all [--env ENV...] [--jobs N] [--threads N] [--budget SECONDS]
//               [--missing | --stale]
//   --within SHARE: the proof must finish within that share of the limit
//   (default 1), e.g. 0.85 for a stage whose first proof leaves too little margin
//
// --missing skips stages that have a proof file; --stale also skips those
// whose proof was made for the stage's present data and this physics version.
// With --all, --env (repeatable) keeps only those environments' stages and
// --jobs searches that many stages at once, each in a process of its own
// (every one of them forking up to --threads rides).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/RideRun.h"
#include "bike/PhysicsVersion.h"
#include "content/stages/StageFile.h"
#include "platform/core/Time.h"
#include "platform/os/Settings.h"
#include "session/RideRecording.h"
#include "session/Timer.h"
#include "stagetools/StageProofs.h"

namespace rr {
namespace {

constexpr int kLookAheadSteps = 60;     // 1.2 s of look-ahead after the follow-up
constexpr int kThrottleLookAheadSteps = 150;  // 3 s when the throttle is tried alone
constexpr size_t kDeadEndSegments = 12;  // a ride that made no headway in this many segments …
constexpr float kDeadEndDistance = 12.0f;  // … of this many metres is at a dead end
constexpr int kStallSteps = 50;         // the look-ahead's last second …
constexpr float kStallDistance = 0.5f;  // … must move the bike this far forwards
constexpr float kPitDepth = 1.5f;       // metres below a gap's lower edge: fallen in
constexpr double kCrashPenalty = 1e4;
constexpr double kFinishScore = 1e6;

struct Candidate {
  const char* letters;  // the segment's controls; a J only on its first step
};
constexpr Candidate kCandidates[] = {{"T"}, {"TL"}, {"TF"}, {"TJ"}, {"-"},
                                     {"B"}, {"L"},  {"F"},  {"TLJ"}};
// What may follow a candidate, and the look-ahead after it: the throttle held,
// or nothing held (waiting on a carrier or a lift).
struct FollowUp {
  const char* letters;
  const char* lookAhead;
};
constexpr FollowUp kFollowUps[] = {{"T", "T"},  {"-", "-"}, {"TL", "T"},
                                   {"TF", "T"}, {"L", "T"}, {"F", "T"}};

// One way of searching. The search tries them in turn, moving on when one
// makes no headway for its stuckSeconds.
struct Strategy {
  int segmentSteps;  // steps of one segment
  size_t followUps;  // how many of kFollowUps are tried after each candidate
  bool throttleFirst = false;  // take the throttle untried by the others while it rides on
  double stuckSeconds = 30;    // given up after this long without headway
};
constexpr Strategy kStrategies[] = {{25, std::size(kFollowUps), true, 12},
                                    {25, std::size(kFollowUps)},
                                    {25, 2},
                                    {15, 4},
                                    {40, 2},
                                    {10, 2}};
Strategy gStrategy = kStrategies[0];

StepInput inputOf(std::string_view letters, bool first) {
  StepInput in;
  for (char c : letters) {
    if (c == 'T') in.controls.accelerate = true;
    if (c == 'B') in.controls.brake = true;
    if (c == 'L') in.controls.leanBack = true;
    if (c == 'F') in.controls.leanForward = true;
    if (c == 'J') in.jump = first;
  }
  return in;
}

struct Options {
  std::string env;
  int stage = -1;
  bool all = false;
  bool missing = false;
  bool stale = false;
  bool verbose = false;
  std::vector<std::string> envs;  // with --all: only these environments
  int jobs = 1;                   // stages searched at once
  int threads = 2;
  double budget = 120;  // seconds of searching per stage
  double within = 1;    // share of the time limit a proof may take
};

// The gaps of a stage's ground profile: x from, x to, and the lower edge's height.
struct Gap {
  float from, to, floor;
};
std::vector<Gap> gapsOf(const stages::Stage& stage) {
  std::vector<Gap> gaps;
  float x = stage.originX, y = stage.originY;
  for (const stages::Segment& seg : stage.track) {
    if (seg.kind == stages::SegmentKind::kGap)
      gaps.push_back({x, x + seg.length, std::min(y, y + seg.rise)});
    if (seg.kind == stages::SegmentKind::kRamp || seg.kind == stages::SegmentKind::kGap)
      y += seg.rise;
    x += seg.length;
  }
  return gaps;
}

std::vector<Gap> gGaps;  // of the stage being searched
float gLowest = 0;       // its lowest ground

float lowestGround(const stages::Stage& stage) {
  float y = stage.originY, lowest = y;
  for (const stages::Segment& seg : stage.track) {
    if (seg.kind == stages::SegmentKind::kRamp || seg.kind == stages::SegmentKind::kGap)
      y += seg.rise;
    lowest = std::min(lowest, y);
  }
  return lowest;
}

// True once the bike has dropped into a gap, below both of its edges.
bool fellIn(const RideRun& run) {
  const Vector3 p = run.bikePosition();
  for (const Gap& g : gGaps)
    if (p.x > g.from && p.x < g.to && p.y < g.floor - kPitDepth) return true;
  return false;
}

// Rides `segment` and then the look-ahead; the higher the better.
double score(RideRun& run, const std::vector<StepInput>& segment, std::string_view lookAhead,
             int lookAheadSteps = kLookAheadSteps) {
  const int start = run.steps();
  for (const StepInput& in : segment) {
    if (run.over()) break;
    run.step(in);
  }
  float xBefore = run.bikePosition().x;
  for (int i = 0; i < lookAheadSteps && !run.over(); ++i) {
    if (i == lookAheadSteps - kStallSteps) xBefore = run.bikePosition().x;
    run.step(inputOf(lookAhead, false));
  }
  if (run.finished()) return kFinishScore - run.finishStep();
  const double x = run.bikePosition().x;
  if (run.crashed()) return x - kCrashPenalty + 0.01 * (run.crashStep() - start);
  if (fellIn(run) || run.bikePosition().y < gLowest - kPitDepth) return x - kCrashPenalty;
  // Stuck against a wall with the throttle held: as bad as a crash.
  if (lookAhead == "T" && x - xBefore < kStallDistance) return x - kCrashPenalty;
  return x;
}

std::vector<StepInput> segmentOf(std::string_view letters) {
  std::vector<StepInput> segment;
  for (int i = 0; i < gStrategy.segmentSteps; ++i) segment.push_back(inputOf(letters, i == 0));
  return segment;
}

// Scores every candidate from the ride's current state, each pair of a
// candidate and a follow-up in a forked copy; a candidate scores as its best
// follow-up.
std::vector<double> scoreCandidates(RideRun& run, int threads) {
  const size_t followUps = gStrategy.followUps;
  const size_t n = std::size(kCandidates) * followUps;
  std::vector<double> pairScores(n, -1e9);
  std::vector<double>& scores = pairScores;
  size_t next = 0;
  struct Child {
    pid_t pid;
    int fd;
    size_t index;
  };
  std::vector<Child> running;
  const auto reap = [&](Child c) {
    double value = -1e9;
    if (read(c.fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value))
      scores[c.index] = value;
    close(c.fd);
    waitpid(c.pid, nullptr, 0);
  };
  while (next < n || !running.empty()) {
    while (next < n && static_cast<int>(running.size()) < threads) {
      int fds[2];
      if (pipe(fds) != 0) break;
      std::vector<StepInput> segment = segmentOf(kCandidates[next / followUps].letters);
      const FollowUp& then = kFollowUps[next % followUps];
      for (const StepInput& in : segmentOf(then.letters)) segment.push_back(in);
      std::cout.flush();
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        const double value = score(run, segment, then.lookAhead);
        [[maybe_unused]] ssize_t w = write(fds[1], &value, sizeof value);
        _exit(0);  // no destructors: the parent's ride and its folder live on
      }
      close(fds[1]);
      if (pid < 0) {
        close(fds[0]);
        break;
      }
      running.push_back({pid, fds[0], next});
      ++next;
    }
    if (running.empty()) break;
    reap(running.front());
    running.erase(running.begin());
  }
  std::vector<double> best(std::size(kCandidates), -1e9);
  for (size_t i = 0; i < n; ++i) best[i / followUps] = std::max(best[i / followUps], pairScores[i]);
  return best;
}

struct Level {
  std::vector<size_t> order;  // the candidates that survived, best first
  size_t taken = 0;           // the one ridden
  bool tried = true;          // false: only the throttle was tried (it rode on safely)
  float x = 0;                // the bike's x where the segment began
};

constexpr size_t kThrottle = 0;  // kCandidates[0], tried first at every segment

// The throttle alone from the ride's current state: its segment, the
// throttle follow-up and its look-ahead, in a forked copy.
bool throttleRidesOn(RideRun& run) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::vector<StepInput> segment = segmentOf(kCandidates[kThrottle].letters);
  for (const StepInput& in : segmentOf(kFollowUps[0].letters)) segment.push_back(in);
  std::cout.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const double value = score(run, segment, kFollowUps[0].lookAhead, kThrottleLookAheadSteps);
    [[maybe_unused]] ssize_t w = write(fds[1], &value, sizeof value);
    _exit(0);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  double value = -1e9;
  if (read(fds[0], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) value = -1e9;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return value > -kCrashPenalty / 2;
}

// One strategy's search, until it finds a finish, runs out of `budget`
// seconds or makes no headway for the strategy's stuckSeconds.
std::optional<std::vector<StepInput>> searchWith(const RideSetup& setup, const Options& options,
                                                 double budget) {
  const auto began = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  };
  std::string error;
  const stages::LoadResult file = stages::loadStageFile(stages::stageFilePath(setup.environment));
  if (!file.file || setup.stage < 0 ||
      static_cast<size_t>(setup.stage) >= file.file->stages.size()) {
    std::cerr << "proofsearch: " << (file.file ? "no such stage" : file.error) << "\n";
    return std::nullopt;
  }
  gGaps = gapsOf(file.file->stages[static_cast<size_t>(setup.stage)]);
  gLowest = lowestGround(file.file->stages[static_cast<size_t>(setup.stage)]);
  std::unique_ptr<RideRun> run = RideRun::start(setup, &error);
  if (!run) {
    std::cerr << "proofsearch: " << error << "\n";
    return std::nullopt;
  }
  std::vector<Level> levels;  // one per segment ridden
  std::vector<StepInput> inputs;
  const auto ride = [&](const Candidate& c) {
    for (int i = 0; i < gStrategy.segmentSteps && !run->over(); ++i) {
      inputs.push_back(inputOf(c.letters, i == 0));
      run->step(inputs.back());
    }
  };
  // A proof must finish within the timed mode's limit (or the share of it asked for).
  const Timer::Limit limit = Timer::limitFor(setup.stage);
  const auto mostSteps = static_cast<size_t>(options.within * (limit.minutes * 60 + limit.seconds) /
                                             Time::kFixedStep);
  double lastReport = 0;
  const auto report = [&] {
    if (elapsed() - lastReport <= 2) return;
    lastReport = elapsed();
    std::printf("  %s-%02d: %5.1f s ridden, x %.1f, %.0f s searched\n", setup.environment.c_str(),
                setup.stage, static_cast<double>(inputs.size()) * Time::kFixedStep,
                static_cast<double>(run->bikePosition().x), elapsed());
    std::fflush(stdout);
  };
  // Drops segments from the end of the ride until one has a choice left,
  // rides that choice and returns true; false when none is left.
  const auto backUp = [&] {
    const auto segment = static_cast<size_t>(gStrategy.segmentSteps);
    for (;;) {
      while (!levels.empty() && levels.back().tried &&
             levels.back().taken + 1 >= levels.back().order.size()) {
        levels.pop_back();
        inputs.resize(inputs.size() - segment);
      }
      if (levels.empty()) return false;
      inputs.resize(inputs.size() - segment);
      run.reset();
      run = RideRun::start(setup, &error);
      if (!run) return false;
      for (const StepInput& in : inputs) run->step(in);
      Level& back = levels.back();
      if (!back.tried) {
        const std::vector<double> all = scoreCandidates(*run, options.threads);
        back.tried = true;
        for (size_t i = 0; i < all.size(); ++i)
          if (i != kThrottle && all[i] > -kCrashPenalty / 2) back.order.push_back(i);
        std::stable_sort(back.order.begin() + 1, back.order.end(),
                         [&](size_t x, size_t y) { return all[x] > all[y]; });
        if (back.order.size() < 2) {
          levels.pop_back();  // nothing else survives here either
          continue;
        }
      }
      ++back.taken;
      ride(kCandidates[back.order[back.taken]]);
      return true;
    }
  };
  float furthest = run->bikePosition().x;
  double furthestAt = 0;
  while (!run->finished() && elapsed() < budget) {
    if (run->bikePosition().x > furthest + 1) {
      furthest = run->bikePosition().x;
      furthestAt = elapsed();
    } else if (elapsed() - furthestAt > gStrategy.stuckSeconds) {
      std::printf("  %s-%02d: no headway past x %.1f for %.0f s\n", setup.environment.c_str(),
                  setup.stage, static_cast<double>(furthest), gStrategy.stuckSeconds);
      break;
    }
    // Stopped for good (held at a wall, sunk on a ledge): back up.
    if (levels.size() >= kDeadEndSegments &&
        run->bikePosition().x - levels[levels.size() - kDeadEndSegments].x < kDeadEndDistance) {
      if (options.verbose)
        std::printf("    %6.2f s x %6.1f: no headway, backing up\n",
                    static_cast<double>(inputs.size()) * Time::kFixedStep,
                    static_cast<double>(run->bikePosition().x));
      if (!backUp()) break;
      continue;
    }
    const bool inTime = inputs.size() < mostSteps;
    if (inTime && gStrategy.throttleFirst && throttleRidesOn(*run)) {
      Level level;
      level.x = run->bikePosition().x;
      level.order = {kThrottle};
      level.tried = false;
      levels.push_back(level);
      ride(kCandidates[kThrottle]);
      report();
      continue;
    }
    // Past the time limit nothing survives: the search backs up.
    const std::vector<double> scores =
        inTime ? scoreCandidates(*run, options.threads) : std::vector<double>{};
    Level level;
    level.x = run->bikePosition().x;
    for (size_t i = 0; i < scores.size(); ++i)
      if (scores[i] > -kCrashPenalty / 2) level.order.push_back(i);
    std::stable_sort(level.order.begin(), level.order.end(),
                     [&](size_t a, size_t b) { return scores[a] > scores[b]; });
    if (options.verbose) {
      std::printf("    %6.2f s x %6.1f:", static_cast<double>(inputs.size()) * Time::kFixedStep,
                  static_cast<double>(run->bikePosition().x));
      for (size_t i = 0; i < scores.size(); ++i)
        std::printf(" %s %.1f", kCandidates[i].letters, scores[i]);
      std::printf("\n");
    }
    if (!level.order.empty()) {
      levels.push_back(level);
      ride(kCandidates[level.order.front()]);
    } else {
      // Nothing survives from here: back up to the last segment with another
      // choice; a segment where only the throttle was tried gets its others.
      if (!backUp()) break;
    }
    report();
  }
  if (run && run->finished()) return inputs;
  return std::nullopt;
}

std::optional<std::vector<StepInput>> search(const RideSetup& setup, const Options& options) {
  const auto began = std::chrono::steady_clock::now();
  for (const Strategy& strategy : kStrategies) {
    const double left =
        options.budget -
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (left <= 0) break;
    gStrategy = strategy;
    std::printf("  %s-%02d: segments of %d steps, %zu follow-ups%s\n", setup.environment.c_str(),
                setup.stage, strategy.segmentSteps, strategy.followUps,
                strategy.throttleFirst ? ", the throttle first" : "");
    if (auto found = searchWith(setup, options, left)) return found;
  }
  return std::nullopt;
}

// Trims what follows the finish and records the proof by replaying it fresh.
bool writeProof(const RideSetup& setup, std::vector<StepInput> inputs,
                const std::filesystem::path& file) {
  RideRecording r;
  r.physicsVersion = kPhysicsVersion;
  r.environment = setup.environment;
  r.stage = setup.stage;
  r.bike = setup.bike;
  r.frontContact = setup.frontContact;
  r.rearContact = setup.rearContact;
  r.tiltSteering = setup.tiltSteering;
  std::string error;
  r.stageHash = stageHashOfFile(stages::stageFilePath(setup.environment), setup.stage, &error);
  r.steps = std::move(inputs);
  const ReplayReport first = replayRecording(r, setup);
  if (!first.finished) {
    std::cerr << "proofsearch: " << setup.environment << "-" << setup.stage
              << ": the sequence found does not finish when replayed from the start\n";
    return false;
  }
  r.steps.resize(static_cast<size_t>(first.finishStep));
  r.finished = true;
  r.outcomeStep = first.finishStep;
  r.trail = first.trail;
  while (!r.trail.empty() && r.trail.back().step > first.finishStep) r.trail.pop_back();
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << writeRecording(r);
  if (!out) {
    std::cerr << "proofsearch: cannot write " << file << "\n";
    return false;
  }
  std::printf("%s-%02d: finished in %s s, proof written to %s\n", setup.environment.c_str(),
              setup.stage, stepsAsSeconds(first.finishStep).c_str(), file.string().c_str());
  return true;
}

// No proof, or one made for other stage data or other physics.
bool isStale(const StageRef& stage, const std::filesystem::path& file) {
  const RecordingLoad proof = loadRecording(file);
  if (!proof.recording) return true;
  const std::string hash =
      stageHashOfFile(stages::stageFilePath(stage.environment), stage.stage, nullptr);
  return proof.recording->stageHash != hash || proof.recording->physicsVersion != kPhysicsVersion;
}

int usage(const char* what) {
  std::cerr
      << "proofsearch: " << what
      << "\nusage: proofsearch (--env ENV --stage N | --all [--env ENV]... [--missing | --stale] "
         "[--jobs N]) [--threads N] [--budget SECONDS] [--within SHARE] [--assets DIR] "
         "[--verbose]\n";
  return 2;
}

int run(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--env" && more)
      o.envs.push_back(o.env = argv[++i]);
    else if (a == "--jobs" && more)
      o.jobs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--stage" && more)
      o.stage = std::atoi(argv[++i]);
    else if (a == "--threads" && more)
      o.threads = std::max(1, std::atoi(argv[++i]));
    else if (a == "--budget" && more)
      o.budget = std::atof(argv[++i]);
    else if (a == "--within" && more)
      o.within = std::clamp(std::atof(argv[++i]), 0.1, 1.0);
    else if (a == "--assets" && more)
      setenv("RAMPRIDER_ASSETS", argv[++i], 1);
    else if (a == "--all")
      o.all = true;
    else if (a == "--missing")
      o.missing = true;
    else if (a == "--stale")
      o.stale = true;
    else if (a == "--verbose")
      o.verbose = true;
    else
      return usage(("unknown option " + a).c_str());
  }
  std::vector<StageRef> targets;
  if (o.all) {
    std::string error;
    targets = allStages(&error);
    if (!error.empty()) std::cerr << "proofsearch: " << error << "\n";
  } else {
    if (o.env.empty() || o.stage < 0) return usage("name a stage (--env ENV --stage N) or --all");
    targets.push_back({o.env, o.stage});
  }
  if (o.all && !o.envs.empty())
    std::erase_if(targets, [&](const StageRef& t) {
      return std::find(o.envs.begin(), o.envs.end(), t.environment) == o.envs.end();
    });
  std::erase_if(targets, [&](const StageRef& t) {
    const std::filesystem::path file = proofPath(t);
    return (o.missing && std::filesystem::exists(file)) || (o.stale && !isStale(t, file));
  });
  // Searches one stage and writes its proof; false when none was found.
  const auto searchOne = [&](const StageRef& t) {
    std::printf("%s-%02d: searching (budget %.0f s, %d threads)\n", t.environment.c_str(), t.stage,
                o.budget, o.threads);
    std::fflush(stdout);
    const RideSetup setup{t.environment, t.stage, 0};
    std::optional<std::vector<StepInput>> found = search(setup, o);
    const bool ok = found && writeProof(setup, std::move(*found), proofPath(t));
    if (!ok) std::printf("%s-%02d: no finishing sequence found\n", t.environment.c_str(), t.stage);
    std::fflush(stdout);
    return ok;
  };
  int failures = 0;
  if (o.jobs <= 1) {
    for (const StageRef& t : targets)
      if (!searchOne(t)) ++failures;
    return failures ? 1 : 0;
  }
  // Several stages at once, each searched in a child process.
  std::vector<pid_t> running;
  const auto reapOne = [&] {
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    if (done <= 0) return false;
    std::erase(running, done);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    return true;
  };
  for (const StageRef& t : targets) {
    while (static_cast<int>(running.size()) >= o.jobs && reapOne()) {
    }
    std::cout.flush();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) _exit(searchOne(t) ? 0 : 1);
    if (pid < 0) {
      if (!searchOne(t)) ++failures;
      continue;
    }
    running.push_back(pid);
  }
  while (!running.empty() && reapOne()) {
  }
  return failures ? 1 : 0;
}

}  // namespace
}  // namespace rr

int main(int argc, char** argv) {
  return rr::run(argc, argv);
}
