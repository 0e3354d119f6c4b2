// The intro: the splash picture, then the animated loading screen until the first load is done.
#pragma once

void DrawLoadingScreen();
