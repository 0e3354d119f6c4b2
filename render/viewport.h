// The viewport and the perspective of the menus, the race and the finish.
#pragma once

// Far clip distances of the race views: the sky box is drawn out to kSkyFarPlane, everything
// else to kSceneFarPlane, which is also how far the main culling camera sees.
inline constexpr float kSkyFarPlane = 15000.0f;
inline constexpr float kSceneFarPlane = 500.0f;

// Far clip distance of the race projection: kSkyFarPlane until the race scene first sets it,
// then whichever the scene last chose. Main thread only.
extern float g_raceFarPlane;

// The perspective ResizeViewport loads, as gluPerspective takes it.
struct ViewProjection {
  double fovy;    // vertical field of view, degrees
  double aspect;  // width / height
  double zNear;
  double zFar;
};

// The perspective for a viewport of this size, from what is being drawn: the menus and the
// garage (the requested screen is not the race), a running race (by the player car's speed and
// nitro flame of the frame being drawn) or the finish (narrowing with the race-flow clock). A
// height of 0 counts as 1.
ViewProjection ChooseProjection(int width, int height);

// Viewport (0, 0, width, height) and the projection for what is drawn; leaves the modelview
// matrix current and loaded with the identity.
void ResizeViewport(int width, int height);
