/*
 * Holds the storage for the stage flag and the model pointers. They start as no race and no
 * models, so a pointer is null until a loader fills it.
 */
#include "core/world_models.h"

Shared<std::uint8_t> g_raceWorldLoaded{0};
SbmModel* g_modelPhysic = nullptr;
SbmModel* g_modelMainRoad = nullptr;
SbmModel* g_modelMainMap = nullptr;
SbmModel* g_modelMainTransparency = nullptr;
SbmModel* g_modelAddMap = nullptr;
SbmModel* g_modelAddTransparency = nullptr;
SbmModel* g_modelLight = nullptr;
SbmModel* g_modelObjects = nullptr;
SbmModel* g_modelGarage = nullptr;
SbmModel* g_modelSpecial = nullptr;
SbmModel* g_modelGround = nullptr;
SbmModel* g_modelGlassGarage = nullptr;
SbmModel* g_modelTrees = nullptr;
SbmModel* g_modelGarageLight = nullptr;
