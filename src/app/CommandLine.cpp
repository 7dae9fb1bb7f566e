/*
 * Turns the program's arguments into an AppOptions, or into one error message and no options. A
 * single pass over the arguments stops at the first bad one. The checks that need more than one
 * option come after it, so options may stand in any order. A scene name is resolved last, and from
 * then on the options hold the resolved name instead of the typed one.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

#include "app/SceneNames.h"

namespace rr {

namespace {
// Lower bound in seconds for --frame-time, itself allowed; the usage error below spells out the
// same number.
constexpr double kShortestFrame = 0.0001;
}  // namespace

const char* usageText() {
  return "usage: ramprider [--data-dir DIR] [--set KEY=VALUE]...\n"
         "       ramprider --headless [--gl] --script FILE|- [--frame-time SECONDS]\n"
         "                 [--data-dir DIR] [--set KEY=VALUE]...\n"
         "  either form: [--scene NAME [--stage N] [--bike N]]  (any scene of the build list,\n"
         "               or an environment: Island, City, Desert, Snow; --stage counts from 0\n"
         "               and --bike too, both stored for a level scene)\n";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  AppOptions o;
  auto fail = [](std::string why) { return ParsedCommandLine{std::nullopt, std::move(why)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop does not read
    // it as an option. It returns false when the option is the last argument.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--gl") {
      o.gl = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--script") {
      if (!value(&o.script)) return fail("--script needs a file name (or - for standard input)");
    } else if (a == "--data-dir") {
      if (!value(&v) || v.empty()) return fail("--data-dir needs a folder");
      o.dataDir = v;
    } else if (a == "--frame-time") {
      if (!value(&v)) return fail("--frame-time needs a number of seconds");
      char* end = nullptr;
      o.frameTime = std::strtod(v.c_str(), &end);
      // A frame shorter than a tenth of a millisecond (a denormal, say) would
      // take the game forever to reach any point in time.
      if (end == v.c_str() || *end != '\0' || !std::isfinite(o.frameTime) ||
          o.frameTime < kShortestFrame || o.frameTime > 1)
        return fail("--frame-time needs a number of seconds from 0.0001 to 1, not '" + v + "'");
    } else if (a == "--scene") {
      if (!value(&o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
    } else if (a == "--stage" || a == "--bike") {
      if (!value(&v)) return fail(a + " needs a number");
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // A number too large for long comes back from strtol as the largest long, so the limit of
      // 1000 refuses it too, and the cast to int cannot overflow.
      if (end == v.c_str() || *end != '\0' || n < 0 || n > 1000)
        return fail(a + " needs a whole number from 0, not '" + v + "'");
      (a == "--stage" ? o.stage : o.bike) = static_cast<int>(n);
    } else if (a == "--set") {
      if (!value(&v)) return fail("--set needs KEY=VALUE");
      // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c". "a=" gives an empty
      // value, while "=b" is refused for its empty key.
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return fail("--set needs KEY=VALUE, not '" + v + "'");
      o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  if (!o.headless && (!o.script.empty() || o.gl))
    return fail("--script and --gl go with --headless");
  // These are optionals, so the test asks whether the option was given: "--stage 0" without a
  // scene is refused as well.
  if ((o.stage || o.bike) && o.scene.empty()) return fail("--stage and --bike go with --scene");
  if (o.headless && o.script.empty()) return fail("--headless needs --script FILE (or -)");
  if (!o.scene.empty()) {
    const std::optional<std::string> scene = resolveSceneName(o.scene);
    if (!scene) return fail("no scene named '" + o.scene + "'; the scenes are " + knownSceneNames());
    o.scene = *scene;
  }
  return {o, {}};
}

}  // namespace rr
