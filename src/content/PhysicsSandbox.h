#pragma once
// A physics sandbox: a floor, a ramp, a tagged zone, a few crates and a
// bike-sized set of bodies and joints (a 2 kg frame, two wheels on hinges, a
// small jointed rider with a body trigger). Not in the game's build list;
// tests and benchmarks build it to exercise the physics as the rides do.

namespace rr {

class World;

// Builds the sandbox into `world`. Needs a PhysicsWorld on the engine for its
// contact rules (rider against bike off, wheels against frame off).
void buildPhysicsSandbox(World& world);

}  // namespace rr
