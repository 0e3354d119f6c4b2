/*
 * Encodes a small model to bytes, alters chosen bytes or fields and checks what the decoder and
 * the encoder make of them. One builder supplies the model, and the offset constants are worked
 * out from its counts, so they have to change together. Data that is refused must leave the model
 * empty, while a refused model must encode to no bytes. The last tests go through real files and
 * follow the cached reach across edits, clearing and loading.
 */
#include "core/sbm_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Two groups over four vertices: a textured quad of two triangles and a group without material.
void BuildModel(ModelBase* m) {
  // The last vertex lies farthest from the origin: 0 + 1 + 6.25 gives a distance of the square
  // root of 7.25, which the reach test expects.
  m->vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, -2.5f}}};
  ModelTriangle a;
  a.vertexIndices[0] = 0;
  a.vertexIndices[1] = 1;
  a.vertexIndices[2] = 2;
  ModelTriangle b;
  b.vertexIndices[0] = 0;
  b.vertexIndices[1] = 2;
  b.vertexIndices[2] = 3;
  for (ModelTriangle* t : {&a, &b})
    for (int c = 0; c < 3; ++c) {
      t->normals[c][2] = 1.0f;
      // Multiples of an eighth and a quarter are exact in binary, and so is 1 - t, so the tests
      // can compare these floats for equality. The values differ from corner to corner, which
      // exposes swapped corners.
      t->s[c] = 0.125f * static_cast<float>(c + 1);
      t->t[c] = 0.25f * static_cast<float>(c + 1);
    }
  b.normals[1][0] = -0.5f;
  m->triangles = {a, b};
  m->groups.resize(2);
  m->groups[0].materialIndex = 1;
  m->groups[0].triangleIndices = {0, 1};
  m->groups[1].materialIndex = -1;
  // Triangle 1 belongs to both groups, so sharing a triangle has to survive the round trip.
  m->groups[1].triangleIndices = {1};
  m->materials.resize(2);
  m->materials[0].textureFile = "body.tga";
  m->materials[0].alphamapFile = "body_normal.bmp";
  m->materials[1].textureFile = "";  // no texture
  // 127 characters and a terminating zero fill the 128-byte name field exactly, so this is the
  // longest name the encoder takes.
  m->materials[1].alphamapFile = std::string(127, 'x');
}

// Offsets in the file BuildModel gives.
constexpr std::size_t kVerticesAt = 14;
// Each section starts with a 2-byte count. Four vertices of 15 bytes put the triangles at 14 + 2 +
// 60 = 76.
constexpr std::size_t kTrianglesAt = kVerticesAt + 2 + 4 * 15;
constexpr std::size_t kGroupsAt = kTrianglesAt + 2 + 2 * 70;
// A group has 35 fixed bytes that end with its triangle count, then 2 bytes per triangle index and
// one byte for the material. Group 0 has two indices, so group 1 starts at 218 + 2 + 35 + 4 + 1 =
// 260.
constexpr std::size_t kGroup1At = kGroupsAt + 2 + 35 + 2 * 2 + 1;
constexpr std::size_t kMaterialsAt = kGroup1At + 35 + 2 + 1;
// Two material records of 361 bytes end at 298 + 2 + 722 = 1022. The decoder needs the file up to
// here and nothing beyond.
constexpr std::size_t kMaterialsEnd = kMaterialsAt + 2 + 2 * 361;

Bytes ModelFile() {
  SbmModel m;
  BuildModel(&m);
  return EncodeSbm(m);
}

float FloatAt(const Bytes& f, std::size_t at) {
  float v;
  std::memcpy(&v, &f[at], 4);
  return v;
}

TEST(Sbm, RoundTripKeepsEveryRecord) {
  SbmModel built;
  BuildModel(&built);
  const Bytes file = EncodeSbm(built);
  ASSERT_EQ(file.size(), kMaterialsEnd + 14);  // and the animation section of an unanimated model

  SbmModel read;
  ASSERT_TRUE(DecodeSbm(file, &read));
  ASSERT_EQ(read.vertices.size(), 4u);
  EXPECT_EQ(read.vertices[3].position[2], -2.5f);
  ASSERT_EQ(read.triangles.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(read.triangles[i].vertexIndices[c], built.triangles[i].vertexIndices[c]);
      EXPECT_EQ(read.triangles[i].s[c], built.triangles[i].s[c]);
      EXPECT_EQ(read.triangles[i].t[c], built.triangles[i].t[c]);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(read.triangles[i].normals[c][k], built.triangles[i].normals[c][k]);
    }
  ASSERT_EQ(read.groups.size(), 2u);
  EXPECT_EQ(read.groups[0].materialIndex, 1);
  EXPECT_EQ(read.groups[0].triangleIndices, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(read.groups[1].materialIndex, -1);
  EXPECT_EQ(read.groups[1].triangleIndices, (std::vector<std::int32_t>{1}));
  ASSERT_EQ(read.materials.size(), 2u);
  EXPECT_EQ(read.materials[0].textureFile, "body.tga");
  EXPECT_EQ(read.materials[0].alphamapFile, "body_normal.bmp");
  EXPECT_EQ(read.materials[1].textureFile, "");
  EXPECT_EQ(read.materials[1].alphamapFile, std::string(127, 'x'));
  // Decoding fills in file names only: no texture is created and no tangents are computed.
  EXPECT_EQ(read.materials[1].textureName, 0u);
  EXPECT_TRUE(read.tangents.empty());
  // Encoding the decoded model must give the same bytes, which also covers fields not compared one
  // by one above.
  EXPECT_EQ(EncodeSbm(read), file);
}

TEST(Sbm, TextureTIsFlipped) {
  Bytes file = ModelFile();
  // Triangle 0's t values sit at record offset 56; BuildModel holds t = 0.25, 0.5, 0.75 in memory.
  const std::size_t t0 = kTrianglesAt + 2 + 56;
  // The file stores 1 - t, so 0.25 becomes 0.75 and the third corner's 0.75 becomes 0.25. The
  // patch below checks the way back: 0.25 in the file is read as 0.75.
  EXPECT_EQ(FloatAt(file, t0), 0.75f);
  EXPECT_EQ(FloatAt(file, t0 + 8), 0.25f);
  const float quarter = 0.25f;
  std::memcpy(&file[t0], &quarter, 4);
  SbmModel m;
  ASSERT_TRUE(DecodeSbm(file, &m));
  EXPECT_EQ(m.triangles[0].t[0], 0.75f);
}

TEST(Sbm, VersionsAndMaterialNone) {
  struct Case {
    std::int32_t version;
    bool accepted;
  };
  for (const Case c : {Case{2, false}, Case{3, true}, Case{4, true}, Case{5, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.version);
    Bytes file = ModelFile();
    // The version follows the 10-byte identifier.
    std::memcpy(&file[10], &c.version, 4);
    SbmModel m;
    EXPECT_EQ(DecodeSbm(file, &m), c.accepted);
    EXPECT_EQ(m.Empty(), !c.accepted);
  }
  Bytes file = ModelFile();
  EXPECT_EQ(file[kGroup1At + 35 + 2], 0xFF);  // -1 is stored as the byte 255
  SbmModel m;
  ASSERT_TRUE(DecodeSbm(file, &m));
  EXPECT_EQ(m.groups[1].materialIndex, -1);
}

TEST(Sbm, LaterSectionsAreSkipped) {
  Bytes file = ModelFile();
  file.insert(file.end(), 5000, 0xAB);  // joints, comments, whatever follows
  SbmModel m;
  EXPECT_TRUE(DecodeSbm(file, &m));
  EXPECT_EQ(m.groups.size(), 2u);
}

TEST(Sbm, EveryTruncationBeforeTheEndOfTheMaterialsIsRejected) {
  const Bytes file = ModelFile();
  // Runs through every length from 0 to the full 1036 bytes. Success starts at 1022, so a cut
  // inside the 14-byte animation section does no harm.
  for (std::size_t n = 0; n <= file.size(); ++n) {
    SbmModel m;
    const bool ok = DecodeSbm(std::span(file.data(), n), &m);
    ASSERT_EQ(ok, n >= kMaterialsEnd) << n;
    ASSERT_EQ(m.Empty(), !ok) << n;
  }
}

TEST(Sbm, BadCountsAndIndicesAreRejected) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  const auto put16 = [](Bytes& f, std::size_t at, std::uint16_t v) { std::memcpy(&f[at], &v, 2); };
  // The index cases use the first number that is out of range: vertex 4 of four, triangle 2 of
  // two, material 2 of two. A material count of 3 fails because only 14 bytes follow the second
  // record. The byte 0xFE is -2, and -1 is the only negative material index allowed.
  const Case cases[] = {
      {"identifier", [](Bytes& f) { f[4] = '1'; }},
      {"vertex count past the end", [&](Bytes& f) { put16(f, kVerticesAt, 0xFFFF); }},
      {"triangle count past the end", [&](Bytes& f) { put16(f, kTrianglesAt, 0xFFFF); }},
      {"group count past the end", [&](Bytes& f) { put16(f, kGroupsAt, 0xFFFF); }},
      {"group triangle count past the end", [&](Bytes& f) { put16(f, kGroupsAt + 2 + 33, 0xFFFF); }},
      {"material count past the end", [&](Bytes& f) { put16(f, kMaterialsAt, 3); }},
      {"vertex index", [&](Bytes& f) { put16(f, kTrianglesAt + 2 + 2 + 4, 4); }},
      {"triangle index", [&](Bytes& f) { put16(f, kGroupsAt + 2 + 35, 2); }},
      {"material index", [](Bytes& f) { f[kGroupsAt + 2 + 35 + 4] = 2; }},
      {"negative material index", [](Bytes& f) { f[kGroupsAt + 2 + 35 + 4] = 0xFE; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = ModelFile();
    c.spoil(file);
    SbmModel m;
    EXPECT_FALSE(DecodeSbm(file, &m));
    EXPECT_TRUE(m.Empty());
  }
}

TEST(Sbm, UnterminatedNameStopsAtItsField) {
  Bytes file = ModelFile();
  // The texture name starts 105 bytes into the material record, and two 128-byte names complete
  // its 361 bytes.
  const std::size_t texture0 = kMaterialsAt + 2 + 105;
  std::memset(&file[texture0], 'a', 128);  // runs straight into the alphamap field
  SbmModel m;
  ASSERT_TRUE(DecodeSbm(file, &m));
  // The decoder accepts a name of 128 characters without a terminator, although the encoder
  // refuses to write one that long.
  EXPECT_EQ(m.materials[0].textureFile, std::string(128, 'a'));
  EXPECT_EQ(m.materials[0].alphamapFile, "body_normal.bmp");
}

TEST(Sbm, EncoderRejectsModelsTheFormatCannotHold) {
  struct Case {
    const char* what;
    std::function<void(ModelBase&)> spoil;
  };
  // The counts and indices are limited by their width in the file: 65536 vertices do not fit a
  // 16-bit count, and the last of 129 materials would need index 128, which a signed byte cannot
  // hold. A zero inside a name would cut it short when read back.
  const Case cases[] = {
      {"vertex index", [](ModelBase& m) { m.triangles[0].vertexIndices[2] = 4; }},
      {"triangle index", [](ModelBase& m) { m.groups[1].triangleIndices[0] = 2; }},
      {"negative triangle index", [](ModelBase& m) { m.groups[1].triangleIndices[0] = -1; }},
      {"material index", [](ModelBase& m) { m.groups[0].materialIndex = 2; }},
      {"long file name", [](ModelBase& m) { m.materials[0].textureFile = std::string(128, 'a'); }},
      {"zero inside a name", [](ModelBase& m) { m.materials[0].textureFile = std::string("a\0b", 3); }},
      {"too many vertices", [](ModelBase& m) { m.vertices.resize(65536); }},
      {"too many materials", [](ModelBase& m) { m.materials.resize(129); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SbmModel m;
    BuildModel(&m);
    c.spoil(m);
    EXPECT_TRUE(EncodeSbm(m).empty());
    EXPECT_FALSE(WriteSbm("unused.sbm", m));
  }
}

TEST(Sbm, LoadReadsTheFileAndABadFileLeavesTheModelEmpty) {
  ScratchFolder folder;
  SbmModel built;
  BuildModel(&built);
  ASSERT_TRUE(WriteSbm("model.sbm", built));
  Bytes broken = EncodeSbm(built);
  // One byte short of the end of the materials, the longest cut that still has to fail.
  broken.resize(kMaterialsEnd - 1);
  ScratchFolder::Write("broken.sbm", broken);

  SbmModel m;
  ASSERT_TRUE(m.Load("model.sbm"));
  EXPECT_EQ(m.triangles.size(), 2u);
  // The model still holds the two triangles of the good file at this point, so the check after it
  // shows that a failed load clears what was there.
  EXPECT_FALSE(m.Load("broken.sbm"));
  EXPECT_TRUE(m.Empty());
  EXPECT_FALSE(m.Load("missing.sbm"));
  EXPECT_FALSE(m.Load(nullptr));
  EXPECT_TRUE(m.Empty());
}

// The reach the culling tests against: found once, then found again after every change the model
// is told of, so a moved vertex or a reloaded model is never culled by a stale reach.
TEST(Sbm, ReachFollowsTheArraysThroughChangesAndLoads) {
  ScratchFolder folder;
  SbmModel m;
  EXPECT_EQ(m.Reach(), 0.0f) << "no vertices";
  BuildModel(&m);
  // The reach is kept once it is found, so code that edits the arrays directly has to call this
  // before asking again.
  m.ArraysChanged();
  EXPECT_FLOAT_EQ(m.Reach(), std::sqrt(7.25f));
  m.vertices[1].position[0] = 4.0f;
  m.ArraysChanged();
  EXPECT_FLOAT_EQ(m.Reach(), 4.0f);
  m.Clear();
  // Clearing and loading drop the kept reach by themselves, without a call to ArraysChanged.
  EXPECT_EQ(m.Reach(), 0.0f);

  SbmModel written;
  BuildModel(&written);
  ASSERT_TRUE(WriteSbm("model.sbm", written));
  // A reach of 9 is larger than that of the written model, so a value left over from before the
  // load could not pass for the new one.
  m.vertices = {{{9, 0, 0}}};
  m.ArraysChanged();
  EXPECT_FLOAT_EQ(m.Reach(), 9.0f);
  ASSERT_TRUE(m.Load("model.sbm"));
  EXPECT_FLOAT_EQ(m.Reach(), std::sqrt(7.25f));
}

}  // namespace
