#pragma once
// The two garages: "Garage" (bikes) and "HumanGarage" (riders), each a
// turntable with the orbit camera, prices, buying and choosing.

namespace rr {

class World;

void buildGarageScene(World& world);
void buildHumanGarageScene(World& world);

}  // namespace rr
