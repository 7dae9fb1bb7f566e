#include "content/GarageScenes.h"

#include "content/PlainScreen.h"

namespace rr {

// Until each garage's own content is built it stays a plain screen.
void buildGarageScene(World& world) { buildPlainScreen(world, "Garage"); }
void buildHumanGarageScene(World& world) { buildPlainScreen(world, "HumanGarage"); }

}  // namespace rr
