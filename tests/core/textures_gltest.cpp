/*
 * Checks texture loading against a live GL context. Tests write small TGA and BMP files into a
 * scratch folder, load them through the slot table, the BMP tables, the loaders that return a GL
 * name or a model, and read texels and parameters back from GL. Solid fills often carry the file's
 * own number, so a texel tells which file reached which entry. The tables and the anisotropy
 * settings are globals, so the fixture resets them after each test. TexParameter reads whatever
 * texture is bound, and Level0 leaves its texture bound.
 */
#include "core/textures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/tga_image.h"
#include "support/gl_fixture.h"
#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Read per texture with glGetTexParameterfv. GL starts it at 1.0, which is therefore what a loader
// that leaves it alone yields.
constexpr GLenum kMaxAnisotropyParameter = 0x84FE;

// 4 x 4 RGBA, given bottom row first: red, green, green (alpha 128), blue.
Bytes StripedPixels() {
  Bytes p;
  const std::uint8_t rows[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}};
  // Each colour fills a whole row, so the picture varies only from bottom to top and a flipped
  // upload cannot match.
  for (const auto& row : rows)
    for (int x = 0; x < 4; ++x) p.insert(p.end(), row, row + 4);
  return p;
}

// One value for every byte makes channel and row order irrelevant, so a single texel is enough to
// identify the file.
Bytes Solid(int width, int height, int components, std::uint8_t value) {
  return Bytes(static_cast<std::size_t>(width * height * components), value);
}

// The caller must bind the texture first, since the query goes to the current GL_TEXTURE_2D
// binding.
GLint TexParameter(GLenum name) {
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
  return v;
}

// The texels of level 0 (RGB or RGBA), bottom row first.
Bytes Level0(GLuint texture, GLenum format) {
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  Bytes texels(static_cast<std::size_t>(width * height * (format == GL_RGB ? 3 : 4)));
  // With the default pack alignment of 4, the 6-byte rows of a 2 x 2 RGB texture would start 8
  // bytes apart, and the second would run past the 12-byte buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
  return texels;
}

// Gives each test empty texture tables and known anisotropy settings, whatever the test before it
// loaded.
class TexturesGlTest : public GlTest {
 protected:
  void TearDown() override {
    // Deleting textures needs the GL context, so this comes before the base fixture's teardown.
    DeleteTgaTextures();
    for (std::uint32_t& name : g_bmpTextures) name = 0;
    for (std::uint32_t& name : g_menuBmpTextures) name = 0;
    g_maxAnisotropy = 0;
    g_settings.anisotropy = 1;
    GlTest::TearDown();
  }
};

TEST_F(TexturesGlTest, TgaRowsUploadBottomFirstAndDrawTheRightWayUp) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteTga("striped.tga", 4, 4, 4, StripedPixels()));
  GlTexture& texture = g_tgaTextures[9];
  // Filter 2 is nearest for both directions, so the probes below meet unmixed row colours.
  ASSERT_TRUE(texture.ReadTga("striped.tga", 2));
  EXPECT_NE(texture.name, kNoTexture);
  EXPECT_EQ(texture.width, 4);
  EXPECT_EQ(texture.height, 4);
  EXPECT_EQ(texture.components, 4);
  EXPECT_EQ(Level0(texture.name, GL_RGBA), StripedPixels());  // alpha kept

  gl_test::SetOrtho(1, 1);
  glDisable(GL_DEPTH_TEST);
  glBindTexture(GL_TEXTURE_2D, texture.name);
  glBegin(GL_QUADS);
  // Texture coordinate t = 0 goes to the quad's bottom edge, matching GL's rule that the first
  // uploaded row is at t = 0.
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(1, 0);
  glVertex2f(1, 0);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(0, 1);
  glEnd();
  // The probes sit just inside the bottom and top edges, well within the outer quarter rows: red
  // must show below and blue above.
  const auto bottom = gl_test::ProbeBackBuffer(width_ / 2, 2);
  const auto top = gl_test::ProbeBackBuffer(width_ / 2, height_ - 3);
  EXPECT_NEAR(bottom[0], 1.0f, kProbeTolerance);
  EXPECT_NEAR(bottom[2], 0.0f, kProbeTolerance);
  EXPECT_NEAR(top[0], 0.0f, kProbeTolerance);
  EXPECT_NEAR(top[2], 1.0f, kProbeTolerance);
}

TEST_F(TexturesGlTest, TwentyFourBitRowsOfAnyWidthArriveUnskewed) {
  ScratchFolder folder;
  // 2 x 2 RGB: 6-byte rows, which the default unpack alignment of 4 would shift.
  const Bytes pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  ASSERT_TRUE(WriteTga("small.tga", 2, 2, 3, pixels));
  GlTexture& texture = g_tgaTextures[13];
  ASSERT_TRUE(texture.ReadTga("small.tga", 1));
  EXPECT_EQ(texture.components, 3);
  EXPECT_EQ(Level0(texture.name, GL_RGB), pixels);
  // Starts at -1 so that a query that writes nothing fails the check. Zero alpha bits show that
  // the 24-bit file was stored without an alpha channel.
  GLint alphaBits = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
  EXPECT_EQ(alphaBits, 0);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 4);  // put back as it was
}

TEST_F(TexturesGlTest, ReadTgaFiltersAndFailures) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteTga("a.tga", 4, 4, 4, StripedPixels()));
  struct Case {
    int filter;
    GLint min, mag;
  };
  // Filters 0 to 2 set explicit pairs. The value 7 is outside them, and its expected pair is the
  // one GL gives a new texture.
  for (const Case c : {Case{0, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}, Case{1, GL_LINEAR, GL_LINEAR},
                       Case{2, GL_NEAREST, GL_NEAREST}, Case{7, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR}}) {
    SCOPED_TRACE(c.filter);
    GlTexture texture;
    ASSERT_TRUE(texture.ReadTga("a.tga", c.filter));
    glBindTexture(GL_TEXTURE_2D, texture.name);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), c.min);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), c.mag);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    GLint levelWidth = 0;  // mipmaps are always built
    // Level 2 of a 4-texel texture is 1 wide (4, 2, 1). A level that was never defined would
    // report 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levelWidth);
    EXPECT_EQ(levelWidth, 1);
  }
  Bytes rle = EncodeTga(4, 4, 4, StripedPixels());
  // Byte 2 of the header is the image type; 10 marks run-length encoding, which the reader refuses
  // even though the rest of the file is well formed.
  rle[2] = 10;
  ScratchFolder::Write("rle.tga", rle);
  // The cast gives the list a single element type; a bare nullptr beside string literals would not
  // deduce.
  for (const char* name : {"rle.tga", "missing.tga", static_cast<const char*>(nullptr)}) {
    GlTexture texture;
    EXPECT_FALSE(texture.ReadTga(name, 0));
    EXPECT_EQ(texture.name, kNoTexture);
    EXPECT_EQ(texture.components, 0);
  }
  // These loaders report failure as 0, while a slot reports false and keeps kNoTexture.
  EXPECT_EQ(LoadTGATexture("rle.tga", false), 0u);
  EXPECT_EQ(LoadBMPTexture("missing.bmp"), 0u);
}

TEST_F(TexturesGlTest, ModelTexturesGetAnisotropyAndCompressionTheTablesDoNot) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteTga("rgb.tga", 4, 4, 3, Solid(4, 4, 3, 90)));
  ASSERT_TRUE(WriteTga("rgba.tga", 4, 4, 4, Solid(4, 4, 4, 90)));
  ASSERT_TRUE(WriteBmp("rgb.bmp", 4, 4, Solid(4, 4, 3, 90)));
  struct Case {
    const char* what;
    std::int32_t setting, driverMax;
    float expected;
  };
  // The expected level is one below the driver maximum, so 8 gives 7 and 16 gives 15. With the
  // setting off or a maximum of 0, the level stays at GL's 1.0.
  const Case cases[] = {
      {"driver maximum 8", 1, 8, 7.0f},
      {"driver maximum 16", 1, 16, 15.0f},
      {"setting off", 0, 16, 1.0f},
      {"no anisotropy in the driver", 1, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_settings.anisotropy = c.setting;
    g_maxAnisotropy = c.driverMax;
    // Entries 0 and 1 come from the loaders that follow the anisotropy setting. Entry 2 comes from
    // a slot, which must stay at 1.0 in every case.
    GLuint names[3] = {LoadTGATexture("rgb.tga", false), LoadBMPTexture("rgb.bmp"), 0};
    GlTexture slot;
    ASSERT_TRUE(slot.ReadTga("rgb.tga", 0));
    names[2] = slot.name;
    for (int i = 0; i < 3; ++i) {
      glBindTexture(GL_TEXTURE_2D, names[i]);
      GLfloat level = 0;
      glGetTexParameterfv(GL_TEXTURE_2D, kMaxAnisotropyParameter, &level);
      EXPECT_EQ(level, i == 2 ? 1.0f : c.expected) << i;
    }
    glBindTexture(GL_TEXTURE_2D, names[0]);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    // Only the first two names are deleted here; the third is held by the slot.
    glDeleteTextures(2, names);
  }
  for (const char* file : {"rgb.tga", "rgba.tga"}) {
    SCOPED_TRACE(file);
    for (bool compress : {false, true}) {
      const GLuint name = LoadTGATexture(file, compress);
      ASSERT_NE(name, 0u);
      glBindTexture(GL_TEXTURE_2D, name);
      GLint compressed = -1;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
      // The driver chooses the actual format, so the test asks only whether the stored level is
      // compressed.
      EXPECT_EQ(compressed != 0, compress);
      glDeleteTextures(1, &name);
    }
  }
}

TEST_F(TexturesGlTest, LoadTgaTexturesReadsEverySlotTheStartUpLeaves) {
  ScratchFolder folder;
  std::filesystem::create_directories("base/textures");
  for (int slot = 0; slot < kTgaTextureCount; ++slot)
    ASSERT_TRUE(WriteTga(TgaTexturePath(slot), 4, 4, 4, Solid(4, 4, 4, static_cast<std::uint8_t>(slot))));
  LoadTgaTextures();
  for (int slot = 0; slot < kTgaTextureCount; ++slot) {
    SCOPED_TRACE(slot);
    // Files exist for all slots, so an empty slot here means LoadTgaTextures passed it over, not
    // that its file was missing.
    const bool startUp = slot == 0 || slot == 18 || slot == 41 || slot == 42 || slot == 49 || (slot >= 51 && slot <= 54);
    // Comparing the two conditions checks both directions: the listed slots stay empty and all
    // others are filled.
    ASSERT_EQ(g_tgaTextures[slot].name == kNoTexture, startUp);
    if (startUp) continue;
    glBindTexture(GL_TEXTURE_2D, g_tgaTextures[slot].name);
    // These slots get the plain linear filter that ReadTga sets for filter 1; the others get the
    // mipmapped one of filter 0.
    const bool linear = slot == 7 || slot == 11 || slot == 44 || slot == 48 || slot == 58;
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), linear ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
  }
  // The name is copied first because deletion resets the slot, and glIsTexture still needs the old
  // number.
  const std::uint32_t five = g_tgaTextures[5].name;
  DeleteTgaTextures();
  EXPECT_EQ(g_tgaTextures[5].name, kNoTexture);
  EXPECT_FALSE(glIsTexture(five));
}

// Writes the BMP files of the table except the skipped entries, each filled with its entry number.
// A failed ASSERT in here returns from this helper only, not from the calling test.
void WriteBmpSet(const std::vector<int>& skip = {}) {
  std::filesystem::create_directories("base/textures");
  for (int entry = 0; entry < kBmpTextureCount; ++entry)
    if (std::find(skip.begin(), skip.end(), entry) == skip.end()) {
      ASSERT_TRUE(WriteBmp(BmpTexturePath(entry), 8, 8, Solid(8, 8, 3, static_cast<std::uint8_t>(entry))));
    }
}

TEST_F(TexturesGlTest, BmpTableIsAllOrNothing) {
  struct Case {
    const char* what;
    std::vector<int> missing;
    bool corruptLast;
  };
  // The gaps fall in the middle and at the start, and the bad file at entry 50, so the outcome
  // must not depend on where loading fails.
  for (const Case& c : {Case{"tex17 missing", {17}, false}, Case{"tex00 missing", {0}, false},
                        Case{"tex50 unreadable", {}, true}}) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, because a file left by the case before would fill the gap.
    ScratchFolder folder;
    WriteBmpSet(c.missing);
    // This replaces a good file with just four bytes. The file exists and begins with the BMP
    // signature, so the failure has to come from reading its contents.
    if (c.corruptLast) ScratchFolder::Write(BmpTexturePath(50), Bytes{'B', 'M', 0, 0});
    EXPECT_EQ(LoadBmpTextures(), 0);
    for (std::uint32_t name : g_bmpTextures) EXPECT_EQ(name, 0u);
  }
}

TEST_F(TexturesGlTest, BmpTableUploadsEachEntryItsWay) {
  ScratchFolder folder;
  WriteBmpSet();
  // A non-zero driver maximum gives the 1.0 expected below its meaning: this table does not apply
  // anisotropy.
  g_maxAnisotropy = 16;
  ASSERT_EQ(LoadBmpTextures(), 1);
  struct Case {
    int entry;
    GLint wrap, min, mag;
    bool mipmaps;
  };
  // Entries 3 and 5 are clamped, unfiltered and without mipmaps; 14 and 18 are clamped but
  // mipmapped; the rest repeat. Entry 6 guards the step just after 5.
  const Case cases[] = {
      {0, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true},
      {3, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST, false},
      {5, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST, false},
      {6, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true},
      {14, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true},
      {18, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true},
      {50, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_NE(g_bmpTextures[c.entry], 0u);
    glBindTexture(GL_TEXTURE_2D, g_bmpTextures[c.entry]);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), c.wrap);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), c.wrap);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), c.min);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), c.mag);
    GLint levelWidth = 0;
    // An 8 x 8 texture has a level 1 that is 4 wide; without mipmaps that level is undefined and
    // its width reads 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelWidth);
    EXPECT_EQ(levelWidth != 0, c.mipmaps);
    GLfloat anisotropy = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, kMaxAnisotropyParameter, &anisotropy);
    EXPECT_EQ(anisotropy, 1.0f);
    // The first byte is the number written into the file, so it shows that the entry holds its own
    // picture.
    EXPECT_EQ(Level0(g_bmpTextures[c.entry], GL_RGB)[0], c.entry);
  }
}

TEST_F(TexturesGlTest, MenuBmpTexturesInTheirOrderAndAllOrNothing) {
  {
    ScratchFolder folder;
    // File 37 is one of the four the menu uses, so its absence alone must leave all four names at
    // 0.
    WriteBmpSet({37});
    EXPECT_EQ(LoadMenuBmpTextures(), 0);
    for (std::uint32_t name : g_menuBmpTextures) EXPECT_EQ(name, 0u);
  }
  ScratchFolder folder;
  WriteBmpSet();
  ASSERT_EQ(LoadMenuBmpTextures(), 1);
  // Menu position to file number: position 0 shows file 42, position 2 file 37. The order is not
  // ascending.
  const int numbers[4] = {42, 41, 37, 40};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Level0 also binds the texture that the filter check on the next line reads.
    EXPECT_EQ(Level0(g_menuBmpTextures[i], GL_RGB)[0], numbers[i]);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  }
}

TEST_F(TexturesGlTest, ModelMaterialsLoadByNameAndDieWithTheModel) {
  ScratchFolder folder;
  std::filesystem::create_directories("cars/3");
  ASSERT_TRUE(WriteTga("cars/3/paint.tga", 4, 4, 4, Solid(4, 4, 4, 200)));
  ASSERT_TRUE(WriteTga("cars/3/upper.TGA", 4, 4, 4, Solid(4, 4, 4, 200)));
  ASSERT_TRUE(WriteBmp("cars/3/normal.bmp", 4, 4, Solid(4, 4, 3, 128)));
  // BMP contents under a .tga name: the extension picks the TGA reader, which then rejects the
  // data.
  ASSERT_TRUE(WriteBmp("cars/3/fake.tga", 4, 4, Solid(4, 4, 3, 128)));
  struct Case {
    const char* texture;
    const char* alphamap;
    bool textureLoads, alphamapLoads;
  };
  // The two files of a material load independently: in the last row the texture fails and the
  // alphamap still loads.
  const Case cases[] = {
      {"paint.tga", "normal.bmp", true, true},
      {"upper.TGA", "", false, false},  // the ".tga" test is case-sensitive: read as a BMP, which it is not
      {"", "missing.bmp", false, false},
      {"fake.tga", "normal.bmp", false, true},
  };
  // Held by pointer so that the test can destroy the model and then ask GL about its textures.
  auto model = std::make_unique<SbmModel>();
  for (const Case& c : cases) {
    ModelMaterial m;
    m.textureFile = c.texture;
    m.alphamapFile = c.alphamap;
    model->materials.push_back(m);
  }
  // The folder is passed with its trailing slash and the material names are relative to it.
  model->LoadTextures("cars/3/");
  // Collects the three names that should load, since the materials holding them are gone once the
  // model is destroyed.
  std::vector<GLuint> made;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const ModelMaterial& m = model->materials[i];
    EXPECT_EQ(m.textureName != 0, cases[i].textureLoads);
    EXPECT_EQ(m.alphamapName != 0, cases[i].alphamapLoads);
    for (GLuint name : {m.textureName, m.alphamapName})
      if (name != 0) made.push_back(name);
  }
  // The full path is 7 + 250 + 1 characters of folder plus 9 of file name, 267 in all.
  const std::string longFolder = "cars/3/" + std::string(250, '.') + "/";
  SbmModel farAway;
  farAway.materials.resize(1);
  farAway.materials[0].textureFile = "paint.tga";
  farAway.LoadTextures(longFolder.c_str());
  EXPECT_EQ(farAway.materials[0].textureName, 0u);  // past the 259-character path

  model.reset();
  for (GLuint name : made) EXPECT_FALSE(glIsTexture(name)) << name;
}

}  // namespace
