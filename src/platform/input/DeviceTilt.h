#pragma once
// The device's acceleration turned from its own axes (x to the right and y up
// in its natural orientation) to the screen's as it is rotated now, as the
// browser and Android report the rotation: degrees counter-clockwise.

#include "platform/core/Math.h"

namespace rr {

Vector3 deviceToScreen(Vector3 deviceG, int angleDegrees);

}  // namespace rr
