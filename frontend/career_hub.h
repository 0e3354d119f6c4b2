// The career hub: the episode carousel, the race row with the Back, Garage and Race buttons, the
// bank card and the driver's card over the garage, where the career car stands on show.
#pragma once

extern float g_hubBankCardSway;    // the bank card's tilt in degrees and drift in units
extern float g_hubPlayerCardSway;  // the driver's card's tilt in degrees
extern float g_hubLoadAlpha;       // alpha of the hub's reload spinner

// How far the race section (buttons and race row) swings sideways while the episode cards turn
// by `spin` degrees: out to one side, across at the turn's middle, back in from the other.
float HubSwing(float spin);
// Puts the career car on show once the hub has settled, whenever the car on show is not it.
void ServeCareerCarSwap();
