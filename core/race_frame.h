// One frame of a running race on the main thread, and the snapshot copies it draws from.
#pragma once

void RenderRaceFrame();
