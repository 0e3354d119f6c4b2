// Building triangle models for the generator: materials, groups, and triangles with per-corner
// normals and texture coordinates (GL convention, t = 0 at the bottom of a picture), added through
// a placement transform. The result is a ModelBase the game's .sbm writer stores.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/sbm_model.h"

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline Vec3 operator*(float k, Vec3 a) { return a * k; }
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
float Length(Vec3 a);
Vec3 Normalised(Vec3 a);  // a zero vector stays zero

struct Uv {
  float s = 0, t = 0;
};

// A rectangle of a texture in GL texture coordinates: (s0, t0) lower left, (s1, t1) upper right.
struct UvRect {
  float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
  Uv At(float u, float v) const { return {s0 + (s1 - s0) * u, t0 + (t1 - t0) * v}; }
};

// A rigid placement: columns x, y, z of the rotation and the origin. p' = x p.x + y p.y + z p.z + origin.
struct Placement {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  Vec3 origin{};

  Vec3 Point(Vec3 p) const { return x * p.x + y * p.y + z * p.z + origin; }
  Vec3 Direction(Vec3 d) const { return x * d.x + y * d.y + z * d.z; }
  // This placement followed by a local one: (this * local).
  Placement Then(const Placement& local) const;
  static Placement At(Vec3 origin);
  // A turn about +y by `radians` (positive turns +x toward -z), then a move to `origin`.
  static Placement Yaw(float radians, Vec3 origin = {});
};

class ModelBuilder {
 public:
  // A material with its texture and its second texture (normal map); names relative to the
  // model's folder, exact case. Returns the material index.
  int AddMaterial(const std::string& texture, const std::string& alphamap = {});
  // Starts a new group drawn with `material` (-1: none); later triangles go into it.
  int BeginGroup(int material);
  // Makes an earlier group current again.
  void UseGroup(int group);
  int GroupCount() const { return static_cast<int>(model_.groups.size()); }

  // Every later position and normal goes through this placement (identity at first).
  void SetPlacement(const Placement& placement) { placement_ = placement; }
  const Placement& GetPlacement() const { return placement_; }

  // One triangle, counter-clockwise seen from the side its normals face. Degenerate triangles
  // (zero area) are dropped. Normals are normalised.
  void AddTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 n0, Vec3 n1, Vec3 n2, Uv t0, Uv t1, Uv t2);
  // The same, keeping a triangle of zero area whose corners are distinct points: a closed surface
  // that folds flat somewhere (a crease running into a tip) stays closed.
  void AddSurfaceTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 n0, Vec3 n1, Vec3 n2, Uv t0, Uv t1, Uv t2);
  // A flat triangle: its normal from the winding.
  void AddFlatTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Uv t0, Uv t1, Uv t2);
  // A flat quad p0 p1 p2 p3 counter-clockwise from the front, texture rectangle corners in the
  // same order from (s0, t0): p0 lower left, p1 lower right, p2 upper right, p3 upper left.
  void AddQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, const UvRect& uv);
  // An axis-aligned box (in the current placement) of full size `size` centred at `centre`,
  // faces outward; `faces` gives a texture rectangle per face in the order +x, -x, +y, -y, +z, -z.
  void AddBox(Vec3 centre, Vec3 size, const UvRect (&faces)[6]);
  void AddBox(Vec3 centre, Vec3 size, const UvRect& allFaces);
  // A cylinder along +axisOf (0 x, 1 y, 2 z) from `base` with `length`, `segments` sides,
  // smooth side normals; caps when asked. The side texture wraps once around in s.
  void AddCylinder(Vec3 base, int axisOf, float radius, float length, int segments, const UvRect& side,
                   const UvRect* cap);

  // Whether corners at the same position share one vertex (the default). Large models that are
  // never written as .sbm files (the world's cell geometry) skip the sharing.
  void SetSharedVertices(bool share) { shareVertices_ = share; }
  // A patch of (rows + 1) x (columns + 1) corners, row-major: corner (r, c) at r * (columns + 1) + c.
  // Quads (r, c), (r, c + 1), (r + 1, c + 1), (r + 1, c) are counter-clockwise from the front,
  // so columns run to the viewer's right and rows upward. Degenerate halves are dropped.
  struct Corner {
    Vec3 p, n;
    Uv uv;
  };
  void AddGrid(int rows, int columns, const std::vector<Corner>& corners);
  // A surface of revolution about +axisOf (0 x, 1 y, 2 z): `profile` is a list of (radius, height)
  // points; each span between neighbours becomes a ring of `segments` quads. The profile runs
  // so that its outside is on its right going from one point to the next with the axis up (a
  // closed solid: outward at the outer radius going from low to high height). Normals are smooth
  // along the profile except at the indices listed in `creases`. Texture: s goes once around the
  // axis times `sRepeat`, t through `band` along the profile by the arc length of each span.
  struct LatheBand {
    int firstSpan, lastSpan;  // spans [firstSpan, lastSpan] share this band
    UvRect uv;
    float sRepeat = 1.0f;
  };
  void AddLathe(Vec3 base, int axisOf, const std::vector<Uv>& profile, int segments, const std::vector<LatheBand>& bands,
                const std::vector<int>& creases = {});
  // A closed ellipsoid around `centre` with semi-axes `radii`, `segments` around y and `rings`
  // from pole to pole; the texture rectangle wraps once around in s, pole to pole in t.
  void AddEllipsoid(Vec3 centre, Vec3 radii, int segments, int rings, const UvRect& uv);
  // A closed prism: a convex polygon in the x-y plane (counter-clockwise seen from +z) swept from
  // z0 to z1 (z0 < z1). Side faces get `side` (s along the outline, t along z), the two caps `cap`
  // (the polygon's bounding box mapped onto the rectangle).
  void AddPrism(const std::vector<Uv>& polygon, float z0, float z1, const UvRect& side, const UvRect& cap);

  std::size_t VertexCount() const { return model_.vertices.size(); }
  std::size_t TriangleCount() const { return model_.triangles.size(); }
  // The model built so far; valid for EncodeSbm when the counts fit the format.
  const ModelBase& Model() const { return model_; }
  // The .sbm bytes; empty when the model does not fit the format.
  std::vector<std::uint8_t> Encode() const { return EncodeSbm(model_); }

 private:
  std::uint32_t Vertex(Vec3 p);
  void Emit(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 n0, Vec3 n1, Vec3 n2, Uv t0, Uv t1, Uv t2, bool keepFlat);

  SbmModel model_;
  Placement placement_;
  int group_ = -1;
  bool shareVertices_ = true;
  std::map<std::tuple<float, float, float>, std::uint32_t> vertexIndex_;
};
