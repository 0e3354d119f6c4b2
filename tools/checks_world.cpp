// Index: [SECTION] files · [SECTION] loading · [SECTION] models and cells · [SECTION] paths ·
//        [SECTION] lights and objects · [SECTION] figures · [SECTION] entry
#include "tools/checks_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "core/data_files.h"
#include "core/sbm_model.h"
#include "core/tga_image.h"
#include "core/world_quadtree.h"
#include "tools/city_models.h"
#include "tools/city_plan.h"
#include "tools/mesh_ray.h"

namespace {

// Files are numbered from 1 and arrays from 0, so index t belongs to objects<t+1>.sbm and
// <t+1>.ai. The per-race checks take the file number, not the index.
constexpr int kTracks = 30;
const char* const kGarageModels[] = {"garage.sbm", "special.sbm", "ground.sbm", "glass_garage.sbm", "trees.sbm", "light.sbm"};

// [SECTION] files

bool ReadAll(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Binary mode keeps the bytes as stored. In text mode some platforms translate line ends, which
  // would upset the decoders and the size checks.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// False stands both for a file that cannot be opened and for bytes the decoder refuses, so a
// caller's "rejected by the model reader" message covers a missing file too.
bool LoadModel(const std::string& path, ModelBase* m) {
  std::vector<std::uint8_t> bytes;
  return ReadAll(path, bytes) && DecodeSbm(bytes, m);
}

// [SECTION] loading

struct World {
  // Indexed like kWorldLayerFiles: 0 road, 1 city, 2 see-through, 3 detail, 4 see-through detail.
  // The checks below use these numbers directly, so the order must not change.
  SbmModel layers[kWorldLayerCount];
  SbmModel physic, light;
  SbmModel objects[kTracks];
  std::vector<QuadCell> cells;
  std::vector<PathPoint> paths[kTracks];
  // Size of qt.qt as read from disk, kept because the bytes are dropped after decoding and
  // CheckCells compares the size with the formula.
  std::size_t cellFileBytes = 0;
  // Cleared when a model or a path file fails to load. Trouble with qt.qt leaves it true, so users
  // of the cells must test for an empty list themselves.
  bool ok = true;
};

// Loads as much as it can and reports each failure, so one run shows all the broken models and
// paths together. The result is never null; look at ok before using the models or paths.
std::unique_ptr<World> LoadWorldFiles(const std::string& base, std::vector<std::string>& problems) {
  auto w = std::make_unique<World>();
  const std::string models = base + "/world/models/";
  auto fail = [&](const std::string& what) {
    problems.push_back(what);
    w->ok = false;
  };
  for (int l = 0; l < kWorldLayerCount; ++l)
    if (!LoadModel(models + kWorldLayerFiles[l], &w->layers[l])) fail(std::string("world/models/") + kWorldLayerFiles[l] + ": rejected by the model reader");
  if (!LoadModel(models + "physic.sbm", &w->physic)) fail("world/models/physic.sbm: rejected by the model reader");
  if (!LoadModel(models + "light.sbm", &w->light)) fail("world/models/light.sbm: rejected by the model reader");
  for (int t = 0; t < kTracks; ++t) {
    const std::string name = "objects" + std::to_string(t + 1) + ".sbm";
    if (!LoadModel(models + name, &w->objects[t])) fail("world/models/" + name + ": rejected by the model reader");
    std::vector<std::uint8_t> bytes;
    const std::string path = "world/races/" + std::to_string(t + 1) + ".ai";
    // A path file is a 4-byte head and 16 bytes a point: 200 points need 4 + 16 * 200 = 3204
    // bytes. A longer file decodes but is still reported and clears ok.
    if (!ReadAll(base + "/" + path, bytes) || !DecodeRacePath(bytes, &w->paths[t])) fail(path + ": rejected by the path reader");
    else if (bytes.size() != 4 + 16 * w->paths[t].size()) fail(path + ": bytes after the points");
  }
  // The cell file can only be decoded against the group counts of the five layers, so a failed
  // load ends here, before those counts are taken.
  if (!w->ok) return w;
  std::vector<std::uint8_t> qt;
  if (!ReadAll(models + "qt.qt", qt)) {
    problems.push_back("world/models/qt.qt: missing");
    return w;
  }
  w->cellFileBytes = qt.size();
  const WorldGroupCounts groups =
      GroupCountsOf({&w->layers[0], &w->layers[1], &w->layers[2], &w->layers[3], &w->layers[4]});
  // A cell file out of step is reported; the other files are still checked.
  if (!DecodeQuadCells(qt, groups, &w->cells)) problems.push_back("world/models/qt.qt: out of step with the five world models");
  return w;
}

// [SECTION] models and cells

bool Finite(const float (&v)[3][3]) {
  for (const auto& c : v)
    for (float f : c)
      if (!std::isfinite(f)) return false;
  return true;
}
// True when the length is within 0.001 of 1. A NaN or infinite component makes the comparison
// false, so such vectors fail here too.
bool Unit(const float (&v)[3]) { return std::fabs(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) - 1.0f) < 1e-3f; }

// Needs a cell list with kQuadCellCount entries, in leaf order. The caller skips this check when
// the list is empty.
void CheckCells(const World& w, std::vector<std::string>& problems) {
  std::size_t triangles = 0;
  for (const QuadCell& c : w.cells)
    for (const auto& layer : c.lists)
      for (const TriangleList& list : layer) triangles += list.triangles.size();
  const WorldGroupCounts groups =
      GroupCountsOf({&w.layers[0], &w.layers[1], &w.layers[2], &w.layers[3], &w.layers[4]});
  // The expected size follows from the cell count, the group counts and the triangles just
  // counted, so bytes the decoded lists do not account for show up here.
  if (w.cellFileBytes != QuadFileSize(kQuadCellCount, groups, triangles))
    problems.push_back("world/models/qt.qt: size differs from the formula for 1024 cells");
  int outside = 0, bad = 0;
  for (int i = 0; i < kQuadCellCount; ++i) {
    const QuadCell& c = w.cells[static_cast<std::size_t>(i)];
    float cx = 0, cz = 0;
    QuadLeafCentre(i, &cx, &cz);
    // The floats are compared exactly: the stored centre must be the very value QuadLeafCentre
    // gives for that index. The first misplaced cell ends the check, since the box test below
    // would then flag corner after corner for the same cause.
    if (c.centreX != cx || c.centreZ != cz || c.centreY != 0 || c.halfSize != kQuadLeafHalfSize) {
      problems.push_back("world/models/qt.qt: cell " + std::to_string(i) + " is not at its leaf's square");
      return;
    }
    for (const auto& layer : c.lists)
      for (const TriangleList& list : layer)
        for (const CellTriangle& t : list.triangles) {
          for (int k = 0; k < 3; ++k) {
            const float* p = t.positions[k];
            // Triangles have to be cut at the cell borders to pass. The slack of 0.001 is for
            // rounding at those cuts and applies to x and z only; the height limits have none.
            if (std::fabs(p[0] - cx) > kQuadLeafHalfSize + 1e-3f || std::fabs(p[2] - cz) > kQuadLeafHalfSize + 1e-3f ||
                p[1] < kQuadBoxBottom || p[1] > kQuadBoxTop)
              ++outside;
            if (!Unit(t.normals[k]) || !Unit(t.tangents[k]) || !Unit(t.binormals[k]) || !std::isfinite(t.s[k]) ||
                !std::isfinite(t.t[k]))
              ++bad;
          }
          if (!Finite(t.tangents) || !Finite(t.binormals)) ++bad;
        }
  }
  if (outside) problems.push_back("world/models/qt.qt: " + std::to_string(outside) + " corners outside their cell's box");
  if (bad) problems.push_back("world/models/qt.qt: " + std::to_string(bad) + " corners without a finite unit frame");
}

void CheckModels(const std::string& base, const World& w, std::vector<std::string>& problems) {
  // The detail layers draw with their main layer's table, so the tables must be the same.
  const int pairs[2][2] = {{static_cast<int>(WorldLayer::AddMap), static_cast<int>(WorldLayer::MainMap)},
                           {static_cast<int>(WorldLayer::AddTransparency), static_cast<int>(WorldLayer::MainTransparency)}};
  // Each pair is detail layer first, main layer second. Sizes are compared before names, so the
  // loop can index both tables with the same number. Only textureFile is compared, not
  // alphamapFile.
  for (const auto& p : pairs) {
    const ModelBase &detail = w.layers[p[0]], &main = w.layers[p[1]];
    bool same = detail.materials.size() == main.materials.size();
    for (std::size_t m = 0; same && m < main.materials.size(); ++m)
      same = detail.materials[m].textureFile == main.materials[m].textureFile;
    if (!same) problems.push_back(std::string(kWorldLayerFiles[p[0]]) + ": its material table is not " + kWorldLayerFiles[p[1]] + "'s");
  }
  // Every picture named by the three main models: there, readable, sides powers of two; the road's
  // with both names and opaque.
  for (int l = 0; l < 3; ++l)
    for (const ModelMaterial& m : w.layers[l].materials) {
      for (const std::string* name : {&m.textureFile, &m.alphamapFile}) {
        // An empty name means no picture. That is allowed for the city and see-through layers, but
        // a road material must name both, so each empty one is reported.
        if (name->empty()) {
          if (l == 0) problems.push_back(std::string(kWorldLayerFiles[l]) + ": a road material without two pictures");
          continue;
        }
        std::vector<std::uint8_t> bytes;
        TgaImage image;
        const std::string path = "world/textures/" + *name;
        // The tests form one chain, so a picture gets only its first problem reported, and the
        // size and component tests run only on an image that was decoded.
        if (name->find(".tga") == std::string::npos) problems.push_back(path + ": not a .tga name");
        else if (!ReadAll(base + "/" + path, bytes)) problems.push_back(path + ": missing");
        else if (!DecodeTga(bytes, &image)) problems.push_back(path + ": rejected by the TGA reader");
        else if ((image.width & (image.width - 1)) || (image.height & (image.height - 1)) || image.width < 4 || image.height < 4)
          problems.push_back(path + ": sides not powers of two");
        else if (l == 0 && image.components != 3) problems.push_back(path + ": road pictures must be opaque");
        else if (l == 2 && image.components != 4) problems.push_back(path + ": see-through pictures need alpha");
      }
    }
  // One triangle of group 0 is one light. A model without groups counts as 0 lights and is
  // reported, not indexed.
  const std::size_t lights = w.light.groups.empty() ? 0 : w.light.groups[0].triangleIndices.size();
  if (lights < 1 || lights > 800) problems.push_back("world/models/light.sbm: " + std::to_string(lights) + " lights in group 0");
}

// [SECTION] paths

float HorizontalDistance(const PathPoint& a, const PathPoint& b) {
  return std::hypot(a.position.X() - b.position.X(), a.position.Z() - b.position.Z());
}

// Treats the points as a closed loop, the last joining point 0. Problems seen at many points are
// counted and reported once with the total, so a badly placed route does not flood the list.
void CheckPath(int track, const std::vector<PathPoint>& p, const DownRay& ground, std::vector<std::string>& problems) {
  const std::string name = "world/races/" + std::to_string(track) + ".ai";
  auto fail = [&](const std::string& why) { problems.push_back(name + ": " + why); };
  const int last = static_cast<int>(p.size()) - 1;
  // Allows 5 to 1000 points. This is the one early exit: an empty path gives last = -1 and leaves
  // here, before p[0] is read.
  if (last < 4 || last > 999) return fail("last index " + std::to_string(last));
  if (p[0].kind != 1) fail("point 0 is not a checkpoint");
  const CityPlan& plan = TheCityPlan();
  std::vector<int> checkpoints;
  // along[i] is the distance driven from point 0 to point i. The extra last entry includes the
  // closing step and so holds the length of the whole loop. With steps of 7, along[10] is 70.
  std::vector<float> along(p.size() + 1, 0.0f);
  int offStreet = 0, badHeight = 0, badSpacing = 0, outsideMap = 0;
  for (int i = 0; i <= last; ++i) {
    const PathPoint& a = p[static_cast<std::size_t>(i)];
    const PathPoint& b = p[static_cast<std::size_t>((i + 1) % (last + 1))];
    const float d = std::hypot(HorizontalDistance(a, b), a.position.Y() - b.position.Y());
    along[static_cast<std::size_t>(i) + 1] = along[static_cast<std::size_t>(i)] + d;
    if (d < 6.0f || d > 8.0f) ++badSpacing;
    if (a.kind != 0 && a.kind != 1) fail("point " + std::to_string(i) + " of kind " + std::to_string(a.kind));
    // Point 0 is also a checkpoint, but it is the start and finish, so it is left out of this list
    // and of the 6 to 12 allowed, and joins only the spacing test further down.
    if (a.kind == 1 && i > 0) checkpoints.push_back(i);
    const float x = a.position.X(), z = a.position.Z();
    if (x < -1213 || x > 1009 || z < -1500 || z > 720) ++outsideMap;
    // The road under the point and under both lanes, at the path height below the point.
    float y = 0;
    int group = -1;
    // The ray starts at the point's own height, so a road above the point is not taken for its
    // ground. The height is judged only when road was hit; otherwise y is not a road height. One
    // point adds to one of the two counts at most.
    if (!ground.Cast(x, z, a.position.Y(), &y, &group) || group != static_cast<int>(CollisionGroup::Road)) ++offStreet;
    else if (std::fabs(a.position.Y() - y - kPathHeight) > 0.02f) ++badHeight;
    const float dx = b.position.X() - x, dz = b.position.Z() - z, len = std::hypot(dx, dz);
    // Two points at the same x and z give no direction, and the division by len below would fail.
    if (len > 0) {
      // A lane 8 to the right of the way from a to b.
      for (float side : {8.0f, -8.0f}) {
        // (-dz, dx) is the direction turned by a quarter. Heading along +x, side 8 gives z + 8 and
        // side -8 gives z - 8. With the centre test above, one point can add up to three to
        // offStreet.
        const float lx = x + side * -dz / len, lz = z + side * dx / len;
        if (!plan.OnRoad(lx, lz)) ++offStreet;
      }
    }
  }
  if (offStreet) fail(std::to_string(offStreet) + " points or lanes off the carriageways");
  if (badHeight) fail(std::to_string(badHeight) + " points not 1.15 above the road");
  if (badSpacing) fail(std::to_string(badSpacing) + " steps outside 7 +- 1");
  if (outsideMap) fail(std::to_string(outsideMap) + " points outside the route map");
  const float loop = along.back();
  if (checkpoints.size() < 6 || checkpoints.size() > 12) fail(std::to_string(checkpoints.size()) + " checkpoints");
  if (!checkpoints.empty()) {
    // These two limits are measured along the route, not in a straight line, and the second uses
    // what is left of the loop after the last checkpoint.
    if (along[static_cast<std::size_t>(checkpoints.front())] < 45) fail("first checkpoint too near the start");
    if (loop - along[static_cast<std::size_t>(checkpoints.back())] < 45) fail("last checkpoint too near the finish");
    // The start joins the list so that checkpoints keep clear of it too. The distance here is
    // straight and flat, so two checkpoints far apart on the route but on neighbouring streets
    // still fail. Each pair that is too near gets its own line.
    std::vector<int> all = checkpoints;
    all.push_back(0);
    for (std::size_t a = 0; a < all.size(); ++a)
      for (std::size_t b = a + 1; b < all.size(); ++b)
        if (HorizontalDistance(p[static_cast<std::size_t>(all[a])], p[static_cast<std::size_t>(all[b])]) < 100)
          fail("checkpoints " + std::to_string(all[a]) + " and " + std::to_string(all[b]) + " nearer than 100");
  }
  // The start: points 0 and 1 on a straight that runs 45 back and 15 on.
  auto heading = [&](int i) {
    const PathPoint& a = p[static_cast<std::size_t>((i + last + 1) % (last + 1))];
    const PathPoint& b = p[static_cast<std::size_t>((i + 1 + last + 1) % (last + 1))];
    return std::atan2(b.position.Z() - a.position.Z(), b.position.X() - a.position.X());
  };
  const float h0 = heading(0);
  // Steps -7 to -1 cover about 49 before point 0 and steps 0 to 2 about 21 after it, at 7 a step.
  // remainder folds the difference into half a turn either way: headings 3.14 and -3.14 differ by
  // 6.28, which becomes about -0.003 and passes.
  for (int i = -7; i <= 2; ++i)
    if (std::fabs(std::remainder(heading(i) - h0, 6.2831853f)) > 0.01f) {
      fail("the start is not on a straight");
      break;
    }
}

// [SECTION] lights and objects

void CheckLightsAlong(int track, const std::vector<PathPoint>& p, const std::vector<std::array<float, 3>>& lights,
                      std::size_t* fewestAhead, std::size_t* mostNear, std::vector<std::string>& problems) {
  // fewestAhead and mostNear carry on from call to call, so one pair of variables gathers the
  // extremes of all the races. The caller starts them at a large number and at 0.
  int dark = 0, crowded = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const PathPoint& a = p[i];
    const PathPoint& b = p[(i + 1) % p.size()];
    float fx = b.position.X() - a.position.X(), fz = b.position.Z() - a.position.Z();
    const float fl = std::hypot(fx, fz);
    fx /= fl;
    fz /= fl;
    std::size_t near = 0, usable = 0;
    for (const auto& l : lights) {
      const float dx = l[0] - a.position.X(), dz = l[2] - a.position.Z();
      const float d2 = dx * dx + dz * dz;
      // 40000 is 200 squared. Only x and z count; the height of a light plays no part.
      if (d2 >= 40000.0f) continue;
      ++near;
      const float d = std::sqrt(d2);
      // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp. A
      // light exactly at the point has no direction and counts as straight ahead.
      const float angle = d > 0 ? std::acos(std::clamp((dx * fx + dz * fz) / d, -1.0f, 1.0f)) : 0.0f;
      // 1.7 radians is about 97 degrees, a little more than a half circle ahead. Within 40 the
      // direction does not matter: a light 30 behind has d2 = 900 and counts, one 50 behind has
      // 2500 and does not.
      if (angle <= 1.7f || d2 <= 1600.0f) ++usable;
    }
    *fewestAhead = std::min(*fewestAhead, usable);
    *mostNear = std::max(*mostNear, near);
    if (usable < 4) ++dark;
    if (near > 64) ++crowded;
  }
  const std::string name = "world/races/" + std::to_string(track) + ".ai";
  if (dark) problems.push_back(name + ": " + std::to_string(dark) + " points with fewer than four street lights ahead");
  if (crowded) problems.push_back(name + ": " + std::to_string(crowded) + " points with more than 64 lights near");
}

// Each triangle stands for one object: its first corner is the place where the object stands, and
// the edge to its second corner must be level. The third corner is not looked at.
void CheckObjects(int track, const ModelBase& m, const std::vector<PathPoint>& path, const DownRay& ground,
                  std::vector<std::string>& problems) {
  const std::string name = "world/models/objects" + std::to_string(track) + ".sbm";
  auto fail = [&](const std::string& why) { problems.push_back(name + ": " + why); };
  if (m.groups.size() > 22) fail(std::to_string(m.groups.size()) + " groups");
  std::size_t count = 0;
  int floating = 0, sloped = 0, offWalk = 0, onGrid = 0;
  for (const ModelGroup& g : m.groups)
    for (std::int32_t index : g.triangleIndices) {
      ++count;
      const ModelTriangle& t = m.triangles[static_cast<std::size_t>(index)];
      const float* p0 = m.vertices[t.vertexIndices[0]].position;
      const float* p1 = m.vertices[t.vertexIndices[1]].position;
      float y = 0;
      int group = -1;
      // The ray starts 2 above the corner, so a corner lying exactly on the surface is still hit.
      // The surface must be within 0.01 of it. Only an object that stands on something is then
      // tested for the sidewalk, so none is counted under both headings.
      if (!ground.Cast(p0[0], p0[2], p0[1] + 2.0f, &y, &group) || std::fabs(y - p0[1]) > 0.01f) ++floating;
      else if (group != static_cast<int>(CollisionGroup::Sidewalk)) ++offWalk;
      const float ex = p1[0] - p0[0], ey = p1[1] - p0[1], ez = p1[2] - p0[2];
      // Besides being level, the edge must be at least 0.1 long on the ground, or it would give no
      // dependable direction.
      if (std::fabs(ey) > 1e-4f || std::hypot(ex, ez) < 0.1f) ++sloped;
      if (std::hypot(p0[0] - path[0].position.X(), p0[2] - path[0].position.Z()) < 20.0f) ++onGrid;
    }
  if (count > 1000) fail(std::to_string(count) + " objects");
  if (floating) fail(std::to_string(floating) + " objects not standing on the collision surface");
  if (offWalk) fail(std::to_string(offWalk) + " objects off the sidewalks");
  if (sloped) fail(std::to_string(sloped) + " objects without a horizontal first edge");
  if (onGrid) fail(std::to_string(onGrid) + " objects on the start grid");
}

// Gives one position per triangle of group 0, the mean of its corners, in the order of the group.
// A model without groups gives an empty table.
std::vector<std::array<float, 3>> LightTable(const ModelBase& light) {
  std::vector<std::array<float, 3>> out;
  if (light.groups.empty()) return out;
  for (std::int32_t t : light.groups[0].triangleIndices) {
    std::array<float, 3> sum{};
    for (std::uint32_t v : light.triangles[static_cast<std::size_t>(t)].vertexIndices)
      for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += light.vertices[v].position[c];
    // The factor is slightly under a third, so results fall a hair short: three corners at 1000
    // give 999.99, not 1000.
    for (float& c : sum) c *= 0.33333f;
    out.push_back(sum);
  }
  return out;
}

// [SECTION] figures

// Triangles sent to draw the city from a point: the road within 300, the detail within 250 (cell
// centres), the city and its see-through layer in every cell reaching within 420.
std::size_t TrianglesNear(const World& w, float x, float z) {
  std::size_t n = 0;
  for (const QuadCell& c : w.cells) {
    const float dx = c.centreX - x, dz = c.centreZ - z;
    const float centre2 = dx * dx + dz * dz;
    // Distance from the point to the nearest edge of the cell's square on each axis, 0 when the
    // point is within its span. For a half size of 30 and a centre 100 away on x, ex is 70.
    const float ex = std::max(0.0f, std::fabs(dx) - c.halfSize), ez = std::max(0.0f, std::fabs(dz) - c.halfSize);
    const float nearest2 = ex * ex + ez * ez;
    for (int l = 0; l < kWorldLayerCount; ++l) {
      // Squares are compared to avoid roots: 90000 is 300 squared and 62500 is 250 squared. Layer
      // 0 is tested first, then 3 and 4, which leaves 1 and 2 for the last distance.
      const bool in = l == 0 ? centre2 < 90000.0f : (l >= 3 ? centre2 < 62500.0f : nearest2 <= 420.0f * 420.0f);
      if (!in) continue;
      for (const TriangleList& list : c.lists[static_cast<std::size_t>(l)]) n += list.triangles.size();
    }
  }
  return n;
}

std::size_t MostTrianglesNearPaths(const World& w) {
  std::size_t most = 0;
  // Every fifth point is sampled, about 35 apart at steps of 7, because each sample walks all the
  // cells. The result is the highest sample, and a point between samples may lie a little above
  // it.
  for (const auto& path : w.paths)
    for (std::size_t i = 0; i < path.size(); i += 5) most = std::max(most, TrianglesNear(w, path[i].position.X(), path[i].position.Z()));
  return most;
}

}  // namespace

// [SECTION] entry

void AppendWorldFiles(std::vector<std::string>& files) {
  // Appends to what the list already holds. The names must match those the loader builds; the
  // pictures named by the materials are not listed here.
  for (const char* m : kWorldLayerFiles) files.push_back(std::string("world/models/") + m);
  files.push_back("world/models/physic.sbm");
  files.push_back("world/models/light.sbm");
  files.push_back("world/models/qt.qt");
  for (int t = 1; t <= kTracks; ++t) {
    files.push_back("world/models/objects" + std::to_string(t) + ".sbm");
    files.push_back("world/races/" + std::to_string(t) + ".ai");
  }
  for (const char* m : kGarageModels) files.push_back(std::string("garage/") + m);
}

// The world checks need all the models and paths and are skipped as a whole if one failed to load.
// The garage checks do not depend on them and run in either case.
void CheckWorldFolder(const std::string& baseDir, std::vector<std::string>& problems) {
  const std::unique_ptr<World> w = LoadWorldFiles(baseDir, problems);
  if (w->ok) {
    if (!w->cells.empty()) CheckCells(*w, problems);
    CheckModels(baseDir, *w, problems);
    const DownRay ground(w->physic);
    const std::vector<std::array<float, 3>> lights = LightTable(w->light);
    // CheckLightsAlong needs somewhere to put its extremes. Here they are not used further, only
    // the problems it reports.
    std::size_t fewest = 1000000, most = 0;
    for (int t = 0; t < kTracks; ++t) {
      CheckPath(t + 1, w->paths[t], ground, problems);
      CheckLightsAlong(t + 1, w->paths[t], lights, &fewest, &most, problems);
      CheckObjects(t + 1, w->objects[t], w->paths[t], ground, problems);
    }
    // The routes must not repeat one another.
    std::set<std::vector<std::pair<int, int>>> seen;
    for (int t = 0; t < kTracks; ++t) {
      // Positions are rounded to whole units and sorted, so the order of driving drops out: the
      // same points driven backwards or from another start give the same key. The later race of
      // such a pair is the one reported.
      std::vector<std::pair<int, int>> key;
      for (const PathPoint& p : w->paths[t])
        key.push_back({static_cast<int>(std::lround(p.position.X())), static_cast<int>(std::lround(p.position.Z()))});
      std::sort(key.begin(), key.end());
      if (!seen.insert(key).second) problems.push_back("world/races/" + std::to_string(t + 1) + ".ai: the same streets as another race");
    }
    // Without cells there is nothing to count, and 0 keeps the limit below from adding a second
    // message to the one about qt.qt.
    const std::size_t near = w->cells.empty() ? 0 : MostTrianglesNearPaths(*w);
    if (near > 45000) problems.push_back("the city sends " + std::to_string(near) + " triangles near a path point, over 45000");
  }
  // The garage: every model reads and names pictures that are there.
  for (const char* m : kGarageModels) {
    SbmModel model;
    const std::string path = std::string("garage/") + m;
    if (!LoadModel(baseDir + "/" + path, &model)) {
      problems.push_back(path + ": rejected by the model reader");
      continue;
    }
    for (const ModelMaterial& mat : model.materials)
      for (const std::string* name : {&mat.textureFile, &mat.alphamapFile}) {
        std::vector<std::uint8_t> bytes;
        TgaImage image;
        // An empty name is allowed for either picture. Garage pictures only have to exist and
        // decode; the size and alpha rules of the world pictures are not applied.
        if (!name->empty() && (!ReadAll(baseDir + "/garage/" + *name, bytes) || !DecodeTga(bytes, &image)))
          problems.push_back(path + ": picture " + *name + " missing or unreadable");
      }
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address.
    if (std::string(m) == "light.sbm") {
      const std::size_t n = model.groups.empty() ? 0 : model.groups[0].triangleIndices.size();
      if (n < 1 || n > 800) problems.push_back(path + ": " + std::to_string(n) + " lamps in group 0");
    }
  }
}

// Returns false, with f untouched, when a model or path fails to load or there are no cells. The
// problems found while loading are dropped, so use CheckWorldFolder to learn the reason.
bool MeasureWorld(const std::string& baseDir, WorldFigures* f) {
  std::vector<std::string> problems;
  const std::unique_ptr<World> w = LoadWorldFiles(baseDir, problems);
  if (!w->ok || w->cells.empty()) return false;
  // These are sums over the cells, not the triangle counts of the layer models. They are added to
  // what f holds, so the caller must pass figures that start at zero.
  for (const QuadCell& c : w->cells)
    for (int l = 0; l < kWorldLayerCount; ++l)
      for (const TriangleList& list : c.lists[static_cast<std::size_t>(l)]) f->layerTriangles[l] += list.triangles.size();
  f->physicTriangles = w->physic.triangles.size();
  f->physicVertices = w->physic.vertices.size();
  const std::vector<std::array<float, 3>> lights = LightTable(w->light);
  f->lights = lights.size();
  f->mostNearPath = MostTrianglesNearPaths(*w);
  std::size_t fewest = 1000000, most = 0;
  std::vector<std::string> ignored;
  for (int t = 0; t < kTracks; ++t) CheckLightsAlong(t + 1, w->paths[t], lights, &fewest, &most, ignored);
  f->fewestLightsAhead = fewest;
  f->mostLightsNear = most;
  // Starts high so that the first race replaces it. mostObjects is not set here and grows from the
  // value passed in.
  f->fewestObjects = 1000000;
  for (const SbmModel& m : w->objects) {
    f->mostObjects = std::max(f->mostObjects, m.triangles.size());
    f->fewestObjects = std::min(f->fewestObjects, m.triangles.size());
  }
  f->cellFileBytes = w->cellFileBytes;
  return true;
}

std::string DescribeWorld(const WorldFigures& f) {
  char b[512];
  // snprintf cuts the text at the buffer's size and still ends it with a zero. The arguments must
  // keep the order of the text and be size_t for %zu. The file size is divided by 1048576, so
  // 5242880 bytes print as 5.0 MB.
  std::snprintf(b, sizeof b,
                "cell triangles: road %zu, city %zu, see-through %zu, detail %zu, see-through detail %zu; "
                "qt.qt %.1f MB; collision %zu triangles, %zu vertices; %zu street lights (at most %zu within 200 of a "
                "path point, at least %zu usable ahead); street objects %zu..%zu per race; at most %zu triangles "
                "drawn near a path point",
                f.layerTriangles[0], f.layerTriangles[1], f.layerTriangles[2], f.layerTriangles[3], f.layerTriangles[4],
                f.cellFileBytes / 1048576.0, f.physicTriangles, f.physicVertices, f.lights, f.mostLightsNear,
                f.fewestLightsAhead, f.fewestObjects, f.mostObjects, f.mostNearPath);
  return b;
}
