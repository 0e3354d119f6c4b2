// The world cells a race view sees: the lists the race step collects from the quadtree, the
// step's copies and the frame's copies that the drawing walks.
#pragma once

#include "core/world_quadtree.h"

// The cells the main camera and the short-range camera at the player's car see.
extern VisibleList g_visibleMainWork;
extern VisibleList g_visibleSecondWork;
extern VisibleList g_visibleMainSnap;
extern VisibleList g_visibleSecondSnap;
extern VisibleList g_visibleMainDraw;
extern VisibleList g_visibleSecondDraw;
