// The race briefing screen.

#include "frontend/race_briefing.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/screen_words.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/career_carousels.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/screens.h"
#include "frontend/race_choice_parts.h"
#include "frontend/window_frame.h"
#include "race/game_tables.h"
#include "render/flat_quads.h"
#include "render/loading_spinner.h"
#include "render/renderer_startup.h"
#include "render/route_map.h"

float g_briefingLoadAlpha = 0.0f;

namespace {

constexpr float kPi = 3.1415927f;

// A null text marks an unused line, which DrawDescription skips.
struct DescriptionLine {
  const char* text;
  float x, y;
};
// The sign stands 25 left of where the text starts, as in 138 - 25 = 113, at a height between the
// two lines where there are two.
struct Description {
  DescriptionLine lines[2];
  float iconX, iconY;
};
// By race type: one or two lines and the information sign left of them.
constexpr Description kDescriptions[4] = {
    {{{"A few laps on the track laid on city streets!", 138, 75}, {nullptr, 0, 0}}, 113, 75},
    {{{"On the track there are several speed radars.", 108, 83}, {"The speed rate should be maximum!", 108, 70}},
     83, 75},
    {{{"Riders persecuted by the police. It is necessary to", 173, 83},
      {"avoid arrest and to be first at the finish line!", 173, 70}},
     148, 75},
    {{{"Perform in the role of police officers.", 128, 83}, {"Hold all violators!", 128, 70}}, 103, 75},
};

// The stage is read once so that both tests see the same value. Ready clears the spinner, a
// requested reload raises it by 0.02 a frame at time scale 1, full after 50 frames, and any other
// stage leaves it as it is.
void UpdateBriefingLoadAlpha() {
  const LoadStage stage = g_loadStage.Load();
  if (stage == LoadStage::Ready) g_briefingLoadAlpha = 0.0f;
  if (stage == LoadStage::CarReloadRequested) g_briefingLoadAlpha += 0.02f * g_timeScale;
  g_briefingLoadAlpha = std::clamp(g_briefingLoadAlpha, 0.0f, 1.0f);
}

// Track counts from 1 and is used as an index without a check; BriefingTrack keeps it within the
// table.
void DrawBandAndBadge(int track, float a) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, a);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[15].name);
  // The texture holds the bands in eighths, counted down from t = 1: episode 0 takes 0.875..1 and
  // episode 6 takes 0.125..0.25. The clamp keeps a bad episode from sampling outside them.
  const float band = 0.125f * static_cast<float>(std::clamp(g_career.selectedEpisode, 0, kEpisodeCount - 1));
  DrawTexturedRect(512, 441, 608, 465, 0, 0.875f - band, 1, 1 - band);

  DrawMenuRouteMap(280, 300, 1.0f, a);

  const int column = PlaceBadgeColumn(g_career.bestPlace[track - 1]);
  if (column >= 0) {
    // DrawMenuRouteMap has switched blending off, so it is set up again for the badge.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, a);
    glBindTexture(GL_TEXTURE_2D, g_tgaTextures[25].name);
    const float s0 = 0.25f * static_cast<float>(column);
    DrawTexturedRect(500, 190, 580, 270, s0, 0, s0 + 0.25f, 1);
  }
  glDisable(GL_BLEND);
}

// The length row is made from g_racePathLast, so LoadRacePath must have run for this track first.
// The array is fresh each frame, which BriefingRows relies on for its defaults.
void DrawRows(int track, int type, float a) {
  BriefingRow rows[5];
  const int count = BriefingRows(g_career, track, type, g_racePathLast, rows);
  for (int i = 0; i < count; ++i) {
    const float y = 400.0f - 25.0f * static_cast<float>(i);
    PrintText(440, y, 4, a, 1, 0.7f, true, 0, "%s", rows[i].label);
    if (rows[i].value[0]) PrintText(650, y, 1, a, 2, rows[i].valueScale, true, 2, "%s", rows[i].value);
  }
}

// A type outside 0..3 draws neither text nor sign, which also guards the table below.
void DrawDescription(int type) {
  if (type < 0 || type > 3) return;
  const Description& d = kDescriptions[type];
  const float alpha = g_fadeFirstHalf;
  for (const DescriptionLine& line : d.lines)
    if (line.text) PrintText(line.x, line.y, 1, alpha, 2, 0.5f, true, 0, "%s", line.text);
  DrawWarningSign(d.iconX, d.iconY, alpha);
}

}  // namespace

// Race 3 of episode 2 is track 3 + 4 * 2 = 11. With both parts clamped the result stays within
// 1..28, so callers may index the career tables with track - 1.
int BriefingTrack() {
  const int race = std::clamp(g_career.selectedRace, 1, kRacesPerEpisode);
  const int episode = std::clamp(g_career.selectedEpisode, 0, kEpisodeCount - 1);
  return race + kRacesPerEpisode * episode;
}

// Places 1 to 4 take columns 0 to 3. Place 0, not yet rated, shares column 3 with place 4.
int PlaceBadgeColumn(int bestPlace) {
  if (bestPlace < 0 || bestPlace > 4) return -1;
  return bestPlace == 0 ? 3 : bestPlace - 1;
}

// Expects freshly constructed rows: a value or scale it does not set keeps its default, so a
// reused array would show old text. On a bad type or track it returns 0 and leaves the rows
// untouched.
int BriefingRows(const CareerRecord& career, int track, int raceType, int racePathLast, BriefingRow rows[5]) {
  if (raceType < 0 || raceType > 3 || track < 1 || track > kCareerRaceCount) return 0;
  const int i = track - 1;
  const auto type = static_cast<RaceType>(raceType);
  // Indexed by the race type's number, so the order must follow RaceType.
  static const char* const kTypeNames[] = {"Circle", "Speed Trap", "Chase", "Police Pursuit"};

  rows[0].label = "Type:";
  std::snprintf(rows[0].value, sizeof rows[0].value, "%s", kTypeNames[raceType]);
  rows[1].label = "Length:";
  // A path point counts as 7 metres: 500 points give "3.50 km".
  std::snprintf(rows[1].value, sizeof rows[1].value, "%1.2f km", static_cast<double>(racePathLast) * 7.0 / 1000.0);

  rows[2].label = type == RaceType::SpeedTrap ? "Top Speed:" : type == RaceType::Chase ? "Best Time:" : "Best Lap:";
  // Speed Trap keeps a whole number, the other types a time: 1 minute, 5 seconds and 7 hundredths
  // print as " 1:05.07".
  if (type == RaceType::SpeedTrap)
    std::snprintf(rows[2].value, sizeof rows[2].value, "%2i", career.bestTrapScore[i]);
  else
    std::snprintf(rows[2].value, sizeof rows[2].value, "%2i:%02i.%02i", career.recordMinutes[i],
                  career.recordSeconds[i], career.recordHundredths[i]);

  rows[3].label = "Result:";
  const int place = career.bestPlace[i];
  // A chase is either done or not, so any nonzero place reads as Complete. The longer "Not
  // complete" gets a smaller scale to take less width.
  if (type == RaceType::Chase) {
    std::snprintf(rows[3].value, sizeof rows[3].value, "%s", place == 0 ? "Not complete" : "Complete");
    if (place == 0) rows[3].valueScale = 0.55f;
  } else {
    static const char* const kPlaces[] = {"Not Rated", "1 place", "2 place", "3 place", "Outsider"};
    static constexpr float kScales[] = {0.55f, 0.75f, 0.75f, 0.75f, 0.7f};
    // A place outside 0..4 leaves the value empty, and DrawRows then prints the label alone.
    if (place >= 0 && place <= 4) {
      std::snprintf(rows[3].value, sizeof rows[3].value, "%s", kPlaces[place]);
      rows[3].valueScale = kScales[place];
    }
  }

  rows[4].label = "Wins/races:";
  std::snprintf(rows[4].value, sizeof rows[4].value, "%2i /%2i", career.wins[i], career.racesRun[i]);
  return 5;
}

// Called every frame, it acts only when the screen is fully shown, no change of screen is under
// way, no swap is pending and the loader is idle. Once the right car is on show its comparisons
// fail and it does nothing more.
void ServeBriefingCarSwap() {
  if (g_screenFade < 1.0f || g_shownScreen.Load() != g_requestedScreen.Load() || g_carSwapPending ||
      g_loadStage.Load() != LoadStage::Ready)
    return;
  if (g_career.raceType == static_cast<int>(RaceType::Chase)) {
    if (g_currentCar.model != g_careerPoliceModel) StartCarSwap(g_careerPoliceModel, false, &g_briefingLoadAlpha);
  } else if (!CareerCarOnShow()) {
    // The race loads the car on show for the player: it must be the career car, not a catalogue
    // copy left by the hub's Garage button or another game mode.
    StartCarSwap(g_career.careerCarModel, true, &g_briefingLoadAlpha);
  }
}

void BriefingScreen() {
  const int track = BriefingTrack();
  // Takes the track apart again, the reverse of BriefingTrack: track 11 gives episode 10 / 4 = 2
  // and race 10 % 4 + 1 = 3.
  const int type = CareerRaceType((track - 1) / kRacesPerEpisode, (track - 1) % kRacesPerEpisode + 1);
  LoadRacePath(track);
  RenderRouteMap();
  BeginMenuBlock();

  ServeBriefingCarSwap();
  UpdateBriefingLoadAlpha();
  glEnable(GL_BLEND);
  DrawLoadingSpinner(700, 70, g_briefingLoadAlpha);
  glDisable(GL_BLEND);

  const float y = 140.0f - PanelButtonDrop();
  MenuButton(185, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(560, y, 0, "Start!", MenuKey::Enter, 4);

  // Follows a quarter sine from 0 to 1 over the first half of the fade, then stays at 1. The cast
  // gives std::min two arguments of one type.
  const float a = std::sin(kPi * std::min(static_cast<float>(g_screenFade), 0.5f));
  PushPanelTransform(400, 300);
  DrawWindowFrame(400, 300, a);
  DrawBandAndBadge(track, a);
  DrawRows(track, type, a);
  DrawDescription(type);
  PopPanelTransform();
  // The "!" of the warning sign is printed last and text leaves blending on, so it is switched off
  // for what is drawn next.
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
}
