// The two glyph atlases (TGA slots 0 and 3) and their advance tables font1.ini and font2.ini,
// rendered from DejaVu with FreeType. Code c sits in column c % 16 and row c / 16 (from the top)
// of a 16 x 16 grid of 32-pixel cells, centred on its advance; white, coverage in alpha.
// Character codes are Windows-1251, so names may use Cyrillic letters.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/data_files.h"
#include "tools/generator.h"
#include "tools/type_faces.h"

namespace {

constexpr int kAtlas = 512, kCell = 32;

// Unicode code point of a Windows-1251 byte; 0 for codes that draw nothing.
char32_t Cp1251(int code) {
  static const char32_t kHigh[64] = {
      0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B,
      0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C,
      0x045B, 0x045F, 0,      0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC,
      0,      0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
      0x0458, 0x0405, 0x0455, 0x0457};
  if (code >= 33 && code <= 126) return static_cast<char32_t>(code);
  if (code >= 0x80 && code < 0xC0) return kHigh[code - 0x80];
  if (code >= 0xC0 && code <= 0xFF) return static_cast<char32_t>(0x0410 + (code - 0xC0));
  return 0;  // controls, the space, DEL, the no-break space and the soft hyphen: no ink
}

struct FontSpec {
  int number;          // 1 or 2
  Typeface face;
  float pixelSize;     // em height in atlas pixels
  float advanceUnit;   // layout units per width step (18 or 22)
  float quadSize;      // layout units the cell is drawn over (22 or 30)
  int baseline;        // pixel row of the baseline in each cell, from the cell's top
};

void BuildFont(const FontSpec& spec, JobResult& out) {
  Canvas atlas = MakeCanvas(kAtlas, kAtlas, Colour(1, 1, 1, 0));
  float advance[256] = {};
  const float space = RenderGlyph(spec.face, spec.pixelSize, U' ').advance;
  float digit = 0;
  for (int d = '0'; d <= '9'; ++d) digit = std::max(digit, RenderGlyph(spec.face, spec.pixelSize, static_cast<char32_t>(d)).advance);
  for (int code = 0; code < 256; ++code) {
    advance[code] = space;
    const char32_t cp = Cp1251(code);
    if (cp == 0) continue;
    GlyphImage g = RenderGlyph(spec.face, spec.pixelSize, cp);
    if (!g.present) continue;
    // A glyph too large for its cell (a per-mille sign, say) is drawn smaller.
    for (float size = spec.pixelSize - 1; (g.width > kCell - 2 || g.height > kCell - 2) && size > 8; size -= 1)
      g = RenderGlyph(spec.face, size, cp);
    // The ink never exceeds the advance, and the digits share one advance.
    float a = std::max(g.advance, static_cast<float>(g.width));
    if (code >= '0' && code <= '9') a = digit;
    a = std::min(a, static_cast<float>(kCell - 2));
    advance[code] = a;
    const int cellX = (code % 16) * kCell, cellY = (code / 16) * kCell;
    // Pen so that the advance box is centred in the cell, the glyph kept inside the cell.
    int x0 = static_cast<int>(std::lround(cellX + kCell * 0.5f - a * 0.5f)) + g.left;
    x0 = std::clamp(x0, cellX + 1, cellX + kCell - 1 - g.width);
    int y0 = cellY + spec.baseline - g.top;
    y0 = std::clamp(y0, cellY + 1, cellY + kCell - 1 - g.height);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const float c = g.coverage[static_cast<std::size_t>(y) * g.width + x];
        if (c > 0) atlas.At(x0 + x, y0 + y).a = std::max(atlas.At(x0 + x, y0 + y).a, c);
      }
  }
  const std::string slot = spec.number == 1 ? "textures/tex00.tga" : "textures/tex03.tga";
  AddTga(out, slot, atlas, 32);

  FontWidths widths = {};
  for (int code = 0; code < 256; ++code) widths[code] = spec.quadSize * advance[code] / (spec.advanceUnit * kCell);
  const std::string text = FormatFontWidths(widths);
  AddFile(out, "font" + std::to_string(spec.number) + ".ini", std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

void AddFontJobs(JobList& jobs) {
  jobs.push_back({"font 1", [](JobResult& out) { BuildFont({1, Typeface::SansBold, 22.0f, 18.0f, 22.0f, 24}, out); }});
  jobs.push_back({"font 2", [](JobResult& out) { BuildFont({2, Typeface::CondensedBold, 23.0f, 22.0f, 30.0f, 24}, out); }});
}
