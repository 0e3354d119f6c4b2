// Writes the fuzzers' starting corpora: small valid files of every format, through the game's own
// writers, into <folder>/<reader>/. Usage: make_fuzz_corpus <folder>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/effect_file.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/tga_image.h"
#include "core/wav_file.h"
#include "core/world_quadtree.h"
#include "platform/bmp_image.h"
#include "platform/file_bytes.h"
#include "race/career.h"

namespace {

// Gives n bytes of a fixed pattern, so the corpus is the same on each run. The values wrap at 256:
// 11, 48, 85 and so on, with the eighth being 270 - 256 = 14. Because 37 is odd, no value repeats
// within 256 bytes.
std::vector<std::uint8_t> Ramp(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(37 * i + 11);
  return v;
}

// Builds a model whose indices are all in range: three vertices, two identical triangles, two
// groups and one material. The second group keeps its default material index.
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
  // Triangle 1 is also listed in the first group, so the file covers a triangle shared between
  // groups.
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
  // The folders must exist before the writers run. Existing ones are accepted, and a failure here
  // throws instead of clearing ok.
  for (const char* reader : {"tga", "bmp", "sbm", "race_path", "optica", "font_widths", "quad_cells", "wav", "effect",
                             "menu_settings", "career"})
    std::filesystem::create_directories(root / reader);
  const auto at = [&](const char* reader, const char* name) { return (root / reader / name).string(); };
  // The &= does not short-circuit, so a failed write leaves the later files to be tried and only
  // changes the exit code at the end.
  bool ok = true;

  // The byte count must equal width * height * components: 2 * 2 * 3 and 3 * 1 * 4 are both 12.
  ok &= WriteTga(at("tga", "rgb.tga"), 2, 2, 3, Ramp(12));
  ok &= WriteTga(at("tga", "rgba.tga"), 3, 1, 4, Ramp(12));
  // Three pixels take 9 bytes, which BMP pads to 12 per row; the single pixel below goes from 3 to
  // 4.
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
  // Reuses the first point of the same path, giving the shortest path that is not empty.
  ok &= WriteRacePath(at("race_path", "one.ai"), std::span(path).first(1));

  OpticaTable optica = {};
  optica[0][0][0] = 3.25f;
  optica[4][3][2] = 0.48f;
  ok &= WriteOptica(at("optica", "optica.ini"), optica);

  FontWidths widths;
  // Widths climb by 0.002 per glyph, so glyph 10 gets 0.32 and neighbours differ.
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
  // These indices rely on the counts above: layer 1 has two groups, so [1][1] is its last, and
  // layer 4 has one. Lowering a count would put them out of range.
  cells[0].lists[1][1].triangles = {triangle, triangle};
  cells[1].lists[4][0].triangles = {triangle};
  // Must repeat the values in groups, because the target shapes the cells by this prefix before it
  // decodes the rest.
  std::vector<std::uint8_t> cellFile = {1, 2, 0, 0, 1};
  const std::vector<std::uint8_t> encoded = EncodeQuadCells(cells);
  cellFile.insert(cellFile.end(), encoded.begin(), encoded.end());
  ok &= WriteFileBytes(at("quad_cells", "two.qt"), cellFile);

  // Sounds (mono, stereo, and a padded chunk of odd length before the samples).
  WavSound mono;
  for (std::uint8_t v : Ramp(40)) mono.samples.push_back(static_cast<std::int16_t>(300 * (v - 128)));
  WavSound stereo = mono;
  stereo.channels = 2;
  stereo.sampleRate = 44100;
  ok &= WriteWavFile(at("wav", "mono.wav"), mono);
  ok &= WriteWavFile(at("wav", "stereo.wav"), stereo);
  std::vector<std::uint8_t> listed = EncodeWav(mono);
  // A chunk is a four-byte name, a little-endian size and the data. The size says 3 and leaves out
  // the final zero, which pads the chunk to an even length.
  const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is past the 12-byte RIFF header and the 24-byte format chunk, so the new chunk lands
  // just before the data chunk.
  listed.insert(listed.begin() + 36, list.begin(), list.end());
  // The RIFF size leaves out its own first 8 bytes and has to grow with the insertion. With 80
  // sample bytes the file is 44 + 80 + 12 = 136 long, so 128 is stored. One byte is enough only up
  // to a 263-byte file; longer sounds would need the next size byte too.
  listed[4] = static_cast<std::uint8_t>(listed.size() - 8);
  ok &= WriteFileBytes(at("wav", "listed.wav"), listed);

  EffectFile effect;
  effect.count = 16;
  effect.firstBlendMode = effect.blendMode = 1;
  effect.maxSize = 2.5f;
  effect.gravity[1] = 0.01f;
  for (float& v : effect.velocityScale) v = 0.02f;
  effect.fadeScale = 0.5f;
  for (std::int32_t& v : effect.velocityRange) v = 20;
  for (float& v : effect.velocityOffset) v = 10.0f;
  effect.fadeRange = 100;
  effect.fadeDivisor = 1000.0f;
  effect.fadeBase = 0.01f;
  effect.sizeGrowth = 0.05f;
  effect.initialSize = 0.5f;
  effect.motionDecay = 0.01f;
  effect.initialLife = 1.0f;
  ok &= WriteEffectFile(at("effect", "fire.eff").c_str(), effect);

  const MenuFileBytes initialOptions = EncodeMenuSettings(Settings{});
  ok &= WriteFileBytes(at("menu_settings", "initial.inf"), initialOptions);
  Settings changed;
  // These values differ from a new player's but must stay in range, since the reader replaces
  // others with the initial ones. Anti-aliasing, for instance, may only be 0, 4 or 8.
  changed.resolutionIndex = 9;
  changed.cityTraffic = 2;
  changed.antiAliasing = 8;
  changed.keyBindings[4] = 'N';
  ok &= WriteFileBytes(at("menu_settings", "changed.inf"), EncodeMenuSettings(changed));

  const CareerRecord fresh = NewCareerRecord();
  // Copies the record's memory as it stands, so any change to the layout of CareerRecord changes
  // these files as well.
  const auto recordBytes = [](const CareerRecord& r) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    return std::vector<std::uint8_t>(p, p + sizeof r);
  };
  ok &= WriteFileBytes(at("career", "new.inf"), recordBytes(fresh));
  CareerRecord played = fresh;
  played.selectedEpisode = 2;
  played.highestOpenEpisode = 3;
  // Index 5 is used throughout so the entries agree: three races run, two won, best place 1 and a
  // record of 1:23.45.
  played.bestPlace[5] = 1;
  played.wins[5] = 2;
  played.racesRun[5] = 3;
  played.recordMinutes[5] = 1;
  played.recordSeconds[5] = 23;
  played.recordHundredths[5] = 45;
  played.money = 12345.0f;
  played.nameLength = 4;
  // Five bytes take the terminator along; nameLength does not count it.
  std::memcpy(played.name, "Kess", 5);
  ok &= WriteFileBytes(at("career", "played.inf"), recordBytes(played));

  if (!ok) std::fprintf(stderr, "make_fuzz_corpus: a file could not be written\n");
  return ok ? 0 : 1;
}
