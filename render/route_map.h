// The route of the loaded race path drawn as a trail of dots into g_routeMapTex, for the
// minimap and the menus' route maps.
#pragma once

extern float g_routeMapCentre[2];  // shift that puts the route's mean point in the map's middle
extern float g_routeMapRadius;     // largest texel distance of a path point from the mean

// Route-map texel of a world point (x, z); the height is not used.
void RouteMapTexel(float x, float z, float* u, float* v);
// Draws the trail of g_racePath into g_routeMapTex and sets centre and radius. Main thread.
void RenderRouteMap();
