// Where the two tailpipes of each car model end, in the car's own frame (+x forward, +y up, +z
// right): the first pipe at (x, y, -z), the second at (x, y, +z). The car models are built with
// their pipes here, and the exhaust particles leave from here.
#pragma once

inline constexpr int kExhaustPipeModels = 17;

inline constexpr float kExhaustPipeOffsets[kExhaustPipeModels][3] = {
    {-3.093f, -0.682f, 1.112f}, {-2.882f, -0.685f, 0.859f}, {-3.179f, -0.665f, 0.689f}, {-3.162f, -0.745f, 0.887f},
    {-3.194f, -0.647f, 0.886f}, {-3.077f, -0.682f, 0.395f}, {-3.135f, -0.609f, 0.843f}, {-3.047f, -0.654f, 0.809f},
    {-3.047f, -0.699f, 0.854f}, {-3.381f, -0.72f, 0.689f},  {-3.312f, -0.671f, 0.798f}, {-3.244f, -0.636f, 0.784f},
    {-2.929f, -0.589f, 1.107f}, {-3.176f, -0.709f, 0.801f}, {-3.07f, -0.554f, 0.875f},  {-3.368f, -0.622f, 0.677f},
    {-3.17f, -0.588f, 0.65f}};
