// The models of the two stages the game is always in: the race world or the garage. The program's
// loaders fill them on the worker thread; the drawing and the physics world read them.
#pragma once

#include <cstdint>

#include "core/shared.h"

class SbmModel;

extern Shared<std::uint8_t> g_raceWorldLoaded;  // 1 while a race world is loaded

// The race world, files under base/world/models/ (null while the garage is loaded).
extern SbmModel* g_modelPhysic;             // the collision model, until the physics world takes it
extern SbmModel* g_modelMainRoad;           // drawn from the cells with the road program
extern SbmModel* g_modelMainMap;            // the city
extern SbmModel* g_modelMainTransparency;   // the see-through city
extern SbmModel* g_modelAddMap;             // city detail, textures of g_modelMainMap's table
extern SbmModel* g_modelAddTransparency;    // see-through detail, textures of g_modelMainTransparency's
extern SbmModel* g_modelLight;              // the street lights (group 0), not drawn
extern SbmModel* g_modelObjects;            // the street-object placement of the race

// The garage, files under base/garage/ (null while a race world is loaded).
extern SbmModel* g_modelGarage;
extern SbmModel* g_modelSpecial;
extern SbmModel* g_modelGround;
extern SbmModel* g_modelGlassGarage;
extern SbmModel* g_modelTrees;
extern SbmModel* g_modelGarageLight;        // the garage lamps (group 0), not drawn
