// Writes the fuzzers' starting corpora: small valid files of every format, through the game's own
// writers, into <folder>/<reader>/. Usage: make_fuzz_corpus <folder>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/sbm_model.h"
#include "core/tga_image.h"
#include "core/world_quadtree.h"
#include "platform/bmp_image.h"
#include "platform/file_bytes.h"

namespace {

std::vector<std::uint8_t> Ramp(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(37 * i + 11);
  return v;
}

void SmallModel(ModelBase* m) {
  m->vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
  ModelTriangle t;
  for (int c = 0; c < 3; ++c) {
    t.vertexIndices[c] = static_cast<std::uint32_t>(c);
    t.normals[c][2] = 1;
    t.s[c] = c == 1 ? 1.0f : 0.0f;
    t.t[c] = c == 2 ? 1.0f : 0.0f;
  }
  m->triangles = {t, t};
  m->groups.resize(2);
  m->groups[0].materialIndex = 0;
  m->groups[0].triangleIndices = {0, 1};
  m->groups[1].triangleIndices = {1};
  m->materials.resize(1);
  m->materials[0].textureFile = "paint.tga";
  m->materials[0].alphamapFile = "normal.bmp";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const char* reader : {"tga", "bmp", "sbm", "race_path", "optica", "font_widths", "quad_cells"})
    std::filesystem::create_directories(root / reader);
  const auto at = [&](const char* reader, const char* name) { return (root / reader / name).string(); };
  bool ok = true;

  ok &= WriteTga(at("tga", "rgb.tga"), 2, 2, 3, Ramp(12));
  ok &= WriteTga(at("tga", "rgba.tga"), 3, 1, 4, Ramp(12));
  ok &= WriteBmp(at("bmp", "padded.bmp"), 3, 2, Ramp(18));
  ok &= WriteBmp(at("bmp", "one.bmp"), 1, 1, Ramp(3));

  SbmModel model;
  SmallModel(&model);
  ok &= WriteSbm(at("sbm", "small.sbm"), model);
  SbmModel empty;
  ok &= WriteSbm(at("sbm", "empty.sbm"), empty);

  std::vector<PathPoint> path(4);
  for (int i = 0; i < 4; ++i) {
    path[static_cast<std::size_t>(i)].position.Set(7.0f * i, 1.15f, 0);
    path[static_cast<std::size_t>(i)].kind = i == 0 ? 1 : 0;
  }
  ok &= WriteRacePath(at("race_path", "four.ai"), path);
  ok &= WriteRacePath(at("race_path", "one.ai"), std::span(path).first(1));

  OpticaTable optica = {};
  optica[0][0][0] = 3.25f;
  optica[4][3][2] = 0.48f;
  ok &= WriteOptica(at("optica", "optica.ini"), optica);

  FontWidths widths;
  for (int i = 0; i < kFontGlyphCount; ++i) widths[i] = 0.3f + 0.002f * static_cast<float>(i);
  ok &= WriteFontWidths(at("font_widths", "font.ini"), widths);

  // Two cells with group counts 1, 2, 0, 0, 1 (the five leading bytes the target reads first).
  std::vector<QuadCell> cells(2);
  const WorldGroupCounts groups = {1, 2, 0, 0, 1};
  for (QuadCell& c : cells)
    for (int m = 0; m < kWorldLayerCount; ++m) c.lists[static_cast<std::size_t>(m)].resize(static_cast<std::size_t>(groups[static_cast<std::size_t>(m)]));
  CellTriangle triangle;
  triangle.positions[1][0] = 1.0f;
  triangle.positions[2][2] = 1.0f;
  cells[0].lists[1][1].triangles = {triangle, triangle};
  cells[1].lists[4][0].triangles = {triangle};
  std::vector<std::uint8_t> cellFile = {1, 2, 0, 0, 1};
  const std::vector<std::uint8_t> encoded = EncodeQuadCells(cells);
  cellFile.insert(cellFile.end(), encoded.begin(), encoded.end());
  ok &= WriteFileBytes(at("quad_cells", "two.qt"), cellFile);

  if (!ok) std::fprintf(stderr, "make_fuzz_corpus: a file could not be written\n");
  return ok ? 0 : 1;
}
