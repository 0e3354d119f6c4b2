/*
 * Fills the global model tables from files, freeing whatever an entry held before, so each table
 * owns its models and a loader can be run again. Only the car slots remember which model they hold
 * and skip a repeat; the other loaders read everything anew at each call.
 */
#include "core/model_loaders.h"

#include <string>

#include "core/sbm_model.h"

SbmModel* g_carModels[kCarSlotCount] = {};
SbmModel* g_carGlassModels[kCarSlotCount] = {};
SbmModel* g_carOptikaModels[kCarSlotCount] = {};
SbmModel* g_carWheelModels[kCarSlotCount] = {};
// Starts at -1, which differs from every model number with files, so the first real load of a slot
// is not skipped.
Shared<std::int32_t> g_slotLoadedModel[kCarSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
SbmModel* g_cityCarModels[kCityCarTypeCount] = {};
SbmModel* g_cityGlassModels[kCityCarTypeCount] = {};
SbmModel* g_cityOptikaModels[kCityCarTypeCount] = {};
SbmModel* g_cityWheelModels[4] = {};
SbmModel* g_modelWheelSupport = nullptr;
SbmModel* g_objectPartModels[kStreetObjectKindCount][kObjectPartSlots] = {};
const std::int32_t g_objectPartCounts[kStreetObjectKindCount] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                                                 2, 5, 5, 2, 1, 2, 1, 4, 4, 1, 1};
// No entry exceeds its neighbour in g_objectPartCounts: kind 2 has two parts but one file, kind 12
// has five of both.
const std::int32_t g_objectPartFiles[kStreetObjectKindCount] = {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                                1, 5, 5, 1, 1, 1, 1, 4, 4, 1, 1};

// The caller owns the result. Load comes first because the textures are found through the
// materials and the tangents through the geometry; a null file leaves an empty model.
SbmModel* LoadModelFile(const char* file, const char* textureFolder, bool tangents) {
  auto* model = new SbmModel;
  if (file) model->Load(file);
  if (textureFolder) model->LoadTextures(textureFolder);
  if (tangents) model->ComputeTangents();
  return model;
}

// Takes the pointer by reference so the table entry itself becomes null; a second call, or one on
// a never-filled entry, does nothing.
void DeleteModel(SbmModel*& model) {
  delete model;
  model = nullptr;
}

namespace {

// Replaces what a table entry held by a freshly loaded model.
void Reload(SbmModel*& entry, const std::string& file, const std::string& textureFolder) {
  DeleteModel(entry);
  entry = LoadModelFile(file.c_str(), textureFolder.c_str(), true);
}

}  // namespace

void LoadCarModels(int slot, std::int32_t model) {
  if (slot < 0 || slot >= kCarSlotCount) return;
  if (g_slotLoadedModel[slot] == model) return;
  // The old models and their textures go before the new ones are read.
  DeleteModel(g_carModels[slot]);
  DeleteModel(g_carGlassModels[slot]);
  DeleteModel(g_carOptikaModels[slot]);
  DeleteModel(g_carWheelModels[slot]);
  // Numbers 0..16 load files. Any other, such as 17, gets empty models, so the slot's four
  // pointers are not left null after the deletes above.
  if (model >= 0 && model < kCarModelLimit) {
    const std::string folder = "base/cars/" + std::to_string(model) + "/";
    Reload(g_carModels[slot], folder + "car.sbm", folder);
    Reload(g_carGlassModels[slot], folder + "glass_car.sbm", folder);
    Reload(g_carOptikaModels[slot], folder + "optika0.sbm", folder);
    Reload(g_carWheelModels[slot], folder + "wheel.sbm", folder);
  } else {
    g_carModels[slot] = new SbmModel;
    g_carGlassModels[slot] = new SbmModel;
    g_carOptikaModels[slot] = new SbmModel;
    g_carWheelModels[slot] = new SbmModel;
  }
  // Recorded only after all four entries are filled; the early return above relies on it.
  g_slotLoadedModel[slot] = model;
}

void LoadCityCars() {
  for (int type = 0; type < kCityCarTypeCount; ++type) {
    const std::string folder = "base/city/" + std::to_string(type) + "/";
    Reload(g_cityCarModels[type], folder + "car.sbm", folder);
    Reload(g_cityGlassModels[type], folder + "glass_car.sbm", folder);
    Reload(g_cityOptikaModels[type], folder + "optika.sbm", folder);
  }
  for (int wheel = 0; wheel < 4; ++wheel) {
    // Two wheels per type: wheel 3 gives folder 3 / 2 = 1 and remainder 1, so the rear wheel of
    // type 1.
    const std::string folder = "base/city/" + std::to_string(wheel / 2) + "/";
    Reload(g_cityWheelModels[wheel], folder + (wheel % 2 == 0 ? "wheel_front.sbm" : "wheel_rear.sbm"), folder);
  }
}

void LoadObjects() {
  for (int kind = 0; kind < kStreetObjectKindCount; ++kind)
    for (int part = 0; part < g_objectPartCounts[kind]; ++part) {
      SbmModel*& entry = g_objectPartModels[kind][part];
      DeleteModel(entry);
      // Parts past the kind's bodies have no file: they stay empty models that draw nothing.
      const std::string file =
          "base/objects/object" + std::to_string(kind) + "part" + std::to_string(part) + ".sbm";
      // For kind 2, part 0 reads object2part0.sbm, while part 1 passes null and becomes an empty
      // model.
      entry = LoadModelFile(part < g_objectPartFiles[kind] ? file.c_str() : nullptr, nullptr, true);
    }
}

void LoadWheelSupportModel() {
  DeleteModel(g_modelWheelSupport);
  g_modelWheelSupport = LoadModelFile("base/cars/wheels/support.sbm", "base/cars/wheels/", true);
}
