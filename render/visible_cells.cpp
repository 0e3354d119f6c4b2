/*
 * Defines the visible-cell lists, one pair for each copying stage.
 */
#include "render/visible_cells.h"

VisibleList g_visibleMainWork;
VisibleList g_visibleSecondWork;
VisibleList g_visibleMainSnap;
VisibleList g_visibleSecondSnap;
VisibleList g_visibleMainDraw;
VisibleList g_visibleSecondDraw;
