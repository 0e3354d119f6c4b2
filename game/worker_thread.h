// The worker thread: asset loading on the loading context and, during a race, one step per frame.
#pragma once

#include "core/hand_over.h"

// The thread's body: turns of the loop until a stop is asked for.
void WorkerThreadProc();
// One turn of the worker's loop.
void WorkerTurn();
// Starts the worker thread; StopWorkerThread asks it to stop and joins it.
void StartWorkerThread();
void StopWorkerThread();
// True once a stop has been asked for; every spin loop of the worker tests it.
bool WorkerStopRequested();
// The track LoadWorld gets for the race on record, 0 when the game mode is unknown.
int TrackForRaceRequest();
