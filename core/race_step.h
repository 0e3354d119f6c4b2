// One step of a running race on the worker thread.
#pragma once

void SimulateRaceStep();
