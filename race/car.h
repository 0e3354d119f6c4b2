// The racing car: its body in the physics world, wheels, controls, gearbox, nitro, race progress,
// effect and sound levels, and the copies of that state the drawing takes from the race step.
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "physics/physics.h"

// Index of a car in g_cars. Slots 1..3 are the opponents; 4..7 are never raced.
enum class CarSlot : std::int32_t { Player = 0, PursuitPolice = 3 };
// Car model numbers: 0..14 street cars, 15 and 16 the police cars (they run the siren).
enum class CarModel : std::int32_t { PoliceA = 15, PoliceB = 16 };

inline constexpr int kCarCount = 8;
inline constexpr int kRaceCarCount = 4;
inline constexpr int kWheelCount = 4;  // 0 front right, 1 front left, 2 rear right, 3 rear left

// A vector the drawing reads while the race step writes it: each component on its own is atomic,
// and a mix of two neighbouring steps is acceptable to the reader.
struct SharedV3 {
  Shared<f32> v[4];

  SharedV3() = default;
  SharedV3(const neV3& value) { *this = value; }  // NOLINT: reads like an neV3
  SharedV3& operator=(const neV3& value) {
    for (int i = 0; i < 4; ++i) v[i] = value[i];
    return *this;
  }
  operator neV3() const { return neV3{{v[0], v[1], v[2], v[3]}}; }  // NOLINT
};

// Fields marked "live" are read by the main thread's drawing while the worker writes them, so
// they are Shared. The others belong to the worker, or cross through the Snap/Draw copies.
class Car {
 public:
  Car();
  virtual ~Car();

  // Builds the car's body for a new race on the grid and resets the per-race state.
  void CreateBody(neSimulator* simulator, const neV3* startPos, const neV3* startDir);
  // The wheel step, run by the controller callback in every physics sub-step.
  void PhysicsStep(neRigidBodyController* controller);
  void UpdatePlayer(f32 frameFactor);
  void UpdateAI(f32 frameFactor);
  // A computer car that has stood still too long: back to its grid heading, lifted clear.
  void ResetUpright();
  void UpdateRemote(f32 frameFactor, std::int32_t player);
  // On a LAN client: the received exhaust state into the car's emitters.
  void ApplyReplicatedEffects();

  // The race step's copy of the drawn fields, and the frame's copy of that.
  void TakeStepCopy();
  void TakeFrameCopy();

  neRigidBody* body = nullptr;      // user data points back at the car
  f32 wheelDrop[kWheelCount] = {};  // 1.25 minus the sensor depth: 1.25 with the wheel in the air
  f32 wheelDropSnap[kWheelCount] = {};
  f32 wheelDropDraw[kWheelCount] = {};
  Shared<std::int32_t> slot{-1};  // live; -1 while in no race
  f32 driveForce = 0;
  f32 bumpTimer = 0;  // a computer driver gets no drive force while above 0
  f32 launch = 0;
  f32 speed = 0;
  f32 rpm = 0;
  Shared<f32> rpmShown{0};       // live
  f32 steer = 0;                 // radians, positive to the left
  Shared<f32> steerSmoothed{0};  // live: the drawn front-wheel angle
  f32 slipRatio = 0;
  f32 wheelSpin[kWheelCount] = {};  // degrees
  f32 wheelSpinSnap[kWheelCount] = {};
  f32 wheelSpinDraw[kWheelCount] = {};
  std::int32_t aiTarget = 0;
  std::int32_t aiLookAhead = 0;
  Shared<std::int32_t> model{0};  // live: CarModel
  f32 aiReverseTimer = 0;
  f32 aiStuckTimer = 0;
  f32 aiLostTimer = 0;  // computer driver: seconds since it last reached the point it drives to
  std::uint8_t aiReversing = 0;
  Shared<f32> brakeLight{0};  // live
  neM3 startRotation{};
  std::uint8_t reverseArmed = 0;
  std::uint8_t brakeHeld = 0;
  Shared<f32> nitro{0};                    // live: player's heat 0..100, remote car's reserve
  Shared<std::uint8_t> nitroExhausted{0};  // live
  Shared<std::int32_t> gear{0};            // live: -1 reverse, 0 neutral, 1..5
  f32 backfire = 0;
  Shared<f32> headlight{0};                // live
  Shared<f32> braking{0};                  // live: 0 or 1
  Shared<f32> reversing{0};                // live: 0 or 1
  f32 crashCooldown = 0;                   // the player's crash sounds need it above 2.0
  Shared<std::int32_t> lap{0};             // live
  Shared<std::int32_t> nextCheckpoint{0};  // live
  std::int32_t checkpointsPassed = 0;
  Shared<std::int32_t> place{0};  // live: 1..4
  f32 pathFraction = 0;
  std::int32_t pathIndex = 0;
  std::int32_t pathPoint = 0;
  Shared<f32> progress{0};  // live
  std::int32_t driver = 0;  // 0 this machine's player, -1 a computer driver, n + 1 remote player n
  std::int32_t resultSlot = 0;
  f32 revPhase = 0;
  f32 remoteLoad = 0;
  f32 slide = 0;
  f32 burnout = 0;
  std::int32_t skidWrite[kWheelCount] = {};
  std::int32_t skidWriteSnap[kWheelCount] = {};
  std::int32_t skidWriteDraw[kWheelCount] = {};
  std::uint8_t skidding[kWheelCount] = {};
  neV3 skidLast[kWheelCount] = {};
  neV3 skidLeft[kWheelCount] = {};
  neV3 skidRight[kWheelCount] = {};
  f32 skidAlpha[kWheelCount] = {};
  f32 smokeTimer[kWheelCount] = {};
  std::uint8_t smoking[kWheelCount] = {};
  neV3 smokeLast[kWheelCount] = {};
  neV3 smokeVelocity[kWheelCount] = {};
  std::int32_t smokeWrite[kWheelCount] = {};
  neV3 position{};  // body state cached at the start of each physics sub-step
  neM3 rotation{};
  neV3 angularVelocity{};
  neV3 angularMomentum{};
  neV3 velocity{};
  neV3 velocitySnap{};
  neV3 velocityDraw{};
  f32 speedFactorDraw = 0;
  f32 speedFactorSnap = 0;
  Shared<f32> speedFactor{0};  // live
  f32 nitroFlameDraw = 0;
  f32 nitroFlameSnap = 0;
  Shared<f32> nitroFlame{0};  // live
  f32 recoveryFlash = 0;
  f32 recoveryFlashSnap = 0;
  f32 recoveryFlashDraw = 0;
  Shared<std::int32_t> raceMinutes{0};  // live, as are all the times below
  Shared<std::int32_t> raceSeconds{0};
  Shared<f32> raceHundredths{0};
  Shared<std::int32_t> lapMinutes{0};
  Shared<std::int32_t> lapSeconds{0};
  Shared<f32> lapHundredths{0};
  Shared<std::int32_t> bestMinutes{0};
  Shared<std::int32_t> bestSeconds{0};
  Shared<f32> bestHundredths{0};
  Shared<std::int32_t> trapBest{0};  // live
  std::int32_t trapSum = 0;
  std::int32_t trapCount = 0;           // in a Pursuit race: the lap-extended path index
  Shared<std::int32_t> trapAverage{0};  // live
  Shared<f32> arrest{0};                // live: 0..100
  Shared<std::int32_t> bustedCount{0};  // live
  Shared<f32> forceMultiplier{0};       // live
  f32 nitroBoost = 0;
  neV3 frontHeading{};
  neV3 flatForward{};
  SharedV3 contactPoint;  // live: last touch of the body box or a corner sphere, body frame
  Shared<f32> scrape{0};  // live: 0..1
  std::int32_t partChoices[6] = {};
  std::int32_t styleChoices[2] = {};
  f32 paint[3] = {};
  std::int32_t extraChoice = 0;
  std::int32_t reserved = 0;
  std::uint8_t dustRespawn = 0;
  std::uint8_t dust2Respawn = 0;
  std::uint8_t fireRespawn = 0;
  f32 fireLife = 0;
  f32 fireColour[3] = {};
  std::uint8_t smokeRespawn = 0;
  f32 smokeLife = 0;
  f32 tyreGain = 0;
  f32 engineGains[3] = {};
  f32 enginePitch = 0;
  f32 rivalGain = 0;
  f32 rivalPitch = 0;
  f32 ambientGain = 0;
  f32 windGain = 0;
  std::int32_t gearEvent = 0;
  std::int32_t nitroEvent = 0;
  std::int32_t checkpointReached = 0;
  std::int32_t crashEvent = 0;
};

extern Car g_cars[kCarCount];

// The racing car whose body this is (its user data), or null for any other body.
Car* RacingCarOf(const neRigidBody* body);

// Hands every sub-step of a racing car's body to that car's wheel step.
class CarControllerCallback : public neRigidBodyControllerCallback {
 public:
  void RigidBodyControllerCallback(neRigidBodyController* controller, f32 timeStep) override;
};
extern CarControllerCallback g_carControllerCallback;
