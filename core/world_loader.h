// Loading the race world and the garage: the two stages the game is always in. Both run on the
// worker thread with the loading GL context current, while the main thread draws no race.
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

// Turns the garage into race `track` (1..30): the four cars' models, the world models in place of
// the garage's, the race path, the street objects, the world cells, the race state, the physics
// world and a race music track.
void LoadWorld(int track);
// Turns a race back into the garage: leaves a LAN game, stops the race sounds, destroys the
// physics world, the world models and the cells, resets the race flags, loads the garage models
// and the menu music.
void LoadGarage();
// The six garage models, as the garage load and the first load make them (any held before go
// first).
void LoadGarageModels();
// The car model each race slot 0..3 drives in the race about to load (the player's by game mode,
// three different random street cars, a police car in slot 3 of a Pursuit race); every slot 0 in
// a LAN game.
void ChooseRaceCarModels(std::int32_t models[4]);
