// The garage showroom behind the menus, and the brake disc it shares with the race's cars.
#pragma once

// The car-swap curtain: 1 when the front end freezes the picture for a reload of the car on
// show, falling to 0 as the new car fades in. The orbit camera stands still while it is at 1.
extern float g_carSwapCurtain;

// The scene's own state: the clock of the camera's idle sway (+0.01 per frame factor) and the
// alpha of the underglow in the last frame.
extern float g_garageSwayClock;
extern float g_garageGlowPulse;

// Test-only: draws the showroom and its picture the longer way (the wheels before the body, the
// composite and the picture in two passes each), for comparing the two.
extern bool g_garageSceneSavingsOff;

// One frame of the showroom, with the garage and car slot 0 loaded and the menus' viewport and
// projection set: the orbit camera moves (the mouse or the screen's preset), the reflection map
// is drawn from its eye, then the room, the car, its wheels and their mirror images in a first
// layer and the glass, the floor, the shadows and the underglow in a second, composited into
// g_frameOutputTex, with the bloom in g_postTexA. Returns with framebuffer 0 bound and cleared,
// the viewport and projection of the render size, the modelview the identity, no program, face
// culling, depth test and writes on, blending off and unit 0 active with 2D texturing.
void RenderGarageScene();

// The last showroom frame (g_frameOutputTex of width x height) with its bloom added over the
// menus' 800 x 600 layout, in the current framebuffer with that projection and the identity
// modelview. Leaves blending off, unit 0 active with 2D texturing and no rectangle texturing.
void DrawGaragePicture(int width, int height);

// The brake disc of one wheel, drawn in the current modelview (the wheel's frame after its spin):
// a square of 0.64 x 0.64 at z = 0.05 facing +z, seen from both sides. slot -1 is the car on show
// in the garage; 0..3 a racing car, whose disc glows at twice its brake-light level. Leaves the
// Light program current, unit 0 active with 2D texturing on and face culling on.
void DrawBrakeDisc(int slot);
