// The traces the wheel step leaves for the drawing: one ring of skid-mark segments and one pool of
// tyre-smoke puffs per wheel of each racing car.
//
// Sharing between the threads: the race step writes the rings and pools on the worker thread
// while the main thread draws them, so every field the worker writes is a relaxed atomic (a
// reader may see a segment or puff half old, half new for one frame, never a torn value). The
// skid drawing only reads; it starts at the frame copy Car::skidWriteDraw, so the slots the next
// step overwrites are the oldest and faintest it draws. The smoke drawing ages its puffs, which
// the worker must not lose to a new puff in the same slot: the worker never touches `age` and
// `active`, it writes the puff and then raises `serial`; the drawing calls TakeNewSmokePuff
// before it reads a puff, which starts a newly written puff with its emission age.
#pragma once

#include <cstdint>

#include "race/car.h"

inline constexpr int kSkidSegmentsPerWheel = 400;
inline constexpr int kSmokePuffsPerWheel = 100;

// One quad of a skid mark in world space. Corners: 0 left and 1 right at the newer end, 2 right
// and 3 left at the older end; alpha 0 is the opacity of the newer end, alpha 1 of the older.
struct SkidSegment {
  SharedV3 corner[4];
  Shared<f32> alpha[2];
};

// One tyre-smoke puff: drawn at position + drift x age while active; gone at age 1.
struct SmokePuff {
  // Written by the wheel step.
  SharedV3 position;  // world space at emission
  SharedV3 drift;     // displacement over the puff's life
  Shared<f32> birthAge;
  Shared<f32> strength;  // 0..1: how hard the tyre slid or spun when it was emitted
  HandOver<std::uint32_t> serial{0};  // raised after each write of the fields above
  // The smoke drawing's own.
  f32 age = 0;
  std::uint8_t active = 0;
  std::uint32_t takenSerial = 0;
};

extern SkidSegment g_skidMarks[kRaceCarCount][kWheelCount][kSkidSegmentsPerWheel];
extern SmokePuff g_tyreSmoke[kRaceCarCount][kWheelCount][kSmokePuffsPerWheel];

// For the smoke drawing, before it reads a puff: a puff the wheel step has written since the last
// call becomes active with its emission age.
inline void TakeNewSmokePuff(SmokePuff& puff) {
  const std::uint32_t serial = puff.serial.Load();
  if (serial == puff.takenSerial) return;
  puff.takenSerial = serial;
  puff.age = puff.birthAge;
  puff.active = 1;
}
