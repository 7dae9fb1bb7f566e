#pragma once
// The bike controller, on the root of every bike template. Turns the four
// controls (throttle, brake, lean back, lean forward) and the device tilt into
// torques about z on the wheels and the main body, keeps the bike upright with
// its two stabilisers, leans the rider through the hips joint, and runs the
// motor sound and the exhaust. Publishes itself in `instance`.
//
// The ride is in the x-y plane: the bike faces +x, a negative torque about z
// drives the wheels forwards and a positive rotation about z lifts the front.
// Every torque below already contains Δt (the fixed step inside the physics
// step, the frame time elsewhere). The controls are read at the start of
// every physics step and the rider leaned after it, so that a ride comes out
// the same whatever the drawing rate; the motor sound and the exhaust follow
// the frames.
//
// Field names are the ones scene content and other behaviours use.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/physics/PhysicsTypes.h"

namespace rr {

class Animator;
class AudioSource;
class ControlTap;
class ConfigurableJoint;
class GameObject;
class HingeJoint;
class ParticleSystem;
class Rigidbody;

class Motorcycle_Controller : public BehaviourOf<Motorcycle_Controller> {
 public:
  static void declare(Operations<Motorcycle_Controller>& ops);

  // The live controller; set at set-up, never cleared (reads empty once it is destroyed).
  static Ref<Motorcycle_Controller> instance;
  bool forMobile = false;  // true: the session controller's on-screen flags; false: arrow keys
  bool is2D = false;
  bool usingAccelerometer = false;

  // Shared ride state, outliving scenes; set-up clears it for each new bike.
  static bool crash;           // the rider has hit something fatal
  static bool crashed;         // the rider is released: no per-frame work, no physics step
  static bool isControllable;  // player input has effect
  static bool isAccelerateTurorial;
  static bool isBrakeTurorial;
  static bool isLeftRightTurorial;
  static bool isJumpTurorial;
  static int score;
  // Sees (and may replace) the controls each physics step while a ride is recorded
  // or replayed; not owned, empty otherwise.
  static ControlTap* controlTap;

  Ref<Rigidbody> body;  // the frame; its object carries a collider and the motor sound
  Ref<Rigidbody> frontFork;
  Ref<Rigidbody> rearFork;
  Ref<Rigidbody> frontWheel;
  Ref<Rigidbody> rearWheel;

  float speed = 88;  // rad/s: the wheels' angular speed limit (set once at set-up), drive factor
  float groundedWeightFactor = 20;
  float inAirRotationSpeed = 150;
  float wheelieStrength = 15;

  Ref<HingeJoint> leftHand;
  Ref<HingeJoint> rightHand;
  Ref<HingeJoint> leftFoot;
  Ref<HingeJoint> rightFoot;
  Ref<ConfigurableJoint> hips;  // its target position is the rider lean

  // Hips target positions, in the hips joint's own axes.
  Vector3 leanBackwardTargetPosition;
  Vector3 leanForwardTargetPosition;
  Vector3 leanNormalTargetPosition;
  float leanSpeed = 2;

  Ref<ParticleSystem> dirt;
  Ref<ParticleSystem> exhaust;
  RaycastHit hit;  // the last wheel ray's hit

  bool onGround = false;  // kept by the wheel contact tracker
  bool inAir = false;     // kept by the wheel contact tracker; selects the air behaviour

  Ref<AudioSource> audioSource;  // the motor sound, taken from the body at set-up
  float pitch = 0;               // within [0.5, 1.8] once the first frame has run
  bool flip = false;             // set when the bike stands on its head

  Ref<GameObject> frontFlip;
  Ref<GameObject> backFlip;
  Ref<GameObject> frontFlipTime;
  Ref<GameObject> backFlipTime;

  // The control flags: throttle, brake, lean back, lean forward. Rewritten
  // at the start of every physics step.
  bool accelerate = false;
  bool brake = false;
  bool left = false;
  bool right = false;

  bool isLeftRight_OverRide = false;
  bool isAccelerometer = true;  // tilt steering when no lean control is held
  float boost = 1;              // factor of the front-wheel drive impulse

  bool _is_rear_wheel_on_ground = false;
  bool _is_front_wheel_on_ground = false;
  float wheeeleeee = 0;  // current strength of the wheelie limiter

  Ref<Animator> mainCameraForSpeed;  // bools "speedIncrease" and "breakPressed"; may be empty

  bool is_OverrideControls = false;
  bool is_OverrideControlsLevel9 = false;
  bool is_OverrideControlPunch = false;
  Ref<GameObject> fireObject;

  // Operations (all reachable by name as well).
  void NormalEverything();
  void currentControl();
  void check_front_wheel_hit();
  void check_rear_wheel_hit();
  void FreezeBike();
  void UnFreezeBike();
  void MoveeeBikeeeOnBlock();
  void StopBikeeeOnBlock();
  void StopInChinesesHurdles();
  void StopInFinishLevel33();
  void FalseEveryButton();
  void CallingStablePoint();
  void stablePoint();
  void stablePoint222();
  void stablePointDis();
  void stablePointL31();
  void Fffff();
  void OnFailAndCompleteHideExaust();

  // The main body's rotation about z in degrees, within [0, 360); 0 is level.
  float bodyAngle() const;
  // The wheelie limiter's band (1 to 5) for a body angle within [0, 117]; 0 above.
  static int wheelieBand(float angle);

  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;
  void onAfterFrame() override;
  void onDestroyed() override;

 private:
  // Reads the controls (and hands them to the tap); into the flags if `keep`.
  void readControls(bool keep);
  void leanRider(float dt);
  void runMotorAndExhaust(float dt);
  void stabilise(float dt);
  void drive(float dt);
  void overrideRotation(float k, float dt);
  void applySpeedCameraRule();
  float tiltX() const;  // the device tilt read with this step's controls
  void preset(float mass, float drag, float angularDrag);

  float tilt_ = 0;
  Routine leanAfterEachStep();  // started at set-up, for the bike's life
};

}  // namespace rr
