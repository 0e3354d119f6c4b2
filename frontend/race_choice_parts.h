// What the screens that choose a race share: the order line under its warning sign, and the
// chosen race's route map turning slowly.
#pragma once

// The warning sign at (125, 515) with its "!" and the order text beside it, faded by alpha.
void DrawOrderLine(const char* order, float alpha);
// The route map of the loaded race path (RenderRouteMap has drawn it this frame), centred at
// (x, y) at the given scale, turning 5 degrees a second, faded by alpha.
void DrawMenuRouteMap(float x, float y, float scale, float alpha);
