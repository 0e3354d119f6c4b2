// The shadows and underglow under the cars.
#pragma once

// Expects the race camera current, texturing and the depth test on; leaves blending off and
// depth writes on.
void DrawCarShadows();
