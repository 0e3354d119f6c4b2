// The race world and the garage loaded in turn on a second thread with the loading context
// current, as the worker does, and checked from the main context: every model, the race path,
// the world cells and the physics world are there after a load and gone after the unload, and
// neither models nor GL textures pile up over ten cycles. Once over a small written data folder
// with textures, once over the generated base/.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <filesystem>
#include <thread>

#include "core/data_files.h"
#include "core/model_drawing.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/textures.h"
#include "core/world_models.h"
#include "core/world_quadtree.h"
#include "game/world_loader.h"
#include "net/lan.h"
#include "platform/platform.h"
#include "race/car.h"
#include "race/career.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/street_objects.h"
#include "support/fixture_world.h"
#include "support/gl_fixture.h"
#include "support/scratch_folder.h"

namespace {

// Runs a load on its own thread with the loading context current, as the worker does.
template <class Load>
void OnLoadingContext(Load load) {
  std::thread worker([&] {
    ASSERT_TRUE(PlatformMakeLoadContextCurrent(true));
    load();
    glFinish();
    PlatformMakeLoadContextCurrent(false);
  });
  worker.join();
}

// Texture names alive in the shared name space, counted from the main context.
int LiveTextures() {
  int live = 0;
  for (GLuint name = 1; name < 40000; ++name) live += glIsTexture(name) ? 1 : 0;
  return live;
}

std::vector<SbmModel*> WorldModels() {
  return {g_modelMainRoad, g_modelMainMap, g_modelMainTransparency, g_modelAddMap,
          g_modelAddTransparency, g_modelLight, g_modelObjects};
}
std::vector<SbmModel*> GarageModels() {
  return {g_modelGarage, g_modelSpecial, g_modelGround, g_modelGlassGarage, g_modelTrees, g_modelGarageLight};
}

std::size_t CellTriangles() {
  std::size_t n = 0;
  for (const QuadCell& cell : g_quadCells)
    for (const auto& layer : cell.lists)
      for (const TriangleList& list : layer) n += list.triangles.size();
  return n;
}

class WorldLoadingGl : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    g_settings.soundOn = 0;
    g_settings.musicOn = 0;
    g_settings.cityTraffic = 2;
    g_settings.textureCompression = 0;
    g_extraVehicleCount = 4;
    g_netRole = NetRole::Offline;
  }
  void TearDown() override {
    OnLoadingContext([] { LoadGarage(); });
    GlTest::TearDown();
  }

  // What the worker's first load makes of the data, then the career set for quick races.
  static void FirstLoad() {
    OnLoadingContext(LoadFirstAssets);
    g_career.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
    g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
  }

  // The race stage, seen from the main thread.
  static void ExpectRace(int track) {
    SCOPED_TRACE("race " + std::to_string(track));
    for (SbmModel* m : WorldModels()) ASSERT_NE(m, nullptr);
    for (SbmModel* m : GarageModels()) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(g_modelPhysic, nullptr);
    EXPECT_EQ(g_raceWorldLoaded, 1);
    EXPECT_GE(g_racePathLast, 4) << "the race path was read";
    ASSERT_NE(g_quadRoot, nullptr);
    ASSERT_EQ(g_quadCells.size(), static_cast<std::size_t>(kQuadCellCount));
    EXPECT_GT(CellTriangles(), 0u) << "the cell file was read";
    ASSERT_NE(g_simulator, nullptr);
    EXPECT_GT(g_simulator->GetTerrainTriangleCount(), 0);
    EXPECT_GT(g_streetLightCount, 0);
    for (int slot = 0; slot < 4; ++slot) {
      ASSERT_NE(g_carModels[slot], nullptr);
      EXPECT_FALSE(g_carModels[slot]->triangles.empty()) << slot;
      EXPECT_NE(g_carModels[slot]->materials.at(0).textureName, 0u) << slot;
      EXPECT_TRUE(glIsTexture(g_carModels[slot]->materials[0].textureName)) << "visible on the main context";
    }
    for (const ModelMaterial& m : g_modelMainRoad->materials) {
      EXPECT_TRUE(glIsTexture(m.textureName)) << m.textureFile;
      EXPECT_TRUE(glIsTexture(m.alphamapName)) << m.alphamapFile;
    }
  }

  static void ExpectGarage() {
    for (SbmModel* m : WorldModels()) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(g_modelPhysic, nullptr);
    for (SbmModel* m : GarageModels()) ASSERT_NE(m, nullptr);
    EXPECT_FALSE(g_modelGarage->triangles.empty());
    ASSERT_FALSE(g_modelGarage->materials.empty());
    for (const ModelMaterial& m : g_modelGarage->materials) EXPECT_TRUE(glIsTexture(m.textureName)) << m.textureFile;
    EXPECT_EQ(g_raceWorldLoaded, 0);
    EXPECT_EQ(g_quadRoot, nullptr);
    EXPECT_TRUE(g_quadCells.empty());
    EXPECT_EQ(g_simulator, nullptr);
    EXPECT_GT(g_streetLightCount, 0) << "the garage lamps";
  }

  // Several tracks with the garage between them, then ten cycles in which neither the models nor
  // the textures alive in the garage stage may grow.
  static void Cycle(const std::vector<int>& tracks) {
    FirstLoad();
    ExpectGarage();
    int models = -1, textures = -1;
    for (int cycle = 0; cycle < 10; ++cycle) {
      const int track = tracks[static_cast<std::size_t>(cycle) % tracks.size()];
      g_career.quickRaceTrack = track;
      OnLoadingContext([track] { LoadWorld(track); });
      ExpectRace(track);
      OnLoadingContext([] { LoadGarage(); });
      ExpectGarage();
      if (cycle == 0) {
        models = ModelBase::LiveCount();
        textures = LiveTextures();
      }
      EXPECT_EQ(ModelBase::LiveCount(), models) << "cycle " << cycle;
      EXPECT_EQ(LiveTextures(), textures) << "cycle " << cycle;
      if (::testing::Test::HasFailure()) return;
    }
  }
};

TEST_F(WorldLoadingGl, AWrittenWorldAndTheGarageTakeTurnsWithoutLeaks) {
  ScratchFolder scratch;
  fixture::WriteFixtureData(true);
  Cycle({1, 2, 3});
}

TEST_F(WorldLoadingGl, TheGeneratedWorldAndTheGarageTakeTurnsWithoutLeaks) {
  ASSERT_TRUE(std::filesystem::exists("base/world/models/qt.qt")) << "the build generates base/";
  ASSERT_TRUE(std::filesystem::exists("base/cars/0/car.sbm")) << "the build generates base/";
  Cycle({1, 9, 15, 22, 30});
}

}  // namespace
