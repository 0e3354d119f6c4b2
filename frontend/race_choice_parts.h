// What the screens that choose a race share: the order line under its warning sign (also the
// sign of the hints of the name entry and the briefing), and the chosen race's route map turning
// slowly.
#pragma once

// The warning sign at (125, 515) with its "!" and the order text beside it, faded by alpha.
void DrawOrderLine(const char* order, float alpha);
// The warning sign alone, 36 x 36 centred at (x, y), with its "!" one unit below the centre.
void DrawWarningSign(float x, float y, float alpha);
// The route map of the loaded race path (RenderRouteMap has drawn it this frame), centred at
// (x, y) at the given scale, turning 5 degrees a second, faded by alpha.
void DrawMenuRouteMap(float x, float y, float scale, float alpha);
// Race-type icon `raceType` (0..3) of the four in TGA slot 16, 124 x 124 centred on the current
// origin at alpha, with its lowest quarter mirrored under it as a reflection on the floor that
// fades downward. Leaves blending on.
void DrawRaceTypeIcon(int raceType, float alpha);
