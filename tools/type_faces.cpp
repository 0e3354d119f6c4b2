/*
 * Renders single characters through FreeType into arrays of coverage from 0 to 1, and lays out
 * strings by moving a pen from glyph to glyph. SizedFace fetches the calling thread's cached face
 * and sets its size on every call, because one face serves all sizes. RenderGlyph then copies the
 * bitmap out of the face's glyph slot, which the next load overwrites. TextWidth and DrawText add
 * up the advances it returns. A face that can't be opened gives empty glyphs with no advance, so
 * its text paints nothing.
 */
#include "tools/type_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <map>

namespace {

const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// One FreeType library and one face per file for each thread: FreeType objects must not be shared
// between threads.
struct ThreadFaces {
  FT_Library library = nullptr;
  std::map<int, FT_Face> faces;
  ThreadFaces() { FT_Init_FreeType(&library); }
  ~ThreadFaces() {
    // Faces go first: closing the library destroys its remaining faces too and would leave these
    // handles dangling.
    for (auto& [id, face] : faces) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  FT_Face Get(Typeface face) {
    const int id = static_cast<int>(face);
    auto it = faces.find(id);
    if (it != faces.end()) return it->second;
    FT_Face f = nullptr;
    if (!library || FT_New_Face(library, TypefacePath(face).c_str(), 0, &f) != 0) f = nullptr;
    // A failed open is stored as null as well, so the file isn't tried again for every glyph.
    faces[id] = f;
    return f;
  }
};

ThreadFaces& Faces() {
  thread_local ThreadFaces faces;
  return faces;
}

FT_Face SizedFace(Typeface face, float pixelSize) {
  FT_Face f = Faces().Get(face);
  if (!f) return nullptr;
  // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 13.5 pixels become 864.
  FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)), 72, 72);
  return f;
}

}  // namespace

std::string TypefacePath(Typeface face) {
  switch (face) {
    case Typeface::Sans: return std::string(kFontFolder) + "DejaVuSans.ttf";
    case Typeface::SansBold: return std::string(kFontFolder) + "DejaVuSans-Bold.ttf";
    case Typeface::CondensedBold: return std::string(kFontFolder) + "DejaVuSansCondensed-Bold.ttf";
    case Typeface::Condensed: return std::string(kFontFolder) + "DejaVuSansCondensed.ttf";
    case Typeface::MonoBold: return std::string(kFontFolder) + "DejaVuSansMono-Bold.ttf";
  }
  return {};
}

bool TypefacesAvailable(std::string* missing) {
  for (Typeface f : {Typeface::Sans, Typeface::SansBold, Typeface::CondensedBold, Typeface::Condensed,
                     Typeface::MonoBold}) {
    std::FILE* file = std::fopen(TypefacePath(f).c_str(), "rb");
    if (!file) {
      if (missing) *missing = TypefacePath(f);
      return false;
    }
    std::fclose(file);
  }
  return true;
}

GlyphImage RenderGlyph(Typeface face, float pixelSize, char32_t codePoint) {
  GlyphImage g;
  FT_Face f = SizedFace(face, pixelSize);
  if (!f) return g;
  const FT_UInt index = FT_Get_Char_Index(f, codePoint);
  // Index 0 is the font's missing-glyph box, which is left out rather than drawn.
  if (index == 0) return g;
  if (FT_Load_Glyph(f, index, FT_LOAD_TARGET_LIGHT) != 0) return g;
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = f->glyph->bitmap;
  g.present = true;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.left = f->glyph->bitmap_left;
  g.top = f->glyph->bitmap_top;
  g.advance = static_cast<float>(f->glyph->advance.x) / 64.0f;
  g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
  // Rows in the bitmap are pitch bytes apart, which can be more than the width; the copy is
  // packed.
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      g.coverage[static_cast<std::size_t>(y) * g.width + x] = bm.buffer[y * bm.pitch + x] / 255.0f;
  return g;
}

float TextWidth(Typeface face, float pixelSize, const std::string& text, float tracking) {
  float w = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the cast, bytes from 128 up could turn negative and miss their Latin-1 code points.
    w += RenderGlyph(face, pixelSize, static_cast<unsigned char>(text[i])).advance;
    if (i + 1 < text.size()) w += tracking;
  }
  return w;
}

void DrawText(Mask& mask, Typeface face, float pixelSize, float x, float baselineY, const std::string& text,
              int align, float tracking) {
  const float width = TextWidth(face, pixelSize, text, tracking);
  float pen = align == 1 ? x - width * 0.5f : align == 2 ? x - width : x;
  for (char ch : text) {
    const GlyphImage g = RenderGlyph(face, pixelSize, static_cast<unsigned char>(ch));
    // Only the drawing position is rounded; the pen keeps its fraction, so rounding errors don't
    // add up along the text.
    const int ox = static_cast<int>(std::lround(pen)) + g.left;
    const int oy = static_cast<int>(std::lround(baselineY)) - g.top;
    for (int y = 0; y < g.height; ++y)
      for (int xx = 0; xx < g.width; ++xx) {
        const int mx = ox + xx, my = oy + y;
        if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) continue;
        float& dst = mask.At(mx, my);
        // The maximum keeps overlapping glyphs from exceeding full coverage or erasing earlier
        // paint.
        dst = std::max(dst, g.coverage[static_cast<std::size_t>(y) * g.width + xx]);
      }
    pen += g.advance + tracking;
  }
}

float CapHeight(Typeface face, float pixelSize) {
  const GlyphImage g = RenderGlyph(face, pixelSize, U'H');
  return static_cast<float>(g.top);
}
