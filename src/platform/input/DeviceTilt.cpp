#include "platform/input/DeviceTilt.h"

namespace rr {

Vector3 deviceToScreen(Vector3 g, int angleDegrees) {
  // Exact quarter turns (the only rotations a screen takes); others snap to the nearest.
  const int turned = (angleDegrees % 360 + 360) % 360;  // -90 (an older report) is 270
  const int quarter = (turned + 45) / 90 % 4;
  switch (quarter) {
    case 1: return {-g.y, g.x, g.z};
    case 2: return {-g.x, -g.y, g.z};
    case 3: return {g.y, -g.x, g.z};
    default: return g;
  }
}

}  // namespace rr
