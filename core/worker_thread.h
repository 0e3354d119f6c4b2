// The worker thread: asset loading on the loading context and, during a race, one step per frame.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/shared.h"

enum class LoadStage : std::int32_t {
  CarReloadRequested = 0,  // reload the models of car slot 0 (the car on show)
  Ready = 1,               // nothing pending
  RaceRequested = 10,
  RaceLoaded = 11,
  GarageRequested = 20,    // unload the race and load the garage
  GarageLoaded = 21,
};

extern HandOver<LoadStage> g_loadStage;
// Step/frame hand-over: equal flags let the worker step, different flags hand a new step to the frame.
extern HandOver<std::uint8_t> g_simToggle;
extern HandOver<std::uint8_t> g_renderToggle;
extern HandOver<std::uint8_t> g_introLoading;  // 1 until the first asset load is done
extern Shared<float> g_introTimer;             // intro clock; the first load starts above 9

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
