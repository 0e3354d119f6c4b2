// The four racing cars in the passes of the race scene: wheels with their brake discs and
// supports, bodies and lamp housings in the main pass, glass in the near pass, exhaust, gate
// particles and lamp flares in the overlay.
#pragma once

#include "core/vector_math.h"
#include "render/race_scene.h"

// Fixed numbers of the wheel placement, in the car's frame (+x forward, +y up, +z right).
inline constexpr float kWheelBaseFactor = 0.77f / 1.67f;  // times the model's wheel base value
inline constexpr float kWheelTrack = 1.15f;                // half the distance between the wheels
inline constexpr float kWheelMountHeight = 0.47f;          // minus the wheel's drop
inline constexpr float kWheelScale = 1.05f;
inline constexpr float kWheelLift = (kWheelScale - 1.0f) / 2.0f;  // keeps the scaled tyre on the road
inline constexpr float kWheelCamber = 2.0f;                // degrees, tops toward the middle
inline constexpr float kSteerDegreesPerRadian = 57.324f;
inline constexpr float kBodyLift = 0.05f;

// The part transform of wheel w (0 front right, 1 front left, 2 rear right, 3 rear left) in its
// car's frame: mount point from the wheel base (front, rear) and the drop, camber, steering of the
// front wheels by steer radians, the spin about the axle (withSpin; the wheel's support has none)
// and the left wheels turned over so their outer face looks left.
Matrix4 WheelPartTransform(int wheel, float frontBase, float rearBase, float drop, float steer, float spinDegrees,
                           bool withSpin);

// Draws the four racing cars (slots 0 to 3) for one pass. Expects the race camera's modelview
// current and texture unit 0 active. Main and Near leave program 0, 2D texturing off on units 2
// and 1 and on on unit 0 (active); Overlay leaves blending off, depth test and writes on, face
// culling on.
void DrawRacerCars(ScenePass pass);

// The main pass of the racing cars in slots first to end - 1 alone, leaving the state Main leaves.
// The race scene draws the player's car before the city (nothing stands between it and the
// camera, so the city it hides is never shaded) and the rivals after it, which the city may hide.
void DrawRacerCarsMain(int first, int end);
