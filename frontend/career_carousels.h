// The career hub's two card widgets: the vertical carousel of the seven episodes at the right edge
// (only open episodes come to the front; the first locked one shows its lock above them) and the
// row of the chosen episode's four race cards along the bottom. Each call reads the keys and the
// mouse, steps, eases, draws and writes the selection into the career record.
#pragma once

#include <cstdint>

extern std::int32_t g_browsedEpisode;     // episode at the front, 0..6; kept across hub visits
extern float g_episodeCarouselSpin;       // pending turn of the episode cards, +-90 per step
extern float g_episodeCarouselAngle;      // kick of the episode arrows and the lock, -90..90
extern float g_episodeRepeatTimer;        // seconds an episode step input has been held
extern float g_raceRepeatTimer;           // seconds a race-row step input has been held

// The episode carousel (the hub passes 7 and 0; the flag has no effect).
void EpisodeCarousel(int count, int flag);
// The race row (the hub passes 4 and 1; the flag has no effect).
void RaceCarousel(int count, int flag);

// [SECTION] parts of the widgets, also called by the tests
// The browsed episode kept within the open ones; then the hot spots, steps and hold-to-repeat of
// the episode carousel, and the selected episode written.
void EpisodeCarouselInput(int count);
// The race row's hot spots, steps, hold-to-repeat and Enter, and the selected race written.
void RaceCarouselInput(int count);
// Both widgets' spins and kicks eased toward rest for one frame.
void EaseEpisodeCarousel();
void EaseRaceCarousel();

// Where a card stands: its offset from the front place (episode cards: up; race cards: the
// sideways offset X whose 0.15 share moves the card), its weight 0..1 (alpha) and its scale.
struct CardPose {
  float offset;
  float weight;
  float scale;
};
CardPose EpisodeCardPose(int card, int browsed, float spin);
CardPose RaceCardPose(int card, int selection, float spin);
// The label of a race card of this race type ("Circle", "Speed", "Pursuit", "Chase"); null for a
// value outside the four types.
const char* RaceCardLabel(int raceType);
// The race type of career race `race` (1..4) of `episode` (0..6); -1 when either is out of range
// or the career file's entry is not a race type.
int CareerRaceType(int episode, int race);
