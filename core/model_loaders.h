// Loaders of the racing-car, city-car, wheel-support and street-object models, and the tables
// they fill. Worker thread, with the loading GL context current; the drawing reads the tables on
// the main thread once the loading hand-over has passed.
#pragma once

#include <cstdint>

#include "core/shared.h"

class SbmModel;

inline constexpr int kCarSlotCount = 8;
inline constexpr int kCarModelLimit = 17;       // car model numbers 0..16 have files
inline constexpr int kCityCarTypeCount = 4;     // base/city/0/ .. 3/
inline constexpr int kStreetObjectKindCount = 22;
inline constexpr int kObjectPartSlots = 10;

// Per car slot: body, glass, lamp housings and wheel.
extern SbmModel* g_carModels[kCarSlotCount];
extern SbmModel* g_carGlassModels[kCarSlotCount];
extern SbmModel* g_carOptikaModels[kCarSlotCount];
extern SbmModel* g_carWheelModels[kCarSlotCount];
// Per car slot, the car model whose models the slot holds; -1 for none.
extern Shared<std::int32_t> g_slotLoadedModel[kCarSlotCount];
// Per city-car type 0..3: body, glass and lamps.
extern SbmModel* g_cityCarModels[kCityCarTypeCount];
extern SbmModel* g_cityGlassModels[kCityCarTypeCount];
extern SbmModel* g_cityOptikaModels[kCityCarTypeCount];
// Type 0 front and rear wheel, type 1 front and rear wheel.
extern SbmModel* g_cityWheelModels[4];
// The hub and caliper drawn inside every racing-car wheel; loaded once by the first load.
extern SbmModel* g_modelWheelSupport;
// Per street-object kind, one model per part of the kind: the parts past the kind's rigid bodies
// are empty models; the entries past its parts stay null.
extern SbmModel* g_objectPartModels[kStreetObjectKindCount][kObjectPartSlots];
// Parts (boxes) of each street-object kind.
extern const std::int32_t g_objectPartCounts[kStreetObjectKindCount];
// Part model files of each street-object kind, object<k>part0 .. part<n-1>: one per rigid body.
extern const std::int32_t g_objectPartFiles[kStreetObjectKindCount];

// Loads the four models of a car slot (0..7) for a car model from base/cars/<model>/, unless the
// slot holds that model already. A model number without files gives four empty models; a slot
// outside 0..7 nothing.
void LoadCarModels(int slot, std::int32_t model);
// The four city-car types and their wheels, from base/city/<type>/.
void LoadCityCars();
// The street-object part models, from base/objects/object<kind>part<part>.sbm, without textures.
void LoadObjects();
// The wheel support, from base/cars/wheels/.
void LoadWheelSupportModel();

// Creates a model, loads it from file and, as asked, its textures from textureFolder (null for
// none) and its tangent frames.
SbmModel* LoadModelFile(const char* file, const char* textureFolder, bool tangents);
// Deletes the model a pointer holds and clears the pointer.
void DeleteModel(SbmModel*& model);
