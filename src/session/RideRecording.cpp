/*
 * Turns a recorded ride into JSON text and back, and hashes stage entries so that two of them can
 * be compared by a short text. Writing folds equal neighbouring steps into runs and parsing
 * unfolds them again. A value that is missing or out of range throws a Failure, which
 * parseRecording() turns into an error text, so callers get either a ride or a message. The hash
 * is taken over a canonical text of the entry, and a stage file's hashes are kept between calls
 * behind a mutex.
 */
#include "session/RideRecording.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/os/FileRead.h"

namespace rr {
namespace {

using json = nlohmann::json;

// has() and set() are the two directions of one mapping: writing asks has() for each letter of
// kLetters, parsing hands each letter it accepts to set(). A new control needs a case in both and
// a letter in kLetters, or it is lost on the way.
bool has(const StepInput& in, char c) {
  switch (c) {
    case 'T':
      return in.controls.accelerate;
    case 'B':
      return in.controls.brake;
    case 'L':
      return in.controls.leanBack;
    case 'F':
      return in.controls.leanForward;
    case 'J':
      return in.jump;
    default:
      return false;
  }
}

void set(StepInput& in, char c) {
  switch (c) {
    case 'T':
      in.controls.accelerate = true;
      break;
    case 'B':
      in.controls.brake = true;
      break;
    case 'L':
      in.controls.leanBack = true;
      break;
    case 'F':
      in.controls.leanForward = true;
      break;
    case 'J':
      in.jump = true;
      break;
    default:
      break;
  }
}

constexpr std::string_view kLetters = "TBLFJ";

// Shortest text that reads back as the same float.
std::string number(float v) {
  char buf[32];
  // Nine significant digits are enough for any finite float, so the loop finds an exact text by
  // then; 0.25 already reads back the same at six digits and is written as "0.25".
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

// Appends to `out` depth first. Recordings store hashes of this text, so changing any character it
// emits makes them differ from new hashes of unchanged stages.
void canonical(const json& j, std::string& out) {
  switch (j.type()) {
    case json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : j.items()) {  // std::map: sorted keys
        if (!first) out += ',';
        first = false;
        out += json(key).dump();
        out += ':';
        canonical(value, out);
      }
      out += '}';
      return;
    }
    case json::value_t::array: {
      out += '[';
      for (size_t i = 0; i < j.size(); ++i) {
        if (i) out += ',';
        canonical(j[i], out);
      }
      out += ']';
      return;
    }
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: {
      // Integers and floats share one path through double, so 2, 2.0 and 2e0 all become "2"; 17
      // significant digits keep different doubles apart.
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", j.get<double>());
      out += buf;
      return;
    }
    default:
      out += j.dump();
  }
}

// Caught only in parseRecording(), which puts the file's name in front of `what`. It does not
// derive from std::exception, so helpers that throw it must be called inside that try block.
struct Failure {
  std::string what;
};

const json& field(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) throw Failure{std::string("no \"") + name + "\""};
  return *it;
}

// Half an hour of riding at one step a frame.
constexpr long long kMostSteps = 50 * 60 * 30;
// Further than any stage reaches, metres.
constexpr double kFar = 100000;

// A whole number from `lowest` to `highest`; anything else is refused, never narrowed.
int intField(const json& j, const char* name, long long lowest, long long highest) {
  const json& v = field(j, name);
  const bool whole = v.is_number_integer();
  // Whole numbers from zero up are parsed as unsigned and compared as such: 18446744073709551615
  // read as signed would become -1 and pass for an outcome step. This branch does not look at
  // `lowest`, so callers must pass zero or less for it.
  const bool inRange = whole && (v.is_number_unsigned()
                                     ? v.get<unsigned long long>() <= static_cast<unsigned long long>(highest)
                                     : v.get<long long>() >= lowest && v.get<long long>() <= highest);
  if (!inRange)
    throw Failure{std::string("\"") + name + "\" must be a whole number from " +
                  std::to_string(lowest) + " to " + std::to_string(highest)};
  return static_cast<int>(v.get<long long>());
}

// A letter for a message: one byte of a character of several bytes is no text.
std::string letterName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7f) return std::string("'") + c + "'";
  char hex[16];
  std::snprintf(hex, sizeof hex, "byte 0x%02X", byte);
  return hex;
}

}  // namespace

std::string inputLetters(const StepInput& input) {
  std::string s;
  for (char c : kLetters)
    if (has(input, c)) s += c;
  return s.empty() ? "-" : s;
}

// Must write each field parseRecording() asks for: a left-out tilt is the only thing that has a
// default there.
std::string writeRecording(const RideRecording& r) {
  std::ostringstream o;
  o << "{ \"format\": " << RideRecording::kFormat << ", \"physicsVersion\": " << r.physicsVersion
    << ", \"environment\": " << json(r.environment).dump() << ", \"stage\": " << r.stage
    << ",\n  \"bike\": " << r.bike << ", \"stageHash\": " << json(r.stageHash).dump()
    << ", \"steps\": " << r.steps.size() << ",\n  \"wheelContacts\": ["
    << (r.frontContact ? "true" : "false") << ", " << (r.rearContact ? "true" : "false")
    << "], \"tiltSteering\": " << (r.tiltSteering ? "true" : "false")
    << ",\n  \"outcome\": { \"finished\": " << (r.finished ? "true" : "false")
    << ", \"step\": " << r.outcomeStep << " },\n  \"inputs\": [";
  // Each pass writes one run: `j` stops at the first step that differs, in tilt as well as in
  // letters. Starting it at i + 1 makes a run at least one step long, so the loop always advances.
  for (size_t i = 0; i < r.steps.size();) {
    size_t j = i + 1;
    while (j < r.steps.size() && r.steps[j] == r.steps[i]) ++j;
    o << (i ? ",\n    " : "\n    ") << '[' << (j - i) << ", \"" << inputLetters(r.steps[i]) << '"';
    if (r.steps[i].tilt != 0) o << ", " << number(r.steps[i].tilt);
    o << ']';
    i = j;
  }
  o << " ],\n  \"trail\": [";
  for (size_t i = 0; i < r.trail.size(); ++i) {
    const TrailPoint& p = r.trail[i];
    o << (i ? ",\n    " : "\n    ") << '[' << p.step << ", " << number(p.x) << ", " << number(p.y)
      << ']';
  }
  o << " ] }\n";
  return o.str();
}

RecordingLoad parseRecording(std::string_view text, std::string_view fileName) {
  const std::string name(fileName);
  std::string error;
  const std::optional<json> parsed = parseJsonText(text, fileName, &error, true);
  if (!parsed) return {std::nullopt, error};
  const json& j = *parsed;
  if (!j.is_object()) return {std::nullopt, name + ": not a JSON object"};
  try {
    RideRecording r;
    // Checked before the other fields, so that a file of another format is refused for its format
    // and not for some field it lacks.
    if (const int format = intField(j, "format", 0, INT_MAX); format != RideRecording::kFormat)
      throw Failure{"format " + std::to_string(format) + " is not known (this build reads " +
                    std::to_string(RideRecording::kFormat) + ")"};
    r.physicsVersion = intField(j, "physicsVersion", 0, INT_MAX);
    const json& env = field(j, "environment");
    if (!env.is_string()) throw Failure{"\"environment\" must be text"};
    r.environment = env.get<std::string>();
    r.stage = intField(j, "stage", 0, 999);
    r.bike = intField(j, "bike", 0, 999);
    const json& hash = field(j, "stageHash");
    if (!hash.is_string()) throw Failure{"\"stageHash\" must be text"};
    r.stageHash = hash.get<std::string>();
    const int total = intField(j, "steps", 0, kMostSteps);
    const json& contacts = field(j, "wheelContacts");
    if (!contacts.is_array() || contacts.size() != 2 || !contacts[0].is_boolean() ||
        !contacts[1].is_boolean())
      throw Failure{"\"wheelContacts\" must be [FRONT, REAR], each true or false"};
    r.frontContact = contacts[0].get<bool>();
    r.rearContact = contacts[1].get<bool>();
    const json& tilt = field(j, "tiltSteering");
    if (!tilt.is_boolean()) throw Failure{"\"tiltSteering\" must be true or false"};
    r.tiltSteering = tilt.get<bool>();
    const json& outcome = field(j, "outcome");
    if (!outcome.is_object() || !field(outcome, "finished").is_boolean())
      throw Failure{"\"outcome\" must be { \"finished\": true|false, \"step\": N }"};
    r.finished = outcome["finished"].get<bool>();
    r.outcomeStep = intField(outcome, "step", -1, kMostSteps);
    const json& inputs = field(j, "inputs");
    if (!inputs.is_array()) throw Failure{"\"inputs\" must be a list"};
    for (size_t i = 0; i < inputs.size(); ++i) {
      const json& run = inputs[i];
      const std::string where = "input run " + std::to_string(i + 1);
      // The length is tested before the elements are touched, and their kinds before get()
      // converts them. A count too large for a signed 64-bit number turns negative here and fails
      // as less than 1.
      if (!run.is_array() || run.size() < 2 || run.size() > 3 || !run[0].is_number_integer() ||
          run[0].get<long long>() < 1 || !run[1].is_string() ||
          (run.size() == 3 && !run[2].is_number()))
        throw Failure{where + " must be [COUNT, \"LETTERS\"] or [COUNT, \"LETTERS\", TILT]"};
      StepInput in;
      const std::string letters = run[1].get<std::string>();
      // The dash stands only by itself: "T-" is refused because kLetters does not hold it. A
      // repeated letter just sets the same flag again.
      if (letters != "-")
        for (char c : letters) {
          if (kLetters.find(c) == std::string_view::npos)
            throw Failure{where + ": unknown control letter " + letterName(c) +
                          " (T, B, L, F, J or -)"};
          set(in, c);
        }
      const double g = run.size() == 3 ? run[2].get<double>() : 0.0;
      in.tilt = static_cast<float>(g);
      if (!std::isfinite(g) || std::fabs(g) > 10)
        throw Failure{where + ": the tilt must lie within -10 to 10 g"};
      const auto count = static_cast<size_t>(run[0].get<long long>());
      // Tested before the insert, so a short line with a huge count cannot claim the memory.
      // Comparing the count alone first keeps the sum from overflowing. With 89990 steps read, a
      // run of 10 still fits and one of 11 is refused.
      if (count > static_cast<size_t>(kMostSteps) ||
          r.steps.size() + count > static_cast<size_t>(kMostSteps))
        throw Failure{where + ": the ride is longer than half an hour"};
      r.steps.insert(r.steps.end(), count, in);
    }
    // Runs of 120, 1, 30 and 40 unfold to 191 steps, so "steps" must say 191; a lost run or an
    // edited count shows up here.
    if (static_cast<size_t>(total) != r.steps.size())
      throw Failure{"\"steps\" says " + std::to_string(total) + ", the inputs hold " +
                    std::to_string(r.steps.size())};
    const json& trail = field(j, "trail");
    if (!trail.is_array()) throw Failure{"\"trail\" must be a list"};
    for (size_t i = 0; i < trail.size(); ++i) {
      const json& p = trail[i];
      // The bound also keeps the conversion to float below in range.
      const auto finite = [](const json& v) {
        return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= kFar;
      };
      if (!p.is_array() || p.size() != 3 || !p[0].is_number_integer() || p[0].get<long long>() < 0 ||
          p[0].get<long long>() > kMostSteps + 1000 || !finite(p[1]) || !finite(p[2]))
        throw Failure{"trail point " + std::to_string(i + 1) + " must be [STEP, X, Y] (STEP from 0 to " +
                      std::to_string(kMostSteps + 1000) + ", X and Y within " +
                      std::to_string(static_cast<int>(kFar)) + " m)"};
      r.trail.push_back({static_cast<int>(p[0].get<long long>()), p[1].get<float>(), p[2].get<float>()});
    }
    return {std::move(r), {}};
  } catch (const Failure& f) {
    return {std::nullopt, name + ": " + f.what};
  } catch (const json::exception& e) {
    return {std::nullopt, name + ": " + e.what()};
  }
}

RecordingLoad loadRecording(const std::filesystem::path& file) {
  std::string error;
  const std::optional<std::string> text = readInputFile(file, &error);
  if (!text) return {std::nullopt, error};
  return parseRecording(*text, file.string());
}

std::string stageHash(const json& stageEntry) {
  std::string text;
  canonical(stageEntry, text);
  uint64_t h = 1469598103934665603ull;  // 64-bit FNV-1a
  // Read as unsigned char so that bytes from 0x80 up are not sign-extended before the XOR; the
  // unsigned multiplication wraps modulo 2^64.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Reads the file on each call but hashes it again only when its text has changed. An unreadable
// file returns before the kept hashes are touched. `error` may be null and is written only on
// failure.
std::string stageHashOfFile(const std::filesystem::path& stageFile, int index, std::string* error) {
  const auto fail = [&](const std::string& what) {
    if (error) *error = stageFile.string() + ": " + what;
    return std::string();
  };
  std::string why;
  std::optional<std::string> text = readInputFile(stageFile, &why);
  if (!text) {
    if (error) *error = why;
    return std::string();
  }
  // Every ride asks again for its stage's hash: the hashes of the last text
  // read from each file are kept, and unchanged text hashes as before.
  struct Hashed {
    std::string text;
    std::string error;                // whole-file failure
    std::vector<std::string> hashes;  // one per stage
  };
  static std::mutex mutex;
  static std::map<std::string, Hashed> kept;
  // Held until the function returns, because `h` refers into the shared map and is both rebuilt
  // and read below.
  const std::scoped_lock lock(mutex);
  Hashed& h = kept[stageFile.string()];
  // The second half catches an entry that kept[] has just created: its empty text would equal that
  // of an empty file and pass for already parsed. A file with an empty "stages" list is parsed
  // again on each call for the same reason.
  if (h.text != *text || (h.hashes.empty() && h.error.empty())) {
    h = Hashed{std::move(*text), {}, {}};
    const std::optional<json> parsed = parseJsonText(h.text, stageFile.string(), &why, true);
    if (!parsed) {
      h.error = why;
    } else if (!parsed->is_object()) {
      h.error = stageFile.string() + ": not a JSON object";
    } else if (auto stages = parsed->find("stages"); stages == parsed->end() || !stages->is_array()) {
      h.error = stageFile.string() + ": no \"stages\" list";
    } else {
      for (const json& entry : *stages) h.hashes.push_back(stageHash(entry));
    }
  }
  // A failure is kept like the hashes, so unchanged broken text reports the same error without
  // another parse.
  if (!h.error.empty()) {
    if (error) *error = h.error;
    return std::string();
  }
  if (index < 0 || static_cast<size_t>(index) >= h.hashes.size())
    return fail("no stage " + std::to_string(index));
  return h.hashes[static_cast<size_t>(index)];
}

}  // namespace rr
