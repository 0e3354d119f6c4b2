/*
 * Builds small solids and a quad with ModelBuilder and checks their counts, winding, placement and
 * encoded form. The closed shapes go through one winding check that walks the model triangle by
 * triangle, while the last test sends a model through Encode and DecodeSbm and compares the result
 * with what the builder holds.
 */
#include "tools/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every triangle of a closed convex solid is wound counter-clockwise seen from outside: its
// geometric normal agrees with its corner normals and points away from the centre.
void ExpectOutwardWinding(const ModelBase& m, Vec3 centre) {
  for (const ModelTriangle& t : m.triangles) {
    Vec3 p[3];
    for (int c = 0; c < 3; ++c) {
      const float* v = m.vertices[t.vertexIndices[c]].position;
      p[c] = {v[0], v[1], v[2]};
    }
    // Swapping two corners negates this cross product and a zero-area triangle makes it zero, so
    // the strict comparisons below reject both.
    const Vec3 n = Cross(p[1] - p[0], p[2] - p[0]);
    const Vec3 mid = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
    EXPECT_GT(Dot(n, mid - centre), 0.0f);
    EXPECT_GT(Dot(n, Vec3{t.normals[0][0], t.normals[0][1], t.normals[0][2]}), 0.0f);
  }
}

TEST(ModelBuilder, BoxFacesOutwardAndSharesCorners) {
  ModelBuilder b;
  b.BeginGroup(b.AddMaterial("a.tga", "a_n.bmp"));
  b.AddBox({1, 2, 3}, {2, 4, 6}, UvRect{});
  // Six faces of two triangles. Eight vertices are enough because normals are stored per triangle
  // corner, not per vertex.
  EXPECT_EQ(b.TriangleCount(), 12u);
  EXPECT_EQ(b.VertexCount(), 8u);
  ExpectOutwardWinding(b.Model(), {1, 2, 3});
}

TEST(ModelBuilder, CylinderWithCapsIsClosedAndOutward) {
  for (int axis = 0; axis < 3; ++axis) {
    ModelBuilder b;
    const UvRect r{};
    b.AddCylinder({0, 0, 0}, axis, 0.5f, 2.0f, 12, r, &r);
    // Twelve segments give 24 side triangles and 12 for each cap.
    EXPECT_EQ(b.TriangleCount(), 48u);
    Vec3 centre{};
    (axis == 0 ? centre.x : axis == 1 ? centre.y : centre.z) = 1.0f;
    ExpectOutwardWinding(b.Model(), centre);
  }
}

TEST(ModelBuilder, PlacementMovesPointsAndTurnsNormals) {
  ModelBuilder b;
  // The turn comes before the shift: (1, 0, 0) becomes (0, 0, -1), then (10, 0, -1). Shifting
  // first would end at (0, 0, -11).
  b.SetPlacement(Placement::Yaw(1.5707963f, {10, 0, 0}));
  b.AddQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, UvRect{});  // faces +z before the turn
  const ModelTriangle& t = b.Model().triangles[0];
  EXPECT_NEAR(t.normals[0][0], 1.0f, 1e-6f);  // +z turned a quarter toward +x
  const float* p1 = b.Model().vertices[t.vertexIndices[1]].position;
  EXPECT_NEAR(p1[0], 10.0f, 1e-5f);
  EXPECT_NEAR(p1[2], -1.0f, 1e-5f);  // +x turned toward -z
}

TEST(ModelBuilder, EncodesAndReadsBack) {
  ModelBuilder b;
  b.BeginGroup(b.AddMaterial("body.tga", "body_n.bmp"));
  b.AddBox({0, 0, 0}, {1, 1, 1}, UvRect{0.25f, 0.5f, 0.75f, 1.0f});
  b.BeginGroup(-1);
  b.AddFlatTriangle({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {}, {}, {});  // degenerate: dropped
  const auto bytes = b.Encode();
  ASSERT_FALSE(bytes.empty());
  SbmModel m;
  ASSERT_TRUE(DecodeSbm(bytes, &m));
  ASSERT_EQ(m.groups.size(), 2u);
  // Dropping the triangle must still leave its group in place, empty.
  EXPECT_EQ(m.groups[1].triangleIndices.size(), 0u);
  EXPECT_EQ(m.materials[0].alphamapFile, "body_n.bmp");
  EXPECT_NEAR(m.triangles[0].t[2], b.Model().triangles[0].t[2], 1e-6f);
}

}  // namespace
