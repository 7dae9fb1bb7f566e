#include "app/RideRun.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "app/GameRuntime.h"
#include "bike/Motorcycle_Controller.h"
#include "bike/PhysicsVersion.h"
#include "content/stages/StageFile.h"
#include "bike/collide.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "props/CoinsCollectable.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr {
namespace {

std::filesystem::path makeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ramprider-ride-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// FNV-1a over the bytes of `value`.
template <class T>
void mix(uint64_t& hash, const T& value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
}

// A body's pose and velocities, eight bytes at a time: each round is a
// bijection of the hash so far, so any changed bit changes the body's hash
// (a byte at a time cost 3 % of a replay).
uint64_t bodyHash(const btRigidBody& body) {
  float values[18];
  const btTransform& pose = body.getWorldTransform();
  const btVector3* vectors[6] = {&pose.getOrigin(),       &pose.getBasis()[0],
                                 &pose.getBasis()[1],     &pose.getBasis()[2],
                                 &body.getLinearVelocity(), &body.getAngularVelocity()};
  for (int v = 0; v < 6; ++v)
    for (int k = 0; k < 3; ++k) values[v * 3 + k] = (*vectors[v])[k];
  uint64_t words[9];
  static_assert(sizeof words == sizeof values);
  std::memcpy(words, values, sizeof words);
  uint64_t h = 14695981039346656037ull;
  for (uint64_t w : words) h = (h ^ w) * 1099511628211ull;
  return h;
}

int environmentIndex(const std::string& scene) {
  for (int e = 0; e < keys::kEnvironmentCount; ++e)
    if (keys::environmentScene(e) == scene) return e;
  return -1;
}

}  // namespace

// Tells the ride of each physics step once the step and its events are done
// (it is plugged in after the physics world). One per engine, kept from ride
// to ride; it watches nothing between rides.
class RideStepWatch final : public EngineSystem {
 public:
  RideRun* run = nullptr;
  void stepPhysics(float /*dt*/) override {
    if (run) run->afterStep();
  }
};

std::unique_ptr<RideRun> RideRun::start(const RideSetup& setup, std::string* error) {
  std::unique_ptr<RideRun> run(new RideRun);
  run->dataDir_ = makeTempFolder();
  if (run->dataDir_.empty()) {
    if (error) *error = "cannot make a temporary data folder";
    return nullptr;
  }
  AppOptions options;
  options.headless = true;
  options.dataDir = run->dataDir_;
  options.scratch = true;
  run->runtime_ = std::make_unique<GameRuntime>(options);
  run->engine_ = &run->runtime_->engine();
  if (!run->load(setup, error)) return nullptr;
  return run;
}

std::unique_ptr<RideRun> RideRun::startIn(Engine& engine, const RideSetup& setup,
                                          std::string* error) {
  std::unique_ptr<RideRun> run(new RideRun);
  run->engine_ = &engine;
  if (!run->load(setup, error)) return nullptr;
  return run;
}

bool RideRun::load(const RideSetup& setup, std::string* error) {
  const auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  const int environment = environmentIndex(setup.environment);
  if (environment < 0)
    return fail("no environment '" + setup.environment + "' (Marine, City, Desert or Snow)");
  if (Motorcycle_Controller::controlTap) return fail("another ride is running in this process");
  if (!engine_->system<Input>()) return fail("this run has no input");
  Preferences& prefs = engine_->prefs();
  prefs.setInt(keys::kMyLevel, environment);
  prefs.setInt(keys::kMyStage, setup.stage);
  prefs.setInt(keys::kBikeNumber, setup.bike);
  prefs.setInt(keys::kControl, setup.tiltSteering ? 1 : 0);
  countsAsPlay_ = setup.countsAsPlay;
  RideStepWatch* watch = engine_->system<RideStepWatch>();
  if (!watch) watch = &engine_->addSystem(std::make_unique<RideStepWatch>());
  if (watch->run) return fail("another ride is running in this process");
  Motorcycle_Controller::controlTap = this;
  if (!engine_->scenes().load(setup.environment))
    return fail("no scene '" + setup.environment + "'");
  engine_->frame(Time::kFixedStep);  // the load takes effect at the end of this frame
  watch->run = this;  // the steps of that frame were the scene's before
  // Set from here: that frame still ran the scene before, whose ride may
  // have taken a coin or touched the wheels' shared contact flags.
  coinsAtStart_ = prefs.getInt(keys::kTotalCoins);
  collide::isFrontWheel = setup.frontContact;
  collide::isrearWheel = setup.rearContact;
  if (engine_->scenes().activeName() != setup.environment || !GameManager::instance ||
      !GameManager::instance->motorcycle)
    return fail(setup.environment + " stage " + std::to_string(setup.stage) +
                " has no bike to ride (no such stage?)");
  return true;
}

RideRun::~RideRun() {
  if (Motorcycle_Controller::controlTap == this) Motorcycle_Controller::controlTap = nullptr;
  if (RideStepWatch* watch = engine_ ? engine_->system<RideStepWatch>() : nullptr;
      watch && watch->run == this)
    watch->run = nullptr;
  runtime_.reset();
  removeDataFolder();
}

void RideRun::removeDataFolder() {
  std::error_code ignored;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
  dataDir_.clear();
}

void RideRun::step(const StepInput& input) {
  advance([&input](int) { return input; });
}

void RideRun::advance(const std::function<StepInput(int)>& inputAt) {
  Engine& engine = *engine_;
  inputAt_ = &inputAt;
  const int before = steps_;
  if (frameSeconds_ == Time::kFixedStep) {
    engine.frame(Time::kFixedStep);
  } else {
    // Paused time runs no step: a second of frames at most.
    const int most = static_cast<int>(1 / frameSeconds_) + 1;
    for (int f = 0; f < most && steps_ == before; ++f) engine.frame(frameSeconds_);
  }
  if (steps_ == before) afterStep();
  inputAt_ = nullptr;
}

void RideRun::controlsRead(BikeControls& controls, float& tilt) {
  // Outside advance() (the frame that loads the stage) nothing is held.
  const StepInput input = inputAt_ ? (*inputAt_)(steps_) : StepInput{};
  controls = input.controls;
  tilt = input.tilt;
  if (input.jump)
    if (GameManager* gm = GameManager::instance.get()) gm->jump();
}

void RideRun::afterStep() {
  ++steps_;
  if (PhysicsWorld* physics = engine_->system<PhysicsWorld>()) {
    // Summed body by body: the world's list of objects changes its order
    // when one goes (at the end of a frame, so at a drawing rate's pace);
    // the bodies' motion is what counts. Bullet keeps the bodies that are not
    // static apart from the hundreds of scenery objects (the engine changes a
    // body's kind only while the body is out of the world), so only those
    // are walked.
    const btAlignedObjectArray<btRigidBody*>& bodies = physics->bulletWorld().getNonStaticRigidBodies();
    uint64_t sum = 0;
    int moving = 0;
    for (int i = 0; i < bodies.size(); ++i) {
      const btRigidBody* body = bodies[i];
      if (body->isStaticObject()) continue;
      sum += bodyHash(*body);
      ++moving;
    }
    mix(poseHash_, moving);
    mix(poseHash_, sum);
  }
  if (finishStep_ < 0 && BodyTrigger::finish) finishStep_ = steps_;
  if (crashStep_ < 0 && Motorcycle_Controller::crash) crashStep_ = steps_;
  if (steps_ % RideRecording::kTrailEvery == 0) {
    const Vector3 p = bikePosition();
    trail_.push_back({steps_, p.x, p.y});
  }
  if (!ended_ && (over() || steps_ == stopAt_))
    ended_ = End{steps_, bikePosition(), coinsCollected(), poseHash_};
}

Vector3 RideRun::bikePosition() const {
  const GameManager* gm = GameManager::instance.get();
  const Motorcycle_Controller* bike = gm ? gm->motorcycle.get() : nullptr;
  return bike && bike->body ? bike->body->position() : Vector3{};
}

int RideRun::coinsCollected() const {
  return (engine_->prefs().getInt(keys::kTotalCoins) - coinsAtStart_) /
         CoinsCollectable::kCoinValue;
}

ReplayReport replayOn(RideRun& ride, const RideRecording& recording) {
  ReplayReport report;
  RideRun* run = &ride;
  const int last = static_cast<int>(recording.steps.size()) + kReplayGraceSteps;
  run->endAt(std::max(last, run->steps() + 1));
  const std::function<StepInput(int)> inputAt = [&recording](int i) {
    return i < static_cast<int>(recording.steps.size()) ? recording.steps[static_cast<size_t>(i)]
                                                        : StepInput{};
  };
  while (!run->ended()) run->advance(inputAt);
  // As the ride was after its last step that counts (a frame may run on).
  const RideRun::End& end = *run->ended();
  report.finished = run->finished() && run->finishStep() <= end.steps;
  report.finishStep = report.finished ? run->finishStep() : -1;
  report.crashed = run->crashed() && run->crashStep() <= end.steps;
  report.crashStep = report.crashed ? run->crashStep() : -1;
  report.steps = end.steps;
  report.end = end.bike;
  report.coins = end.coins;
  report.poseHash = end.poseHash;
  for (const TrailPoint& p : run->trail())
    if (p.step <= end.steps) report.trail.push_back(p);
  for (const TrailPoint& seen : report.trail)
    for (const TrailPoint& want : recording.trail)
      if (want.step == seen.step && !report.partedAt &&
          std::hypot(want.x - seen.x, want.y - seen.y) > kTrailTolerance) {
        report.partedAt = seen;
        report.recordedThere = want;
      }
  // A replay that ends (crashes) between two trail points, where the recorded
  // ride went on, parted from it at its end at the latest.
  if (!report.partedAt && !report.finished)
    for (const TrailPoint& want : recording.trail)
      if (want.step >= report.steps) {
        report.partedAt = TrailPoint{report.steps, report.end.x, report.end.y};
        report.recordedThere = want;
        break;
      }
  return report;
}

namespace {

ReplayReport replayWith(std::unique_ptr<RideRun> run, ReplayReport failed,
                        const RideRecording& recording) {
  return run ? replayOn(*run, recording) : failed;
}

}  // namespace

ReplayReport replayRecording(const RideRecording& recording, const RideSetup& setup) {
  ReplayReport report;
  std::unique_ptr<RideRun> run = RideRun::start(setup, &report.error);
  return replayWith(std::move(run), std::move(report), recording);
}

ReplayReport replayRecordingIn(Engine& engine, const RideRecording& recording,
                               const RideSetup& setup) {
  ReplayReport report;
  std::unique_ptr<RideRun> run = RideRun::startIn(engine, setup, &report.error);
  return replayWith(std::move(run), std::move(report), recording);
}

RideSetup setupOf(const RideRecording& r) {
  RideSetup setup;
  setup.environment = r.environment;
  setup.stage = r.stage;
  setup.bike = r.bike;
  setup.frontContact = r.frontContact;
  setup.rearContact = r.rearContact;
  setup.tiltSteering = r.tiltSteering;
  return setup;
}

std::string recordingMismatch(const RideRecording& r) {
  std::string why;
  const auto add = [&why](const std::string& what) { why += (why.empty() ? "" : "; ") + what; };
  if (r.physicsVersion != kPhysicsVersion)
    add("it was recorded with physics version " + std::to_string(r.physicsVersion) +
        ", this build has " + std::to_string(kPhysicsVersion));
  std::string error;
  const std::string hash = stageHashOfFile(stages::stageFilePath(r.environment), r.stage, &error);
  if (hash.empty())
    add("its stage cannot be checked (" + error + ")");
  else if (hash != r.stageHash)
    add(r.environment + " stage " + std::to_string(r.stage) +
        " has changed since it was recorded (stage hash " + hash + ", the recording's " +
        r.stageHash + ")");
  return why.empty() ? why : "this recording may not ride as recorded: " + why;
}

std::string stepsAsSeconds(int steps) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(steps) * Time::kFixedStep);
  return buf;
}

}  // namespace rr
