// The words by which the main thread and the worker hand work to each other: the loading
// requests and their answers, and the step/frame toggles of a running race.
#pragma once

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
