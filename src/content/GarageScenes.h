#pragma once
// The two garages: "Garage" (bikes) and "HumanGarage" (riders). Each is a
// showroom with a lit round stand in the middle, the orbit camera
// ("Main Camera", garagecamer, looking at "CameraTarget") and the screen.
// The models wait in a lift below the stand and rise onto it (CarAnimation)
// when shown.
//
// "Garage": "GarageMannager" (with BikeRotate and the nameplate), the
// turntable "MyCamera", the display models under "Bikes" in bike-template
// order; under "Canvas/GaragePannel": "TopBar" (with "Back", "ShownNameText",
// "TotalCoinsText"), "Left", "Right", "BikePrice" (with "PriceText"), "Buy",
// "SelectBike" and the "BikeStats" gauges.
// "HumanGarage": "HumanGarageMannager", the riders under "MyCharctars" in
// rider-look order, the committed bike parked beside the stand, and the same
// screen under "Canvas/HumanPannel".

namespace rr {

class World;

void buildGarageScene(World& world);
void buildHumanGarageScene(World& world);

}  // namespace rr
