/*
 * Turns the JSON text of a stage file into a StageFile, checking each field as it is copied out,
 * so callers get either a complete file or one error line. parseStageFile walks down from the top:
 * the environment, then look(), then stage() for each entry, which calls the readers for segments,
 * items and props. Those rest on small readers that take a Place and the path so far, and stop at
 * the first bad value through Place::fail. loadStageFile puts a cache keyed by path in front,
 * shared by all callers under one mutex.
 */
#include "content/stages/StageFile.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/os/FileRead.h"
#include "platform/os/Settings.h"

namespace rr::stages {
namespace {

using nlohmann::json;

// Thrown inside the parser and turned into LoadResult::error at the top.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where in the file a value sits: the stage (if any) and the field path.
class Place {
 public:
  // Keeps only a view of the file name, so a Place must not outlive that string. A stage of -1
  // means the value lies outside the stages list.
  Place(std::string_view file, int stage) : file_(file), stage_(stage) {}

  // Does not return, and the readers rely on that: after a failed check they dereference the value
  // without testing it again. A null `got` stands for a missing member.
  [[noreturn]] void fail(const std::string& field, const std::string& expected,
                         const json* got) const {
    // Builds, for example: Desert.json: stage 2, field "track[4].length": expected a positive
    // number up to 1000, got -5
    std::string message(file_);
    if (stage_ >= 0) message += ": stage " + std::to_string(stage_) + ",";
    else message += ":";
    message += " field \"" + field + "\": expected " + expected + ", got " + describe(got);
    throw BadField(message);
  }

 private:
  static std::string describe(const json* value) {
    if (!value) return "nothing";
    // The replace handler substitutes invalid UTF-8; with the default one dump() would throw in
    // the middle of reporting an error.
    std::string text = value->dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 40) {
      // At most 37 bytes plus three dots remain, 40 in all. UTF-8 continuation bytes have the form
      // 10xxxxxx, so if byte 37 is one, the cut moves back to the character's first byte.
      size_t cut = 37;  // not inside a character of several bytes
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
      text = text.substr(0, cut) + "...";
    }
    return text;
  }
  std::string_view file_;
  int stage_;
};

// The pointer leads into the parsed document and is valid only while that lives. A member written
// as null is not missing: it is found, and then fails its reader's type check.
const json* member(const json& object, const std::string& key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// What a real stage needs, with room to spare: positions within this many
// metres of the origin, sizes and lengths up to these, lists up to these many
// entries. Anything beyond is a mistake (or a hostile file) that would cost
// the game its memory or its frame rate.
constexpr double kFar = 10000;        // positions, metres
// Rises and plainHeight may be negative; number() applies this limit on both sides of zero.
constexpr double kLargest = 1000;     // sizes, lengths, heights, rises, metres
constexpr double kMostScale = 100;
constexpr size_t kMostEntries = 2000; // props, items, obstacles, zones, segments, backdrop
constexpr size_t kMostStages = 100;
constexpr size_t kMostText = 200;     // names, tags, texture names
constexpr size_t kMostSignText = 48;  // a tutorial sign's words

// %g drops the trailing zeros that std::to_string would print: 10000 gives "10000", not
// "10000.000000".
std::string bound(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A number within `most` of zero (and so one a float holds exactly enough).
bool floatNumber(const json& v, double most = kFar) {
  // A number in quotes, such as "12", is refused, not converted.
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::abs(d) <= most;
}

// A position along the track for a message, whole metres.
std::string metres(float x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", std::round(static_cast<double>(x)) + 0.0);  // no "-0"
  return text;
}

// An empty path means the field sits at the top of its stage or file, so no dot goes before it:
// "name", but "look.skyTop".
std::string join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

// Zero and negative values pass. The range is tested on the double before narrowing to float, so
// an oversized value is refused and cannot become infinity.
float number(const Place& at, const json& object, const std::string& path, const std::string& key,
             double most = kFar) {
  const json* v = member(object, key);
  if (!v || !floatNumber(*v, most))
    at.fail(join(path, key), "a number from -" + bound(most) + " to " + bound(most), v);
  return v->get<float>();
}

// Only an absent member gives the fallback; a malformed one is still an error. The fallback itself
// is not checked against the range.
float optionalNumber(const Place& at, const json& object, const std::string& path,
                     const std::string& key, float fallback, double most = kFar) {
  return member(object, key) ? number(at, object, path, key, most) : fallback;
}

// Zero is refused along with negatives, and the default limit is the 1000 of sizes, not the 10000
// of positions.
float positive(const Place& at, const json& object, const std::string& path, const std::string& key,
               double most = kLargest) {
  const json* v = member(object, key);
  if (!v || !floatNumber(*v, most) || !(v->get<double>() > 0))
    at.fail(join(path, key), "a positive number up to " + bound(most), v);
  return v->get<float>();
}

std::string text(const Place& at, const json& object, const std::string& path, const std::string& key) {
  const json* v = member(object, key);
  if (!v || !v->is_string() || v->get<std::string>().empty() ||
      v->get<std::string>().size() > kMostText)
    at.fail(join(path, key), "a non-empty string of at most " + std::to_string(kMostText) + " bytes",
            v);
  return v->get<std::string>();
}

// All or nothing: one bad element fails the field, and the message shows the whole list. The
// wording knows only 2 and 3, so another N needs `what` extended. positiveOnly also lowers the
// limit from 10000 to 1000, as the list is then a size.
template <size_t N>
std::array<float, N> numbers(const Place& at, const json& object, const std::string& path,
                             const std::string& key, bool positiveOnly = false) {
  const json* v = member(object, key);
  const double most = positiveOnly ? kLargest : kFar;
  const std::string what = std::string("a list of ") + (N == 2 ? "2" : "3") +
                           (positiveOnly ? " positive numbers up to " + bound(most)
                                         : " numbers from -" + bound(most) + " to " + bound(most));
  if (!v || !v->is_array() || v->size() != N) at.fail(join(path, key), what, v);
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    const json& e = (*v)[i];
    if (!floatNumber(e, most) || (positiveOnly && !(e.get<double>() > 0)))
      at.fail(join(path, key), what, v);
    out[i] = e.get<float>();
  }
  return out;
}

Vector3 vector3(const Place& at, const json& object, const std::string& path, const std::string& key,
                bool positiveOnly = false) {
  const auto v = numbers<3>(at, object, path, key, positiveOnly);
  return {v[0], v[1], v[2]};
}

// Both letter cases count, so 'c' and 'C' give 12; -1 marks any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color colour(const Place& at, const json& object, const std::string& path, const std::string& key) {
  const json* v = member(object, key);
  const char* what = "a colour \"#rrggbb\"";
  if (!v || !v->is_string()) at.fail(join(path, key), what, v);
  const std::string s = v->get<std::string>();
  // Exactly seven characters, so short forms such as "#fff" and forms with alpha are refused.
  if (s.size() != 7 || s[0] != '#') at.fail(join(path, key), what, v);
  unsigned rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    const int d = hexDigit(s[i]);
    if (d < 0) at.fail(join(path, key), what, v);
    // Shifts in one digit at a time, red first: after "8a" the value is 8 * 16 + 10 = 138, and the
    // whole of "#8a5a2a" becomes 0x8a5a2a.
    rgb = rgb * 16 + static_cast<unsigned>(d);
  }
  return Color::hex(rgb);
}

// An optional list member: empty when absent, an error when not a list.
const json& list(const Place& at, const json& object, const std::string& path, const std::string& key) {
  // Static because a reference is returned: the empty list has to outlive the call.
  static const json kEmpty = json::array();
  const json* v = member(object, key);
  if (!v) return kEmpty;
  if (!v->is_array() || v->size() > kMostEntries)
    at.fail(join(path, key), "a list of at most " + std::to_string(kMostEntries) + " entries", v);
  return *v;
}

// `path` is already the element's full path, index included, so it goes into the message as it is.
const json& entry(const Place& at, const json& items, size_t i, const std::string& path) {
  const json& e = items[i];
  if (!e.is_object()) at.fail(path, "an object", &e);
  return e;
}

// Indexes count from 0: "look.backdrop[2]" is the third backdrop entry.
std::string indexed(const std::string& path, const std::string& key, size_t i) {
  return join(path, key) + "[" + std::to_string(i) + "]";
}

// Serves both a stage's props and the look's backdrop; `path` is empty for the first and "look"
// for the second, so errors point to the right list.
std::vector<Prop> props(const Place& at, const json& object, const std::string& path,
                        const std::string& key) {
  std::vector<Prop> out;
  const json& items = list(at, object, path, key);
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string p = indexed(path, key, i);
    const json& e = entry(at, items, i, p);
    Prop prop;
    const json* kind = member(e, "kind");
    // Stays false for a kind that is missing or not a string, which then fails with the same list
    // of names as an unknown one.
    bool known = false;
    if (kind && kind->is_string())
      for (const std::string& k : propKinds()) known = known || k == kind->get<std::string>();
    if (!known) {
      std::string names;
      for (const std::string& k : propKinds()) names += (names.empty() ? "" : ", ") + k;
      at.fail(join(p, "kind"), "one of " + names, kind);
    }
    prop.kind = kind->get<std::string>();
    prop.at = vector3(at, e, p, "at");
    prop.scale = member(e, "scale") ? positive(at, e, p, "scale", kMostScale) : 1.f;
    // Left unset when absent, so "no colour given" stays distinct from every colour a file can
    // name.
    if (member(e, "color")) prop.color = colour(at, e, p, "color");
    out.push_back(std::move(prop));
  }
  return out;
}

// Only JSON integers pass: 3.0 is a floating-point number and is refused. Comparing as long long
// keeps a value too large for int from wrapping into the range before the test.
int whole(const Place& at, const json& object, const std::string& path, const std::string& key,
          int lowest, int highest, int fallback) {
  const json* v = member(object, key);
  if (!v) return fallback;
  if (!v->is_number_integer() || v->get<long long>() < lowest || v->get<long long>() > highest)
    at.fail(join(path, key),
            "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest), v);
  return v->get<int>();
}

// Works in two steps: the kind's position in itemKinds() gives the enum value, then the switch
// reads the fields that kind uses. Fields it does not use are ignored without an error, and the
// Item keeps its defaults for them.
std::vector<Item> items(const Place& at, const json& object) {
  std::vector<Item> out;
  const json& list_ = list(at, object, "", "items");
  for (size_t i = 0; i < list_.size(); ++i) {
    const std::string p = indexed("", "items", i);
    const json& e = entry(at, list_, i, p);
    const json* kind = member(e, "kind");
    const std::vector<std::string>& names = itemKinds();
    // names.size() stands for "not found", as no valid index reaches it.
    size_t k = names.size();
    if (kind && kind->is_string())
      for (size_t n = 0; n < names.size(); ++n)
        if (names[n] == kind->get<std::string>()) k = n;
    if (k == names.size()) {
      std::string all;
      for (const std::string& n : names) all += (all.empty() ? "" : ", ") + n;
      at.fail(join(p, "kind"), "one of " + all, kind);
    }
    Item item;
    // Correct only while itemKinds() and ItemKind keep the same order: "heli" is at index 14, and
    // so is kHeli.
    item.kind = static_cast<ItemKind>(k);
    item.at = vector3(at, e, p, "at");
    // Without a default case, a compiler with switch warnings on can point out a new kind that has
    // no branch here.
    switch (item.kind) {
      case ItemKind::kCoin:
      case ItemKind::kCheckpoint:
      case ItemKind::kTnt:
      case ItemKind::kPunch:
      case ItemKind::kBall:
      case ItemKind::kBanner:
        break;
      case ItemKind::kCarrier: {
        item.to = vector3(at, e, p, "to");
        const json* look = member(e, "look");
        // A missing or non-string look becomes "", matches no name and ends in the same error as a
        // wrong one.
        const std::string l = look && look->is_string() ? look->get<std::string>() : "";
        if (l == "boat") item.carrier = CarrierKind::kBoat;
        else if (l == "lift") item.carrier = CarrierKind::kLift;
        else if (l == "cableCar") item.carrier = CarrierKind::kCableCar;
        else at.fail(join(p, "look"), "one of boat, lift, cableCar", look);
        item.seconds = member(e, "seconds") ? positive(at, e, p, "seconds", 600) : 6.f;
        // The fallback has to be written out: Item's own length default is 8, a carrier's deck is
        // 6.
        item.length = member(e, "length") ? positive(at, e, p, "length") : 6.f;
        break;
      }
      case ItemKind::kHeli:
        if (member(e, "to")) {
          item.to = vector3(at, e, p, "to");
          item.toGiven = true;
          // Compares x alone: with "at" at x = 100, a "to" at 112 passes and one at 111 fails.
          // Without "to" the check is skipped and toGiven stays false.
          if (item.to.x < item.at.x + kHeliLeastFlight)
            at.fail(join(p, "to"), "a point at least " + std::to_string(static_cast<int>(kHeliLeastFlight)) +
                                       " m further along x than \"at\"", member(e, "to"));
        }
        item.seconds = member(e, "seconds") ? positive(at, e, p, "seconds", 600) : 6.f;
        break;
      case ItemKind::kBridge:
        item.length = positive(at, e, p, "length");
        break;
      case ItemKind::kRolling:
        item.drumsAt = vector3(at, e, p, "drums");
        item.count = whole(at, e, p, "count", 1, 12, 3);
        break;
      case ItemKind::kTube:
        item.length = positive(at, e, p, "length");
        item.height = member(e, "height") ? positive(at, e, p, "height") : 4.5f;
        break;
      case ItemKind::kStones:
        item.height = member(e, "height") ? positive(at, e, p, "height") : 9.f;
        break;
      case ItemKind::kCrate:
        item.height = member(e, "height") ? positive(at, e, p, "height") : 7.f;
        break;
      case ItemKind::kDrums:
        item.drumsAt = vector3(at, e, p, "drums");
        item.count = whole(at, e, p, "count", 1, 12, 3);
        break;
      case ItemKind::kPlatform:
        item.length = member(e, "length") ? positive(at, e, p, "length") : 8.f;
        // May be zero or negative: anything from -3600 to 3600 passes.
        item.speed = optionalNumber(at, e, p, "speed", 15, 3600);
        break;
      case ItemKind::kCrowd:
        item.people = whole(at, e, p, "people", 1, 30, 9);
        break;
      case ItemKind::kStable9:
      case ItemKind::kStable9Off:
      case ItemKind::kZoomOut:
      case ItemKind::kZoomIn:
      case ItemKind::kWater:
      case ItemKind::kFarView:
        // Required for these kinds, while tutorial and cameraTarget fall back to a default volume.
        item.size = vector3(at, e, p, "size", true);
        break;
      case ItemKind::kTutorial: {
        const json* prompt = member(e, "prompt");
        const std::string v = prompt && prompt->is_string() ? prompt->get<std::string>() : "";
        if (v != "brake" && v != "tilt" && v != "jump")
          at.fail(join(p, "prompt"), "one of brake, tilt, jump", prompt);
        item.prompt = v;
        if (member(e, "text")) {
          item.text = text(at, e, p, "text");
          // text() has already let up to 200 bytes through; a sign's words have the tighter limit
          // of 48.
          if (item.text.size() > kMostSignText)
            at.fail(join(p, "text"), "at most " + std::to_string(kMostSignText) + " bytes", member(e, "text"));
        }
        if (member(e, "size")) item.size = vector3(at, e, p, "size", true);
        if (member(e, "sign")) {
          // The board's position shares `to` with the carrier and the heli; toGiven tells a given
          // position from one left out.
          item.to = vector3(at, e, p, "sign");
          item.toGiven = true;
        }
        break;
      }
      case ItemKind::kCameraTarget: {
        const json* point = member(e, "point");
        const std::string v = point && point->is_string() ? point->get<std::string>() : "";
        if (v != "ahead" && v != "bike") at.fail(join(p, "point"), "one of ahead, bike", point);
        item.toBike = v == "bike";
        // Set here because Item's own default volume, 2 x 6 x 8, is a different one.
        item.size = member(e, "size") ? vector3(at, e, p, "size", true) : Vector3{2, 8, 8};
        break;
      }
      case ItemKind::kDrone:
        item.height = member(e, "height") ? positive(at, e, p, "height", 20) : 2.5f;
        break;
      case ItemKind::kGate:
        break;
      case ItemKind::kSpinner:
        item.height = member(e, "height") ? positive(at, e, p, "height", 50) : 3.5f;
        item.length = member(e, "length") ? positive(at, e, p, "length", 30) : 6.f;
        // Needs its own fallback, as Item's default speed of 15 is the platform's.
        item.speed = optionalNumber(at, e, p, "speed", 120, 3600);
        break;
    }
    out.push_back(item);
  }
  return out;
}

// What `rise` may be depends on the kind, so the kind is settled first: a bump needs a positive
// rise, a ramp needs one of either sign, a gap may leave it out for a level landing, and a flat
// may give only 0.
Segment segment(const Place& at, const json& e, const std::string& p) {
  Segment s;
  const json* kind = member(e, "kind");
  const std::string k = kind && kind->is_string() ? kind->get<std::string>() : "";
  if (k == "flat") s.kind = SegmentKind::kFlat;
  else if (k == "ramp") s.kind = SegmentKind::kRamp;
  else if (k == "gap") s.kind = SegmentKind::kGap;
  else if (k == "bump") s.kind = SegmentKind::kBump;
  else at.fail(join(p, "kind"), "one of flat, ramp, gap, bump", kind);
  s.length = positive(at, e, p, "length");
  if (s.kind == SegmentKind::kBump) s.rise = positive(at, e, p, "rise");
  else if (s.kind == SegmentKind::kRamp) s.rise = number(at, e, p, "rise", kLargest);
  else s.rise = optionalNumber(at, e, p, "rise", 0, kLargest);
  // Refused instead of dropped, so a ramp labelled "flat" by mistake shows up on loading.
  if (s.kind == SegmentKind::kFlat && s.rise != 0) at.fail(join(p, "rise"), "no rise on a flat", member(e, "rise"));
  return s;
}

// `index` counts from 0 and is used only in error messages. Checks that compare fields come after
// both are read: the start against the track, the finish against the start.
Stage stage(std::string_view file, int index, const json& e) {
  const Place at(file, index);
  Stage s;
  s.name = text(at, e, "", "name");
  const auto origin = numbers<2>(at, e, "", "origin");
  s.originX = origin[0];
  s.originY = origin[1];
  s.start = vector3(at, e, "", "start");
  s.finish = vector3(at, e, "", "finish");
  const json* track = member(e, "track");
  if (!track || !track->is_array() || track->empty() || track->size() > kMostEntries)
    at.fail("track", "a non-empty list of at most " + std::to_string(kMostEntries) + " entries",
            track);
  // The x where the track ends so far, as segments hold lengths and no positions. An origin at -20
  // with lengths 30, 10, 8 and 6 ends at 34, so the start's x may lie from -20 to 34.
  float end = s.originX;
  for (size_t i = 0; i < track->size(); ++i) {
    const std::string p = indexed("", "track", i);
    s.track.push_back(segment(at, entry(at, *track, i, p), p));
    end += s.track.back().length;
    // Tested after each segment, so the message names the one that crosses the limit, even though
    // its length alone is within range.
    if (end > kFar)
      at.fail(p + ".length", "a track that ends within " + bound(kFar) + " m of the origin",
              member((*track)[i], "length"));
  }
  if (s.start.x < s.originX || s.start.x > end)
    at.fail("start",
            "a position above the track (x from " + metres(s.originX) + " to " + metres(end) + ")",
            member(e, "start"));
  // An equal x is refused too: the finish lies strictly further along x than the start.
  if (s.finish.x <= s.start.x) at.fail("finish", "a position after the start", member(e, "finish"));
  const json& zones = list(at, e, "", "zones");
  for (size_t i = 0; i < zones.size(); ++i) {
    const std::string p = indexed("", "zones", i);
    const json& z = entry(at, zones, i, p);
    // A braced list is evaluated left to right, so a zone with several bad fields reports its tag
    // first, then the position, then the size.
    s.zones.push_back({text(at, z, p, "tag"), vector3(at, z, p, "at"), vector3(at, z, p, "size", true)});
  }
  const json& obstacles = list(at, e, "", "obstacles");
  for (size_t i = 0; i < obstacles.size(); ++i) {
    const std::string p = indexed("", "obstacles", i);
    const json& o = entry(at, obstacles, i, p);
    Obstacle ob;
    const json* shape = member(o, "shape");
    const std::string sh = shape && shape->is_string() ? shape->get<std::string>() : "";
    if (sh == "box") ob.shape = ObstacleShape::kBox;
    else if (sh == "barrel") ob.shape = ObstacleShape::kBarrel;
    else at.fail(join(p, "shape"), "one of box, barrel", shape);
    ob.at = vector3(at, o, p, "at");
    ob.size = vector3(at, o, p, "size", true);
    // Filled in at once, unlike a prop's colour, because Obstacle holds a plain Color with no
    // unset state.
    ob.color = member(o, "color") ? colour(at, o, p, "color") : Color::hex(0x8a8a8a);
    s.obstacles.push_back(ob);
  }
  s.props = props(at, e, "", "props");
  s.items = items(at, e);
  return s;
}

// Everything in the look is required except "reflective" and "backdrop". It belongs to the whole
// file, so its errors name no stage.
Look look(std::string_view file, const json& root) {
  const Place at(file, -1);
  const json* v = member(root, "look");
  if (!v || !v->is_object()) at.fail("look", "an object", v);
  const json& l = *v;
  Look out;
  out.skyTop = colour(at, l, "look", "skyTop");
  out.skyHorizon = colour(at, l, "look", "skyHorizon");
  out.skyBottom = colour(at, l, "look", "skyBottom");
  out.ambient = colour(at, l, "look", "ambient");
  out.fogColor = colour(at, l, "look", "fogColor");
  out.fogDensity = number(at, l, "look", "fogDensity", 1);
  // number() accepts -1 to 1 here, so the negative half is cut off separately. positive() would
  // not do, as it refuses a density of 0.
  if (out.fogDensity < 0) at.fail("look.fogDensity", "a number not below 0", member(l, "fogDensity"));
  out.sunColor = colour(at, l, "look", "sunColor");
  out.sunIntensity = positive(at, l, "look", "sunIntensity", 100);
  out.sunAngles = vector3(at, l, "look", "sunAngles");
  out.groundTop = colour(at, l, "look", "groundTop");
  out.groundSide = colour(at, l, "look", "groundSide");
  out.pitColor = colour(at, l, "look", "pitColor");
  out.plainColor = colour(at, l, "look", "plainColor");
  out.plainHeight = number(at, l, "look", "plainHeight", kLargest);
  out.groundTexture = text(at, l, "look", "groundTexture");
  // Leaving the field out is the only way to get kNone; the word "none" is refused.
  if (const json* r = member(l, "reflective")) {
    const std::string kind = r->is_string() ? r->get<std::string>() : "";
    if (kind == "water") out.reflective = ReflectiveKind::kWater;
    else if (kind == "ice") out.reflective = ReflectiveKind::kIce;
    else at.fail("look.reflective", "one of water, ice", r);
  }
  out.backdrop = props(at, l, "look", "backdrop");
  return out;
}

}  // namespace

// Built on first use; the reference stays valid for the rest of the run. In this parser the order
// shows only in error messages.
const std::vector<std::string>& propKinds() {
  static const std::vector<std::string> kinds = {
      "palm", "hut", "boat", "building", "tower", "lamp", "cactus", "mesa",
      "rock", "pine", "snowman", "hill", "flag", "cloud"};
  return kinds;
}

// A name's position here is its ItemKind value, so a new name goes in at the same place as its
// enumerator. One slipped in elsewhere would turn the kinds after it into their neighbours without
// an error.
const std::vector<std::string>& itemKinds() {
  static const std::vector<std::string> kinds = {
      "coin",    "checkpoint", "tnt",    "drums",  "platform", "crowd",
      "stable9", "stable9off", "zoomOut", "zoomIn", "water",  "farView",
      "carrier", "punch",      "heli",    "ball",   "bridge", "rolling",
      "tube",    "stones",     "banner",  "crate",    "tutorial", "cameraTarget",
      "drone",   "gate",       "spinner"};
  return kinds;
}

// Bad content does not throw: `file` is set only when every check passed, otherwise `error`
// describes the first failure and nothing of the partly filled StageFile is returned.
LoadResult parseStageFile(std::string_view textIn, std::string_view fileName) {
  std::string error;
  std::optional<json> parsed = parseJsonText(textIn, fileName, &error);
  if (!parsed) return {std::nullopt, error};
  // The readers pass around references into this document, so `parsed` must live until the
  // StageFile, which holds its own copies, is complete.
  const json& root = *parsed;
  try {
    const Place at(fileName, -1);
    if (!root.is_object()) at.fail("(top level)", "an object", &root);
    StageFile file;
    file.environment = text(at, root, "", "environment");
    file.look = look(fileName, root);
    const json* stages = member(root, "stages");
    if (!stages || !stages->is_array() || stages->empty() || stages->size() > kMostStages)
      at.fail("stages", "a non-empty list of at most " + std::to_string(kMostStages) + " stages",
              stages);
    for (size_t i = 0; i < stages->size(); ++i) {
      const json& e = (*stages)[i];
      // Checked before stage() is called; otherwise a stage that is, say, a number would be
      // reported as lacking a name.
      if (!e.is_object()) Place(fileName, static_cast<int>(i)).fail("(stage)", "an object", &e);
      file.stages.push_back(stage(fileName, static_cast<int>(i), e));
    }
    return {std::move(file), {}};
  } catch (const BadField& e) {
    return {std::nullopt, e.what()};
  } catch (const json::exception& e) {
    // The JSON library's own messages do not carry the file's name, so it is put in front.
    return {std::nullopt, std::string(fileName) + ": " + e.what()};
  }
}

// A failed read returns before the cache is touched, so it is not remembered and the next call
// tries the disk again.
LoadResult loadStageFile(const std::filesystem::path& path) {
  std::string error;
  const std::optional<std::string> text = readInputFile(path, &error);
  if (!text) return {std::nullopt, error};
  // Each ride loads its environment's file again; the parse of the last text
  // read from each file is kept, so unchanged text is not parsed twice.
  struct Parsed {
    // The whole text is compared, not a file time, so any edit is noticed.
    std::string text;
    LoadResult result;
  };
  // Held during the parse as well: two threads asking for the same new file parse it once, while
  // the second waits.
  static std::mutex mutex;
  static std::map<std::string, Parsed> kept;
  const std::scoped_lock lock(mutex);
  auto it = kept.find(path.string());
  // A failed parse is kept like a good one: unchanged bad text gives the same error without
  // another parse, and edited text replaces the entry.
  if (it == kept.end() || it->second.text != *text) {
    LoadResult result = parseStageFile(*text, path.string());
    it = kept.insert_or_assign(path.string(), Parsed{std::move(*text), std::move(result)}).first;
  }
  // Copied while the lock is still held, so callers can change their result without touching the
  // kept one.
  return it->second.result;
}

// Only puts the path together, without checking that the file exists: "Desert" gives
// stages/Desert.json in the assets folder.
std::filesystem::path stageFilePath(std::string_view sceneName) {
  return assetsFolder() / "stages" / (std::string(sceneName) + ".json");
}

}  // namespace rr::stages
