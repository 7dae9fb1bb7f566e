/*
 * Turns each BikeSpec into a template that assembles a jointed physics bike, seats a ragdoll rider
 * on it and hands the pieces to the controller. Building runs frame, forks, wheels, rider, because
 * each joint needs the body it connects to, and because other code finds children by their index.
 * The rider is linked to the bike by joints alone: hands and feet hinge on the frame, and the hips
 * slide on a sprung joint that serves as the lean. Positions are worked out in the root's space
 * but partly set as world positions, so the root has to stay at the origin, unturned, until
 * building ends.
 */
#include "content/bikes/BikeTemplates.h"

#include "content/bikes/BikeLook.h"

#include <filesystem>
#include <string>

#include "bike/Motorcycle_Controller.h"
#include "bike/collide.h"
#include "bike/player.h"
#include "content/SoundBank.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "session/BodyTrigger.h"

namespace rr {

namespace {

using bikes::BikeSpec;

// Wheel friction against the ground's 0.6. The front's stays low enough that a
// locked front wheel slides instead of throwing the bike over the bars.
constexpr float kFrontGrip = 1.5f;
constexpr float kRearGrip = 1.8f;
constexpr float kRearDrag = 0.3f;  // 1/s, the rear wheel's rolling loss
constexpr float kLimbMasses = 23.7f;  // kg, the rider's parts as buildRider lists them
using bikes::FrameStyle;
using bikes::Paints;
using bikes::part;

// Loads the motor sound on the first call and shares it between all bikes. `tried` is set before
// the attempt, so a missing file is looked for once and later calls return null straight away.
std::shared_ptr<AudioClip> motorClip(World& w) {
  static std::shared_ptr<AudioClip> clip;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const std::string path = std::string(RR_GENERATED_ASSETS_DIR) + "/sounds/motor.wav";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) clip = AudioClip::loadWav(path, w.engine().log());
  }
  return clip;
}

// ---- the bike ---------------------------------------------------------------

struct BikeParts {
  // Non-owning pointers to components that buildBike has just added; they serve to join the rider
  // to the frame and to fill the controller's fields.
  Rigidbody* body;
  Rigidbody* frontFork;
  Rigidbody* rearFork;
  Rigidbody* frontWheel;
  Rigidbody* rearWheel;
  ParticleSystem* exhaust;
};

// The fork has to exist already, since the hinge connects to it. The hinge axis is z, across the
// bike, which faces +x, so the wheel rolls along the track.
Rigidbody& wheel(World& w, Transform& root, const char* name, Vector3 pos, const BikeSpec& s,
                 const Paints& p, Rigidbody& fork) {
  GameObject& o = w.create(name, &root);
  o.setLayer(layer::kMotorcycle);
  o.transform().setLocalPosition(pos);
  auto& shape = o.addComponent<SphereCollider>();
  shape.setRadius(s.wheelRadius);
  // The exact name decides which end this is: any spelling other than "frontWheel" silently gets
  // the rear wheel's grip, mass and drag.
  const bool isFront = std::string(name) == "frontWheel";
  shape.setFriction(isFront ? kFrontGrip : kRearGrip);
  auto& rb = o.addComponent<Rigidbody>();
  rb.setMass(isFront ? s.frontWheelMass : s.wheelMass);
  rb.setAngularDrag(isFront ? s.frontDrag : kRearDrag);
  auto& hinge = o.addComponent<HingeJoint>();
  hinge.setConnectedBody(&fork);
  hinge.setAxis(Vector3::forward());
  o.addComponent<collide>();
  bikes::wheelLook(w, o.transform(), s, p);
  return rb;
}

// A fork: a body sprung along `slide` (local axis) on the frame.
Rigidbody& fork(World& w, Transform& root, const char* name, Vector3 pos, Vector3 size,
                const BikeSpec& s, Rigidbody& body) {
  const bool isFront = std::string(name) == "FrontFork";
  // A frontSpring of 0 means the same spring as the rear: Razor gets 4000 at both ends, while
  // Ton-Up gets 1800 in front and 4200 behind.
  const float k = isFront && s.frontSpring > 0 ? s.frontSpring : s.suspension;
  GameObject& o = w.create(name, &root);
  o.setLayer(layer::kMotorcycle);
  o.transform().setLocalPosition(pos);
  o.addComponent<BoxCollider>().setSize(size);
  auto& rb = o.addComponent<Rigidbody>();
  rb.setMass(s.forkMass);
  auto& j = o.addComponent<ConfigurableJoint>();
  j.setConnectedBody(&body);
  // The joint's axis 0 is turned to point up, so index 0 in the motion, drive and target calls
  // below means vertical travel.
  j.setAxis(Vector3::up());
  j.setSecondaryAxis(Vector3::right());
  j.setLinearMotion(0, JointMotion::kLimited);
  j.setLinearLimit(0.07f);
  // The damper follows the spring at 6 %, so a stiffer fork is also damped harder: 4000 gives 240,
  // 1800 gives 108.
  j.setDrive(0, {.positionSpring = k, .positionDamper = k * 0.06f});
  if (isFront && s.frontPreload != 0) j.setTargetPosition({s.frontPreload, 0, 0});
  return rb;
}

// The order in which children are created under the root is part of the template's contract: Body,
// FrontFork, RearFork, frontWheel, rearWheel, with the rider added afterwards as number 5.
BikeParts buildBike(World& w, Transform& root, const BikeSpec& s, const Paints& p) {
  const float half = s.wheelbase * 0.5f;
  const bikes::Layout at = bikes::layoutOf(s);
  GameObject& bodyObject = w.create("Body", &root);
  bodyObject.setLayer(layer::kMotorcycle);
  bodyObject.setTag("Player");
  bodyObject.transform().setLocalPosition(at.body);
  bodyObject.addComponent<BoxCollider>().setSize({s.wheelbase * 0.7f, 0.34f, 0.3f});
  auto& body = bodyObject.addComponent<Rigidbody>();
  // With two forks of 2 kg and wheels of 3 and 5 kg, every bike in the table comes to 14 kg, the
  // same as its rider. The controller values are tuned to that balance.
  body.setMass(2);
  bodyObject.addComponent<player>();  // the bike's own crash detector
  // The two camera points have to be the first objects parented here; the exhaust and the visual
  // parts come later so that they don't shift those indices.
  Transform& bt = bodyObject.transform();

  // Children 0 and 1: the follow camera's alternative point and the finish view point.
  w.create("CameraPoint", &bt).transform().setLocalPosition({1.5f, 0.5f, 0});
  w.create("FinishPoint", &bt).transform().setLocalPosition({0, 0.8f, 0});

  GameObject& ex = w.create("Exhaust", &bt);
  // The z offset follows the pipe that frameLook draws: 0.2 for the muscle bike's left pipe, 0.16
  // for the plain pipe of the others.
  ex.transform().setLocalPosition({-half + 0.05f, -0.15f, s.style == FrameStyle::kMuscle ? 0.2f : 0.16f});
  ex.transform().setLocalEulerAngles({-10, -90, 0});
  auto& smoke = ex.addComponent<ParticleSystem>();
  // Smoke stays off until something starts it through the exhaust pointer handed to the
  // controller.
  smoke.playOnAwake = false;
  smoke.emissionRate = 35;
  smoke.lifetime = 0.9f;
  smoke.startSpeed = 1.6f;
  smoke.spreadAngle = 12;
  // Each puff grows while its alpha falls from 0.55 to 0, so it fades out instead of popping when
  // its lifetime ends. The positive gravity makes it rise.
  smoke.startSize = 0.1f;
  smoke.endSize = 0.55f;
  smoke.startColor = Color{0.75f, 0.75f, 0.78f, 0.55f};
  smoke.endColor = Color{0.85f, 0.85f, 0.88f, 0};
  smoke.gravity = {0, 0.6f, 0};
  smoke.drag = 1.5f;

  auto& motor = bodyObject.addComponent<AudioSource>();
  motor.loop = true;
  motor.playOnAwake = true;
  motor.clip = motorClip(w);
  motor.setVolume(0.5f);

  bikes::frameLook(w, bt, s, p);

  Rigidbody& front = fork(w, root, "FrontFork", at.frontFork, {0.08f, 0.5f, 0.2f}, s, body);
  bikes::frontForkLook(w, front.gameObject().transform(), s, p);
  Rigidbody& rear = fork(w, root, "RearFork", at.rearFork, {half * 0.9f, 0.08f, 0.2f}, s, body);
  bikes::rearForkLook(w, rear.gameObject().transform(), s, p);

  Rigidbody& fw = wheel(w, root, "frontWheel", at.frontWheel, s, p, front);
  Rigidbody& rw = wheel(w, root, "rearWheel", at.rearWheel, s, p, rear);
  return {&body, &front, &rear, &fw, &rw, &smoke};
}

// ---- the rider --------------------------------------------------------------

struct RiderJoints {
  // The joints that tie the rider to the frame, collected for the controller. Forearms and shins
  // carry two hinges each, so the grip and peg hinges are remembered here rather than looked up by
  // type.
  HingeJoint* leftHand;
  HingeJoint* rightHand;
  HingeJoint* leftFoot;
  HingeJoint* rightFoot;
  ConfigurableJoint* hips;
};

// A limb from a to b (positions in the bike root's space, z sets the side).
GameObject& bone(World& w, Transform& parent, const char* name, Vector3 a, Vector3 b, float radius,
                 float mass) {
  GameObject& o = w.create(name, &parent);
  o.setLayer(layer::kRagdoll);
  const Vector3 d = b - a;
  const float length = d.magnitude();
  // Placed at the midpoint and turned so that local y runs from a to b. This is a world position
  // although a and b are in root space, which agrees only while the root sits at the origin.
  o.transform().setPosition((a + b) * 0.5f);
  o.transform().setRotation(Quaternion::fromToRotation(Vector3::up(), d));
  auto& c = o.addComponent<CapsuleCollider>();
  c.setRadius(radius);
  // One radius longer than the bone, so neighbouring limbs overlap at their joint instead of
  // leaving a gap.
  c.setHeight(length + radius);
  o.addComponent<Rigidbody>().setMass(mass);
  o.addComponent<MeshRenderer>(Mesh::capsule(radius, length + radius), riderMaterial());
  return o;
}

// A hinge about z on `o` at the world point `at`, to `to`.
HingeJoint& hingeAt(GameObject& o, Vector3 at, Rigidbody& to, float lo = 0, float hi = 0) {
  auto& h = o.addComponent<HingeJoint>();
  h.setConnectedBody(&to);
  // Limbs are rotated to lie along their bones, so the world z axis and the world anchor are
  // converted to the limb's own space. Without that each hinge would turn about a tilted axis.
  h.setAxis(o.transform().inverseTransformDirection(Vector3::forward()));
  h.setAnchor(o.transform().inverseTransformPoint(at));
  // Equal limits mean no limits: the grips and pegs use the default 0, 0 and turn freely. A hinge
  // locked at one angle can't be asked for this way.
  if (lo != hi) {
    h.setUseLimits(true);
    h.setLimits(lo, hi);
  }
  return h;
}

RiderJoints buildRider(World& w, Transform& root, const BikeSpec& s, const Paints& p, Rigidbody& body) {
  // The pose follows the bike's size. With a radius of 0.33 and a wheelbase of 1.45 the seat is at
  // 0.95, the hips at 1.01, the neck at 1.61 and the bar at x = 0.425.
  const float seat = s.wheelRadius + 0.62f;
  const float half = s.wheelbase * 0.5f;
  const Vector3 hip{-0.22f, seat + 0.06f, 0};
  const Vector3 neck{0.02f, seat + 0.66f, 0};
  const Vector3 bar{half - 0.3f, seat + 0.28f, 0};
  const Vector3 knee{0.14f, seat - 0.02f, 0};
  const Vector3 peg{-0.12f, s.wheelRadius + 0.16f, 0};

  GameObject& pelvis = w.create("Biker", &root);
  pelvis.setLayer(layer::kRagdoll);
  pelvis.transform().setPosition(hip + Vector3{0, 0.02f, 0});
  // The collider is narrower than the drawn pelvis: its half width of 0.11 clears the thighs,
  // whose inner sides are at 0.2 − 0.07 = 0.13.
  pelvis.addComponent<BoxCollider>().setSize({0.26f, 0.18f, 0.22f});  // between the legs
  auto& pelvisBody = pelvis.addComponent<Rigidbody>();
  pelvisBody.setMass(5);
  pelvis.addComponent<MeshRenderer>(Mesh::box({0.26f, 0.18f, 0.32f}), riderMaterial());
  Transform& pt = pelvis.transform();

  GameObject& spine = bone(w, pt, "Spine", hip + Vector3{0.02f, 0.1f, 0}, neck, 0.11f, 6);
  hingeAt(spine, hip + Vector3{0.02f, 0.1f, 0}, pelvisBody, -20, 30);
  auto& spineBody = *spine.getComponent<Rigidbody>();

  GameObject& head = w.create("Head", &spine.transform());
  head.setLayer(layer::kRagdoll);
  head.transform().setPosition(neck + Vector3{0.06f, 0.2f, 0});
  head.addComponent<SphereCollider>().setRadius(0.13f);
  head.addComponent<Rigidbody>().setMass(1.5f);
  hingeAt(head, neck + Vector3{0, 0.04f, 0}, spineBody, -20, 20);
  part(w, head.transform(), "Helmet", Mesh::sphere(0.145f), p.accent, {0.0f, 0.02f, 0});
  part(w, head.transform(), "Visor", Mesh::box({0.05f, 0.08f, 0.2f}), p.rubber, {0.12f, 0.0f, 0});

  RiderJoints joints{};
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? 0.24f : -0.24f;  // limbs clear of the torso
    const Vector3 shoulder = neck + Vector3{-0.02f, -0.06f, z};
    // The hands end at z = ±0.40, just inside the ends of the drawn handlebar, which is 0.86 long.
    const Vector3 hand = bar + Vector3{0, 0, z + (side == 0 ? 0.16f : -0.16f)};  // wide bars: forearms clear the knees
    const Vector3 elbow = (shoulder + hand) * 0.5f + Vector3{-0.05f, 0.09f, 0};  // bent: room to lean
    GameObject& upper = bone(w, spine.transform(), side == 0 ? "LeftUpperArm" : "RightUpperArm",
                             shoulder, elbow, 0.055f, 1.2f);
    hingeAt(upper, shoulder, spineBody, -60, 60);
    GameObject& fore = bone(w, upper.transform(), side == 0 ? "LeftForeArm" : "RightForeArm", elbow,
                            hand, 0.05f, 0.9f);
    hingeAt(fore, elbow, *upper.getComponent<Rigidbody>(), -35, 35);  // the arms hold the torso up
    HingeJoint& grip = hingeAt(fore, hand, body);

    const float lz = side == 0 ? 0.2f : -0.2f;
    const Vector3 hipJoint = hip + Vector3{0, 0, lz};
    const Vector3 kneeJoint = knee + Vector3{0, 0, lz};
    const Vector3 foot = peg + Vector3{0, 0, lz + (side == 0 ? 0.03f : -0.03f)};
    GameObject& thigh = bone(w, pt, side == 0 ? "LeftThigh" : "RightThigh", hipJoint, kneeJoint,
                             0.07f, 2.2f);
    hingeAt(thigh, hipJoint, pelvisBody, -90, 90);
    GameObject& shin = bone(w, thigh.transform(), side == 0 ? "LeftShin" : "RightShin", kneeJoint,
                            foot, 0.065f, 1.3f);
    hingeAt(shin, kneeJoint, *thigh.getComponent<Rigidbody>(), -100, 100);
    HingeJoint& peg_ = hingeAt(shin, foot, body);
    part(w, shin.transform(), "Boot", Mesh::box({0.1f, 0.1f, 0.1f}), p.rubber,
         shin.transform().inverseTransformPoint(foot));
    (side == 0 ? joints.leftHand : joints.rightHand) = &grip;
    (side == 0 ? joints.leftFoot : joints.rightFoot) = &peg_;
  }

  // The limbs' masses above make a 23.7 kg rider; the template's rider weighs
  // its BikeSpec's riderMass, shared the same way.
  for (Rigidbody* limb : pelvis.getComponentsInChildren<Rigidbody>())
    limb->setMass(limb->mass() * s.riderMass / kLimbMasses);

  // The hips slide fore and aft on the seat: the lean.
  auto& hips = pelvis.addComponent<ConfigurableJoint>();
  hips.setConnectedBody(&body);
  hips.setAxis(Vector3::right());
  hips.setSecondaryAxis(Vector3::up());
  hips.setLinearMotion(0, JointMotion::kFree);
  // Axis 2 is perpendicular to the slide and the vertical, so this lets the pelvis pitch by 20
  // degrees either way.
  hips.setAngularMotion(2, JointMotion::kLimited);
  hips.setAngularLimit(2, -20, 20);
  // The spring pulls the hips to the joint's target along x, and the controller's lean targets are
  // positions on this same axis.
  hips.setDrive(0, {.positionSpring = 4000, .positionDamper = 250});
  joints.hips = &hips;

  // A slim trigger around the torso: the rider's sense of touch. It lies on
  // the bike's layer, so while the rider sits on the bike it feels neither
  // the bike nor the rider's own limbs (both layer pairs are off until a crash).
  GameObject& sense = w.create("RiderTrigger", &spine.transform());
  sense.setLayer(layer::kMotorcycle);
  auto& senseShape = sense.addComponent<CapsuleCollider>();
  senseShape.setRadius(0.12f);
  senseShape.setHeight(0.46f);
  senseShape.setCenter({0, 0.03f, 0});
  senseShape.setTrigger(true);
  auto& touch = sense.addComponent<BodyTrigger>();
  Log& log = w.engine().log();
  touch.bonesCrackSound = soundClip("crash_bones", log);
  touch.hitSound = soundClip("crash_hit", log);
  touch.oohCrowdSound = soundClip("crowd", log);
  return joints;
}

// The spec is captured by value, so the template doesn't depend on the caller's reference. The
// lambda runs once for each bike built and makes fresh paints each time, whereas the rider's
// material is shared by all.
Template makeBike(const BikeSpec& spec) {
  return Template{std::string("Bike") + spec.model, [spec](World& w) -> GameObject& {
                    GameObject& root = w.create(std::string("Bike") + spec.model);
                    root.setLayer(layer::kMotorcycle);
                    const Paints paints(spec.look);
                    const BikeParts bike = buildBike(w, root.transform(), spec, paints);
                    const RiderJoints rider = buildRider(w, root.transform(), spec, paints, *bike.body);

                    auto& c = root.addComponent<Motorcycle_Controller>();
                    c.forMobile = true;
                    c.body = bike.body;
                    c.frontFork = bike.frontFork;
                    c.rearFork = bike.rearFork;
                    c.frontWheel = bike.frontWheel;
                    c.rearWheel = bike.rearWheel;
                    c.exhaust = bike.exhaust;
                    c.leftHand = rider.leftHand;
                    c.rightHand = rider.rightHand;
                    c.leftFoot = rider.leftFoot;
                    c.rightFoot = rider.rightFoot;
                    c.hips = rider.hips;
                    // Offsets along the hips' slide axis, 0.22 to either side of the seated
                    // position; y and z stay 0 because only axis 0 is driven.
                    c.leanBackwardTargetPosition = {-0.22f, 0, 0};
                    c.leanForwardTargetPosition = {0.22f, 0, 0};
                    c.leanNormalTargetPosition = {0, 0, 0};
                    c.speed = spec.speed;
                    c.groundedWeightFactor = spec.groundedWeightFactor;
                    c.inAirRotationSpeed = spec.inAirRotationSpeed;
                    c.wheelieStrength = spec.wheelieStrength;
                    c.leanSpeed = spec.leanSpeed;
                    c.currentControl();  // tilt steering only when the "control" key asks for it
                    return root;
                  }};
}

}  // namespace

// Made on the first call and kept until the program ends, so every caller holds the same instance.
std::shared_ptr<Material> riderMaterial() {
  static const std::shared_ptr<Material> shared = [] {
    auto m = Material::lit(Color::hex(0xe6e2da), 0.3f, 0.4f);
    m->name = "Rider";
    return m;
  }();
  return shared;
}

// Templates come out in the order of the spec table, which makes a bike's row its number:
// inserting a row in the middle renumbers the bikes after it.
std::vector<Template> makeBikeTemplates() {
  std::vector<Template> out;
  for (const BikeSpec& spec : bikes::specs()) out.push_back(makeBike(spec));
  return out;
}

}  // namespace rr
