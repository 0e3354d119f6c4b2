// The perspective the viewport loads for the menus, the running race and the finish.

#include <gtest/gtest.h>

#include "core/screen_words.h"
#include "frontend/front_end.h"
#include "race/car.h"
#include "race/race_flow.h"
#include "render/garage_camera.h"
#include "render/viewport.h"

namespace {

// Each row of the table sets the globals and states the perspective ChooseProjection must return.
// The rows overlap on purpose: the RaceOver row has the same finished race as later rows but
// expects the menus' near plane, so the requested screen decides first.
TEST(Viewport, ProjectionFollowsTheScreenTheRaceAndTheFinish) {
  struct Case {
    ScreenId requested;
    bool over;
    float flowClock, speedFactor, nitroFlame;
    double fovy, zNear, zFar;
  };
  g_orbitCamera.zoom = 4.0f;
  g_raceFarPlane = kSkyFarPlane;
  // In a running race full speed adds 10 degrees to 50, and full nitro at full speed another 20.
  // Half of both gives 60, not 65, so nitro's share is not a plain linear addition. After the
  // finish, speed and nitro no longer count: the angle starts at 50, is 37.5 at clock 1.25 and
  // stays at 25 for clocks 5 and 30.
  const Case cases[] = {
      {ScreenId::MainMenu, false, 0, 1, 1, 25, 4.6, 15000},
      {ScreenId::RaceOver, true, 2, 0, 0, 25, 4.6, 15000},  // the finish's screen uses the menus' view
      {ScreenId::Race, false, 0, 0, 0, 50, 0.1, 15000},
      {ScreenId::Race, false, 0, 1, 0, 60, 0.1, 15000},
      {ScreenId::Race, false, 0, 1, 1, 80, 0.1, 15000},
      {ScreenId::Race, false, 0, 0.5f, 0.5f, 60, 0.1, 15000},
      {ScreenId::Race, true, 0, 1, 1, 50, 0.1, 15000},
      {ScreenId::Race, true, 1.25f, 0, 0, 37.5, 0.1, 15000},
      {ScreenId::Race, true, 5, 0, 0, 25, 0.1, 15000},
      {ScreenId::Race, true, 30, 0, 0, 25, 0.1, 15000},
  };
  for (const Case& c : cases) {
    g_requestedScreen = c.requested;
    g_raceOver = c.over ? 1 : 0;
    g_raceFlowClock = c.flowClock;
    g_cars[0].speedFactorDraw = c.speedFactor;
    g_cars[0].nitroFlameDraw = c.nitroFlame;
    const ViewProjection p = ChooseProjection(1024, 768);
    EXPECT_NEAR(p.fovy, c.fovy, 1e-4) << static_cast<int>(c.requested) << " " << c.flowClock << " " << c.speedFactor;
    EXPECT_NEAR(p.zNear, c.zNear, 1e-6);
    EXPECT_EQ(p.zFar, c.zFar);
    EXPECT_NEAR(p.aspect, 1024.0 / 768.0, 1e-12);
  }

  // A minimised window counts as one pixel high; the scene's far plane applies in a race.
  g_raceOver = 0;
  g_raceFarPlane = kSceneFarPlane;
  // The requested screen is still Race from the last row. Height 0 is taken as 1, so the aspect is
  // 1280 / 1 rather than a division by zero.
  const ViewProjection flat = ChooseProjection(1280, 0);
  EXPECT_EQ(flat.aspect, 1280.0);
  EXPECT_EQ(flat.zFar, 500.0);
  g_raceFarPlane = kSkyFarPlane;
  g_requestedScreen = ScreenId::None;
  g_cars[0].speedFactorDraw = 0;
  g_cars[0].nitroFlameDraw = 0;
}

}  // namespace
