// The models of a racing car and the parts they share with the city cars: the layout of the
// texture atlases the models map into, the glass and lamp patches laid on the body, and wheels.
#pragma once

#include <vector>

#include "tools/car_designs.h"
#include "tools/model_builder.h"
#include "tools/vehicle_body.h"

// A rectangle of the body's (u, v) parameters.
struct ParamRect {
  float u0, u1, v0, v1;
  int nu = 4, nv = 4;
  ParamRect Mirrored() const { return {u0, u1, 1.0f - v1, 1.0f - v0, nu, nv}; }
};

// Trim atlas (trim.tga): regions of the small parts of the car.
namespace trim {
constexpr UvRect kPaint{0.0f, 0.75f, 0.5f, 1.0f};
constexpr UvRect kCarbon{0.5f, 0.75f, 1.0f, 1.0f};
constexpr UvRect kBlack{0.0f, 0.5f, 0.5f, 0.75f};
constexpr UvRect kChrome{0.5f, 0.5f, 1.0f, 0.75f};
constexpr UvRect kPipeEnd{0.0f, 0.25f, 0.25f, 0.5f};
constexpr UvRect kMirrorGlass{0.25f, 0.25f, 0.5f, 0.5f};
constexpr UvRect kAccent{0.5f, 0.25f, 1.0f, 0.5f};
constexpr UvRect kDarkMetal{0.0f, 0.0f, 1.0f, 0.25f};
}  // namespace trim

// Lamp atlas (lamps.tga): one lens picture per lamp role.
namespace lamp {
constexpr UvRect kHead{0.0f, 0.75f, 1.0f, 1.0f};
constexpr UvRect kTail{0.0f, 0.5f, 0.5f, 0.75f};
constexpr UvRect kBrake{0.5f, 0.5f, 1.0f, 0.75f};
constexpr UvRect kReverse{0.0f, 0.375f, 0.25f, 0.5f};
constexpr UvRect kIndicator{0.25f, 0.375f, 0.5f, 0.5f};
constexpr UvRect kRim{0.5f, 0.375f, 1.0f, 0.5f};
constexpr UvRect kBarRed{0.0f, 0.25f, 0.5f, 0.375f};
constexpr UvRect kBarBlue{0.5f, 0.25f, 1.0f, 0.375f};
constexpr UvRect kBarHousing{0.0f, 0.125f, 1.0f, 0.25f};
constexpr UvRect kHousing{0.0f, 0.0f, 1.0f, 0.125f};
}  // namespace lamp

// Wheel atlas (wheel.tga): bands that tile around the wheel.
namespace wheel {
constexpr UvRect kTread{0.0f, 0.75f, 1.0f, 1.0f};
constexpr UvRect kSidewall{0.0f, 0.5f, 1.0f, 0.75f};
constexpr UvRect kRim{0.0f, 0.25f, 1.0f, 0.5f};
constexpr UvRect kDark{0.0f, 0.0f, 0.5f, 0.25f};
constexpr UvRect kCap{0.5f, 0.0f, 1.0f, 0.25f};
}  // namespace wheel

// The cabin's glass panels of a racing car on its body: windshield, side windows, rear glass.
std::vector<ParamRect> CarGlass(const CarDesign& d, const BodySurface& body);
// A lens of world half sizes (along u, along v) centred where a ray along x from the lamp
// point meets the body; false when it misses.
bool LensAt(const BodySurface& body, Vec3 point, bool front, float halfU, float halfV, ParamRect* lens);

// The lamp lenses of a racing car on its body, both sides.
enum class LensRole { Head, Tail, Brake, Reverse, Indicator };
struct Lens {
  ParamRect rect;
  LensRole role;
};
std::vector<Lens> CarLenses(const CarDesign& d, const BodySurface& body);

// The four models of a racing car, in the car frame lowered by 0.05.
struct CarModels {
  ModelBuilder body, glass, lamps, wheel;
};
void BuildCarModels(const CarDesign& d, const BodySurface& body, CarModels* out);

// A wheel of radius 0.47 centred on the origin, axle along z, outer face toward +z.
void BuildWheel(ModelBuilder& b, RimStyle style, float beadRadius);
// The wheel support of the racing cars: hub and brake caliper.
void BuildWheelSupport(ModelBuilder& b);
