// The contact sheet: every generated picture on one PNG, each in a tile over a checkerboard (so
// alpha shows) with its file name under it.
#include <png.h>

#include <algorithm>
#include <cstdio>

#include "tools/generator.h"
#include "tools/type_faces.h"

namespace {
// Gathers the preview pictures of all job results, orders them, and composes them into one canvas
// that libpng then writes row by row. WriteContactSheet works out the grid and gives PutTile the
// top-left corner of each cell; PutTile scales one picture and blends it and its label straight
// into the shared sheet. The sheet must therefore be sized from the same constants before any tile
// is drawn.
constexpr int kTile = 256, kLabel = 18, kGap = 8, kColumns = 10;

void PutTile(Canvas& sheet, const PreviewImage& p, int x0, int y0) {
  const float scale = std::min(1.0f, static_cast<float>(kTile) / std::max(p.image.width, p.image.height));
  // A 1024 x 512 picture gets scale 0.25 and becomes 256 x 128. The floor of 1 keeps a very thin
  // picture from rounding to nothing.
  int w = std::max(1, static_cast<int>(p.image.width * scale)), h = std::max(1, static_cast<int>(p.image.height * scale));
  // Small pictures are enlarged by whole steps, so their pixels stay visible.
  const int grow = std::max(1, std::min(kTile / std::max(p.image.width, p.image.height), 8));
  Canvas shown = scale < 1.0f ? Resample(p.image, w, h) : p.image;
  if (scale >= 1.0f) {
    // A 100 x 60 picture grows by 256 / 100 = 2 to 200 x 120; a 16 x 16 one stops at the limit of
    // 8, giving 128 x 128.
    w = p.image.width * grow;
    h = p.image.height * grow;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba& src = scale < 1.0f ? shown.At(x, y) : p.image.At(x / grow, y / grow);
      const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
      Rgba bg = dark ? Hex(0x3a3a46) : Hex(0x6a6a78);
      BlendPixel(bg, Colour(src.r, src.g, src.b, 1.0f), src.a);
      sheet.At(x0 + x, y0 + y) = bg;
    }
  Mask label = MakeMask(kTile, kLabel);
  DrawText(label, Typeface::Sans, 12.0f, 2.0f, 13.0f, p.name);
  for (int y = 0; y < kLabel; ++y)
    for (int x = 0; x < kTile; ++x)
      BlendPixel(sheet.At(x0 + x, y0 + kTile + y), Colour(0.9f, 0.9f, 0.9f), label.At(x, y));
}
}  // namespace

bool WriteContactSheet(const std::string& pngPath, const std::vector<JobResult>& results) {
  std::vector<const PreviewImage*> all;
  for (const JobResult& r : results)
    for (const PreviewImage& p : r.previews) all.push_back(&p);
  // Names containing .tga come first, then the rest, each group by name.
  std::sort(all.begin(), all.end(), [](const PreviewImage* a, const PreviewImage* b) {
    const bool ta = a->name.find(".tga") != std::string::npos, tb = b->name.find(".tga") != std::string::npos;
    return ta != tb ? ta : a->name < b->name;
  });
  if (all.empty()) return false;
  // Rounds up, so 23 pictures take 3 rows.
  const int rows = static_cast<int>((all.size() + kColumns - 1) / kColumns);
  const int cellW = kTile + kGap, cellH = kTile + kLabel + kGap;
  Canvas sheet = MakeCanvas(kColumns * cellW + kGap, rows * cellH + kGap, Hex(0x15151c));
  for (std::size_t i = 0; i < all.size(); ++i)
    PutTile(sheet, *all[i], kGap + static_cast<int>(i % kColumns) * cellW, kGap + static_cast<int>(i / kColumns) * cellH);

  std::FILE* f = std::fopen(pngPath.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports later errors by jumping back to this setjmp, which then returns nonzero and
  // takes the cleanup path. The null tests come first because png_jmpbuf needs a valid png.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(sheet.width), static_cast<png_uint_32>(sheet.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::vector<std::uint8_t> rgba = CanvasBytes(sheet);
  std::vector<png_byte> row(static_cast<std::size_t>(sheet.width) * 3);
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x)
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = rgba[(static_cast<std::size_t>(y) * sheet.width + x) * 4 + c];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a late write failure still returns false.
  return std::fclose(f) == 0;
}
