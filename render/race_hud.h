// The race HUD: the finished frame on the screen, the rev counter and the nitro gauge, the
// recovery message, the panel of the race type, the minimap, the countdown and the results.
// Everything is laid out in 800 x 600 units with the origin at the lower left.
#pragma once

#include <cstdint>

#include "physics/ne_math.h"

// The rev counter arc's peak-hold angle in degrees; kept from frame to frame and race to race.
extern float g_rpmDialAngle;

// The rev needle's angle: 0 at 1000 rpm and below, 240 at about 7316 rpm and above.
float RevTargetAngle(float rpm);
// The arc's held angle after one frame: it jumps up to the target and falls back by 1.2 % of
// the gap per unit of frame factor.
float HeldDialAngle(float held, float target, float frameFactor);
// 1 during the race; after the end it fades out with the race-flow clock over one second.
float HudAlpha(bool raceOver, float raceFlowClock);
// The speed the HUD shows for a velocity (units per second).
std::int32_t ShownSpeed(const neV3& velocity);
// The gear as shown: " N", " R" or the gear padded to two places. out holds at least 8 bytes.
void FormatGear(std::int32_t gear, char* out);
// The nitro lamp's colour: grey when cool, amber from heat 66.6, pulsing red while exhausted.
void NitroLampColour(float heat, bool exhausted, float clock, float rgb[3]);
// The recovery message's alpha at recovery flash r: it fades in and out as r falls from 1 to 0.
float RecoveryMessageAlpha(float recoveryFlash, float hudAlpha);

// The last drawing step of a race frame, with the window's framebuffer bound, the viewport at
// the screen size and blending off: the scene picture (a rectangle texture of the screen's size),
// the bloom in g_postTexA over it, then the HUD. Main thread; reads only the frame's copies and
// live fields that are single atomic values.
void DrawRaceHud(unsigned picture);
