#pragma once
// Marks a camera as one that lens flares show in. The renderer draws no flares
// yet, so the component only records the wish; cameras made by code carry it
// to match the cameras they stand in for.

#include "platform/core/Component.h"

namespace rr {

class LensFlareLayer final : public Component {};

}  // namespace rr
