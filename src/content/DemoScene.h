#pragma once
// A small showcase scene for the renderer: lit primitives on a shadowed
// floor under a gradient sky with fog, an exhaust-like smoke emitter, and a
// main camera looking at it all. Tests and the render benchmark use it too.

namespace rr {

class World;
class Renderer;

// Builds the objects into `world`. Named objects: "Main Camera" (tagged
// MainCamera), "Sun", "Floor", "Ramp", "Ball", "Crate", "Pillar", "Ring",
// "Capsule", "FarTower" (far away, shows the fog), "Smoke".
void buildDemoScene(World& world);
// The scene's sky, ambient light and fog.
void applyDemoLook(Renderer& renderer);

}  // namespace rr
