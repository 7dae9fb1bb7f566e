/*
 * Tests stage data against limits and returns each problem as a line of text, so an empty list
 * means nothing was found. checkStage works on the plain stage description, while checkPits also
 * needs the built object tree, whose trigger boxes it compares with the pits in the description.
 * Both checkPits and groundAt walk the track from its origin, adding up lengths and rises, because
 * a segment holds no position of its own. checkStage asks groundAt for the ground under the start,
 * and the boarding rides use it to place the bike. Nothing is kept between calls.
 */
#include "stagetools/StageChecks.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "content/stages/StageBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/physics/ShapeColliders.h"
#include "session/BodyTrigger.h"

namespace rr {
namespace {

// The space the bike and its rider take up at the start, around its position.
constexpr float kBikeBehind = 1.2f, kBikeAhead = 1.4f, kBikeBelow = 0.1f, kBikeAbove = 1.9f;
constexpr float kTrackHalfDepth = 1.f;  // across z, where the bike rides

std::string vec(Vector3 v) {
  std::ostringstream o;
  o << '[' << v.x << ", " << v.y << ", " << v.z << ']';
  return o.str();
}

// Needed before the limit tests: a NaN compares false with everything, so it would pass a plain
// "greater than" check.
bool finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct Box {
  Vector3 lo, hi;
};

Box around(Vector3 at, Vector3 size) {
  return {at - size * 0.5f, at + size * 0.5f};
}

// The comparisons are strict, so boxes that merely share a face do not overlap.
bool overlaps(const Box& a, const Box& b) {
  return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y &&
         a.lo.z < b.hi.z && b.lo.z < a.hi.z;
}

// Metres over a pit's floor that its ending must reach down into: a bike at
// rest on the floor has its frame and its rider in there.
constexpr float kRestingFrame = 1.f;

}  // namespace

// A gap passes when the x ranges of its ending volumes, taken together, leave no stretch of floor
// between its walls uncovered. Each gap yields at most one problem, naming the first uncovered x.
std::vector<std::string> checkPits(const GameObject& root, const stages::Stage& stage,
                                   const stages::Look& look) {
  // The x ranges of the ending volumes that reach down to a resting bike's
  // frame height over `floor`.
  std::vector<std::pair<float, float>> endings;
  // Refills the shared `endings` list for one floor height. A trigger counts if its tag is "Water"
  // or one BodyTrigger does not know, since an unknown tag crashes the rider. It must also span z
  // 0, the bike's plane, and reach low enough: over a floor at -5, a volume starting at -4.5
  // counts, one starting at -3.5 does not.
  const auto endingsOver = [&](float floor) {
    endings.clear();
    for (const BoxCollider* box : root.getComponentsInChildren<BoxCollider>(true)) {
      const GameObject& o = box->gameObject();
      if (!box->isTrigger() || (o.tag() != "Water" && BodyTrigger::isKnownTag(o.tag()))) continue;
      const Box b = around(o.transform().position() + box->center(), box->size());
      if (b.lo.y <= floor + kRestingFrame && b.hi.y >= floor && b.lo.z <= 0 && b.hi.z >= 0)
        endings.emplace_back(b.lo.x, b.hi.x);
    }
    // The single sweep over the ranges relies on this order; unsorted, a range that closes a hole
    // could be passed over before the sweep gets to it.
    std::sort(endings.begin(), endings.end());
  };
  std::vector<std::string> problems;
  float x = stage.originX, y = stage.originY;
  for (const stages::Segment& seg : stage.track) {
    const float x1 = x + seg.length;
    if (seg.kind == stages::SegmentKind::kGap) {
      endingsOver(stages::pitEnding(look, x, x1, std::min(y, y + seg.rise)).floor);
      float reached = x;  // the pit is covered from its left wall up to here
      // For a pit from 10 to 20, ranges 9 to 14 and 13 to 21 move `reached` to 14, then 21, and
      // the pit passes. With 15 to 21 as the second, it stays at 14 and the pit is reported from
      // there.
      for (const auto& [from, to] : endings)
        if (from <= reached + 0.01f) reached = std::max(reached, to);
      if (reached < x1 - 0.01f) {
        std::ostringstream o;
        o.precision(1);
        o << std::fixed << "the pit at x " << x << " to " << x1
          << " does not end a ride that drops into it: from x " << reached
          << " a bike can come to rest on its floor (cover the whole pit with \"Water\")";
        problems.push_back(o.str());
      }
    }
    // Only ramps and gaps shift the height of what follows; a bump comes back down to where it
    // began. groundAt must keep the same rule.
    if (seg.kind == stages::SegmentKind::kRamp || seg.kind == stages::SegmentKind::kGap)
      y += seg.rise;
    x = x1;
  }
  return problems;
}

// A joint belongs to the earlier segment: with a flat from 0 to 10 and a gap from 10 to 14, x 10
// is on track and x 14 is not.
GroundAt groundAt(const stages::Stage& stage, float x) {
  float from = stage.originX, y = stage.originY;
  for (const stages::Segment& seg : stage.track) {
    const float to = from + seg.length;
    if (x >= from && x <= to) {
      // The guard avoids dividing by zero on a segment without length.
      const float t = seg.length > 0 ? (x - from) / seg.length : 0;
      switch (seg.kind) {
        case stages::SegmentKind::kFlat:
          return {true, y};
        case stages::SegmentKind::kRamp:
          return {true, y + seg.rise * t};
        case stages::SegmentKind::kBump:
          // Half a sine wave: a bump 8 m long with a rise of 2 is 1.41 m up after 2 m, 2 m up at
          // its middle and level again at its end.
          return {true, y + seg.rise * std::sin(t * 3.14159265f)};
        case stages::SegmentKind::kGap:
          return {};
      }
    }
    if (seg.kind == stages::SegmentKind::kRamp || seg.kind == stages::SegmentKind::kGap)
      y += seg.rise;
    from = to;
  }
  // Before the start or past the end gives the same empty result as a gap, so callers learn only
  // that there is no ground.
  return {};
}

// Carries on after a problem, so one call reports them all and later checks may run on values
// already reported.
std::vector<std::string> checkStage(const stages::Stage& s) {
  std::vector<std::string> problems;
  const auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
  const auto position = [&](const std::string& what, Vector3 v) {
    if (!finite(v) || std::fabs(v.x) > kFarthest || std::fabs(v.y) > kFarthest ||
        std::fabs(v.z) > kFarthest)
      problem(what + " " + vec(v) + " lies more than " + std::to_string(int(kFarthest)) +
              " m from the origin");
  };
  const auto size = [&](const std::string& what, Vector3 v) {
    if (!finite(v) || v.x <= 0 || v.y <= 0 || v.z <= 0)
      problem(what + " has a size " + vec(v) + " that is not positive");
    else if (std::max({v.x, v.y, v.z}) > kLongestShape)
      problem(what + " is " + vec(v) + ", over " + std::to_string(int(kLongestShape)) + " m");
  };

  if (s.track.empty()) problem("\"track\" is empty: the stage has no ground");
  position("\"start\"", s.start);
  position("\"finish\"", s.finish);
  if (s.finish.x <= s.start.x) problem("\"finish\" does not lie ahead of \"start\" (x)");
  float length = 0;
  for (size_t i = 0; i < s.track.size(); ++i) {
    const stages::Segment& seg = s.track[i];
    const std::string what = "\"track\"[" + std::to_string(i) + "]";
    if (seg.kind != stages::SegmentKind::kFlat && seg.length > kLongestShape)
      problem(what + " is " + std::to_string(seg.length) + " m long, over " +
              std::to_string(int(kLongestShape)) + " m");
    if (std::fabs(seg.rise) > kLongestShape) problem(what + " rises more than 100 m");
    length += seg.length;
  }
  const float trackEnd = s.originX + length;
  if (s.start.x < s.originX || s.start.x > trackEnd) problem("\"start\" is not over the track");
  if (s.finish.x < s.originX || s.finish.x > trackEnd + 5)
    problem("\"finish\" is past the track's end");
  // With ground at y 4, a start from 3.8 to 7 is accepted.
  if (const GroundAt g = groundAt(s, s.start.x); !g.onTrack)
    problem("\"start\" is over a gap");
  else if (s.start.y < g.y - 0.2f || s.start.y > g.y + 3)
    problem("\"start\" is not just above the ground (ground at y " + std::to_string(g.y) + ")");

  // Centred on z 0 whatever the start's own z. A start at x 10, y 2 gives x 8.8 to 11.4 and y 1.9
  // to 3.9.
  const Box bike{{s.start.x - kBikeBehind, s.start.y - kBikeBelow, -kTrackHalfDepth},
                 {s.start.x + kBikeAhead, s.start.y + kBikeAbove, kTrackHalfDepth}};
  for (size_t i = 0; i < s.zones.size(); ++i) {
    const stages::Zone& z = s.zones[i];
    const std::string what = "\"zones\"[" + std::to_string(i) + "] (" + z.tag + ")";
    position(what, z.at);
    size(what, z.size);
    if (!BodyTrigger::isKnownTag(z.tag))
      problem(what + ": the tag \"" + z.tag + "\" is not one the rider knows (it would crash him)");
    if (overlaps(bike, around(z.at, z.size))) problem(what + " overlaps the bike at the start");
  }
  for (size_t i = 0; i < s.obstacles.size(); ++i) {
    const stages::Obstacle& o = s.obstacles[i];
    const std::string what = "\"obstacles\"[" + std::to_string(i) + "]";
    position(what, o.at);
    size(what, o.size);
    if (overlaps(bike, around(o.at, o.size))) problem(what + " overlaps the bike at the start");
  }
  for (size_t i = 0; i < s.items.size(); ++i) {
    const stages::Item& it = s.items[i];
    // The kind's value indexes the name list, so the names must stay in the enum's order.
    const std::string what = "\"items\"[" + std::to_string(i) + "] (" +
                             stages::itemKinds()[static_cast<size_t>(it.kind)] + ")";
    position(what, it.at);
    const bool volume = it.kind == stages::ItemKind::kStable9 ||
                        it.kind == stages::ItemKind::kStable9Off ||
                        it.kind == stages::ItemKind::kZoomOut ||
                        it.kind == stages::ItemKind::kZoomIn || it.kind == stages::ItemKind::kWater;
    if (volume) size(what, it.size);
    if (it.kind == stages::ItemKind::kPlatform && it.length > kLongestShape)
      problem(what + " is longer than 100 m");
    // Kinds without a checked size are tested as a 1 m cube around their position; their length
    // does not enter into it.
    const Vector3 extent = volume ? it.size : Vector3{1, 1, 1};
    if (overlaps(bike, around(it.at, extent))) problem(what + " overlaps the bike at the start");
  }
  for (size_t i = 0; i < s.props.size(); ++i)
    position("\"props\"[" + std::to_string(i) + "]", s.props[i].at);
  return problems;
}

}  // namespace rr
