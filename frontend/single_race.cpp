// The quick-race screen: a random track and car on a wide panel with the car's ratings, the race
// type, length and record of the track and its route map; Change rolls again, Start! loads it.

#include "frontend/single_race.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/screen_words.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/carousel_menu.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/race_choice_parts.h"
#include "frontend/rating_bar.h"
#include "frontend/screens.h"
#include "frontend/shine_sweep.h"
#include "frontend/window_frame.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "render/renderer_startup.h"
#include "render/route_map.h"

namespace {

constexpr float kPi = 3.1415927f;

// Tracks count from 1, so tables kept per track are read at track - 1; car models count from 0.
bool ValidTrack(int track) { return track >= 1 && track <= kQuickRaceTrackCount; }
bool ValidCar(int model) { return model >= 0 && model < kStreetCarModelCount; }

void DrawTrackRows(int track, int type, float a) {
  const char* name = nullptr;
  switch (static_cast<RaceType>(type)) {
    case RaceType::Circle: name = "Circle"; break;
    case RaceType::SpeedTrap: name = "Speed"; break;
    // Pursuit is labelled "Chase" here; RaceType::Chase itself falls to the default and draws no
    // rows.
    case RaceType::Pursuit: name = "Chase"; break;
    default: return;
  }
  PrintText(330, 240, 4, a, 1, 0.7f, true, 0, "Race type:");
  PrintText(540, 240, 1, a, 2, 0.75f, true, 2, "%s", name);
  PrintText(330, 215, 4, a, 1, 0.7f, true, 0, "Length:");
  // Each path step counts as 7 metres: a g_racePathLast of 600 prints as 4.20 km.
  PrintText(540, 215, 1, a, 2, 0.75f, true, 2, "%1.2f km", static_cast<double>(g_racePathLast) * 7.0 / 1000.0);
  PrintText(330, 190, 4, a, 1, 0.7f, true, 0, "Record:");
  const int slot = track - 1;
  if (static_cast<RaceType>(type) == RaceType::SpeedTrap)
    PrintText(540, 190, 1, a, 2, 0.75f, true, 2, "%2i", g_career.bestTrapScore[slot]);
  else
    PrintText(540, 190, 1, a, 2, 0.75f, true, 2, "%2i:%02i.%02i", g_career.recordMinutes[slot],
              g_career.recordSeconds[slot], g_career.recordHundredths[slot]);
}

}  // namespace

// Runs in every frame of the screen. The model is checked first, so an index out of range never
// reaches the swap.
void ServeSingleRaceCarSwap() {
  const int model = g_career.quickRaceCar;
  if (ValidCar(model) && CarSwapAllowed(model, 0.999f)) StartCarSwap(model, false, &g_singleRaceLoadAlpha);
}

void DrawSingleRacePanel(int /*unused*/, float alpha) {
  glColor4f(1, 1, 1, alpha);
  // The phase swings between 0 and 1 and back, one full cycle taking about 5.2 units of g_clock.
  DrawShineQuad(g_tgaTextures[32].name, -512, -128, 512, 128, 0, 0, 1, 1, 0.5f + 0.5f * std::sin(1.2f * g_clock));
  glDisable(GL_BLEND);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[23].name);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-512, -128);
  glTexCoord2f(1, 0);
  glVertex2f(512, -128);
  glTexCoord2f(1, 1);
  glVertex2f(512, 128);
  glTexCoord2f(0, 1);
  glVertex2f(-512, 128);
  glEnd();
  glDisable(GL_BLEND);
}

void SingleRaceScreen() {
  const int track = g_career.quickRaceTrack;
  // An invalid track would index the table out of bounds, so it gets Chase, the type without rows,
  // instead.
  const int type = ValidTrack(track) ? g_career.raceTypeBySlot[track - 1] : static_cast<int>(RaceType::Chase);
  // The path of this track is loaded before the length row reads g_racePathLast.
  LoadRacePath(track);
  RenderRouteMap();
  BeginMenuBlock();

  const float y = 82.0f - ButtonDrop();
  MenuButton(155, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(305, y, 0, "Change", MenuKey::One, 1);
  MenuButton(455, y, 0, "Start!", MenuKey::Enter, 4);
  MenuButton(605, y, 0, "LAN Race", MenuKey::Two, 2);

  DrawOrderLine("Single race on random track.", g_fadeFirstHalf);

  // Alpha climbs from 0 to 1 over the first half of the fade and then holds: a fade of 0.25 gives
  // about 0.71.
  const float a = std::sin(kPi * std::min(static_cast<float>(g_screenFade), 0.5f));
  PushPanelTransform(400, 300);
  glPushMatrix();
  glTranslatef(400, 183, 0);
  DrawSingleRacePanel(1, a);
  glPopMatrix();
  DrawMenuRouteMap(400 + 225, 300 - 115, 0.5f, a);

  RateCarOnShow();
  // DrawStatBar sets neither colour nor blending, so without this the bars would take whatever
  // state the drawing before them left behind.
  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  const float ratings[3] = {g_carRatingAccel, g_carRatingSpeed, g_carRatingHandling};
  for (int i = 0; i < 3; ++i) {
    glPushMatrix();
    // The bars stand at heights 180, 150 and 120, each 20 below its label.
    glTranslatef(100, 180.0f - 30.0f * static_cast<float>(i), 0);
    DrawStatBar(ratings[i], i);
    glPopMatrix();
  }

  // Reflection is off for the title alone; the flag is shared state and has to be back at 1 for
  // the rows that follow.
  g_textReflection = 0;
  PrintText(600, 275, 0, a, 1, 1.1f, false, 1, "Single Race");
  g_textReflection = 1;
  if (ValidCar(g_career.quickRaceCar))
    PrintText(100, 240, 1, a, 2, 1.1f, true, 0, "%s", kCarModelNames[g_career.quickRaceCar]);
  PrintText(100, 200, 1, a, 2, 0.55f, true, 0, "Acceleration");
  PrintText(100, 170, 1, a, 2, 0.55f, true, 0, "Speed");
  PrintText(100, 140, 1, a, 2, 0.55f, true, 0, "Handling");
  if (ValidTrack(track)) DrawTrackRows(track, type, a);
  PopPanelTransform();

  // The swap and the spinner share g_singleRaceLoadAlpha. Both come after the pop, so the spinner
  // does not move with the panel.
  ServeSingleRaceCarSwap();
  DrawReloadSpinner(&g_singleRaceLoadAlpha, 400, 350);
}
