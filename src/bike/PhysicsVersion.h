#pragma once
// The version of the ride's physics. A recorded ride (and so a stage's proof)
// replays exactly only on the physics it was recorded with: bump this number
// in the same change as anything that alters how a ride unfolds for the same
// inputs — the bike's constants or templates, the controller, wheel contacts,
// rider triggers, the physics step or its settings. The stage validator then
// names every proof that must be found or recorded again.

namespace rr {

inline constexpr int kPhysicsVersion = 5;

}  // namespace rr
