// Loading the race world and the garage: the two stages the game is always in. Both run on the
// worker thread with the loading GL context current, while the main thread draws no race.
#pragma once

#include <cstdint>

#include "core/world_models.h"

// Loads the four models of a car slot for its car model: g_currentCar's for slot 0 and
// g_cars[slot]'s for the others (see LoadCarModels).
void LoadCar(int slot);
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
// What the first load makes of the data, with whichever GL context is current: the textures, the
// game tables, the player's car, the city cars, the street objects, the wheel support and the
// garage.
void LoadFirstAssets();
// The car model each race slot 0..3 drives in the race about to load (the player's by game mode,
// three different random street cars, a police car in slot 3 of a Pursuit race); every slot 0 in
// a LAN game.
void ChooseRaceCarModels(std::int32_t models[4]);
