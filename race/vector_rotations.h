// In-place rotations of a vector about the world axes, in radians, right-handed (a positive turn
// about y takes +x toward -z).
#pragma once

#include "physics/ne_math.h"

inline neV3& RotateAboutX(neV3& v, float a) { return v.RotateX(a); }
inline neV3& RotateAboutY(neV3& v, float a) { return v.RotateY(a); }
inline neV3& RotateAboutZ(neV3& v, float a) { return v.RotateZ(a); }
