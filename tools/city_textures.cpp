// The city's pictures in base/world/textures/: the road surfaces with their normal maps, the
// facades with their lit windows (alpha 0 where a window glows), shop fronts, signs, roofs,
// ground, the street lamps and the see-through trees, railings and hedges.
//
// Index: [SECTION] helpers · [SECTION] road surfaces · [SECTION] facades and shop fronts ·
//        [SECTION] signs and lights · [SECTION] ground and roofs · [SECTION] cut-outs · [SECTION] jobs
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/art.h"
#include "tools/city_shapes.h"
#include "tools/city_textures.h"
#include "tools/generator.h"
#include "tools/noise.h"

namespace {

// [SECTION] helpers

std::string Path(const std::string& name) { return std::string(kWorldTextureFolder) + name; }

// A height field (0..1) over a tiling picture, for the normal maps.
struct Height {
  int w, h;
  std::vector<float> v;
  float& At(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
  float Wrapped(int x, int y) const {
    x = (x % w + w) % w;
    y = (y % h + h) % h;
    return v[static_cast<std::size_t>(y) * w + x];
  }
};
Height MakeHeight(int w, int h) { return {w, h, std::vector<float>(static_cast<std::size_t>(w) * h, 0.0f)}; }

// Tangent-space normals of a tiling height field: x along +s (right), y along +t (up in the
// picture), z out of the surface; flat is (128, 128, 255).
Canvas NormalMapOf(const Height& hf, float strength) {
  Canvas c = MakeCanvas(hf.w, hf.h);
  for (int y = 0; y < hf.h; ++y)
    for (int x = 0; x < hf.w; ++x) {
      const float ds = 0.5f * (hf.Wrapped(x + 1, y) - hf.Wrapped(x - 1, y));
      const float dt = 0.5f * (hf.Wrapped(x, y - 1) - hf.Wrapped(x, y + 1));  // row 0 is the top
      float nx = -ds * strength, ny = -dt * strength, nz = 1.0f;
      const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= len;
      ny /= len;
      nz /= len;
      c.At(x, y) = Colour(nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f);
    }
  return c;
}

// Tiling noise over a picture of w x h pixels, `cells` lattice cells across.
float TileNoise(float x, float y, int w, int h, int cells, std::uint32_t key, int octaves) {
  const int cy = std::max(1, cells * h / w);
  return Fbm(x / w * cells, y / h * cy, key, octaves, cells, cy);
}

Rgba Shade(Rgba c, float k) { return Colour(c.r * k, c.g * k, c.b * k, c.a); }

// [SECTION] road surfaces

// Asphalt grain: albedo variation and bumps; returns 0..1.
float Asphalt(float x, float y, int w, int h, std::uint32_t key) {
  const float fine = LatticeHash(static_cast<int>(x), static_cast<int>(y), key);
  const float blotch = TileNoise(x, y, w, h, 8, key + 1, 4);
  return 0.55f * blotch + 0.45f * fine;
}

// A carriageway of `width` units: s across (256 px), t along 16 units (512 px). Markings: the
// double centre line, edge lines, and for the wide avenues a dashed line between the lanes and the
// parking strip.
void RoadPictures(float width, std::uint32_t key, Canvas* albedo, Canvas* normals) {
  const int w = 256, h = 512;
  const float pxPerUnit = w / width, pyPerUnit = h / kRoadRepeat;
  Canvas c = MakeCanvas(w, h);
  Height hf = MakeHeight(w, h);
  auto lineAt = [&](float centreUnits, float halfUnits, float x) {
    const float d = std::fabs((x + 0.5f) / pxPerUnit - centreUnits) - halfUnits;
    return Coverage(d * pxPerUnit, 1.2f);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float grain = Asphalt(static_cast<float>(x), static_cast<float>(y), w, h, key);
      // Darker wheel tracks worn into each lane, a lighter crown in the middle.
      const float u = (x + 0.5f) / pxPerUnit;
      const float lane = std::fabs(u - width / 2);
      const float tracks = std::exp(-std::pow((lane - 5.5f) / 1.1f, 2.0f)) + std::exp(-std::pow((lane - 9.5f) / 1.1f, 2.0f));
      float tone = 0.19f + 0.09f * grain - 0.025f * tracks;
      tone *= 1.0f - 0.25f * std::exp(-std::pow(std::min(u, width - u) / 0.8f, 2.0f));  // gutters
      Rgba col = Colour(tone, tone * 0.99f, tone * 1.03f);
      float paint = 0;
      Rgba paintColour = Colour(0.78f, 0.78f, 0.74f);
      // The double centre line, amber.
      const float centre = std::max(lineAt(width / 2 - 0.22f, 0.1f, static_cast<float>(x)),
                                    lineAt(width / 2 + 0.22f, 0.1f, static_cast<float>(x)));
      if (centre > 0) {
        paint = centre;
        paintColour = Colour(0.85f, 0.62f, 0.16f);
      }
      // Solid edge lines a unit from each kerb.
      paint = std::max(paint, std::max(lineAt(1.0f, 0.1f, static_cast<float>(x)), lineAt(width - 1.0f, 0.1f, static_cast<float>(x))));
      if (width > 30.0f) {
        // Lane dashes at a third of each half, 3 units of paint in every 8.
        const float along = std::fmod((y + 0.5f) / pyPerUnit, 8.0f);
        const float dash = along < 3.0f ? 1.0f : 0.0f;
        paint = std::max(paint, dash * std::max(lineAt(width / 2 - 10.5f, 0.08f, static_cast<float>(x)),
                                                lineAt(width / 2 + 10.5f, 0.08f, static_cast<float>(x))));
      }
      // Paint wears: broken by the grain.
      paint *= std::clamp(1.15f - 0.6f * grain, 0.0f, 1.0f);
      col = Mix(col, paintColour, paint);
      c.At(x, y) = col;
      hf.At(x, y) = 0.6f * grain + 0.5f * paint;
    }
  *albedo = c;
  *normals = NormalMapOf(hf, 2.2f);
}

// Zebra bars along the street across its whole width, 4.5 units long (t), 256 x 64.
void CrossingPictures(Canvas* albedo, Canvas* normals) {
  const int w = 256, h = 64;
  Canvas c = MakeCanvas(w, h);
  Height hf = MakeHeight(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float grain = Asphalt(static_cast<float>(x), static_cast<float>(y), w, h, 61);
      const float tone = 0.19f + 0.09f * grain;
      // Ten bars across, a margin at each kerb; the bars leave a gap to the junction (t = 0).
      const float u = (x + 0.5f) / w * 10.0f;
      const float bar = Coverage((std::fabs(std::fmod(u, 1.0f) - 0.5f) - 0.26f) * 25.6f, 1.2f);
      const float t = 1.0f - (y + 0.5f) / h;  // 0 at the junction
      const float inBand = Coverage((std::fabs(t - 0.55f) - 0.33f) * h, 1.2f) * (u > 0.4f && u < 9.6f ? 1.0f : 0.0f);
      const float paint = bar * inBand * std::clamp(1.15f - 0.6f * grain, 0.0f, 1.0f);
      c.At(x, y) = Mix(Colour(tone, tone, tone * 1.03f), Colour(0.8f, 0.8f, 0.77f), paint);
      hf.At(x, y) = 0.6f * grain + 0.5f * paint;
    }
  *albedo = c;
  *normals = NormalMapOf(hf, 2.2f);
}

// A junction: plain worn asphalt with patches, 16 units square.
void JunctionPictures(Canvas* albedo, Canvas* normals) {
  const int w = 256, h = 256;
  Canvas c = MakeCanvas(w, h);
  Height hf = MakeHeight(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float grain = Asphalt(static_cast<float>(x), static_cast<float>(y), w, h, 71);
      const float patch = TileNoise(static_cast<float>(x), static_cast<float>(y), w, h, 3, 72, 3);
      float tone = 0.18f + 0.09f * grain + (patch > 0.62f ? -0.03f : 0.0f);
      c.At(x, y) = Colour(tone, tone * 0.99f, tone * 1.03f);
      hf.At(x, y) = 0.6f * grain + (patch > 0.62f ? 0.2f : 0.0f);
    }
  *albedo = c;
  *normals = NormalMapOf(hf, 2.2f);
}

// Paving slabs, 4 x 4 over 6 units, with joints.
void PavementPictures(Canvas* albedo, Canvas* normals) {
  const int w = 256, h = 256;
  Canvas c = MakeCanvas(w, h);
  Height hf = MakeHeight(w, h);
  const int slab = w / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = x / slab, sy = y / slab;
      const float fx = static_cast<float>(x % slab) + 0.5f, fy = static_cast<float>(y % slab) + 0.5f;
      const float edge = std::min(std::min(fx, slab - fx), std::min(fy, slab - fy));
      const float joint = Coverage((edge - 1.5f), 1.0f);
      const float slabTone = 0.36f + 0.07f * LatticeHash(sx, sy, 81);
      const float grain = LatticeHash(x, y, 82) * 0.5f + 0.5f * TileNoise(static_cast<float>(x), static_cast<float>(y), w, h, 16, 83, 3);
      float tone = slabTone + 0.06f * (grain - 0.5f);
      tone = tone * (1.0f - joint) + 0.16f * joint;
      c.At(x, y) = Colour(tone * 1.02f, tone, tone * 0.96f);
      hf.At(x, y) = (1.0f - joint) * (0.8f + 0.2f * grain);
    }
  *albedo = c;
  *normals = NormalMapOf(hf, 3.0f);
}

// Granite kerb stones: 4 units along (128 px), the 0.15 face (16 px).
void KerbPictures(Canvas* albedo, Canvas* normals) {
  const int w = 128, h = 16;
  Canvas c = MakeCanvas(w, h);
  Height hf = MakeHeight(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float joint = (x % 32) < 1 ? 1.0f : 0.0f;
      const float grain = LatticeHash(x, y, 91);
      const float tone = 0.42f + 0.08f * grain - 0.2f * joint - (y < 2 ? -0.06f : 0.0f);
      c.At(x, y) = Colour(tone, tone, tone * 1.02f);
      hf.At(x, y) = 0.4f * grain - joint;
    }
  *albedo = c;
  *normals = NormalMapOf(hf, 1.5f);
}

// [SECTION] facades and shop fronts

struct FacadeStyle {
  Rgba wall, frame, glass;
  float winX0, winX1, winY0, winY1;  // window within its 64-pixel cell, fractions (y from the bottom)
  float lit;                         // share of lit windows
  int kind;                          // 0 punched windows, 1 ribbon, 2 curtain wall, 3 twin slits
  float brick;                       // brick texture strength
  bool balcony;
};

const FacadeStyle kStyles[kFacadeStyles] = {
    {Hex(0x5e3228), Hex(0x2a2622), Hex(0x141a26), 0.25f, 0.75f, 0.22f, 0.78f, 0.3f, 0, 1.0f, false},
    {Hex(0x4c3c2e), Hex(0x3a3128), Hex(0x131822), 0.18f, 0.46f, 0.25f, 0.8f, 0.3f, 3, 0.8f, false},
    {Hex(0x6c6454), Hex(0x3c362e), Hex(0x161b24), 0.28f, 0.72f, 0.14f, 0.86f, 0.27f, 0, 0.15f, false},
    {Hex(0x5a5c5e), Hex(0x34363a), Hex(0x121822), 0.12f, 0.88f, 0.3f, 0.82f, 0.33f, 0, 0.0f, true},
    {Hex(0x55595f), Hex(0x2c3038), Hex(0x0f1826), 0.0f, 1.0f, 0.32f, 0.84f, 0.32f, 1, 0.0f, false},
    {Hex(0x2a3642), Hex(0x1c2630), Hex(0x0e2030), 0.02f, 0.98f, 0.06f, 0.96f, 0.3f, 2, 0.0f, false},
    {Hex(0x34373d), Hex(0x5a3228), Hex(0x10161e), 0.14f, 0.36f, 0.12f, 0.9f, 0.28f, 3, 0.0f, false},
    {Hex(0x1c222c), Hex(0x12161c), Hex(0x0a1420), 0.02f, 0.98f, 0.04f, 0.98f, 0.22f, 2, 0.0f, false},
};

Rgba LitColour(Rng& rng) {
  const float pick = rng.Uniform();
  if (pick < 0.58f) return Colour(1.0f, rng.Range(0.74f, 0.86f), rng.Range(0.42f, 0.55f));   // warm lamps
  if (pick < 0.82f) return Colour(rng.Range(0.78f, 0.88f), rng.Range(0.88f, 0.95f), 1.0f);    // office white
  if (pick < 0.93f) return Colour(0.45f, 0.62f, 1.0f);                                        // a screen
  return Colour(1.0f, 0.55f, 0.38f);                                                          // a red shade
}

Canvas FacadePicture(int style) {
  const FacadeStyle& st = kStyles[style];
  const int size = 512, cell = 64;
  Canvas c = MakeCanvas(size, size);
  Rng rng(4000u + static_cast<std::uint32_t>(style));
  // Which windows burn: whole floors of offices come and go together, homes one by one.
  float lit[8][16];
  for (int floor = 0; floor < 8; ++floor) {
    const float floorLight = st.kind >= 1 ? (rng.Uniform() < st.lit ? 0.85f : 0.12f) : st.lit;
    for (int k = 0; k < 16; ++k) lit[floor][k] = rng.Uniform() < floorLight ? rng.Range(0.55f, 1.0f) : 0.0f;
  }
  Rgba colours[8][16];
  for (auto& row : colours)
    for (Rgba& col : row) col = LitColour(rng);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int floor = 7 - y / cell;                      // floors count from the bottom
      const float fx = static_cast<float>(x % cell) + 0.5f, fy = static_cast<float>(cell - 1 - y % cell) + 0.5f;
      const float u = fx / cell, v = fy / cell;            // within the cell, v up
      const float grain = LatticeHash(x, y, 4100u + static_cast<std::uint32_t>(style));
      const float blotch = TileNoise(static_cast<float>(x), static_cast<float>(y), size, size, 8, 4200u + static_cast<std::uint32_t>(style), 3);
      Rgba wall = Shade(st.wall, 0.85f + 0.25f * blotch + 0.08f * (grain - 0.5f));
      if (st.brick > 0) {
        const int course = y / 4, brick = (x + (course % 2) * 6) / 12;
        const bool mortar = (y % 4) == 0 || ((x + (course % 2) * 6) % 12) == 0;
        wall = Shade(wall, mortar ? 1.0f - 0.35f * st.brick : 0.92f + 0.16f * LatticeHash(brick, course, 4300) * st.brick);
      }
      // A band at each floor slab.
      if (v < 0.06f) wall = Shade(wall, 0.8f);
      Rgba out = wall;
      float alpha = 1.0f;
      int slot = -1;
      float wx0 = st.winX0, wx1 = st.winX1;
      if (st.kind == 3) {  // two slits per bay
        if (u >= 0.5f) {
          wx0 += 0.5f;
          wx1 += 0.5f;
          slot = 1;
        } else {
          slot = 0;
        }
      } else {
        slot = 0;
      }
      const bool inWindow = u > wx0 && u < wx1 && v > st.winY0 && v < st.winY1;
      const float frameW = st.kind == 2 ? 0.015f : 0.035f;
      const bool inGlass = u > wx0 + frameW && u < wx1 - frameW && v > st.winY0 + frameW && v < st.winY1 - frameW;
      if (inWindow) {
        const int k = (x / cell) * 2 + slot;
        const float on = lit[floor][k % 16];
        if (!inGlass) {
          out = st.frame;
        } else if (on > 0) {
          // A lit room: brighter toward the top, a blind or curtain now and then.
          const Rgba l = colours[floor][k % 16];
          const float gy = (v - st.winY0) / (st.winY1 - st.winY0);
          float k2 = (0.55f + 0.45f * gy) * on;
          if (LatticeHash(k, floor, 4400u + static_cast<std::uint32_t>(style)) < 0.3f) k2 *= (gy > 0.6f ? 0.6f : 1.0f);
          out = Shade(l, 0.35f + 0.4f * k2);
          alpha = on > 0.85f ? 0.0f : (on > 0.7f ? 0.35f : 0.6f);
        } else {
          // Dark glass catching a little of the street.
          const float gy = (v - st.winY0) / (st.winY1 - st.winY0);
          out = Shade(st.glass, 0.8f + 0.5f * gy);
          alpha = 0.92f;
        }
        // Mullions of the curtain walls and ribbons.
        if (st.kind == 1 || st.kind == 2) {
          const float m = std::fabs(std::fmod(u * (st.kind == 2 ? 2.0f : 3.0f), 1.0f) - 0.5f);
          if (m > 0.47f) {
            out = st.frame;
            alpha = 1.0f;
          }
        }
      }
      if (st.balcony && v < st.winY0 && v > st.winY0 - 0.12f && u > 0.06f && u < 0.94f) out = Shade(st.wall, 1.25f);
      c.At(x, y) = WithAlpha(out, alpha);
    }
  return c;
}

const char* const kShopNames[2][8] = {{"CAFE", "PIZZA", "BAR", "24H", "BOOKS", "NOODLES", "PHARMACY", "HOTEL"},
                                       {"MARKET", "SUSHI", "KEBAB", "LAUNDRY", "VIDEO", "PAWN", "TOBACCO", "LIQUOR"}};

// Eight shops of 8 units across 1024 x 128 (5 units high): a lit sign band, a display window and
// a door, some closed behind shutters, some dimly lit.
Canvas ShopsPicture(int set) {
  const int w = 1024, h = 128, shop = 128;
  Canvas c = MakeCanvas(w, h);
  Rng rng(4500u + 17u * static_cast<std::uint32_t>(set));
  const Rgba signColours[6] = {Hex(0xff3a6a), Hex(0x38d8ff), Hex(0xffc040), Hex(0x70ff80), Hex(0xff7a30), Hex(0xc070ff)};
  for (int s = 0; s < 8; ++s) {
    const bool open = rng.Uniform() < 0.72f;
    const float dim = rng.Uniform() < 0.4f ? 0.45f : 0.0f;  // the display's alpha: lower glows more
    const Rgba sign = signColours[rng.Below(6)];
    const Rgba inside = LitColour(rng);
    const Rgba wall = Shade(Hex(0x2e2a28), 0.8f + 0.4f * rng.Uniform());
    Mask text = CentredText(shop, 30, Typeface::CondensedBold, 22, shop / 2.0f, 15, kShopNames[set][s], 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < shop; ++x) {
        const float v = 1.0f - (y + 0.5f) / h;  // 0 at the pavement
        const float u = (x + 0.5f) / shop;
        Rgba out = wall;
        float alpha = 1.0f;
        if (v > 0.78f && v < 0.97f && u > 0.04f && u < 0.96f) {
          // The sign band: dark plate, glowing letters.
          out = Hex(0x15161c);
          const float letter = y < 30 ? text.At(x, y - 2 >= 0 ? y - 2 : 0) : 0.0f;
          if (letter > 0.3f) {
            out = sign;
            alpha = 0.0f;
          }
        } else if (v > 0.06f && v < 0.72f && u > 0.06f && u < 0.94f) {
          const bool door = u > 0.7f && u < 0.9f;
          if (!open) {
            const bool slat = (y % 6) < 1;
            out = Shade(Hex(0x45474c), slat ? 0.6f : 0.9f + 0.1f * LatticeHash(x, y, 4600));
          } else if (u < 0.075f || u > 0.925f || (door && (u < 0.71f || u > 0.89f))) {
            out = Hex(0x202226);
          } else {
            // Shelves and goods in the light: blocks of colour on a lit back wall.
            const float shelf = (y % 22) < 3 ? 0.55f : 1.0f;
            const float goods = 0.75f + 0.25f * LatticeHash(x / 6, y / 11, 4700 + s + 8 * set);
            out = Shade(inside, (0.38f + 0.22f * v) * shelf * goods * (door ? 0.8f : 1.0f));
            alpha = dim;
          }
        }
        c.At(s * shop + x, y) = WithAlpha(out, alpha);
      }
  }
  return c;
}

// [SECTION] signs and lights

const char* const kSignWords[16] = {"MARROWGATE", "NIGHTRUN", "KESTREL", "DUNE", "MOTEL", "TARNWICK",
                                    "BOLERO",     "CLUB",     "RADIO",   "GARAGE", "TAXI", "CINEMA",
                                    "DINER",      "VOLTA",    "ORBIT",   "LUNA"};

// Sixteen glowing signs in a 4 x 4 grid, each a lit word on a dark plate with a neon border.
Canvas NeonPicture() {
  const int size = 512, cell = 128;
  Canvas c = MakeCanvas(size, size, Colour(0.06f, 0.06f, 0.08f, 1.0f));
  const Rgba colours[6] = {Hex(0xff2e88), Hex(0x1fd5ff), Hex(0xffb020), Hex(0x60ff70), Hex(0xff5030), Hex(0xb070ff)};
  for (int k = 0; k < 16; ++k) {
    const int cx = (k % 4) * cell, cy = (3 - k / 4) * cell;  // sign k's rectangle has t from k / 4
    const Rgba col = colours[k % 6];
    const std::string word = kSignWords[k];
    const float fit = std::min(30.0f, 110.0f / std::max(1.0f, TextWidth(Typeface::CondensedBold, 30, word) / 30.0f));
    Mask text = CentredText(cell, cell, Typeface::CondensedBold, fit, cell / 2.0f, cell * 0.52f, word, 1);
    Mask border = RingMask(cell, cell, cell / 2.0f, cell / 2.0f, 0, 0);  // placeholder, replaced below
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        const float bx = std::min(x + 0.5f, cell - x - 0.5f), by = std::min(y + 0.5f, cell - y - 0.5f);
        const float edge = std::min(bx, by);
        border.At(x, y) = (edge > 6 && edge < 9.5f) ? 1.0f : 0.0f;
      }
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        Rgba& p = c.At(cx + x, cy + y);
        const float lit = std::max(text.At(x, y), border.At(x, y) * (k % 3 == 0 ? 1.0f : 0.0f));
        if (lit > 0.35f) {
          p = WithAlpha(Mix(col, Colour(1, 1, 1), 0.25f * lit), 0.0f);
        } else {
          // A faint halo around the letters on the plate.
          p = Mix(Colour(0.05f, 0.05f, 0.07f), col, 0.18f * lit);
          p.a = 1.0f;
        }
      }
  }
  return c;
}

// Lit crowns of the landmarks: glowing stripes over dark metal below, plain light above, and in
// the upper right quarter the red of the warning lights on the masts.
Canvas CrownPicture() {
  const int size = 256;
  Canvas c = MakeCanvas(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float t = 1.0f - (y + 0.5f) / size;
      if (t >= 0.5f && x >= size * 3 / 4) {
        const float d = std::hypot((x + 0.5f) / size - 0.875f, t - 0.775f) / 0.15f;
        c.At(x, y) = Colour(1.0f, 0.12f + 0.2f * std::max(0.0f, 1 - d), 0.08f, 0.0f);
      } else if (t >= 0.5f) {
        const float k = 0.85f + 0.15f * std::sin(t * 40.0f);
        c.At(x, y) = Colour(1.0f * k, 0.93f * k, 0.8f * k, 0.0f);
      } else {
        const float band = std::fmod(t * 2.0f * 6.0f, 1.0f);
        const bool on = band > 0.35f && band < 0.65f;
        c.At(x, y) = on ? Colour(0.55f, 0.9f, 1.0f, 0.0f) : Colour(0.12f, 0.13f, 0.16f, 1.0f);
      }
    }
  return c;
}

// The street lamp: metal on the left half, the glowing lens upper right, housing lower right.
Canvas LampPicture() {
  const int size = 128;
  Canvas c = MakeCanvas(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float grain = LatticeHash(x, y, 4800);
      if (x < size / 2) {
        c.At(x, y) = Colour(0.3f + 0.05f * grain, 0.32f + 0.05f * grain, 0.34f + 0.05f * grain);
      } else if (y < size / 2) {
        const float d = std::hypot((x - 96) / 32.0f, (y - 32) / 32.0f);
        c.At(x, y) = Colour(1.0f, 0.9f - 0.1f * d, 0.7f - 0.15f * d, 0.0f);
      } else {
        c.At(x, y) = Colour(0.16f + 0.04f * grain, 0.17f + 0.04f * grain, 0.18f + 0.04f * grain);
      }
    }
  return c;
}

// [SECTION] ground and roofs

template <class Fn>
Canvas Surface(int size, Fn fn) {
  Canvas c = MakeCanvas(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) c.At(x, y) = fn(static_cast<float>(x), static_cast<float>(y), size);
  return c;
}

Canvas RoofPicture() {
  return Surface(256, [](float x, float y, int s) {
    const float n = TileNoise(x, y, s, s, 8, 4900, 4), g = LatticeHash(static_cast<int>(x), static_cast<int>(y), 4901);
    const float tone = 0.2f + 0.1f * n + 0.05f * g;
    const bool seam = static_cast<int>(x) % 64 == 0;
    return Colour(tone * (seam ? 0.7f : 1.0f), tone * (seam ? 0.7f : 1.0f), tone * 1.05f);
  });
}

Canvas CourtyardPicture() {
  return Surface(128, [](float x, float y, int s) {
    const float n = TileNoise(x, y, s, s, 4, 5000, 3);
    const float tone = 0.12f + 0.06f * n;
    return Colour(tone, tone, tone);
  });
}

Canvas GrassPicture() {
  return Surface(256, [](float x, float y, int s) {
    const float n = TileNoise(x, y, s, s, 6, 5100, 4), g = LatticeHash(static_cast<int>(x), static_cast<int>(y), 5101);
    return Colour(0.1f + 0.05f * n, 0.2f + 0.1f * n + 0.06f * g, 0.08f + 0.04f * n);
  });
}

Canvas PlazaPicture() {
  return Surface(256, [](float x, float y, int s) {
    const int tile = s / 8;
    const int tx = static_cast<int>(x) / tile, ty = static_cast<int>(y) / tile;
    const float fx = std::fmod(x, static_cast<float>(tile)), fy = std::fmod(y, static_cast<float>(tile));
    const bool joint = fx < 1 || fy < 1;
    const float tone = ((tx + ty) % 2 == 0 ? 0.42f : 0.34f) + 0.05f * LatticeHash(tx, ty, 5200);
    return joint ? Colour(0.18f, 0.18f, 0.18f) : Colour(tone, tone * 0.97f, tone * 0.92f);
  });
}

Canvas WallPicture() {
  return Surface(128, [](float x, float y, int s) {
    const float n = TileNoise(x, y, s, s, 4, 5300, 4), g = LatticeHash(static_cast<int>(x), static_cast<int>(y), 5301);
    const float tone = 0.36f + 0.1f * n + 0.04f * g;
    const bool joint = static_cast<int>(y) % 32 == 0;
    return Colour(tone * (joint ? 0.7f : 1.0f), tone * (joint ? 0.7f : 1.0f), tone * (joint ? 0.7f : 1.0f));
  });
}

Canvas StonePicture() {
  return Surface(256, [](float x, float y, int s) {
    const float n = TileNoise(x, y, s, s, 6, 5400, 5);
    const float tone = 0.5f + 0.12f * n;
    return Colour(tone, tone * 0.96f, tone * 0.88f);
  });
}

Canvas MetalPicture() {
  return Surface(128, [](float x, float y, int s) {
    const float n = TileNoise(x, y, s, s, 4, 5500, 3);
    const bool rib = static_cast<int>(x) % 16 < 2;
    const float tone = 0.32f + 0.08f * n - (rib ? 0.08f : 0.0f);
    return Colour(tone, tone * 1.02f, tone * 1.06f);
  });
}

// Dark water with the glints of the lights around it (the glints glow).
Canvas WaterPicture() {
  Canvas c = Surface(256, [](float x, float y, int s) {
    const float n = TileNoise(x, y, s, s, 8, 5600, 4);
    return Colour(0.03f + 0.03f * n, 0.06f + 0.04f * n, 0.1f + 0.06f * n);
  });
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float ripple = TileNoise(static_cast<float>(x), static_cast<float>(y) * 3.0f, 256, 768, 16, 5601, 2);
      if (ripple > 0.68f) c.At(x, y) = Colour(0.5f, 0.45f, 0.3f, 1.0f - (ripple - 0.68f) * 3.0f);
    }
  return c;
}

// Four striped awnings stacked (t 0..0.25 the first).
Canvas AwningPicture() {
  const Rgba pairs[4][2] = {{Hex(0x8a1c1c), Hex(0xd8d0c0)},
                            {Hex(0x1c5a2c), Hex(0xd8cc98)},
                            {Hex(0x1c3a7a), Hex(0xd0d8e0)},
                            {Hex(0x5a1c3a), Hex(0xc8a040)}};
  Canvas c = MakeCanvas(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const int band = 3 - y / 32;
      c.At(x, y) = pairs[band][(x / 8) % 2];
    }
  return c;
}

// [SECTION] cut-outs

// Two trees side by side (s 0..0.5 and 0.5..1), trunk at the bottom centre of each, canopy above.
Canvas TreePicture() {
  const int w = 512, h = 512, half = 256;
  Canvas c = MakeCanvas(w, h, Colour(0.05f, 0.1f, 0.04f, 0.0f));
  for (int v = 0; v < 2; ++v) {
    Rng rng(5700u + static_cast<std::uint32_t>(v));
    // Canopy: a cloud of leaf clumps.
    struct Clump {
      float x, y, r;
    };
    std::vector<Clump> clumps;
    const float top = v == 0 ? 30.0f : 60.0f, bottom = v == 0 ? 330.0f : 300.0f;
    for (int k = 0; k < 26; ++k) {
      const float t = rng.Uniform();
      const float y = top + (bottom - top) * t;
      const float spread = (v == 0 ? 95.0f : 110.0f) * std::sin(3.14159f * (0.15f + 0.8f * t));
      clumps.push_back({half / 2.0f + rng.Signed() * spread, y, rng.Range(28.0f, 52.0f)});
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < half; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        float leaf = 0;
        for (const Clump& q : clumps) {
          const float d = std::hypot(px - q.x, py - q.y) / q.r;
          if (d < 1.0f) leaf = std::max(leaf, 1.0f - d);
        }
        const float holes = Fbm(px / 18.0f + v * 7, py / 18.0f, 5710, 3);
        const bool inLeaf = leaf > 0.0f && leaf + 0.35f * (holes - 0.5f) > 0.08f;
        const float trunkHalf = 9.0f - (py - 300.0f) * 0.01f;
        const bool inTrunk = py > 250.0f && py < h - 2.0f && std::fabs(px - half / 2.0f) < trunkHalf;
        Rgba& p = c.At(v * half + x, y);
        if (inLeaf) {
          const float shade = 0.55f + 0.45f * leaf + 0.2f * (holes - 0.5f);
          p = Colour(0.1f * shade, 0.26f * shade + 0.04f, 0.09f * shade, 1.0f);
        } else if (inTrunk) {
          const float bark = LatticeHash(x / 2, y / 5, 5720);
          p = Colour(0.2f + 0.06f * bark, 0.14f + 0.04f * bark, 0.09f, 1.0f);
        }
      }
  }
  BleedEdges(c);
  return c;
}

// An iron railing over 3 units: top and bottom rails and bars every half unit.
Canvas RailingPicture() {
  const int w = 128, h = 64;
  Canvas c = MakeCanvas(w, h, Colour(0.1f, 0.1f, 0.1f, 0.0f));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool rail = (y >= 2 && y < 6) || (y >= h - 10 && y < h - 6);
      const bool bar = (x % 21) < 3 && y >= 2 && y < h - 2;
      const bool post = x < 5 && y >= 0;
      if (rail || bar || post) c.At(x, y) = Colour(0.22f, 0.23f, 0.25f, 1.0f);
    }
  BleedEdges(c);
  return c;
}

// A hedge with a ragged top, 4 units by 1.6.
Canvas BushPicture() {
  const int w = 128, h = 64;
  Canvas c = MakeCanvas(w, h, Colour(0.05f, 0.12f, 0.04f, 0.0f));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float top = 8.0f + 10.0f * Fbm(x / 10.0f, 0.5f, 5800, 3, 13, 0);
      const float holes = Fbm(x / 6.0f, y / 6.0f, 5801, 3, 21, 0);
      if (y > top && holes > 0.25f) {
        const float shade = 0.6f + 0.5f * holes;
        c.At(x, y) = Colour(0.08f * shade, 0.22f * shade, 0.07f * shade, 1.0f);
      }
    }
  BleedEdges(c);
  return c;
}

// [SECTION] jobs

void AddBumped(JobResult& out, const std::string& key, const Canvas& albedo, const Canvas& normals) {
  AddTga(out, Path(key + ".tga"), albedo, 24);
  AddTga(out, Path(key + "_n.tga"), normals, 24);
}

}  // namespace

void AddCityTextureJobs(JobList& jobs) {
  jobs.push_back({"city road textures", [](JobResult& out) {
                    const float widths[3] = {24, 28, 32};
                    for (int k = 0; k < 3; ++k) {
                      Canvas a, n;
                      RoadPictures(widths[k], 60u + static_cast<std::uint32_t>(k), &a, &n);
                      AddBumped(out, "road" + std::to_string(static_cast<int>(widths[k])), a, n);
                    }
                    Canvas a, n;
                    CrossingPictures(&a, &n);
                    AddBumped(out, "crossing", a, n);
                    JunctionPictures(&a, &n);
                    AddBumped(out, "junction", a, n);
                    PavementPictures(&a, &n);
                    AddBumped(out, "pavement", a, n);
                    KerbPictures(&a, &n);
                    AddBumped(out, "kerb", a, n);
                  }});
  jobs.push_back({"city facades", [](JobResult& out) {
                    for (int f = 0; f < kFacadeStyles; ++f)
                      AddTga(out, Path("facade" + std::to_string(f) + ".tga"), FacadePicture(f), 32);
                    AddTga(out, Path("shops.tga"), ShopsPicture(0), 32);
                    AddTga(out, Path("shops2.tga"), ShopsPicture(1), 32);
                  }});
  jobs.push_back({"city surfaces", [](JobResult& out) {
                    AddTga(out, Path("neon.tga"), NeonPicture(), 32);
                    AddTga(out, Path("crown.tga"), CrownPicture(), 32);
                    AddTga(out, Path("lamp.tga"), LampPicture(), 32);
                    AddTga(out, Path("roof.tga"), RoofPicture(), 24);
                    AddTga(out, Path("courtyard.tga"), CourtyardPicture(), 24);
                    AddTga(out, Path("grass.tga"), GrassPicture(), 24);
                    AddTga(out, Path("plaza.tga"), PlazaPicture(), 24);
                    AddTga(out, Path("wall.tga"), WallPicture(), 24);
                    AddTga(out, Path("stone.tga"), StonePicture(), 24);
                    AddTga(out, Path("metal.tga"), MetalPicture(), 24);
                    AddTga(out, Path("water.tga"), WaterPicture(), 32);
                    AddTga(out, Path("awning.tga"), AwningPicture(), 24);
                    AddTga(out, Path("tree.tga"), TreePicture(), 32);
                    AddTga(out, Path("railing.tga"), RailingPicture(), 32);
                    AddTga(out, Path("bush.tga"), BushPicture(), 32);
                  }});
}
