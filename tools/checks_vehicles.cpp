// Index: [SECTION] file list · [SECTION] model checks · [SECTION] textures · [SECTION] cars · [SECTION] city cars
//        · [SECTION] street objects · [SECTION] entry
#include "tools/checks_vehicles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "core/tga_image.h"
#include "platform/bmp_image.h"
#include "race/game_tables.h"
#include "tools/lamp_table.h"
#include "tools/prop_atlas.h"
#include "tools/street_objects.h"

namespace {

// [SECTION] file list

const char* const kCarModels[] = {"car.sbm", "glass_car.sbm", "optika0.sbm", "wheel.sbm"};
const char* const kCarTextures[] = {"body.tga", "body_n.bmp", "trim.tga", "trim_n.bmp", "glass.tga", "glass_n.bmp",
                                    "lamps.tga", "lamps_n.bmp", "wheel.tga", "wheel_n.bmp"};
const char* const kCityModels[] = {"car.sbm", "glass_car.sbm", "optika.sbm"};
const char* const kCityTextures[] = {"body.tga", "body_n.bmp", "trim.tga", "trim_n.bmp", "glass.tga", "glass_n.bmp",
                                     "lamps.tga", "lamps_n.bmp"};

// Folders end in a slash, so a file name can be appended directly.
std::string CarFolder(int m) { return "cars/" + std::to_string(m) + "/"; }
std::string CityFolder(int t) { return "city/" + std::to_string(t) + "/"; }

bool ReadAll(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // False only when the file does not open; an empty file gives true with no bytes and is left to
  // the decoders.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

struct V3 {
  // Model positions are floats; the geometry of the checks is worked out in double.
  double x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Its length is twice the area of the triangle spanned by a and b, and it points to the side from
// which a to b turns counter-clockwise.
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len(V3 a) { return std::sqrt(Dot(a, a)); }

V3 Corner(const ModelBase& m, const ModelTriangle& t, int c) {
  const float* p = m.vertices[t.vertexIndices[c]].position;
  return {p[0], p[1], p[2]};
}
V3 Centroid(const ModelBase& m, const ModelTriangle& t) {
  return (Corner(m, t, 0) + Corner(m, t, 1) + Corner(m, t, 2)) * (1.0 / 3.0);
}

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

}  // namespace

// [SECTION] model checks

void CheckSurfaceFrames(ModelBase& m, const std::string& what, std::vector<std::string>& problems) {
  // The model is not const because ComputeTangents stores the frames in it. Problems are counted
  // first and reported as one line of each kind, not one per corner.
  int badNormals = 0, badFrames = 0;
  // The comparison is negated so that a length that is not a number counts as bad too; a plain
  // test for a large difference would let it through.
  for (const ModelTriangle& t : m.triangles)
    for (const auto& n : t.normals)
      if (!(std::fabs(Len({n[0], n[1], n[2]}) - 1.0) < 1e-3)) ++badNormals;
  // The frames as the game computes them for bump mapping: a triangle whose (s, t) lie on one
  // line, or whose normals lie in its plane, gives no finite unit frame.
  m.ComputeTangents();
  for (std::size_t k = 0; k < m.tangents.size() && k < m.binormals.size(); ++k)
    for (const ModelVector* f : {&m.tangents[k], &m.binormals[k]})
      if (!(std::fabs(Len({f->x, f->y, f->z}) - 1.0) < 1e-3)) {
        ++badFrames;
        // A corner counts once, even if both its tangent and its binormal are bad.
        break;
      }
  if (badNormals) problems.push_back(what + ": " + std::to_string(badNormals) + " corner normals not of unit length");
  if (badFrames) problems.push_back(what + ": " + std::to_string(badFrames) + " corners without a finite tangent frame");
}

double EnclosedVolume(const ModelBase& m) {
  double volume = 0;
  for (const ModelGroup& g : m.groups)
    for (std::int32_t index : g.triangleIndices) {
      const ModelTriangle& t = m.triangles[static_cast<std::size_t>(index)];
      // Each triangle forms a signed tetrahedron with the origin. On a closed surface the parts
      // outside cancel, and the sum is positive when the faces wind counter-clockwise seen from
      // outside. Corners (1,0,0), (0,1,0), (0,0,1) add 1/6.
      volume += Dot(Corner(m, t, 0), Cross(Corner(m, t, 1), Corner(m, t, 2))) / 6.0;
    }
  return volume;
}

void CheckClosedOutward(const ModelBase& m, const std::string& what, std::vector<std::string>& problems) {
  // What is drawn: the triangles of the groups.
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  for (const ModelGroup& g : m.groups)
    for (std::int32_t index : g.triangleIndices) {
      const ModelTriangle& t = m.triangles[static_cast<std::size_t>(index)];
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t a = t.vertexIndices[c], b = t.vertexIndices[(c + 1) % 3];
        // Neighbours that wind alike run along their common edge in opposite directions, so the
        // counts cancel. Triangle 0 1 2 adds one to edge 1-2 and takes one from 2-1; triangle 2 1
        // 3 does the reverse. Edges match by vertex index, so two vertices at the same place do
        // not close a gap.
        ++edges[{a, b}];
        --edges[{b, a}];
      }
    }
  int open = 0;
  for (const auto& [edge, count] : edges)
    if (count != 0) ++open;
  // An open edge leaves a count in both of its directions, hence the half.
  if (open) problems.push_back(what + ": " + std::to_string(open / 2) + " edges without a matching opposite edge (not closed)");
  if (!(EnclosedVolume(m) > 0)) problems.push_back(what + ": encloses no positive volume (wound inward)");
}

void ModelBounds(const ModelBase& m, float out[6]) {
  // out holds the smallest x, y, z and then the largest. The start values are inverted so that the
  // first vertex replaces them; a model whose groups hold no triangle keeps them. Vertices used by
  // no grouped triangle do not count.
  for (int c = 0; c < 3; ++c) {
    out[c] = 1e30f;
    out[c + 3] = -1e30f;
  }
  for (const ModelGroup& g : m.groups)
    for (std::int32_t index : g.triangleIndices)
      for (std::uint32_t v : m.triangles[static_cast<std::size_t>(index)].vertexIndices)
        for (int c = 0; c < 3; ++c) {
          out[c] = std::min(out[c], m.vertices[v].position[c]);
          out[c + 3] = std::max(out[c + 3], m.vertices[v].position[c]);
        }
}

namespace {

// [SECTION] textures

// Both files of every material exist, decode and have power-of-two sides; glass textures carry
// their opacity in alpha.
void CheckMaterials(const ModelBase& m, const std::string& base, const std::string& folder, const std::string& what,
                    bool glass, std::vector<std::string>& problems) {
  if (m.materials.empty()) problems.push_back(what + ": no material");
  for (std::size_t i = 0; i < m.materials.size(); ++i) {
    const ModelMaterial& mat = m.materials[i];
    // Pointers, not copies, so that the glass test further down can tell the texture from the
    // normal map by address.
    for (const std::string* name : {&mat.textureFile, &mat.alphamapFile}) {
      const std::string label = what + " material " + std::to_string(i);
      if (name->empty()) {
        problems.push_back(label + ": texture and normal map must both be named");
        continue;
      }
      const bool tga = name->find(".tga") != std::string::npos;
      if (name->find('/') != std::string::npos || (!tga && name->find(".bmp") == std::string::npos))
        problems.push_back(label + ": " + *name + " is not a plain .tga or .bmp name");
      std::vector<std::uint8_t> bytes;
      if (!ReadAll(base + "/" + folder + *name, bytes)) {
        problems.push_back(label + ": " + folder + *name + " missing");
        // Later steps need the bytes, so this name is given up and the loop goes on with the next
        // one.
        continue;
      }
      int w = 0, h = 0;
      if (tga) {
        TgaImage image;
        if (!DecodeTga(bytes, &image)) {
          problems.push_back(label + ": " + *name + " rejected by the TGA reader");
          continue;
        }
        w = image.width;
        h = image.height;
        if (glass && name == &mat.textureFile) {
          // The loop visits the alpha bytes, every fourth from 3. Of 255, 0.35 is 89.25 and 0.6 is
          // 153, which gives the limits 89 and 153. One problem per texture is enough.
          if (image.components != 4) problems.push_back(label + ": glass texture without alpha");
          else
            for (std::size_t p = 3; p < image.pixels.size(); p += 4)
              if (image.pixels[p] < 89 || image.pixels[p] > 153) {
                problems.push_back(label + ": glass opacity outside 0.35 .. 0.6");
                break;
              }
        }
      } else {
        RgbImage image;
        if (!DecodeBmp(bytes, &image)) {
          problems.push_back(label + ": " + *name + " rejected by the BMP reader");
          continue;
        }
        w = image.width;
        h = image.height;
      }
      // The lower limit also refuses zero and negative sides, for which the bit test alone proves
      // nothing.
      auto pow2 = [](int v) { return v >= 4 && (v & (v - 1)) == 0; };
      if (!pow2(w) || !pow2(h)) problems.push_back(label + ": " + *name + " sides not powers of two");
    }
  }
  for (std::size_t g = 0; g < m.groups.size(); ++g)
    if (m.groups[g].materialIndex < 0) problems.push_back(what + ": group " + std::to_string(g) + " has no material");
}

// Loads a model through the game's reader; false (with a problem) when it does not load.
bool LoadModel(const std::string& base, const std::string& path, SbmModel& m, std::vector<std::string>& problems) {
  if (!m.Load((base + "/" + path).c_str())) {
    problems.push_back(path + ": rejected by the model reader");
    return false;
  }
  // An empty model counts as not loaded, so callers can rely on at least one triangle after true.
  if (m.triangles.empty()) {
    problems.push_back(path + ": no triangles");
    return false;
  }
  return true;
}

// Whether some triangle of the group has its centroid within `radius` of p.
bool GroupNear(const ModelBase& m, int group, V3 p, double radius) {
  // A group beyond the end is simply not near, so a lamp model with too few groups yields
  // missing-lens problems rather than a bad access.
  if (group >= static_cast<int>(m.groups.size())) return false;
  for (std::int32_t index : m.groups[static_cast<std::size_t>(group)].triangleIndices)
    if (Len(Centroid(m, m.triangles[static_cast<std::size_t>(index)]) - p) < radius) return true;
  return false;
}
// Whether every triangle of the group lies within `radius` of one of the points.
bool GroupOnlyNear(const ModelBase& m, int group, const std::vector<V3>& points, double radius) {
  // Unlike GroupNear this does not test the group number; callers make sure that the group exists.
  // A group without triangles passes.
  for (std::int32_t index : m.groups[static_cast<std::size_t>(group)].triangleIndices) {
    const V3 c = Centroid(m, m.triangles[static_cast<std::size_t>(index)]);
    bool near = false;
    for (const V3& p : points) near = near || Len(c - p) < radius;
    if (!near) return false;
  }
  return true;
}

// No vertex of the model inside the space a wheel of `radius` sweeps at `centre` (axle along z).
void CheckWheelRoom(const ModelBase& m, V3 centre, double radius, double halfWidth, const std::string& what,
                    std::vector<std::string>& problems) {
  for (const ModelVertex& v : m.vertices) {
    // The space is a cylinder along z: the distance in x and y is held against the radius, and the
    // offset in z against half the width. The first vertex inside ends the search, giving one
    // problem per wheel.
    const double dx = v.position[0] - centre.x, dy = v.position[1] - centre.y, dz = v.position[2] - centre.z;
    if (std::hypot(dx, dy) < radius && std::fabs(dz) < halfWidth) {
      problems.push_back(what + ": body reaches into the wheel at x " + Num(centre.x) + " z " + Num(centre.z));
      return;
    }
  }
}

// A wheel model: radius 0.47 about the z axle, width within 0.5, outer face toward +z, and (for
// the racing wheels) openings through which the brake disc at z 0.05 is seen from outside.
void CheckWheel(const ModelBase& m, const std::string& what, bool showsDisc, std::vector<std::string>& problems) {
  float b[6];
  ModelBounds(m, b);
  double radius = 0;
  for (const ModelVertex& v : m.vertices) radius = std::max(radius, static_cast<double>(std::hypot(v.position[0], v.position[1])));
  if (std::fabs(radius - 0.47) > 0.005) problems.push_back(what + ": radius " + Num(radius) + ", must be 0.47");
  if (b[2] < -0.25f || b[5] > 0.25f) problems.push_back(what + ": wider than the tyre's 0.5");
  // On a centred wheel the smallest and largest value cancel, as -0.47 and 0.47 do, so the sum
  // shows twice the offset of the middle.
  if (std::fabs(b[0] + b[3]) > 0.01f || std::fabs(b[1] + b[4]) > 0.01f) problems.push_back(what + ": not centred on the axle");
  // The outer face: the rim's spokes or disc sit on the +z side of the tyre's middle.
  double area = 0, moment = 0;
  for (const ModelTriangle& t : m.triangles) {
    const V3 c = Centroid(m, t);
    // Leaves out the tyre and the outer rim, which would pull the mean toward the middle.
    if (std::hypot(c.x, c.y) > 0.3) continue;
    // This is twice the area, but the factor drops out in the quotient.
    const double a = Len(Cross(Corner(m, t, 1) - Corner(m, t, 0), Corner(m, t, 2) - Corner(m, t, 0)));
    area += a;
    moment += a * c.z;
  }
  // The area is tested first, so a wheel with nothing near the axle is reported without dividing
  // by zero.
  if (!(area > 0 && moment / area > 0.05)) problems.push_back(what + ": the rim's face does not look toward +z");
  if (!showsDisc) return;
  // Rays from outside along -z at radius 0.26 around the axle: some must pass the rim.
  int through = 0;
  // One ray every 5 degrees around the axle.
  for (int k = 0; k < 72; ++k) {
    const double a = k * 6.2831853 / 72, ox = 0.26 * std::cos(a), oy = 0.26 * std::sin(a);
    bool blocked = false;
    for (const ModelTriangle& t : m.triangles) {
      const V3 p0 = Corner(m, t, 0), p1 = Corner(m, t, 1), p2 = Corner(m, t, 2);
      // Twice the signed area of the triangle seen along z. Near zero the triangle stands edge-on
      // to the ray and cannot cover it, and the divisions below would be useless.
      const double d = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
      if (std::fabs(d) < 1e-12) continue;
      // l1 and l2 are the weights of p1 and p2, and p0 has the rest. With corners (0,0), (1,0),
      // (0,1) and the point (0.25, 0.25), both are 0.25, so the ray hits. A negative weight or a
      // sum above 1 is a miss.
      const double l1 = ((ox - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (oy - p0.y)) / d;
      const double l2 = ((p1.x - p0.x) * (oy - p0.y) - (ox - p0.x) * (p1.y - p0.y)) / d;
      if (l1 < 0 || l2 < 0 || l1 + l2 > 1) continue;
      const double z = p0.z + l1 * (p1.z - p0.z) + l2 * (p2.z - p0.z);
      // Only a hit outside the disc's plane hides the disc; geometry behind it does not matter.
      if (z > 0.05) {
        blocked = true;
        break;
      }
    }
    if (!blocked) ++through;
  }
  // Eight of the 72 rays are 40 degrees of the circle in total, not necessarily in one opening.
  if (through < 8) problems.push_back(what + ": the rim hides the brake disc");
}

// Takes a non-const model because the frame check computes tangents in it. The closed check works
// on grouped triangles and does not depend on that step.
void CheckModel(ModelBase& m, const std::string& what, std::vector<std::string>& problems) {
  CheckSurfaceFrames(m, what, problems);
  CheckClosedOutward(m, what, problems);
}

// [SECTION] cars

void CheckCar(const std::string& base, int model, std::vector<std::string>& problems) {
  const std::string folder = CarFolder(model);
  // The rear axle is negated because the model's front points along +x. Both axles use the same
  // scaling of the table's values.
  const float xf = g_carWheelBase[model][0] / 1.67f * 0.77f, xr = -g_carWheelBase[model][1] / 1.67f * 0.77f;
  // Lamp row of the model's family.
  static const int kRow[17] = {0, 1, 2, 3, 4, 1, 0, 2, 4, 3, 0, 2, 1, 3, 4, 3, 4};
  // The row table has 17 entries, so a model number must stay below 17; model 5, for example,
  // shares row 1 with model 1. A new model needs an entry here.
  const float(&lamps)[4][3] = kLampPoints[kRow[model]];
  SbmModel body, glass, optika, wheel;
  // The four models are loaded one by one, and a failure skips only the checks of that model.
  if (LoadModel(base, folder + "car.sbm", body, problems)) {
    const std::string what = folder + "car.sbm";
    CheckModel(body, what, problems);
    CheckMaterials(body, base, folder, what, false, problems);
    float b[6];
    ModelBounds(body, b);
    // Model frame: the car frame lowered by 0.05.
    if (b[0] < -3.46f || b[3] > 3.46f || b[2] < -1.451f || b[5] > 1.451f || b[1] < -0.88f || b[4] > 1.3f)
      problems.push_back(what + ": outside the car's room (x " + Num(b[0]) + " .. " + Num(b[3]) + ", y " + Num(b[1]) + " .. " +
                         Num(b[4]) + ", z to " + Num(b[5]) + ")");
    // The limits above only keep the body from being too large; these catch one that is too small.
    if (b[3] - b[0] < 6.0f || b[5] - b[2] < 2.6f) problems.push_back(what + ": too small for the car's wheel base");
    // Wheel centre height in the model frame: -1.0 + 0.4935 - 0.05 = -0.5565. The radius of 0.5
    // used below is slightly more than the wheel's 0.4935, which leaves a narrow gap.
    const double wy = -1.0 + 0.47 * 1.05 - 0.05;
    for (float x : {xf, xr})
      for (float z : {-1.15f, 1.15f}) CheckWheelRoom(body, {x, wy, z}, 0.5, 0.24, what, problems);
  }
  if (LoadModel(base, folder + "glass_car.sbm", glass, problems)) {
    const std::string what = folder + "glass_car.sbm";
    CheckModel(glass, what, problems);
    // The true asks CheckMaterials for an alpha channel within the opacity range.
    CheckMaterials(glass, base, folder, what, true, problems);
  }
  if (LoadModel(base, folder + "optika0.sbm", optika, problems)) {
    const std::string what = folder + "optika0.sbm";
    CheckModel(optika, what, problems);
    CheckMaterials(optika, base, folder, what, false, problems);
    // The checks go on after this: GroupNear accepts a group that does not exist, and the last
    // loop stops at the groups there are.
    if (optika.groups.size() < 3) problems.push_back(what + ": fewer than the three lamp groups");
    // Group 0 head and tail lenses, 1 brake, 2 reverse; each at its lamp point on both sides.
    const int groupOf[4] = {0, 0, 1, 2};
    // Collects the places where each group may have geometry. Group 0 gets four points, lamps 0
    // and 1 on both sides; groups 1 and 2 get two each.
    std::vector<V3> points[3];
    for (int p = 0; p < 4; ++p)
      for (double side : {-1.0, 1.0}) {
        // Lamp points are in the car frame, so y is lowered by 0.05 for the model, and z is
        // mirrored for the other side.
        const V3 at{lamps[p][0], lamps[p][1] - 0.05, side * lamps[p][2]};
        points[groupOf[p]].push_back(at);
        if (!GroupNear(optika, groupOf[p], at, 0.12))
          problems.push_back(what + ": no lens of lamp " + std::to_string(p) + " in group " + std::to_string(groupOf[p]) +
                             " at z " + Num(at.z));
      }
    // The tests pull in opposite directions: above, some triangle must be near each lamp; here,
    // none may be far from all of its group's lamps. The wider radius leaves room for the size of
    // the lens.
    for (int g = 0; g < 3 && g < static_cast<int>(optika.groups.size()); ++g)
      if (!GroupOnlyNear(optika, g, points[g], 0.45))
        problems.push_back(what + ": lamp group " + std::to_string(g) + " holds geometry away from its lamps");
  }
  if (LoadModel(base, folder + "wheel.sbm", wheel, problems)) {
    const std::string what = folder + "wheel.sbm";
    CheckModel(wheel, what, problems);
    CheckMaterials(wheel, base, folder, what, false, problems);
    CheckWheel(wheel, what, true, problems);
  }
}

void CheckSupport(const std::string& base, std::vector<std::string>& problems) {
  SbmModel m;
  const std::string path = "cars/wheels/support.sbm";
  if (!LoadModel(base, path, m, problems)) return;
  CheckModel(m, path, problems);
  CheckMaterials(m, base, "cars/wheels/", path, false, problems);
  float b[6];
  ModelBounds(m, b);
  // Measured about the z axis, like the wheels, so the support must be modelled around the axle.
  double radius = 0;
  for (const ModelVertex& v : m.vertices) radius = std::max(radius, static_cast<double>(std::hypot(v.position[0], v.position[1])));
  if (radius > 0.35 || b[2] < -0.001f || b[5] > 0.101f) problems.push_back(path + ": outside the rim (radius 0.35, z 0 .. 0.1)");
}

// [SECTION] city cars

void CheckCity(const std::string& base, int type, std::vector<std::string>& problems) {
  const std::string folder = CityFolder(type);
  // Types 0 and 2 use the box, wheel scale and lamps of kind 0, types 1 and 3 those of kind 1.
  const int kind = type % 2;
  // The collision box in the car frame, and the wheels (the model is drawn 0.05 up).
  const float box[2][4] = {{-4.2f, 3.4f, -0.4f, 2.8f}, {-5.25f, 4.25f, -0.4f, 3.5f}};
  const float scale = kind == 0 ? 1.05f : 1.5f;
  const float xf = g_cityCarWheelBase[kind][0] / 1.67f * 0.77f, xr = -g_cityCarWheelBase[kind][1] / 1.67f * 0.77f;
  SbmModel body, glass, optika;
  if (LoadModel(base, folder + "car.sbm", body, problems)) {
    const std::string what = folder + "car.sbm";
    CheckModel(body, what, problems);
    CheckMaterials(body, base, folder, what, false, problems);
    float b[6];
    ModelBounds(body, b);
    // A box row holds the x limits, then the y limits. The z limits are written into the test, as
    // both kinds share them.
    const float* k = box[kind];
    const float tol = 0.08f;
    // Adding 0.05 to y brings the model up into the frame of the box. The ends in x and y may go
    // 0.08 past it.
    if (b[0] + 0.0f < k[0] - tol || b[3] > k[1] + tol || b[1] + 0.05f < k[2] - tol || b[4] + 0.05f > k[3] + tol ||
        b[2] < -1.75f || b[5] > 1.75f)
      problems.push_back(what + ": outside the collision box (x " + Num(b[0]) + " .. " + Num(b[3]) + ", top " + Num(b[4] + 0.05) + ")");
    // The counterpart of the test above: for kind 0 the rear end must lie between -4.28 and -4.0.
    // The ends and the top are compared, not the underside.
    if (b[0] > k[0] + 0.2f || b[3] < k[1] - 0.2f || b[4] + 0.05f < k[3] - 0.2f)
      problems.push_back(what + ": does not fill its collision box");
    // Kind 0 has a wheel radius of 0.4935 and a centre at -0.5165, kind 1 has 0.705 and -0.305.
    // The centre rises with the radius, so the wheel's lowest point stays at the same height.
    const double r = 0.47 * scale, wy = -0.96 + r - 0.05;
    for (float x : {xf, xr})
      for (float z : {-1.37f, 1.37f}) CheckWheelRoom(body, {x, wy, z}, r + 0.005, 0.24 * scale, what, problems);
  }
  if (LoadModel(base, folder + "glass_car.sbm", glass, problems)) {
    const std::string what = folder + "glass_car.sbm";
    CheckModel(glass, what, problems);
    CheckMaterials(glass, base, folder, what, true, problems);
  }
  if (LoadModel(base, folder + "optika.sbm", optika, problems)) {
    const std::string what = folder + "optika.sbm";
    CheckModel(optika, what, problems);
    CheckMaterials(optika, base, folder, what, false, problems);
    if (optika.groups.size() < 3) problems.push_back(what + ": fewer than the three lamp groups");
    const float(&lamps)[4][3] = g_cityCarLampOffsets[kind];
    // Place of lamp p in the model frame; side is -1 or 1 and mirrors z.
    auto at = [&](int p, double side) { return V3{lamps[p][0], lamps[p][1] - 0.05, side * lamps[p][2]}; };
    for (double side : {-1.0, 1.0}) {
      // Lamps 0 and 1 belong to group 0 on both sides, whereas the indicators are split by side
      // into two groups.
      for (int p : {0, 1})
        if (!GroupNear(optika, 0, at(p, side), 0.15)) problems.push_back(what + ": head or tail lens missing from group 0");
      // Group 1 the left (-z) indicators, group 2 the right ones.
      const int g = side < 0 ? 1 : 2;
      for (int p : {2, 3})
        if (!GroupNear(optika, g, at(p, side), 0.15)) problems.push_back(what + ": indicator missing from group " + std::to_string(g));
    }
    // GroupOnlyNear indexes the group without a test, so a model that lacks groups must not get
    // here.
    if (optika.groups.size() >= 3) {
      if (!GroupOnlyNear(optika, 1, {at(2, -1), at(3, -1)}, 0.4)) problems.push_back(what + ": group 1 holds more than the left indicators");
      if (!GroupOnlyNear(optika, 2, {at(2, 1), at(3, 1)}, 0.4)) problems.push_back(what + ": group 2 holds more than the right indicators");
      if (!GroupOnlyNear(optika, 0, {at(0, -1), at(0, 1), at(1, -1), at(1, 1)}, 0.45))
        problems.push_back(what + ": group 0 holds more than the head and tail lenses");
    }
  }
  // Only folders 0 and 1 hold wheel models, the same condition as in AddVehicleExpectedFiles; the
  // two must change together.
  if (type <= 1)
    for (const char* name : {"wheel_front.sbm", "wheel_rear.sbm"}) {
      SbmModel w;
      if (!LoadModel(base, folder + name, w, problems)) continue;
      CheckModel(w, folder + name, problems);
      CheckMaterials(w, base, folder, folder + name, false, problems);
      // City wheels may be closed, so the rays that look for the brake disc are left out.
      CheckWheel(w, folder + name, false, problems);
    }
}

// [SECTION] street objects

void CheckProps(const std::string& base, std::vector<std::string>& problems) {
  for (const PropBody& body : PropBodies()) {
    const std::string path = PropPath(body.kind, body.part);
    SbmModel m;
    if (!LoadModel(base, path, m, problems)) continue;
    CheckModel(m, path, problems);
    // Every corner maps into the kind's region of the atlas, or the posts' shared steel.
    const AtlasRect own = PropAtlasRect(body.kind), steel = PropAtlasRect(0);
    auto inside = [](const AtlasRect& r, float s, float t) {
      return s >= r.s0 - 1e-4f && s <= r.s1 + 1e-4f && t >= r.t0 - 1e-4f && t <= r.t1 + 1e-4f;
    };
    // Once set it stays set, so a model gets one problem however many corners stray. Each corner
    // is judged alone and may lie in either region.
    bool outside = false;
    for (const ModelTriangle& t : m.triangles)
      for (int c = 0; c < 3; ++c) outside = outside || !(inside(own, t.s[c], t.t[c]) || inside(steel, t.s[c], t.t[c]));
    if (outside) problems.push_back(path + ": texture coordinates outside the kind's atlas region");
    // What is seen is what collides: the bounds are those of the body's boxes.
    float want[6] = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
    for (const PropBox& box : body.boxes)
      for (int c = 0; c < 3; ++c) {
        // Position is the centre of a box and size its full length: centre 1 and size 0.5 reach
        // from 0.75 to 1.25. The union over the boxes is built in the same layout as ModelBounds
        // uses.
        want[c] = std::min(want[c], box.position[c] - box.size[c] / 2);
        want[c + 3] = std::max(want[c + 3], box.position[c] + box.size[c] / 2);
      }
    float have[6];
    ModelBounds(m, have);
    // The difference is taken both ways, so a model that is too small fails like one that is too
    // large; the first side that differs ends the test.
    for (int c = 0; c < 6; ++c)
      if (std::fabs(have[c] - want[c]) > 1e-3f) {
        problems.push_back(path + ": does not fill its collision boxes");
        break;
      }
  }
}

}  // namespace

// [SECTION] entry

void AddVehicleExpectedFiles(std::vector<std::string>& files) {
  // Each car folder gets 4 models and 10 textures. The city folders below get 11 files, and four
  // more where wheels are included.
  for (int m = 0; m < kCarModelCount; ++m) {
    for (const char* f : kCarModels) files.push_back(CarFolder(m) + f);
    for (const char* f : kCarTextures) files.push_back(CarFolder(m) + f);
  }
  for (const char* f : {"support.sbm", "support.tga", "support_n.bmp"}) files.push_back(std::string("cars/wheels/") + f);
  for (const char* f : {"stripes.tga", "side.tga", "gloss_body.tga", "gloss_second.tga"})
    files.push_back(std::string("cars/paint/") + f);
  for (int t = 0; t < 4; ++t) {
    for (const char* f : kCityModels) files.push_back(CityFolder(t) + f);
    for (const char* f : kCityTextures) files.push_back(CityFolder(t) + f);
    if (t <= 1)
      for (const char* f : {"wheel_front.sbm", "wheel_rear.sbm", "wheel.tga", "wheel_n.bmp"}) files.push_back(CityFolder(t) + f);
  }
  // CheckProps walks the same list, so a body added to it is both expected and checked.
  for (const PropBody& body : PropBodies()) files.push_back(PropPath(body.kind, body.part));
}

void CheckVehicleFiles(const std::string& baseDir, std::vector<std::string>& problems) {
  // Comes first because the car checks read the game's tables, such as the wheel bases.
  InitGameTables();
  for (int m = 0; m < kCarModelCount; ++m) CheckCar(baseDir, m, problems);
  CheckSupport(baseDir, problems);
  for (int t = 0; t < 4; ++t) CheckCity(baseDir, t, problems);
  CheckProps(baseDir, problems);
}
