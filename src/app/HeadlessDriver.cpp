/*
 * Plays a text script against the engine and reports in JSON, one object per output line. Each
 * script line is split into words and handed to a command, which acts on the engine, its systems
 * or the preferences, and may run frames so that the action takes effect. Commands return 0 to go
 * on, 1 when a step or expectation failed and 2 when the line itself is wrong; the first nonzero
 * status ends the run and becomes its result. Time moves only in commands that run frames, so the
 * order of script lines decides what an expectation sees.
 */
#include "app/HeadlessDriver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/Monkey.h"
#include "app/RideRun.h"
#include "app/SceneNames.h"
#include "platform/ads/AdsPlatform.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/render/Gl.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr {
namespace {

// Keys in the order written, so lines read naturally and compare as text.
using json = nlohmann::ordered_json;

// The whole word must be a number that fits an int: "12x", "1.5" and an empty word all give
// nullopt, which callers turn into a usage error.
std::optional<int> toInt(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// The end pointer must reach the end of the word, so "1.5g" is refused, and so are "inf" and
// "nan", which strtod would accept.
std::optional<double> toNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The text after the first `skip` words of a line, without surrounding quotes.
std::string restOfLine(const std::string& line, int skip) {
  // Works on the raw line, not on split words, so runs of spaces inside the text survive. With
  // skip 2, the line expect log two  words gives "two  words" with both its spaces.
  size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  std::string rest = line.substr(i);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  // Removes one surrounding pair only. Text that is just "" becomes empty, and a single quote
  // character stays as it is.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
    rest = rest.substr(1, rest.size() - 2);
  return rest;
}

// An object by path, active or not: "A/B" is a root-or-anywhere A, then B below it.
GameObject* findAny(World& world, const std::string& path) {
  // The active lookup goes first, so an active object wins over an inactive one that has the same
  // path.
  if (GameObject* active = world.find(path)) return active;
  const size_t slash = path.find('/');
  // For "A/B/C" this is "A", and the transform is then asked for "B/C". Without a slash, npos
  // makes substr take the whole path.
  const std::string first = path.substr(0, slash);
  for (GameObject* o : world.objects()) {
    // The loop goes on when an object has the right name but not the child path, because another
    // object of that name may have it.
    if (o->name() != first) continue;
    if (slash == std::string::npos) return o;
    if (Transform* t = o->transform().find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

json vec(Vector3 v) { return json::array({v.x, v.y, v.z}); }

// Describes a stored value together with its kind. A key that is not stored gets type "none" and
// value 0, so the "value" field is present for each kind and failure messages can read it.
json prefJson(Preferences& prefs, const std::string& key, int line) {
  json j{{"line", line}, {"pref", key}};
  switch (prefs.kindOf(key)) {
    case PrefKind::kInt:
      j["type"] = "int";
      j["value"] = prefs.getInt(key);
      break;
    case PrefKind::kFloat:
      j["type"] = "float";
      j["value"] = prefs.getFloat(key);
      break;
    case PrefKind::kNone:
      j["type"] = "none";
      j["value"] = 0;
      break;
  }
  return j;
}

}  // namespace

// Quotes toggle a mode in which spaces are part of the word, and they are dropped themselves. So
// click "Main Menu/Play" gives two words, and a quoted part touching other characters joins them
// in one word.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  // The flag any records that a word has begun, apart from whether cur holds characters; this is
  // how "" becomes an empty word while repeated spaces make none.
  std::string cur;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (any) words.push_back(std::move(cur));
      // cur was moved from when a word was pushed, so it is cleared to a known state before the
      // next word.
      cur.clear();
      any = false;
    } else {
      cur.push_back(c);
      any = true;
    }
  }
  if (any) words.push_back(std::move(cur));
  return words;
}

HeadlessDriver::HeadlessDriver(Engine& engine, std::ostream& out, double frameTime)
    : engine_(engine), out_(out), frameTime_(frameTime) {}

// Line numbers count from 1 and include blank and comment lines, so the "line" field of a report
// matches the script as seen in an editor.
int HeadlessDriver::run(std::istream& script) {
  std::string line;
  int n = 0;
  while (std::getline(script, line)) {
    ++n;
    const int status = runLine(line, n);
    if (status != 0) return status;
    // A game that stops itself ends the script without an error: the lines left are not run, and
    // "lines" in the summary tells how far it got.
    if (!engine_.running()) break;
  }
  // Written only when no line failed, so a reader can take "done" as the sign of success. The endl
  // flushes, so the line gets out at once even through a pipe.
  out_ << json{{"done", true}, {"lines", n}, {"frames", engine_.frameCount()},
               {"scene", engine_.scenes().activeName()}}
              .dump()
       << std::endl;
  return 0;
}

void HeadlessDriver::runFrames(int count) {
  // A count of 0 runs nothing, and a game that stops halfway cuts the count short.
  for (int i = 0; i < count && engine_.running(); ++i) engine_.frame(frameTime_);
}

// For a well-formed line whose step did not work or whose expectation did not hold. Returning the
// status lets callers report and leave in one statement.
int HeadlessDriver::fail(int n, const std::string& what) {
  out_ << json{{"line", n}, {"failed", what}}.dump() << std::endl;
  return 1;
}

// For a line that cannot be carried out as written. It uses the key "error" and status 2, so a
// mistake in the script can be told from a failure in the game.
int HeadlessDriver::usage(int n, const std::string& what) {
  out_ << json{{"line", n}, {"error", what}}.dump() << std::endl;
  return 2;
}

int HeadlessDriver::runLine(const std::string& line, int n) {
  const std::vector<std::string> w = splitWords(line);
  // A '#' marks a comment only at the start of the first word; later in a line it is ordinary
  // text.
  if (w.empty() || w[0].starts_with('#')) return 0;
  const std::string& cmd = w[0];
  if (cmd == "scene") return cmdScene(w, n);
  if (cmd == "frames") {
    std::optional<int> count = w.size() == 2 ? toInt(w[1]) : std::nullopt;
    if (!count || *count < 0) return usage(n, "frames needs a whole number of frames: frames N");
    runFrames(*count);
    return 0;
  }
  if (cmd == "wait") {
    std::optional<double> s = w.size() == 2 ? toNumber(w[1]) : std::nullopt;
    if (!s || *s < 0) return usage(n, "wait needs a number of seconds: wait SECONDS");
    // The loop below forgives a billionth of a second. If five frames of 0.02 add up to a hair
    // under 0.1, "wait 0.1" still ends after five frames and not six. "wait 0" runs no frame.
    const double until = engine_.time().time() + *s;
    while (engine_.running() && engine_.time().time() + 1e-9 < until) engine_.frame(frameTime_);
    return 0;
  }
  if (cmd == "call") return cmdCall(w, n);
  if (cmd == "click" || cmd == "hold" || cmd == "release" || cmd == "slider")
    return cmdUi(w, n);
  if (cmd == "key") {
    if (w.size() != 3 || (w[2] != "down" && w[2] != "up"))
      return usage(n, "key needs a key name and down or up: key NAME down|up");
    Input* input = engine_.system<Input>();
    if (!input) return fail(n, "this run has no input");
    if (w[2] == "down")
      input->pressKey(w[1]);
    else
      input->releaseKey(w[1]);
    // One frame passes so that the game sees this key state before the next script line. Without
    // it, a down and an up on adjacent lines would fall between two frames.
    runFrames(1);
    return 0;
  }
  if (cmd == "tilt") {
    std::optional<double> x = w.size() == 2 ? toNumber(w[1]) : std::nullopt;
    if (!x) return usage(n, "tilt needs the accelerometer's x in g: tilt X");
    Input* input = engine_.system<Input>();
    if (!input) return fail(n, "this run has no input");
    // Only x is replaced; y and z keep their present values. No frame is run here, so the tilt is
    // felt from the next command that runs frames.
    Vector3 g = input->acceleration();
    g.x = static_cast<float>(*x);
    input->setAccelerometer(g);
    return 0;
  }
  if (cmd == "screenshot") {
    if (w.size() != 2) return usage(n, "screenshot needs a file name: screenshot FILE");
    // Checked before saving, so a run without GL gets a message that says which options to use.
    if (gl::contextGeneration() == 0)
      return fail(n, "screenshot needs a GL context: run with --headless --gl");
    if (!saveScreenshot(w[1], engine_.screen().width, engine_.screen().height))
      return fail(n, "could not write the screenshot '" + w[1] + "'");
    out_ << json{{"line", n}, {"screenshot", w[1]}}.dump() << std::endl;
    return 0;
  }
  if (cmd == "move") {
    std::optional<double> x, y, z;
    // With any other word count the three stay empty and the line ends in the usage error, as it
    // does when one coordinate is not a number.
    if (w.size() == 5) x = toNumber(w[2]), y = toNumber(w[3]), z = toNumber(w[4]);
    if (!x || !y || !z) return usage(n, "move needs an object and a position: move PATH X Y Z");
    GameObject* o = findAny(engine_.world(), w[1]);
    if (!o) return fail(n, "no object '" + w[1] + "'");
    // The physics moves the object's bodies with it before the next step.
    o->transform().setPosition(
        {static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)});
    return 0;
  }
  if (cmd == "pref") return cmdPref(w, n);
  if (cmd == "net" || cmd == "ads") {
    // Internet reachability and the house network's advert behaviour, from now on.
    AdsPlatform& adverts = AdsPlatform::of(engine_);
    if (cmd == "net") {
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return usage(n, "net needs on or off: net on|off");
      adverts.reachability().setOverride(w[1] == "on");
      return 0;
    }
    // The mode is parsed before the network is looked at, so a misspelt mode is a usage error in
    // any run.
    const std::optional<ads::HouseAdMode> mode = w.size() == 2 ? ads::parseHouseAdMode(w[1]) : std::nullopt;
    if (!mode)
      return usage(n, "ads needs a mode: ads fill|no-fill|load-error|null-load|not-ready|open-error|"
                      "close-early|expired");
    // Only the house network has modes to set; with another network the cast gives null and the
    // step fails.
    auto* house = dynamic_cast<ads::LocalAdNetwork*>(&adverts.network());
    if (!house) return fail(n, "this run's advert network is not the house-advert network");
    house->setMode(*mode);
    return 0;
  }
  if (cmd == "replay") return cmdReplay(w, n);
  if (cmd == "monkey") return cmdMonkey(w, n);
  if (cmd == "expect") return cmdExpect(w, n, line);
  if (cmd == "print") return cmdPrint(w, n);
  return usage(n, "unknown command '" + cmd + "'");
}

int HeadlessDriver::cmdScene(const std::vector<std::string>& w, int n) {
  if (w.size() != 2) return usage(n, "scene needs a scene name: scene NAME");
  SceneManager& scenes = engine_.scenes();
  std::string name = w[1];
  // A name in the build list is taken as typed. Only an unknown one goes through resolveSceneName,
  // and its answer counts only if the build list has it.
  if (scenes.indexOf(name) < 0)
    if (const std::optional<std::string> meant = resolveSceneName(name); meant && scenes.indexOf(*meant) >= 0)
      name = *meant;
  if (scenes.indexOf(name) < 0) return usage(n, "no scene named '" + w[1] + "' in the build list");
  // Comparing the number of finished loads, not the active name, also works when the scene asked
  // for is the one already active.
  const int before = scenes.loadsCompleted();
  scenes.load(name);
  // The limit is measured in engine time, so it depends on the frames run and not on the speed of
  // the machine.
  const double until = engine_.time().time() + kSceneTimeout;
  while (engine_.running() && scenes.loadsCompleted() == before && engine_.time().time() < until)
    engine_.frame(frameTime_);
  // Also reached when the engine stops before the load is done.
  if (scenes.loadsCompleted() == before) return fail(n, "scene '" + name + "' did not load");
  return 0;
}

int HeadlessDriver::cmdCall(const std::vector<std::string>& w, int n) {
  if (w.size() < 3 || w.size() > 4)
    return usage(n, "call needs an object and an operation: call PATH OPERATION [ARG]");
  // The plain lookup is used here and not findAny, so an object that is not active cannot be
  // called.
  GameObject* o = engine_.world().find(w[1]);
  if (!o) return fail(n, "no active object '" + w[1] + "'");
  Behaviour* b = o->findOperation(w[2]);
  if (!b) return fail(n, "object '" + w[1] + "' has no operation '" + w[2] + "'");
  // A missing ARG is passed as an empty Argument; whether that suits the operation is left to
  // call, which answers kBadArgument if not.
  const Argument arg = w.size() == 4 ? Argument{w[3]} : Argument{};
  switch (b->call(w[2], arg)) {
    case CallResult::kCalled: return 0;
    case CallResult::kUnknownOperation: return fail(n, "no operation '" + w[2] + "'");
    case CallResult::kBadArgument:
      // The operation's own entry supplies the kind it takes, and the refused argument is quoted
      // only if the script gave one.
      return usage(n, "operation '" + w[2] + "' takes " +
                          toString(b->operations().find(w[2])->kind) +
                          (w.size() == 4 ? ", not '" + w[3] + "'" : ""));
  }
  return 0;
}

int HeadlessDriver::cmdUi(const std::vector<std::string>& w, int n) {
  const std::string& cmd = w[0];
  const bool slider = cmd == "slider";
  // The slider command has a value after the path and needs three words; click, hold and release
  // need two.
  if (w.size() != (slider ? 3u : 2u))
    return usage(n, slider ? "slider needs an object and a value: slider PATH VALUE"
                           : cmd + " needs a UI object: " + cmd + " PATH");
  UiSystem* ui = engine_.system<UiSystem>();
  if (!ui) return fail(n, "this run has no UI");
  // Presses land where the object is on screen, so an inactive object is "not there".
  GameObject* o = engine_.world().find(w[1]);
  if (!o) return fail(n, "no active object '" + w[1] + "'");
  if (cmd == "click") {
    ui->clickObject(*o);
  } else if (cmd == "hold") {
    ui->holdObject(*o);
  } else if (cmd == "release") {
    // Releasing something that is not held fails the script, so a hold that is missing or was
    // already released shows up here.
    if (!ui->releaseObject(*o)) return fail(n, "'" + w[1] + "' is not held");
  } else {
    std::optional<double> v = toNumber(w[2]);
    if (!v) return usage(n, "slider needs a number, not '" + w[2] + "'");
    // The value was parsed before this lookup, so a bad number is reported as a usage error even
    // if the object has no slider.
    const Slider* s = o->getComponent<Slider>();
    if (!s) return fail(n, "object '" + w[1] + "' has no slider");
    ui->moveSlider(*s, static_cast<float>(*v));
  }
  runFrames(1);  // the press reaches the UI at the next input step
  return 0;
}

int HeadlessDriver::cmdMonkey(const std::vector<std::string>& w, int n) {
  std::optional<int> seed, frames;
  if (w.size() == 3) seed = toInt(w[1]), frames = toInt(w[2]);
  // Negative seeds are refused before the cast to uint64_t, which would turn -1 into a huge
  // number.
  if (!seed || !frames || *seed < 0 || *frames < 0)
    return usage(n, "monkey needs a seed and a number of frames: monkey SEED FRAMES");
  const MonkeyReport r = Monkey(engine_, static_cast<uint64_t>(*seed), frameTime_).run(*frames);
  json j = monkeyJson(r);
  j["line"] = n;
  out_ << j.dump() << std::endl;
  // The report is written in both cases and is the only output: a run that is not ok returns 1
  // without a separate "failed" line.
  return r.ok ? 0 : 1;
}

// Rides a recording in the running engine and reports how it went. The steps are: load the file,
// keep the affected preferences, ride, call off the scheduled completion, put the preferences
// back, and only then look at the result.
int HeadlessDriver::cmdReplay(const std::vector<std::string>& w, int n) {
  if (w.size() != 2) return usage(n, "replay needs a recording: replay FILE");
  const RecordingLoad loaded = loadRecording(w[1]);
  if (!loaded.recording) return fail(n, loaded.error);
  const RideRecording& r = *loaded.recording;
  // The ride writes the choices it rides with and pays its coins; the store
  // is given back as it was, so a replay leaves no progress behind.
  Preferences& store = engine_.prefs();
  // One preference as it was before the ride. Both readings are taken, and kind tells which of
  // them is the real one when the value is put back.
  struct Kept {
    std::string_view key;
    PrefKind kind;
    int i;
    float f;
  };
  std::vector<Kept> kept;
  for (std::string_view key :
       {keys::kMyLevel, keys::kMyStage, keys::kBikeNumber, keys::kControl, keys::kTotalCoins})
    kept.push_back({key, store.kindOf(key), store.getInt(key), store.getFloat(key)});
  const ReplayReport report = replayRecordingIn(engine_, r, setupOf(r));
  // A finished replay unlocks nothing either: the completion it scheduled is called off.
  if (GameManager* gm = GameManager::instance.get()) gm->cancelInvoke("levelComplete");
  // A key that did not exist before and still does not is left alone, so restoring does not create
  // it.
  for (const Kept& k : kept) {
    if (k.kind == PrefKind::kFloat)
      store.setFloat(k.key, k.f);
    else if (k.kind == PrefKind::kInt || store.kindOf(k.key) != PrefKind::kNone)
      store.setInt(k.key, k.i);  // a key the replay added reads 0 again, as before
  }
  // Tested after the restore, so a replay that ends in an error gives the preferences back too.
  if (!report.error.empty()) return fail(n, report.error);
  // "seconds" covers the ride up to the finish if there was one, otherwise all steps: with 500
  // steps and a finish at step 480 it is the time of step 480.
  json j{{"line", n},
         {"replay", w[1]},
         {"finished", report.finished},
         {"steps", report.steps},
         {"seconds", std::stod(stepsAsSeconds(report.finished ? report.finishStep : report.steps))},
         {"crashed", report.crashed},
         {"coins", report.coins},
         {"end", vec(report.end)}};
  // Present only if the ride left the recorded path; it gives the step and both x positions there.
  // recordedThere is read without a test of its own, so it must be set whenever partedAt is.
  if (report.partedAt)
    j["partedAt"] = json{{"step", report.partedAt->step},
                         {"x", report.partedAt->x},
                         {"recordedX", report.recordedThere->x}};
  out_ << j.dump() << std::endl;
  // A crash or a parting from the recording is reported and still returns 0; judging it is left to
  // whoever reads the line.
  return 0;
}

int HeadlessDriver::cmdPref(const std::vector<std::string>& w, int n) {
  Preferences& prefs = engine_.prefs();
  // The word count is part of the match, so a set with a missing or extra word falls through to
  // the usage error at the end.
  if (w.size() == 5 && w[1] == "set") {
    if (w[3] == "int") {
      auto v = toInt(w[4]);
      if (!v) return usage(n, "pref set int needs a whole number, not '" + w[4] + "'");
      // The script names the kind because the store keeps int and float apart, and expectations
      // compare the two differently.
      prefs.setInt(w[2], *v);
      return 0;
    }
    if (w[3] == "float") {
      auto v = toNumber(w[4]);
      if (!v) return usage(n, "pref set float needs a number, not '" + w[4] + "'");
      prefs.setFloat(w[2], static_cast<float>(*v));
      return 0;
    }
    return usage(n, "pref set needs int or float: pref set KEY int|float VALUE");
  }
  if (w.size() == 3 && w[1] == "get") {
    out_ << prefJson(prefs, w[2], n).dump() << std::endl;
    return 0;
  }
  return usage(n, "pref needs: pref set KEY int|float VALUE, or pref get KEY");
}

// Checks one fact and returns 0 without output if it holds. The raw line is passed beside its
// words because log and label texts are compared with their inner spaces. No frame is run, so a
// check sees the state the previous line left.
int HeadlessDriver::cmdExpect(const std::vector<std::string>& w, int n, const std::string& line) {
  if (w.size() < 2) return usage(n, "expect needs what to check");
  const std::string& what = w[1];
  if (what == "scene") {
    if (w.size() != 3) return usage(n, "expect scene NAME");
    // Compared exactly with the active name. The other names that the scene command resolves are
    // not resolved here.
    const std::string& seen = engine_.scenes().activeName();
    if (seen != w[2]) return fail(n, "expected scene '" + w[2] + "', saw '" + seen + "'");
    return 0;
  }
  // Five words with another word in the fourth place do not match here; they reach the next
  // branch, which wants four words and reports the usage.
  if (what == "pref" && w.size() == 5 && (w[3] == "above" || w[3] == "below")) {
    auto bound = toNumber(w[4]);
    if (!bound) return usage(n, "expect pref needs a number, not '" + w[4] + "'");
    Preferences& prefs = engine_.prefs();
    const double seen = prefs.kindOf(w[2]) == PrefKind::kFloat
                            ? static_cast<double>(prefs.getFloat(w[2]))
                            : static_cast<double>(prefs.getInt(w[2]));
    // Both bounds are strict: a stored 5 is neither above 5 nor below 5.
    if (w[3] == "above" ? !(seen > *bound) : !(seen < *bound))
      return fail(n, "expected pref " + w[2] + " " + w[3] + " " + w[4] + ", saw " +
                         prefJson(prefs, w[2], n)["value"].dump());
    return 0;
  }
  if (what == "pref") {
    if (w.size() != 4) return usage(n, "expect pref KEY VALUE | expect pref KEY above|below VALUE");
    auto want = toNumber(w[3]);
    if (!want) return usage(n, "expect pref needs a number, not '" + w[3] + "'");
    Preferences& prefs = engine_.prefs();
    const PrefKind kind = prefs.kindOf(w[2]);
    const double seen = kind == PrefKind::kFloat ? static_cast<double>(prefs.getFloat(w[2]))
                                                 : static_cast<double>(prefs.getInt(w[2]));
    // The wanted number is narrowed to float first. A stored 0.1f differs from the double 0.1, so
    // comparing as doubles would fail a value that was set as 0.1. An int is compared as a double,
    // so wanting 3.5 cannot match a stored 3.
    const bool same = kind == PrefKind::kFloat
                          ? prefs.getFloat(w[2]) == static_cast<float>(*want)
                          : seen == *want;
    if (!same) {
      return fail(n, "expected pref " + w[2] + " = " + w[3] + ", saw " +
                         prefJson(prefs, w[2], n)["value"].dump());
    }
    return 0;
  }
  if (what == "log" || what == "nolog") {
    const std::string text = restOfLine(line, 2);
    // An empty text, also one written as "", is refused, since there would be nothing to look for.
    if (text.empty()) return usage(n, "expect " + what + " needs the text of a log line");
    // The log is asked as a whole, so lines written before this command count as well.
    const bool present = engine_.log().contains(text);
    if (what == "log" && !present) return fail(n, "no log line '" + text + "'");
    if (what == "nolog" && present) return fail(n, "log line '" + text + "' was written");
    return 0;
  }
  if (what == "text") {
    if (w.size() < 4) return usage(n, "expect text PATH TEXT");
    GameObject* o = engine_.world().find(w[2]);
    if (!o) return fail(n, "no active object '" + w[2] + "'");
    const Text* label = o->getComponent<Text>();
    if (!label) return fail(n, "object '" + w[2] + "' has no text label");
    // Skips expect, text and the path. For expect text Title Level 2 the wanted text is "Level 2",
    // and "" asks for an empty label.
    const std::string want = restOfLine(line, 3);
    if (label->text() != want)
      return fail(n, "expected text '" + want + "' on '" + w[2] + "', saw '" + label->text() + "'");
    return 0;
  }
  if (what == "above" || what == "below") {
    std::optional<double> bound = w.size() == 5 ? toNumber(w[4]) : std::nullopt;
    // Maps the letter to the index used on the position below; -1 stands for a wrong letter or
    // word count and leads to the usage error.
    const int axis = w.size() == 5 ? (w[3] == "x" ? 0 : w[3] == "y" ? 1 : w[3] == "z" ? 2 : -1) : -1;
    if (!bound || axis < 0) return usage(n, "expect " + what + " PATH x|y|z VALUE");
    // Inactive objects can be checked too, as they still have a position.
    GameObject* o = findAny(engine_.world(), w[2]);
    if (!o) return fail(n, "no object '" + w[2] + "'");
    const float seen = o->transform().position()[axis];
    const bool ok = what == "above" ? seen > *bound : seen < *bound;
    if (!ok) {
      return fail(n, "expected '" + w[2] + "' " + w[3] + " " + what + " " + w[4] + ", saw " +
                         json(seen).dump());
    }
    return 0;
  }
  if (what == "active") {
    if (w.size() != 4 || (w[3] != "true" && w[3] != "false"))
      return usage(n, "expect active PATH true|false");
    GameObject* o = findAny(engine_.world(), w[2]);
    const bool want = w[3] == "true";
    // A missing object counts as not active, so "active PATH false" passes for one that was
    // destroyed. With true it fails, and the message says there is no such object.
    const bool seen = o && o->activeInHierarchy();
    if (seen != want) {
      return fail(n, "expected '" + w[2] + "' active " + w[3] + ", saw " +
                         (o ? (seen ? "true" : "false") : "no such object"));
    }
    return 0;
  }
  if (what == "focus") {
    // expect focus PATH (the object of the control the keyboard focus is on) | expect focus none
    if (w.size() != 3) return usage(n, "expect focus PATH|none");
    UiSystem* ui = engine_.system<UiSystem>();
    if (!ui) return fail(n, "this run has no UI");
    const Selectable* focused = ui->navigation().focused();
    const GameObject* want = w[2] == "none" ? nullptr : engine_.world().find(w[2]);
    // Needed because a null want means "none": without this test a path that matches nothing would
    // pass whenever nothing has the focus.
    if (w[2] != "none" && !want) return fail(n, "no active object '" + w[2] + "'");
    const GameObject* seen = focused ? &focused->gameObject() : nullptr;
    // Compares the objects themselves, not their paths, so a second object with the same path is
    // not taken for the focused one.
    if (seen != want)
      return fail(n, "expected the focus on '" + w[2] + "', saw '" + (seen ? seen->path() : "none") + "'");
    return 0;
  }
  if (what == "interactable") {
    if (w.size() != 4 || (w[3] != "true" && w[3] != "false"))
      return usage(n, "expect interactable PATH true|false");
    GameObject* o = findAny(engine_.world(), w[2]);
    if (!o) return fail(n, "no object '" + w[2] + "'");
    const Selectable* s = o->getComponent<Selectable>();
    if (!s) return fail(n, "object '" + w[2] + "' has no button or slider");
    // This is the control's own flag; the object's active state is not part of the check, and
    // findAny reaches inactive ones.
    if (s->interactable() != (w[3] == "true"))
      return fail(n, "expected '" + w[2] + "' interactable " + w[3] + ", saw " +
                         (s->interactable() ? "true" : "false"));
    return 0;
  }
  return usage(n, "unknown expectation '" + what + "'");
}

// Writes a snapshot of the scene, a preference, an object or the log as one JSON line. It runs no
// frame and changes nothing, so it can be put between any two script lines.
int HeadlessDriver::cmdPrint(const std::vector<std::string>& w, int n) {
  if (w.size() == 2 && w[1] == "scene") {
    // The controls a script can click now: active and interactable, by path.
    json controls = json::array();
    for (GameObject* o : engine_.world().objects()) {
      if (!o->activeInHierarchy()) continue;
      for (const Selectable* s : o->getComponents<Selectable>())
        if (s->enabled() && s->interactable()) {
          controls.push_back(o->path());
          // One usable control is enough, so an object with several is listed once.
          break;
        }
    }
    out_ << json{{"line", n},
                 {"scene", engine_.scenes().activeName()},
                 {"index", engine_.scenes().activeIndex()},
                 {"controls", controls}}
                .dump()
         << std::endl;
    return 0;
  }
  if (w.size() == 3 && w[1] == "pref") {
    out_ << prefJson(engine_.prefs(), w[2], n).dump() << std::endl;
    return 0;
  }
  if (w.size() == 3 && w[1] == "object") {
    GameObject* o = findAny(engine_.world(), w[2]);
    if (!o) return fail(n, "no object '" + w[2] + "'");
    // May be null: the two velocities are then written as JSON null, which tells "no body" from a
    // body at rest with [0,0,0].
    const Rigidbody* body = o->getComponent<Rigidbody>();
    json comps = json::array();
    for (const auto& c : o->components()) comps.push_back(std::string(c->typeName()));
    json children = json::array();
    // Direct children only, by name; a script can append such a name to the object's path to go
    // one level deeper.
    for (Transform* c : o->transform().children()) children.push_back(c->gameObject().name());
    out_ << json{{"line", n},
                 {"object", o->path()},
                 {"active", o->activeInHierarchy()},
                 {"activeSelf", o->activeSelf()},
                 {"tag", o->tag()},
                 {"layer", o->layer()},
                 {"position", vec(o->transform().position())},
                 {"eulerAngles", vec(o->transform().eulerAngles())},
                 {"velocity", body ? vec(body->velocity()) : json()},
                 {"angularVelocity", body ? vec(body->angularVelocity()) : json()},
                 {"components", comps},
                 {"children", children}}
                .dump()
         << std::endl;
    return 0;
  }
  if (w.size() == 2 && w[1] == "log") {
    json lines = json::array();
    // Writes the whole history the log holds, not just the lines added since the last print.
    for (const LogLine& l : engine_.log().history())
      lines.push_back(json{{"level", toString(l.level)}, {"text", l.text}});
    out_ << json{{"line", n}, {"log", lines}}.dump() << std::endl;
    return 0;
  }
  return usage(n, "print needs: print scene | print pref KEY | print object PATH | print log");
}

}  // namespace rr
