// The hand-over of a chosen race to the loader and back. The screen blocks are in screens.h;
// these are their decisions, without drawing.
#pragma once

// LoadingRace: true once the race is loaded and every machine of the game is ready.
bool RaceLoadReady();
// Starts the loaded race: the worker steps from now on and the frame draws race frames.
void StartLoadedRace();
// RaceOver: asks for the garage once faded in, then picks the next menu screen.
void ServeRaceOver();
// RestartRace and ExitRace: acts on the worker's answer.
void ServeRestartOrExit();
