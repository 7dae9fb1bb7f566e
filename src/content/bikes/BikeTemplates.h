#pragma once
// The bike templates: index = "BikeNumber". Each builds a root named
// "Bike<Model>" carrying the Motorcycle_Controller, with, in child order:
//   0 "Body"        the frame (layer "Motorcycle", tag "Player"): collider,
//                   rigid body, looping motor sound, `player`; its child 0 "CameraPoint"
//                   and child 1 "FinishPoint" are the follow camera's points,
//                   child "Exhaust" the exhaust emitter
//   1 "FrontFork", 2 "RearFork"        sprung on the frame
//   3 "frontWheel", 4 "rearWheel"      hinged on the forks, with `collide`
//   5 "Biker"       the rider's pelvis and the whole ragdoll below it (layer
//                   "Ragdoll"), tied to the frame at hands, feet and hips; the
//                   point the camera watches after a crash; on its spine the
//                   trigger "RiderTrigger" (layer "Motorcycle") with BodyTrigger
// The root's origin is on the ground below the middle of the wheelbase; the
// bike faces +x.

#include <memory>
#include <vector>

#include "platform/core/Template.h"

namespace rr {

class Material;

std::vector<Template> makeBikeTemplates();

// The material every rider part is drawn with; one shared instance, so
// retexturing it changes the rider's look on every bike.
std::shared_ptr<Material> riderMaterial();

}  // namespace rr
