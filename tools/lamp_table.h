// The lamp points of the five car families (car frame, +z side): headlight, tail, brake and
// reverse light. optica.ini is written from this table, and the car models put their lamp lenses
// at these points (0.05 lower: the body is drawn 0.05 up).
#pragma once

#include <cstdint>
#include <vector>

constexpr int kLampFamilies = 5;  // Storm, Rotor, Spire, Star, Ayron
constexpr float kLampPoints[kLampFamilies][4][3] = {
    {{3.25f, 0.00f, 1.05f}, {-3.10f, 0.15f, 1.05f}, {-3.12f, 0.15f, 0.78f}, {-3.12f, -0.05f, 0.55f}},
    {{3.10f, 0.05f, 1.00f}, {-2.88f, 0.20f, 1.00f}, {-2.90f, 0.20f, 0.72f}, {-2.90f, 0.00f, 0.50f}},
    {{3.20f, -0.05f, 1.10f}, {-3.08f, 0.10f, 1.10f}, {-3.10f, 0.10f, 0.82f}, {-3.10f, -0.10f, 0.55f}},
    {{3.30f, 0.05f, 1.00f}, {-3.19f, 0.20f, 1.05f}, {-3.21f, 0.20f, 0.75f}, {-3.21f, 0.00f, 0.50f}},
    {{3.20f, 0.00f, 1.05f}, {-3.04f, 0.15f, 1.00f}, {-3.06f, 0.15f, 0.72f}, {-3.06f, -0.05f, 0.48f}},
};

// The 864 bytes of optica.ini: 216 little-endian floats, row, point, axis.
std::vector<std::uint8_t> EncodeLampTable();
