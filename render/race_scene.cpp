#include "render/race_scene.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/shader_uniforms.h"
#include "core/textures.h"
#include "core/world_models.h"
#include "core/world_quadtree.h"
#include "race/city_traffic.h"
#include "race/race_camera.h"
#include "race/race_snapshot.h"
#include "render/car_shadows.h"
#include "render/city_car_drawing.h"
#include "render/flat_quads.h"
#include "render/frame_profile.h"
#include "render/lighting.h"
#include "render/post_processing.h"
#include "render/racer_cars.h"
#include "render/reflection_map.h"
#include "render/renderer_startup.h"
#include "render/scene_targets.h"
#include "render/screen_tiles.h"
#include "render/shader_programs.h"
#include "render/skid_marks.h"
#include "render/street_light_glows.h"
#include "render/street_object_drawing.h"
#include "render/view_frustum.h"
#include "render/viewport.h"
#include "render/visible_cells.h"

bool g_raceFrameSavings = true;

// Index: [SECTION] Targets, [SECTION] World layers, [SECTION] Passes, then RenderRaceScene.

namespace {

const ShaderEntryPoints& Sh() { return g_shaderEntryPoints; }

void ActiveUnit(int unit) {
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
}

// Unit 1's 2D texturing as given, unit 0's on and active.
void Unit1Texturing(bool on) {
  ActiveUnit(1);
  if (on)
    glEnable(GL_TEXTURE_2D);
  else
    glDisable(GL_TEXTURE_2D);
  ActiveUnit(0);
  glEnable(GL_TEXTURE_2D);
}

// [SECTION] World layers

// The light set in world coordinates: the world is drawn untransformed.
void CaptureWorldLights() {
  g_captureMatrix = Matrix4();
  UpdateEyeSpaceLights();
}

struct WorldLayerDraw {
  WorldLayer layer;
  const ModelBase* model;      // whose groups the cells list
  const ModelBase* materials;  // whose material table gives the group textures
  float limitSq;               // 0: every visible cell
  bool road;                   // normal maps on unit 1 and tangent frames per corner
};

// Binds a group's texture (and for the road its normal map) when its material has one; a group
// without a textured material keeps what is bound.
void BindGroupTextures(const WorldLayerDraw& d, std::int32_t materialIndex) {
  if (!d.materials || materialIndex < 0 || static_cast<std::size_t>(materialIndex) >= d.materials->materials.size())
    return;
  const ModelMaterial& m = d.materials->materials[static_cast<std::size_t>(materialIndex)];
  if (m.textureName == 0) return;
  if (d.road) {
    ActiveUnit(1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m.alphamapName);
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
  }
  glBindTexture(GL_TEXTURE_2D, m.textureName);
}

// The frame's visible cells nearest first, with their distances read once (the race step writes
// them meanwhile): drawn in this order the depth test turns away most of the hidden city before
// it is shaded, and the picture is the same.
struct OrderedCell {
  std::uint32_t leaf;
  float distanceSq;
};
OrderedCell g_orderedCells[kQuadCellCount];
int g_orderedCellCount = 0;

void OrderVisibleCells() {
  g_orderedCellCount = 0;
  const int count = std::clamp<int>(g_visibleMainDraw.count, 0, kQuadCellCount);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t leaf = g_visibleMainDraw.cells[i];
    if (leaf >= g_quadCells.size()) continue;
    g_orderedCells[g_orderedCellCount++] = {leaf, g_quadCells[leaf].cameraDistanceSq};
  }
  std::stable_sort(g_orderedCells, g_orderedCells + g_orderedCellCount,
                   [](const OrderedCell& a, const OrderedCell& b) { return a.distanceSq < b.distanceSq; });
}

// One batch per group of the layer's model over every visible cell in range.
void DrawWorldLayer(const WorldLayerDraw& d) {
  if (!g_quadRoot || !d.model) return;
  const auto& mt = g_multitextureEntryPoints;
  const int layer = static_cast<int>(d.layer);
  for (std::size_t g = 0; g < d.model->groups.size(); ++g) {
    BindGroupTextures(d, d.model->groups[g].materialIndex);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < g_orderedCellCount; ++i) {
      if (!CellInRange(g_orderedCells[i].distanceSq, d.limitSq)) continue;
      const QuadCell& cell = g_quadCells[g_orderedCells[i].leaf];
      const std::vector<TriangleList>& lists = cell.lists[static_cast<std::size_t>(layer)];
      if (g >= lists.size()) continue;
      for (const CellTriangle& t : lists[g].triangles)
        for (int c = 0; c < 3; ++c) {
          if (d.road) {
            mt.glMultiTexCoord3fARB(GL_TEXTURE1_ARB, t.tangents[c][0], t.tangents[c][1], t.tangents[c][2]);
            mt.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, t.binormals[c][0], t.binormals[c][1], t.binormals[c][2]);
          }
          glNormal3fv(t.normals[c]);
          glTexCoord2f(t.s[c], t.t[c]);
          glVertex3fv(t.positions[c]);
        }
    }
    glEnd();
  }
}

// A lit program with its fade band.
void UseFadingProgram(GLhandleARB program, ShaderId id, const ShaderUniforms& u, float t0, float t1) {
  Sh().glUseProgramObjectARB(program);
  SetLightingUniforms(id);
  Sh().glUniform1fARB(u.T0, t0);
  Sh().glUniform1fARB(u.T1, t1);
}

// [SECTION] Where the near pass and the smoke reach

// Where the near pass and the smoke layer may draw, this frame.
ScreenTiles g_nearReach;
ScreenTiles g_smokeReach;
constexpr int kReachMargin = 2;  // pixels, for the rounding of a projection done twice

// A model's box in its own frame; false for a model without vertices.
bool ModelBox(const SbmModel* model, Vector3* low, Vector3* high) {
  if (!model || model->vertices.empty()) return false;
  const float* p = model->vertices.front().position;
  *low = *high = Vector3(p[0], p[1], p[2]);
  for (const ModelVertex& v : model->vertices) {
    low->x = std::min(low->x, v.position[0]), high->x = std::max(high->x, v.position[0]);
    low->y = std::min(low->y, v.position[1]), high->y = std::max(high->y, v.position[1]);
    low->z = std::min(low->z, v.position[2]), high->z = std::max(high->z, v.position[2]);
  }
  return true;
}

// The world box around a model box placed by this matrix, grown by pad on every side.
void AddPlacedBox(ScreenTiles& tiles, const Matrix4& placement, const Vector3& low, const Vector3& high, float pad) {
  Vector3 worldLow, worldHigh;
  for (int i = 0; i < 8; ++i) {
    const Vector3 p =
        placement.TransformPoint((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
    if (i == 0) worldLow = worldHigh = p;
    worldLow = Vector3(std::min(worldLow.x, p.x), std::min(worldLow.y, p.y), std::min(worldLow.z, p.z));
    worldHigh = Vector3(std::max(worldHigh.x, p.x), std::max(worldHigh.y, p.y), std::max(worldHigh.z, p.z));
  }
  tiles.AddBox(Vector3(worldLow.x - pad, worldLow.y - pad, worldLow.z - pad),
               Vector3(worldHigh.x + pad, worldHigh.y + pad, worldHigh.z + pad), kReachMargin);
}

// What the near pass draws: the detail layers of the cells in range and the glass of every car.
void FindNearReach(RenderSize size) {
  ScreenTiles& tiles = g_nearReach;
  tiles.Reset(size.width, size.height, CurrentViewProjection());
  if (g_quadRoot)
    for (int i = 0; i < g_orderedCellCount; ++i) {
      if (!CellInRange(g_orderedCells[i].distanceSq, kDetailCellLimitSq)) continue;
      const QuadCell& cell = g_quadCells[g_orderedCells[i].leaf];
      for (const WorldLayer layer : {WorldLayer::AddMap, WorldLayer::AddTransparency})
        for (const TriangleList& list : cell.lists[static_cast<std::size_t>(layer)])
          for (const CellTriangle& t : list.triangles)
            tiles.AddTriangle(t.positions[0], t.positions[1], t.positions[2], kReachMargin);
    }
  // The cars' boxes are grown a little: their drawers place the glass by their own lift.
  constexpr float kPad = 0.25f;
  Vector3 low, high;
  for (int slot = 0; slot < kRaceCarCount; ++slot)
    if (ModelBox(g_carGlassModels[slot], &low, &high)) AddPlacedBox(tiles, g_carMatrixDraw[slot], low, high, kPad);
  bool anyCityGlass = false;
  Vector3 cityLow, cityHigh;
  for (const SbmModel* glass : g_cityGlassModels)
    if (ModelBox(glass, &low, &high)) {
      if (!anyCityGlass) cityLow = low, cityHigh = high;
      cityLow = Vector3(std::min(cityLow.x, low.x), std::min(cityLow.y, low.y), std::min(cityLow.z, low.z));
      cityHigh = Vector3(std::max(cityHigh.x, high.x), std::max(cityHigh.y, high.y), std::max(cityHigh.z, high.z));
      anyCityGlass = true;
    }
  if (anyCityGlass)
    for (int k = 0; k < kCityCarCount; ++k)
      if (g_cityCars[k].lookDraw.exists) AddPlacedBox(tiles, g_trafficMatrixDraw[k], cityLow, cityHigh, kPad);
}

// A full-screen layer drawn only where its pass reached, one scissored draw per run of tiles:
// every pixel it covers gets the value the single quad would give it.
template <class Draw>
void OnReachedTiles(const ScreenTiles& tiles, Draw draw) {
  const std::vector<ScreenRect> runs = tiles.Runs();
  if (runs.empty()) return;
  glEnable(GL_SCISSOR_TEST);
  for (const ScreenRect& r : runs) {
    glScissor(r.x, r.y, r.width, r.height);
    draw();
  }
  glDisable(GL_SCISSOR_TEST);
}

// [SECTION] Passes

void MainPass(bool multisample, RenderSize size) {
  BindPassTarget(multisample, g_mainPassTex);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Unit1Texturing(true);
  CaptureWorldLights();
  MarkFrameSection(FrameSection::MainTarget);

  Sh().glUseProgramObjectARB(g_roadBumpProgram);
  SetLightingUniforms(ShaderId::RoadBump);
  DrawWorldLayer({WorldLayer::MainRoad, g_modelMainRoad, g_modelMainRoad, kRoadCellLimitSq, true});
  Sh().glUseProgramObjectARB(0);
  MarkFrameSection(FrameSection::Road);

  // The player's car before the city: the city it hides is then never shaded. The road stays
  // first: drawn after the car, it changes a few pixels of the picture.
  const int firstRival = g_raceFrameSavings ? 1 : 0;
  if (g_raceFrameSavings) {
    Unit1Texturing(false);
    DrawRacerCarsMain(0, firstRival);
    Unit1Texturing(true);
    CaptureWorldLights();
    MarkFrameSection(FrameSection::RacingCars);
  }

  UseFadingProgram(g_mapProgram, ShaderId::Map, g_mapUniforms, 400.0f, 420.0f);
  DrawWorldLayer({WorldLayer::MainMap, g_modelMainMap, g_modelMainMap, 0.0f, false});
  Sh().glUseProgramObjectARB(0);
  MarkFrameSection(FrameSection::City);

  glDisable(GL_CULL_FACE);
  UseFadingProgram(g_treesProgram, ShaderId::Trees, g_treesUniforms, 400.0f, 420.0f);
  DrawWorldLayer({WorldLayer::MainTransparency, g_modelMainTransparency, g_modelMainTransparency, 0.0f, false});
  Sh().glUseProgramObjectARB(0);
  glEnable(GL_CULL_FACE);
  MarkFrameSection(FrameSection::SeeThroughCity);

  UseFadingProgram(g_mapProgram, ShaderId::Map, g_mapUniforms, 400.0f, 420.0f);
  DrawPhysicsProps();
  Sh().glUseProgramObjectARB(0);
  MarkFrameSection(FrameSection::StreetObjects);

  Unit1Texturing(false);
  DrawRacerCarsMain(firstRival, kRaceCarCount);
  MarkFrameSection(FrameSection::RacingCars);
  DrawCityCars(ScenePass::Main);
  MarkFrameSection(FrameSection::CityCars);
  DrawSkidMarks(g_raceFrameSavings);
  MarkFrameSection(FrameSection::SkidMarks);
  DrawCarShadows();
  MarkFrameSection(FrameSection::Shadows);
  if (multisample) ResolveInto(g_mainPassTex, size);
  MarkFrameSection(FrameSection::MainResolve);
}

void NearPass(bool multisample, RenderSize size) {
  BindPassTarget(multisample, g_nearPassTex);
  glClear(GL_COLOR_BUFFER_BIT);
  Unit1Texturing(false);
  CaptureWorldLights();
  MarkFrameSection(FrameSection::NearTarget);

  UseFadingProgram(g_mapProgram, ShaderId::Map, g_mapUniforms, 150.0f, 200.0f);
  DrawWorldLayer({WorldLayer::AddMap, g_modelAddMap, g_modelMainMap, kDetailCellLimitSq, false});
  Sh().glUseProgramObjectARB(0);
  MarkFrameSection(FrameSection::CityDetail);

  glDisable(GL_CULL_FACE);
  UseFadingProgram(g_treesProgram, ShaderId::Trees, g_treesUniforms, 150.0f, 200.0f);
  DrawWorldLayer({WorldLayer::AddTransparency, g_modelAddTransparency, g_modelMainTransparency, kDetailCellLimitSq,
                  false});
  Sh().glUseProgramObjectARB(0);
  glEnable(GL_CULL_FACE);
  MarkFrameSection(FrameSection::SeeThroughDetail);

  Unit1Texturing(false);
  DrawRacerCars(ScenePass::Near);
  DrawCityCars(ScenePass::Near);
  MarkFrameSection(FrameSection::Glass);
  if (multisample && !g_raceFrameSavings) ResolveInto(g_nearPassTex, size);
  // Only where the pass could draw: elsewhere the scene depth is the main pass's, resolved
  // already, and the composite reads no other tile of the near layer.
  if (multisample && g_raceFrameSavings) {
    const std::vector<ScreenRect> runs = g_nearReach.Runs();
    if (!runs.empty()) {
      int x0 = runs[0].x, y0 = runs[0].y, x1 = x0, y1 = y0;
      for (const ScreenRect& r : runs) {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
      }
      ResolveRectInto(g_nearPassTex, x0, y0, x1 - x0, y1 - y0);
    }
  }
  MarkFrameSection(FrameSection::NearResolve);
}

// The tyre smoke against the scene's depth, blurred at the post size into g_postTexB.
void SmokeLayer(RenderSize size) {
  AttachSceneTexture(g_smokeLayerTex);
  glClear(GL_COLOR_BUFFER_BIT);
  if (g_raceFrameSavings) g_smokeReach.Reset(size.width, size.height, CurrentViewProjection());
  DrawTyreSmoke(g_raceFrameSavings ? &g_smokeReach : nullptr);
  MarkFrameSection(FrameSection::TyreSmoke);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  PostProcessPass(ShaderId::BlurSmoke, g_smokeLayerTex, g_postTexA, PostPassMode::FullSizeSource);
  PostProcessPass(ShaderId::BlurSmoke, g_postTexA, g_postTexB, PostPassMode::Vertical);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  MarkFrameSection(FrameSection::SmokeBlur);
}

// One rectangle texture over the whole 800 x 600 layout, texel coordinates up to (s, t).
void LayerQuad(GLuint texture, float s, float t) {
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(0.0f, 0.0f);
  glTexCoord2f(s, 0.0f);
  glVertex2f(800.0f, 0.0f);
  glTexCoord2f(s, t);
  glVertex2f(800.0f, 600.0f);
  glTexCoord2f(0.0f, t);
  glVertex2f(0.0f, 600.0f);
  glEnd();
}

void SetRaceView(float farPlane, RenderSize size) {
  g_raceFarPlane = farPlane;
  ResizeViewport(size.width, size.height);
  UpdateRaceCamera(0, 1);
}

// The sky, then the passes laid over it by their alpha, into g_frameOutputTex.
void Composite(RenderSize size, bool smoke) {
  AttachSceneTexture(g_frameOutputTex);
  glClear(GL_COLOR_BUFFER_BIT);

  SetRaceView(kSkyFarPlane, size);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  const Matrix4& player = g_carMatrixDraw[0];
  DrawSkyBox(player[12], player[13], player[14]);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  SetRaceView(kSceneFarPlane, size);
  MarkFrameSection(FrameSection::Sky);

  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, 800.0, 0.0, 600.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);

  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  const auto blurredSmoke = [] {
    LayerQuad(g_postTexB, static_cast<float>(g_blurTexWidth), static_cast<float>(g_blurTexHeight));
  };
  if (!g_raceFrameSavings) {
    LayerQuad(g_mainPassTex, w, h);
    LayerQuad(g_nearPassTex, w, h);
    if (smoke) blurredSmoke();
  } else {
    // The passes' textures are the screen's size: laid texel for pixel, nearest sampling gives
    // what linear gives. Where the near pass or the smoke drew nothing their layer has alpha 0
    // and leaves the picture as it is.
    SetRectangleFilter(g_mainPassTex, GL_NEAREST);
    LayerQuad(g_mainPassTex, w, h);
    SetRectangleFilter(g_mainPassTex, GL_LINEAR);
    SetRectangleFilter(g_nearPassTex, GL_NEAREST);
    OnReachedTiles(g_nearReach, [&] { LayerQuad(g_nearPassTex, w, h); });
    SetRectangleFilter(g_nearPassTex, GL_LINEAR);
    if (smoke) OnReachedTiles(g_smokeReach, blurredSmoke);
  }

  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glPopMatrix();
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  MarkFrameSection(FrameSection::Layers);
}

void Overlay() {
  DrawRacerCars(ScenePass::Overlay);
  DrawCityCars(ScenePass::Overlay);
  MarkFrameSection(FrameSection::Particles);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // the glows leave the picture's coverage alone
  DrawStreetLightGlows(10.0f, 0.3f);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  MarkFrameSection(FrameSection::Glows);
}

}  // namespace

void RenderRaceScene() {
  const RenderSize size = SceneSize();
  const bool multisample = EffectiveSamples() > 0;
  // Without a live puff the smoke layer is clear, its blur is 0 and the composite lays nothing.
  const bool smoke = g_settings.blurSmoke != 0 && (!g_raceFrameSavings || AnyTyreSmoke());

  OrderVisibleCells();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g_menuBmpTextures[0]);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

  MainPass(multisample, size);
  if (g_raceFrameSavings) FindNearReach(size);
  NearPass(multisample, size);
  if (smoke) SmokeLayer(size);
  Composite(size, smoke);
  Overlay();
}
