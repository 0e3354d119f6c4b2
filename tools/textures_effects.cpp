// Effect and scene textures: smoke and fire sprites, glows, skid marks, shadows, the brake disc,
// the garage glass, the street-object atlas, the flat normal maps, the rating bars and the
// placeholders of unused slots.
//
// Index: [SECTION] sprites · [SECTION] scene · [SECTION] street-object atlas · [SECTION] BMP entries · [SECTION] jobs
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/art.h"
#include "tools/generator.h"
#include "tools/noise.h"
#include "tools/prop_atlas.h"

namespace {

// Paints textures procedurally on float canvases and queues each as a job; nothing is drawn until
// a job's function runs. The painters work from their arguments and fixed noise keys alone, so a
// slot's look is settled where its job is added. KindRegion holds the one layout of the
// street-object atlas: PropAtlas paints by it, and PropAtlasRect and PropAtlasPixels report the
// same rectangles, so a change there moves picture and coordinates together. The two name helpers
// build the numbered paths under which the jobs add their files.
std::string Tga(int slot) {
  char b[32];
  std::snprintf(b, sizeof b, "textures/tex%02d.tga", slot);
  return b;
}
std::string Bmp(int entry) {
  char b[32];
  std::snprintf(b, sizeof b, "textures/tex%02d.bmp", entry);
  return b;
}

// [SECTION] sprites

// A round puff: colour, alpha from a radial profile broken up by noise; zero at the border.
Canvas Puff(int size, Rgba colour, float core, float power, float lumpiness, std::uint32_t key) {
  Canvas c = MakeCanvas(size, size, WithAlpha(colour, 0));
  // The 1.5 pixel margin keeps the puff off the canvas edge: at size 64, mid is 32 and the radius
  // 30.5.
  const float mid = size * 0.5f, radius = mid - 1.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float angle = std::atan2(py - mid, px - mid);
      // Sampling the noise around a circle of radius 2, not along the raw angle, makes the outline
      // close on itself; atan2 jumps from pi to -pi on the left side and would leave a seam there.
      const float lump = Fbm(std::cos(angle) * 2 + 3, std::sin(angle) * 2 + 3, key, 3);
      // Noise pulls the outline inwards by direction: with lumpiness 0.7 and lump 1, r is 30.5 *
      // 0.755, about 23 pixels.
      const float r = radius * (1.0f - lumpiness * 0.35f * lump);
      const float fall = RadialFalloff(px, py, mid, mid, r, power);
      const float grain = 1.0f - lumpiness * 0.4f * Fbm(px / size * 6, py / size * 6, key + 5, 4);
      Rgba& p = c.At(x, y);
      // A core above 1 clips to a solid middle: with core 1.7 and grain 1, each pixel whose
      // falloff is over about 0.59 is fully opaque.
      p.a = std::clamp(core * fall * grain, 0.0f, 1.0f);
      const float shade = 0.9f + 0.1f * (1.0f - py / size);
      p.r = colour.r * shade;
      p.g = colour.g * shade;
      p.b = colour.b * shade;
    }
  return c;
}

// A smooth radial glow: alpha exp falloff, white.
Canvas SoftGlow(int size, float sharpness, float coreBoost) {
  // Only alpha is written below, so transparent texels stay white too and filtering at the rim
  // brings in no dark fringe.
  Canvas c = MakeCanvas(size, size, Colour(1, 1, 1, 0));
  const float mid = size * 0.5f, radius = mid - 1.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - mid, y + 0.5f - mid) / radius;
      // The factor 1 - d * d brings alpha down to exactly 0 at the radius; the exponential alone
      // would stop at a visible step, about 0.08 for sharpness 2.5.
      float a = d >= 1.0f ? 0.0f : std::exp(-sharpness * d * d) * (1.0f - d * d);
      // The boost is a second, much narrower peak. It lifts the centre above 1 (1.4 for a boost of
      // 0.4), which the clamp flattens into a small solid core.
      a += coreBoost * std::exp(-30.0f * d * d);
      c.At(x, y).a = std::clamp(a, 0.0f, 1.0f);
    }
  return c;
}

// Nitro lamp: a lens with a bright centre and a soft halo, white (the HUD tints it).
Canvas NitroLamp() {
  const int s = 64;
  Canvas c = MakeCanvas(s, s, Colour(1, 1, 1, 0));
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
      const float lens = Coverage(d - 17.0f);
      const float halo = d < 30 ? std::pow(1.0f - d / 30.0f, 2.0f) * 0.7f : 0.0f;
      // The highlight sits up and left of the centre at (32, 32). It changes brightness only, and
      // the lens factor below keeps it off the halo.
      const float shine = std::exp(-((x - 26.0f) * (x - 26.0f) + (y - 25.0f) * (y - 25.0f)) / 30.0f);
      Rgba& p = c.At(x, y);
      // Inside the lens alpha runs from 1 at the centre to 0.75 near the rim and beats the halo,
      // which is 0.7 at the centre. Past 17 pixels only the halo is left, starting near 0.13 and
      // reaching 0 at 30.
      p.a = std::clamp(std::max(halo, lens * (0.75f + 0.25f * (1 - d / 17.0f))), 0.0f, 1.0f);
      const float v = 0.82f + 0.18f * shine * lens;
      p.r = p.g = p.b = v;
    }
  return c;
}

// [SECTION] scene

// Skid mark strip: dark rubber across s with soft edges and tread lines, tiling along t.
Canvas SkidMark() {
  const int w = 64, h = 128;
  Canvas c = MakeCanvas(w, h, Hex(0x0b0b0c, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float s = (x + 0.5f) / w;
      const float edge = std::min(s, 1.0f - s);
      // The outer 3 % of each side stays empty, and the ramp is full 17 % in from the side. The
      // smoothstep in the alpha below rounds both ends of this ramp.
      const float body = std::clamp((edge - 0.03f) / 0.14f, 0.0f, 1.0f);
      const float tread = 0.82f + 0.18f * std::cos(s * 6.2831853f * 5.0f);
      // The noise coordinate along t spans 4 over the height, equal to the last argument. Keep the
      // two equal, or the strip no longer repeats without a seam.
      const float streak = 0.75f + 0.25f * Fbm(s * 8.0f, (y + 0.5f) / h * 4.0f, 707, 3, 0, 4);
      Rgba& p = c.At(x, y);
      p.a = std::clamp(body * body * (3 - 2 * body) * tread * streak * 0.9f, 0.0f, 1.0f);
      const float v = 0.05f + 0.03f * streak;
      p.r = p.g = p.b = v;
    }
  return c;
}

// Brake disc: a machined steel disc with cross-drilled holes and a dark hat in the middle.
Canvas BrakeDisc() {
  const int s = 64;
  Canvas c = MakeCanvas(s, s, Hex(0x505358, 0));
  const float mid = 32.0f, outer = 30.5f;
  Rng rng(808);
  std::vector<Point> holes;
  for (int ring = 0; ring < 2; ++ring)
    for (int k = 0; k < 12; ++k) {
      // The second ring is turned by half a step, 15 degrees, so its holes fall between those of
      // the first. Both rings stay clear of the hat's edge at 16.5 and the dark rim from 28.9.
      const float a = (k + 0.5f * ring) * 6.2831853f / 12.0f, r = ring == 0 ? 21.0f : 25.5f;
      holes.push_back({mid + r * std::cos(a), mid + r * std::sin(a)});
    }
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float d = std::hypot(px - mid, py - mid);
      const float disc = Coverage(d - outer);
      Rgba& p = c.At(x, y);
      p.a = disc;
      // Pixels outside the disc keep the steel base colour at alpha 0, so the antialiased rim has
      // no foreign colour beside it.
      if (disc <= 0) continue;
      const float machining = 0.92f + 0.08f * std::sin(d * 3.1f);
      // Fakes light from above: the upper half is lifted, the lower half dimmed by a third as
      // much, and both fade out towards the rim. At d = 15, before machining, v is about 0.61
      // above and 0.53 below.
      float v = (0.55f + 0.12f * (py < mid ? 1.0f : -0.3f) * (1 - d / outer)) * machining;
      // The hat and its surrounding ring assign v outright and discard the machining, so they must
      // come before the steps that multiply v: holes and rim.
      if (d < 15.0f) v = 0.22f + 0.05f * Coverage(d - 9.0f);               // the hat
      if (d >= 15.0f && d < 16.5f) v = 0.3f;
      for (const Point& h : holes) v *= 1.0f - 0.75f * Coverage(std::hypot(px - h.x, py - h.y) - 1.4f);
      if (d > outer - 1.6f) v *= 0.8f;
      p.r = v * 0.98f;
      p.g = v;
      p.b = v * 1.04f;
    }
  return c;
}

// Underglow and the garage's wide shadow: a soft white rectangle fading to its edges.
Canvas SoftRectangle() {
  const int w = 128, h = 64;
  Canvas c = MakeCanvas(w, h, Colour(1, 1, 1, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // u and v are distances from the centre line, 0 in the middle and 1 at the border, so one
      // formula serves all four sides.
      const float u = std::fabs((x + 0.5f) / w * 2 - 1), v = std::fabs((y + 0.5f) / h * 2 - 1);
      // The flat core covers u up to 0.55 and v up to 0.4; from there a smoothstep takes alpha
      // from 0.95 down to 0 at the border.
      const float fx = std::clamp((1.0f - u) / 0.45f, 0.0f, 1.0f), fy = std::clamp((1.0f - v) / 0.6f, 0.0f, 1.0f);
      c.At(x, y).a = 0.95f * fx * fx * (3 - 2 * fx) * fy * fy * (3 - 2 * fy);
    }
  return c;
}

// Car shadow for multiplicative blending: white at the edges, dark soft centre, opaque.
Canvas CarShadow() {
  const int w = 128, h = 64;
  Canvas c = MakeCanvas(w, h, Colour(1, 1, 1, 1));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = SdBox(x + 0.5f, y + 0.5f, 64, 32, 46, 18, 14);
      // The blur is centred on the box outline, 8 pixels to each side. The box ends at x = 110 and
      // y = 50, so the shadow is gone by 118 and 58 and the border stays pure white; otherwise
      // multiplying would show the quad's outline.
      const float dark = std::clamp(0.5f - d / 16.0f, 0.0f, 1.0f);
      // The darkest value is 0.28, in the middle; on the box outline dark is 0.5 and v is 0.64.
      const float v = 1.0f - 0.72f * dark * dark * (3 - 2 * dark);
      c.At(x, y) = Colour(v, v, v, 1);
    }
  return c;
}

// Garage glass: a cool tint with faint streaks; alpha is the opacity.
Canvas GarageGlass() {
  const int s = 64;
  Canvas c = MakeCanvas(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float u = (x + 0.5f) / s, v = (y + 0.5f) / s;
      // Two whole waves across u and v make diagonal streaks that meet at opposite edges. With the
      // term in v, opacity stays between 0.44 and 0.56.
      const float streak = 0.5f + 0.5f * std::sin((u + v) * 6.2831853f * 2.0f);
      const float a = 0.44f + 0.08f * v + 0.04f * streak;
      c.At(x, y) = Colour(0.55f + 0.1f * streak, 0.68f + 0.08f * streak, 0.78f + 0.1f * v, a);
    }
  return c;
}

// An 8 x 8 checker of 4-pixel squares. The width matters: the BMP job recognises placeholders by
// it.
Canvas Placeholder(Rgba base) {
  Canvas c = MakeCanvas(8, 8, base);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x / 4 + y / 4) % 2) c.At(x, y) = Scale(base, 0.8f);
  return c;
}

// [SECTION] street-object atlas

struct Region {
  // A pixel rectangle with y counted downwards from the top; x1 and y1 are exclusive, so W() and
  // H() are plain differences.
  int x0, y0, x1, y1;
  int W() const { return x1 - x0; }
  int H() const { return y1 - y0; }
};

// The atlas is a 4 x 4 grid of 128-pixel cells. The table gives the cell of each kind, and kinds
// sharing a cell are split below: 2 to 5 into quarters, the pairs 6/7, 11/14 and 20/21 into left
// and right halves. Kind 14 is in cell 7, column 3 of row 1, so it gets x 448 to 512 and y 128 to
// 256. An unknown kind gets the whole atlas.
Region KindRegion(int kind) {
  static const int kRegionOfKind[22] = {0, 1, 2, 2, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9, 7, 10, 11, 12, 13, 14, 15, 15};
  if (kind < 0 || kind > 21) return {0, 0, 512, 512};
  const int r = kRegionOfKind[kind];
  Region g{(r % 4) * 128, (r / 4) * 128, (r % 4) * 128 + 128, (r / 4) * 128 + 128};
  if (kind >= 2 && kind <= 5) {
    // Quarters run left to right, then down: kind 4 gives q = 2, the lower left one, x 256 to 320
    // and y 64 to 128.
    const int q = kind - 2;
    return {g.x0 + (q % 2) * 64, g.y0 + (q / 2) * 64, g.x0 + (q % 2) * 64 + 64, g.y0 + (q / 2) * 64 + 64};
  }
  if (kind == 6 || kind == 11 || kind == 20) return {g.x0, g.y0, g.x0 + 64, g.y1};
  if (kind == 7 || kind == 14 || kind == 21) return {g.x0 + 64, g.y0, g.x1, g.y1};
  return g;
}

// Painted into a sub-canvas of the region's size; alpha 0 marks what glows at night.
Canvas Metal(int w, int h, Rgba tint, std::uint32_t key) {
  Canvas c = MakeCanvas(w, h, tint);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Noise changes over seven times faster down than across, which draws it out into horizontal
      // brushing.
      const float n = Fbm(x * 0.02f, y * 0.15f, key, 4);
      c.At(x, y) = Scale(tint, 0.8f + 0.35f * n);
    }
  return c;
}

void PaintMask(Canvas& c, const Mask& m, Rgba colour) { Fill(c, m, colour); }

// Marks a mask as glowing: sets alpha to 1 - coverage.
void MarkGlow(Canvas& c, const Mask& m, float strength = 1.0f) {
  // Taking the minimum means a mark can only lower alpha, so overlapping marks keep the stronger
  // glow instead of adding up: strengths 1 and 0.5 on one pixel leave 0. The mask shares the
  // canvas's index, so both must have the same size.
  for (std::size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i].a = std::min(c.pixels[i].a, 1.0f - strength * m.v[i]);
}

// Paints in local coordinates from the region's top left corner. w and h are the region's size: 64
// x 64 for signs, 64 x 128 for the halves, 128 x 128 otherwise. Many offsets are plain pixels
// chosen for these sizes, so a change in KindRegion needs a check here. The key differs by kind,
// giving each its own noise.
Canvas PaintKind(int kind, int w, int h) {
  using namespace palette;
  const std::uint32_t key = 4700 + static_cast<std::uint32_t>(kind);
  switch (kind) {
    case 0: {  // lamp post: painted metal; the lens at the bottom glows
      Canvas c = Metal(w, h, Hex(0x3b4250), key);
      const Mask lens = BoxMask(w, h, w * 0.5f, h - 14.0f, w * 0.42f, 10.0f, 4.0f);
      PaintMask(c, lens, Hex(0xfff1c8));
      MarkGlow(c, lens);
      return c;
    }
    case 1: {  // traffic-light post: pole on the left, the light face on the right
      Canvas c = Metal(w, h, Hex(0x2e3440), key);
      const Mask face = BoxMask(w, h, w * 0.72f, h * 0.5f, w * 0.24f, h * 0.46f, 6.0f);
      PaintMask(c, face, Hex(0x16181e));
      const Rgba lights[3] = {Hex(0xff3b2e), Hex(0xffb020), Hex(0x2eff7a)};
      for (int k = 0; k < 3; ++k) {
        const Mask lamp = CircleMask(w, h, w * 0.72f, h * (0.2f + 0.3f * k), w * 0.16f);
        PaintMask(c, lamp, lights[k]);
        // Red glows fully, alpha 0, while amber and green stop at alpha 0.5.
        MarkGlow(c, lamp, k == 0 ? 1.0f : 0.5f);
      }
      return c;
    }
    case 2: case 3: case 4: case 5: {  // road sign faces, on a grey backing
      Canvas c = Metal(w, h, Hex(0x8a9099), key);
      // m serves as centre in both directions and as the base of the radii, which relies on a
      // square region. At 64 pixels m is 32, so the speed limit's discs of 29 and 23 leave a red
      // ring 6 pixels wide.
      const float m = w * 0.5f;
      if (kind == 2) {  // no entry
        PaintMask(c, CircleMask(w, h, m, m, m - 3), Hex(0xd81e1e));
        PaintMask(c, BoxMask(w, h, m, m, m * 0.62f, m * 0.16f, 2), kWhite);
      } else if (kind == 3) {  // speed limit
        PaintMask(c, CircleMask(w, h, m, m, m - 3), Hex(0xd81e1e));
        PaintMask(c, CircleMask(w, h, m, m, m - 9), kWhite);
        PaintMask(c, CentredText(w, h, Typeface::SansBold, 22, m, m, "60"), Hex(0x101010));
      } else if (kind == 4) {  // warning triangle
        const std::vector<Point> tri = {{m, 5}, {w - 4.0f, h - 7.0f}, {4, h - 7.0f}};
        PaintMask(c, PolygonMask(w, h, tri), Hex(0xd81e1e));
        const std::vector<Point> inner = {{m, 16}, {w - 13.0f, h - 12.0f}, {13, h - 12.0f}};
        PaintMask(c, PolygonMask(w, h, inner), kWhite);
        PaintMask(c, CentredText(w, h, Typeface::SansBold, 20, m, m + 6, "!"), Hex(0x101010));
      } else {  // parking
        PaintMask(c, BoxMask(w, h, m, m, m - 4, m - 4, 6), Hex(0x1f5bd8));
        PaintMask(c, CentredText(w, h, Typeface::SansBold, 34, m, m, "P"), kWhite);
      }
      return c;
    }
    case 6: case 7: {  // information boards, back-lit
      Canvas c = MakeCanvas(w, h, kind == 6 ? Hex(0x1a3a6a) : Hex(0x20404a));
      Rng rng(key);
      for (int k = 0; k < 10; ++k) {
        // Ten bars stand in for lines of text, the last at y = 109, just above the caption centred
        // at 116. The seeded generator gives the same bar widths on every run.
        const float y = 10.0f + k * 11.0f;
        PaintMask(c, BoxMask(w, h, w * 0.5f, y, w * rng.Range(0.2f, 0.4f), 1.5f, 1), Scale(kSilver, 0.9f));
      }
      PaintMask(c, CentredText(w, h, Typeface::SansBold, 14, w * 0.5f, h - 12.0f, kind == 6 ? "MAP" : "BUS"), kWhite);
      // A full mask at strength 0.45 leaves alpha 0.55 over the whole board, caption included.
      MarkGlow(c, MakeMask(w, h, 1.0f), 0.45f);
      return c;
    }
    case 8: case 9: case 10: {  // advertising posters, back-lit
      const Rgba bg[3] = {Hex(0x2a0b3d), Hex(0x062a33), Hex(0x331806)};
      const Rgba ink[3] = {kMagenta, kCyan, kAmber};
      const char* words[3][2] = {{"NIGHT", "RUN"}, {"VOLTA", "ENERGY"}, {"MARROW", "FM 101"}};
      const int i = kind - 8;
      Canvas c = MakeCanvas(w, h, bg[i]);
      FillLinear(c, MakeMask(w, h, 1.0f), bg[i], Scale(bg[i], 2.2f), 0, 0, 0, static_cast<float>(h));
      PaintMask(c, CircleMask(w, h, w * 0.7f, h * 0.35f, 30), WithAlpha(ink[i], 0.5f));
      PaintMask(c, TextMask(w, h, Typeface::CondensedBold, 30, w * 0.5f, h * 0.62f, words[i][0]), ink[i]);
      PaintMask(c, TextMask(w, h, Typeface::CondensedBold, 18, w * 0.5f, h * 0.8f, words[i][1]), kWhite);
      MarkGlow(c, MakeMask(w, h, 1.0f), 0.6f);
      return c;
    }
    case 11: case 14: {  // benches and low boards: slats over concrete
      Canvas c = MakeCanvas(w, h, Hex(0x6e6a64));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.At(x, y) = Scale(Hex(0x77716a), 0.85f + 0.3f * Fbm(x * 0.1f, y * 0.1f, key, 3));
      // Slats are 9 pixels high every 12, so 3 pixels of concrete show between them. The fifth
      // ends at y = 60.5, which leaves the lower half of the 128-pixel region bare concrete.
      for (int k = 0; k < 5; ++k) {
        const Mask slat = BoxMask(w, h, w * 0.5f, 8.0f + k * 12.0f, w * 0.46f, 4.5f, 1.5f);
        FillShaded(c, slat, [&](float x, float y) {
          return Scale(kind == 11 ? Hex(0x8a5a32) : Hex(0x35506b), 0.85f + 0.3f * Fbm(x * 0.3f, y * 0.05f, key + 1, 3));
        });
      }
      return c;
    }
    case 12: case 13: {  // kiosk walls with lit windows, a roof band at the top
      Canvas c = MakeCanvas(w, h, kind == 12 ? Hex(0x8f3b2b) : Hex(0x2f5f4a));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.At(x, y) = Scale(c.At(x, y), 0.85f + 0.25f * Fbm(x * 0.05f, y * 0.05f, key, 3));
      PaintMask(c, BoxMask(w, h, w * 0.5f, 10, w * 0.5f, 10, 0), Hex(0x2a2a2e));
      const Mask window = BoxMask(w, h, w * 0.5f, h * 0.5f, w * 0.36f, h * 0.2f, 3);
      PaintMask(c, window, Hex(0xffe0a0));
      PaintMask(c, BoxMask(w, h, w * 0.5f, h * 0.5f, 1.5f, h * 0.2f, 0), Hex(0x2a2a2e));
      MarkGlow(c, window, 0.85f);
      PaintMask(c, CentredText(w, h, Typeface::CondensedBold, 16, w * 0.5f, 10, kind == 12 ? "NEWS" : "COFFEE"), kWhite);
      return c;
    }
    case 15: {  // skip: yellow ribbed steel with warning stripes
      Canvas c = MakeCanvas(w, h, Hex(0xd9a21a));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float rib = 0.85f + 0.15f * std::cos(x * 0.4f);
          c.At(x, y) = Scale(Hex(0xd9a21a), rib * (0.8f + 0.3f * Fbm(x * 0.05f, y * 0.05f, key, 4)));
          // Stripes overwrite the ribbed steel in the bottom 19 rows. Integer division groups x +
          // y into bands of 10, and the even ones turn dark, which gives 45 degree stripes.
          if (y > h - 20 && ((x + y) / 10) % 2 == 0) c.At(x, y) = Hex(0x1a1a1a);
        }
      return c;
    }
    case 16: {  // bin (left) and post box (right)
      Canvas c = Metal(w, h, Hex(0x2b5d3a), key);
      const Mask right = BoxMask(w, h, w * 0.75f, h * 0.5f, w * 0.25f, h * 0.5f, 0);
      PaintMask(c, right, Hex(0xb3201e));
      PaintMask(c, BoxMask(w, h, w * 0.75f, h * 0.3f, w * 0.16f, 3, 1), Hex(0x101010));
      return c;
    }
    case 17: {  // advertising column: a collage of posters, back-lit
      Canvas c = MakeCanvas(w, h, Hex(0x3a3d45));
      Rng rng(key);
      const Rgba inks[4] = {palette::kMagenta, palette::kCyan, palette::kAmber, Hex(0x7cff5a)};
      for (int k = 0; k < 6; ++k) {
        // Centres of a 3 x 2 grid: k = 4 is the middle column of the second row, at (64, 96) in a
        // 128-pixel region.
        const float x = (k % 3) * w / 3.0f + w / 6.0f, y = (k / 3) * h / 2.0f + h / 4.0f;
        PaintMask(c, BoxMask(w, h, x, y, w / 6.0f - 2, h / 4.0f - 3, 2), Scale(inks[k % 4], 0.55f));
        PaintMask(c, BoxMask(w, h, x, y - 8, w / 8.0f, 3, 1), kWhite);
      }
      MarkGlow(c, MakeMask(w, h, 1.0f), 0.5f);
      return c;
    }
    case 18: {  // bus shelter: steel frame, glass, a lit panel
      Canvas c = Metal(w, h, Hex(0x4a5260), key);
      const Mask glass = BoxMask(w, h, w * 0.35f, h * 0.55f, w * 0.3f, h * 0.38f, 2);
      FillLinear(c, glass, Hex(0x7fa0b8), Hex(0x3a5468), 0, 0, static_cast<float>(w), static_cast<float>(h));
      const Mask panel = BoxMask(w, h, w * 0.82f, h * 0.55f, w * 0.14f, h * 0.38f, 2);
      PaintMask(c, panel, Hex(0xe9f4ff));
      PaintMask(c, CentredText(w, h, Typeface::SansBold, 18, w * 0.82f, h * 0.55f, "B"), Hex(0x1f5bd8));
      MarkGlow(c, panel, 0.8f);
      return c;
    }
    case 19: {  // barrier: red and white stripes
      Canvas c = MakeCanvas(w, h, kWhite);
      // Bands 16 pixels wide along x + y. The 128-pixel region holds eight, an even number, so the
      // colours also match up where its opposite edges meet.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          c.At(x, y) = (((x + y) / 16) % 2 == 0) ? Hex(0xd0201c) : Hex(0xeeeeee);
      return c;
    }
    default: {  // 20 chain-link panel, 21 construction hoarding
      Canvas c = MakeCanvas(w, h, kind == 20 ? Hex(0x5c6470) : Hex(0x2f3a2c));
      if (kind == 20) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // Each sine is near 0 along one family of diagonals, and the smaller of the two
            // catches both. Wires repeat about every 7.9 pixels along a row and are about one
            // pixel wide; the openings keep the grey fill.
            const float a = std::fabs(std::sin((x + y) * 0.4f)), b = std::fabs(std::sin((x - y) * 0.4f));
            if (std::min(a, b) < 0.18f) c.At(x, y) = Hex(0xa9b1bb);
          }
      } else {
        PaintMask(c, CentredText(w, h, Typeface::CondensedBold, 16, w * 0.5f, h * 0.3f, "SITE"), palette::kAmber);
        PaintMask(c, BoxMask(w, h, w * 0.5f, h * 0.7f, w * 0.4f, 6, 3), palette::kMagenta);
      }
      return c;
    }
  }
}

Canvas PropAtlas() {
  Canvas atlas = MakeCanvas(512, 512, Hex(0x404040));
  for (int kind = 0; kind < 22; ++kind) {
    if (kind == 3 || kind == 4 || kind == 5 || kind == 7 || kind == 14 || kind == 21) {
      // shares a region with a kind painted in its own part below
    }
    // The regions don't overlap and together fill all 16 cells, so the painting order is free and
    // none of the grey background remains.
    const Region r = KindRegion(kind);
    Blit(atlas, PaintKind(kind, r.W(), r.H()), r.x0, r.y0);
  }
  return atlas;
}

// [SECTION] BMP entries

Canvas Flat(int size, Rgba c) { return MakeCanvas(size, size, c); }

// Glow on black for additive sprites: the shape is in the colour.
Canvas GlowOnBlack(Rgba core, Rgba rim) {
  const int s = 64;
  Canvas c = MakeCanvas(s, s, Colour(0, 0, 0));
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 31.0f;
      // Past the radius the pixel stays black and adds nothing to the screen. The test also guards
      // the pow below, which gives NaN for a negative base with a fractional exponent.
      if (d >= 1) continue;
      const float halo = std::pow(1 - d, 2.2f);
      const float centre = std::exp(-d * d * 40.0f);
      // The core colour wins only close to the centre: at d = 0.5 its weight is below 0.0001, and
      // the rim colour shows at about 22 %.
      const Rgba v = Mix(Scale(rim, halo), core, centre);
      c.At(x, y) = Colour(std::min(v.r, 1.0f), std::min(v.g, 1.0f), std::min(v.b, 1.0f));
    }
  return c;
}

Canvas RatingBar(bool filled) {
  const int w = 64, h = 8;
  Canvas c = MakeCanvas(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
      Rgba col = filled ? Mix(Hex(0x18a8e0), Hex(0x7dff8a), u) : Mix(Hex(0x141a2a), Hex(0x252c40), u);
      // Of the eight rows the top three are brightened, the next three left alone and the bottom
      // two darkened. Brightening can pass 1, as with the blue 0xe0 * 1.25, hence the min below.
      const float gloss = v < 0.4f ? 1.25f : (v > 0.8f ? 0.75f : 1.0f);
      c.At(x, y) = Colour(std::min(col.r * gloss, 1.0f), std::min(col.g * gloss, 1.0f), std::min(col.b * gloss, 1.0f));
    }
  return c;
}

// [SECTION] jobs

void AddTgaJob(JobList& jobs, int slot, Canvas (*make)(), int bits = 32) {
  jobs.push_back({Tga(slot), [slot, make, bits](JobResult& out) { AddTga(out, Tga(slot), make(), bits); }});
}

}  // namespace

// Turns pixel rows, counted from the top, into texture coordinates counted from the bottom, so y1
// gives the lower edge and y0 the upper. Kind 4, at y 64 to 128, becomes (0.5, 0.75, 0.625,
// 0.875). An unknown kind yields the full 0 to 1 square.
AtlasRect PropAtlasRect(int kind) {
  const Region r = KindRegion(kind);
  return {r.x0 / 512.0f, 1.0f - r.y1 / 512.0f, r.x1 / 512.0f, 1.0f - r.y0 / 512.0f};
}

// The same region in pixels, not flipped: y0 is the top row, and x1 and y1 lie one past the end.
void PropAtlasPixels(int kind, int& x0, int& y0, int& x1, int& y1) {
  const Region r = KindRegion(kind);
  x0 = r.x0;
  y0 = r.y0;
  x1 = r.x1;
  y1 = r.y1;
}

void AddEffectTextureJobs(JobList& jobs) {
  // The last argument of Puff is the noise key; the three puffs use different ones so that their
  // lumps differ.
  AddTgaJob(jobs, 2, [] { return Finished(Puff(64, Hex(0xd4d6da), 1.3f, 1.3f, 0.7f, 201)); });
  AddTgaJob(jobs, 4, [] { return Finished(Puff(64, Hex(0xf4f4f6), 1.7f, 0.9f, 0.5f, 401)); });
  AddTgaJob(jobs, 5, [] { return SoftGlow(64, 2.5f, 0.4f); });
  AddTgaJob(jobs, 7, SkidMark);
  AddTgaJob(jobs, 8, [] { return Finished(BrakeDisc()); });
  AddTgaJob(jobs, 10, [] { return SoftGlow(32, 3.0f, 0.3f); });
  AddTgaJob(jobs, 11, SoftRectangle);
  AddTgaJob(jobs, 18, [] { return SoftGlow(128, 3.5f, 0.25f); });
  AddTgaJob(jobs, 31, GarageGlass);
  AddTgaJob(jobs, 40, NitroLamp);
  // The shadow is opaque everywhere, so 24 bits lose nothing.
  AddTgaJob(jobs, 44, CarShadow, 24);
  AddTgaJob(jobs, 47, PropAtlas);
  AddTgaJob(jobs, 48, [] { return Finished(Puff(64, Hex(0x6e6c6a), 1.4f, 1.1f, 0.8f, 481)); });
  jobs.push_back({"unused TGA slots", [](JobResult& out) {
                    for (int slot : {9, 13, 14, 33, 50, 52, 53, 56, 57, 58, 59, 60})
                      AddTga(out, Tga(slot), Placeholder(Hex(0x707078)), 24);
                    out.previews.clear();  // nothing to look at
                  }});
  jobs.push_back({"BMP entries", [](JobResult& out) {
                    for (int e = 0; e <= 50; ++e) {
                      if (e >= 14 && e <= 18) continue;  // the sky faces have their own job
                      Canvas c;
                      // Byte values 128, 128, 255 decode to a normal pointing straight out of the
                      // surface, so these maps add no relief.
                      if (e == 0 || e == 1) c = Flat(16, Colour(128 / 255.0f, 128 / 255.0f, 1.0f));
                      else if (e == 42) c = Flat(16, Colour(128 / 255.0f, 128 / 255.0f, 128 / 255.0f));
                      else if (e == 28) c = GlowOnBlack(Colour(1, 1, 1), Colour(1, 1, 1));
                      else if (e == 30) c = GlowOnBlack(Colour(1, 0.9f, 0.85f), Colour(1, 0.12f, 0.08f));
                      else if (e == 33) c = RatingBar(true);
                      else if (e == 34) c = RatingBar(false);
                      else c = Placeholder(Hex(0x606068));
                      AddBmp(out, Bmp(e), c);
                      // Placeholder canvases are the only ones 8 wide here: flat ones are 16, and
                      // glows and rating bars 64. The pop must directly follow AddBmp, as it drops
                      // the last preview in the list.
                      if (c.width == 8) out.previews.pop_back();  // placeholders: nothing to look at
                    }
                  }});
}
