/*
 * Turns a recorded ride into JSON text and back, and works out where a part is at a given time.
 * writeGhost() and parseGhost() have to agree on the field names and on seven numbers per part:
 * position x, y, z, then rotation x, y, z, w. The field helpers throw Failure, which parseGhost()
 * catches and turns into an error text, so a bad file yields a GhostLoad without a ghost.
 * loadGhost() adds the size limit and the reading of the file.
 */
#include "session/GhostRide.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Time.h"

namespace rr {
namespace {

using json = nlohmann::json;

struct Failure {
  std::string what;
};

const json& field(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) throw Failure{std::string("no \"") + name + "\""};
  return *it;
}

// A value written as 3.0 is refused too, since the JSON library holds it as floating point.
int intField(const json& j, const char* name) {
  const json& v = field(j, name);
  if (!v.is_number_integer()) throw Failure{std::string("\"") + name + "\" must be a whole number"};
  return v.get<int>();
}

std::string textField(const json& j, const char* name) {
  const json& v = field(j, name);
  if (!v.is_string()) throw Failure{std::string("\"") + name + "\" must be text"};
  return v.get<std::string>();
}

// Trims trailing zeros, then a bare point: 9.7400 becomes 9.74, while 10.0000 stops at "10." and
// ends as 10 with its own zero untouched.
void put(std::ostringstream& o, float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
  // "-0.0000" and "0.0000" read back the same; keep the shorter spelling.
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  o << s;
}

constexpr int kMostSteps = 50 * 60 * 30;  // half an hour of riding
constexpr int kMostParts = 64;

}  // namespace

int GhostRide::steps() const {
  if (parts <= 0 || poses.empty()) return 0;
  // Whole rows minus one, because row 0 comes before the first step: 6 poses of 2 parts are 3
  // rows, hence 2 steps.
  return static_cast<int>(poses.size() / static_cast<size_t>(parts)) - 1;
}

float GhostRide::duration() const {
  return static_cast<float>(steps()) * Time::kFixedStep;
}

// Needs at least one recorded row and a `part` from 0 to parts - 1; neither is checked here.
GhostPose GhostRide::at(int part, float t) const {
  const int last = steps();
  const float exact = t / Time::kFixedStep;
  // Written as a negation so that a NaN time also lands on the first pose.
  if (!(exact > 0)) return pose(0, part);
  // Keeps step + 1 below from running past the last row. With 4 steps, an `exact` of 2.25 blends
  // rows 2 and 3 by 0.25, and 4 or more holds row 4.
  if (exact >= static_cast<float>(last)) return pose(last, part);
  const int step = static_cast<int>(std::floor(exact));
  const float blend = exact - static_cast<float>(step);
  const GhostPose& a = pose(step, part);
  const GhostPose& b = pose(step + 1, part);
  return {lerp(a.position, b.position, blend), slerp(a.rotation, b.rotation, blend)};
}

std::string writeGhost(const GhostRide& g) {
  std::ostringstream o;
  // The strings go through dump(), which adds their quotes and escapes.
  o << "{ \"format\": " << GhostRide::kFormat << ", \"physicsVersion\": " << g.physicsVersion
    << ", \"environment\": " << json(g.environment).dump() << ", \"stage\": " << g.stage
    << ",\n  \"bike\": " << g.bike << ", \"stageHash\": " << json(g.stageHash).dump()
    << ", \"seconds\": ";
  put(o, g.seconds);
  o << ", \"coins\": " << g.coins << ",\n  \"parts\": " << g.parts
    << ", \"bodyPart\": " << g.bodyPart << ",\n  \"poses\": [";
  const int steps = g.steps();
  // Runs up to and including `steps`, as there is one more row than steps. A ride with parts must
  // hold at least one full row, because the body runs once even when steps() is 0.
  for (int s = 0; s <= steps && g.parts > 0; ++s) {
    o << (s ? ",\n    [" : "\n    [");
    for (int p = 0; p < g.parts; ++p) {
      const GhostPose& q = g.pose(s, p);
      const float v[7] = {q.position.x, q.position.y, q.position.z, q.rotation.x,
                          q.rotation.y, q.rotation.z, q.rotation.w};
      for (int k = 0; k < 7; ++k) {
        if (p || k) o << ',';
        put(o, v[k]);
      }
    }
    o << ']';
  }
  o << " ] }\n";
  return o.str();
}

GhostLoad parseGhost(std::string_view text, std::string_view fileName) {
  const std::string name(fileName);
  // With these flags a syntax error comes back as a discarded value instead of an exception, and
  // comments in the text are skipped.
  json j = json::parse(text, nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) return {std::nullopt, name + ": not a JSON object"};
  try {
    GhostRide g;
    if (const int format = intField(j, "format"); format != GhostRide::kFormat)
      throw Failure{"format " + std::to_string(format) + " is not known (this build reads " +
                    std::to_string(GhostRide::kFormat) + ")"};
    g.physicsVersion = intField(j, "physicsVersion");
    g.environment = textField(j, "environment");
    g.stage = intField(j, "stage");
    g.bike = intField(j, "bike");
    g.stageHash = textField(j, "stageHash");
    const json& seconds = field(j, "seconds");
    if (!seconds.is_number()) throw Failure{"\"seconds\" must be a number"};
    g.seconds = seconds.get<float>();
    g.coins = intField(j, "coins");
    g.parts = intField(j, "parts");
    // Checked before the row width and the reserve below are computed from it.
    if (g.parts < 1 || g.parts > kMostParts)
      throw Failure{"\"parts\" must lie within 1 to " + std::to_string(kMostParts)};
    g.bodyPart = intField(j, "bodyPart");
    if (g.bodyPart < 0 || g.bodyPart >= g.parts) throw Failure{"\"bodyPart\" is not a part"};
    const json& poses = field(j, "poses");
    if (!poses.is_array() || poses.empty()) throw Failure{"\"poses\" must be a list of steps"};
    if (poses.size() > static_cast<size_t>(kMostSteps))
      throw Failure{"the ride is longer than half an hour"};
    const size_t width = static_cast<size_t>(g.parts) * 7;
    g.poses.reserve(poses.size() * static_cast<size_t>(g.parts));
    for (size_t s = 0; s < poses.size(); ++s) {
      const json& row = poses[s];
      if (!row.is_array() || row.size() != width)
        throw Failure{"step " + std::to_string(s) + " must hold " + std::to_string(width) +
                      " numbers (7 for each part)"};
      for (size_t p = 0; p < width; p += 7) {
        float v[7];
        for (size_t k = 0; k < 7; ++k) {
          if (!row[p + k].is_number())
            throw Failure{"step " + std::to_string(s) + " holds something that is not a number"};
          v[k] = row[p + k].get<float>();
          // A number such as 1e39 is valid JSON but too large for a float.
          if (!std::isfinite(v[k]))
            throw Failure{"step " + std::to_string(s) + " holds a number out of range"};
        }
        // Rounding to four decimals leaves a rotation slightly off unit length, so it is
        // normalized again before at() blends it.
        g.poses.push_back({{v[0], v[1], v[2]}, Quaternion{v[3], v[4], v[5], v[6]}.normalized()});
      }
    }
    return {std::move(g), {}};
  } catch (const Failure& f) {
    return {std::nullopt, name + ": " + f.what};
  } catch (const json::exception& e) {
    return {std::nullopt, name + ": " + e.what()};
  }
}

GhostLoad loadGhost(const std::filesystem::path& file) {
  // Half an hour of the largest bike, written in full, stays well under this.
  constexpr std::uintmax_t kMostBytes = 96u << 20;
  std::error_code ec;
  // The size is tested before the file is read into memory. When it cannot be determined, the
  // attempt to open the file decides.
  if (const std::uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMostBytes)
    return {std::nullopt, file.string() + ": too large for a ghost (" + std::to_string(size >> 20) +
                              " MB)"};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {std::nullopt, file.string() + ": cannot be read"};
  std::ostringstream text;
  text << in.rdbuf();
  return parseGhost(text.str(), file.string());
}

std::filesystem::path ghostFilePath(const std::filesystem::path& dataFolder,
                                    std::string_view environment, int stage) {
  return dataFolder / "ghosts" / (std::string(environment) + "-" + std::to_string(stage) + ".json");
}

}  // namespace rr
