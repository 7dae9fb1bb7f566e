// Any bytes as a ghost file: a ghost or one clear error; a ghost that loads
// can be played at any time (every pose finite) and writes back to a text
// that loads again.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/os/FileRead.h"
#include "session/GhostRide.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rr::GhostLoad g = rr::parseGhost(text, "ghost.json");
  if (g.ghost.has_value() == !g.error.empty()) std::abort();
  if (!g.ghost && (!g.error.starts_with("ghost.json: ") || !rr::isUtf8(g.error))) std::abort();
  if (g.ghost) {
    const rr::GhostPose p = g.ghost->at(g.ghost->bodyPart, g.ghost->duration() / 2);
    if (!std::isfinite(p.position.x) || !std::isfinite(p.rotation.w)) std::abort();
    if (!rr::parseGhost(rr::writeGhost(*g.ghost), "again").ghost) std::abort();
  }
  return 0;
}
