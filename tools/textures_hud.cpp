// Race HUD textures: the rev counter and nitro dials with their arc layers and needle, the
// minimap markers and radar mask, the arrest meter and the shine band.
//
// The dials are one quad with four texture units: the RGB on screen is the sum of the dial base
// and the three arc layers, the alpha their product. So the arc layers are coloured ring sectors
// on black with alpha 255 everywhere, and the dial base hides them in its gap with alpha 0.
//
// Index: [SECTION] dial geometry · [SECTION] rev counter · [SECTION] nitro gauge · [SECTION] needle ·
//        [SECTION] minimap · [SECTION] meter and shine · [SECTION] jobs
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/art.h"
#include "tools/generator.h"

namespace {

using namespace palette;

// [SECTION] dial geometry (pixels of a 256 x 256 dial)

constexpr int kDial = 256;
constexpr float kMid = 128.0f;
constexpr float kRingIn = 90.0f, kRingOut = 108.0f;  // the arc ring, in the base and the arc sheets alike
constexpr float kBezelOut = 122.0f;

Canvas Black256() { return MakeCanvas(kDial, kDial, Colour(0, 0, 0, 1)); }

// An arc sheet: a ring sector on black, alpha 255; colour along the sector from `from` (at a0)
// to `to` (at a1).
Canvas ArcSheet(float a0, float a1, Rgba from, Rgba to) {
  Canvas c = Black256();
  // The soft ends lie inside the sector, so at rest nothing spills out of the dial's gap.
  const Mask m = SectorMask(kDial, kDial, kMid, kMid, kRingIn + 2.5f, kRingOut - 2.5f, a0 + 2.5f, a1 - 2.5f, 2.0f);
  for (int y = 0; y < kDial; ++y)
    for (int x = 0; x < kDial; ++x) {
      const float k = m.At(x, y);
      if (k <= 0) continue;
      float a = std::atan2(-(y + 0.5f - kMid), x + 0.5f - kMid) * 57.29578f;
      float rel = a - a0;
      while (rel < 0) rel += 360.0f;
      const float t = std::clamp(rel / (a1 - a0), 0.0f, 1.0f);
      const float r = std::hypot(x + 0.5f - kMid, y + 0.5f - kMid);
      const float radial = 0.8f + 0.2f * std::sin((r - kRingIn) / (kRingOut - kRingIn) * 3.14159f);
      const Rgba col = Mix(from, to, t);
      c.At(x, y) = Colour(col.r * k * radial, col.g * k * radial, col.b * k * radial, 1.0f);
    }
  return c;
}

// A dial base: round face, the scale's ring channel and bezel from `scaleFrom` counter-clockwise
// over `span` degrees; the ring is transparent over the rest (the gap). `zone` tints part of the
// channel (a0, a1, colour).
Canvas DialBase(float scaleFrom, float span, float zoneFrom, float zoneTo, Rgba zone) {
  Canvas c = Clear(kDial, kDial);
  const int s = kDial;
  const Mask face = CircleMask(s, s, kMid, kMid, kRingIn + 0.5f);
  FillShaded(c, face, [](float x, float y) {
    const float d = std::hypot(x - kMid, y - kMid) / kRingIn;
    const float top = std::clamp(1.0f - y / 256.0f, 0.0f, 1.0f);
    return Mix(Mix(Hex(0x1a2444), Hex(0x070a16), d), Hex(0x263566), 0.25f * top * (1 - d));
  });
  // Fine concentric texture on the face.
  Fill(c, Intersect(face, FieldMask(s, s, [](float x, float y) {
         return 0.05f * (0.5f + 0.5f * std::sin(std::hypot(x - kMid, y - kMid) * 1.7f));
       })),
       Colour(0.5f, 0.6f, 0.9f));
  const Mask channel = SectorMask(s, s, kMid, kMid, kRingIn, kRingOut, scaleFrom, scaleFrom + span, 0.8f);
  Fill(c, channel, Hex(0x03050b));
  Fill(c, SectorMask(s, s, kMid, kMid, kRingIn, kRingOut, zoneFrom, zoneTo, 0.8f), zone);
  const Mask bezel = SectorMask(s, s, kMid, kMid, kRingOut, kBezelOut, scaleFrom, scaleFrom + span, 0.8f);
  FillLinear(c, bezel, Hex(0xaab6cc), Hex(0x2a3244), 60, 20, 196, 236);
  Fill(c, SectorMask(s, s, kMid, kMid, kBezelOut - 2.0f, kBezelOut, scaleFrom, scaleFrom + span, 0.8f),
       WithAlpha(kCyan, 0.7f));
  // The face's own rim where the gap opens.
  Fill(c, SectorMask(s, s, kMid, kMid, kRingIn - 4.0f, kRingIn + 0.5f, scaleFrom + span, scaleFrom + 360.0f, 0.8f),
       Hex(0x56627c));
  Fill(c, CircleMask(s, s, kMid, kMid, 15.0f), Hex(0x10141f));
  Fill(c, RingMask(s, s, kMid, kMid, 13.0f, 15.5f), Hex(0x6a7690));
  return Finished(c);
}

// Ticks and numbers over the scale: angle of value v is `from` + `step` * v.
struct Tick {
  float angle, r0, r1, width;
  Rgba colour;
};

void DrawTicks(Canvas& c, const std::vector<Tick>& ticks) {
  for (const Tick& t : ticks) {
    const float a = t.angle / 57.29578f;
    const float ca = std::cos(a), sa = -std::sin(a);
    const Mask m = ShapeMask(kDial, kDial, [&](float x, float y) {
      return SdSegment(x, y, kMid + ca * t.r0, kMid + sa * t.r0, kMid + ca * t.r1, kMid + sa * t.r1, t.width * 0.5f);
    });
    Fill(c, m, t.colour);
  }
}

void DrawLabel(Canvas& c, float angle, float radius, const std::string& text, float size, Rgba colour) {
  const float a = angle / 57.29578f;
  const Mask m = CentredText(kDial, kDial, Typeface::SansBold, size, kMid + std::cos(a) * radius, kMid - std::sin(a) * radius, text);
  Glow(c, m, WithAlpha(colour, 1.0f), 3.0f, 0.5f);
  Fill(c, m, colour);
}

// [SECTION] rev counter

Canvas RevSheet() {
  Canvas sheet = Clear(512, 256);
  // Scale: clockwise from 240 degrees (1000 rpm) to 0 (about 7300): counter-clockwise from 0 over 240.
  Blit(sheet, DialBase(0.0f, 240.0f, 0.0f, 240.0f - 38.0f * 5.5f, Hex(0x3a0608)), 0, 0);
  Canvas face = Clear(kDial, kDial, kWhite);
  std::vector<Tick> ticks;
  for (int half = 0; half <= 12; ++half) {
    const float n = 1.0f + half * 0.5f;
    const float angle = 240.0f - 38.0f * (n - 1.0f);
    const bool major = half % 2 == 0;
    const Rgba col = n >= 6.5f ? kRed : kWhite;
    ticks.push_back({angle, major ? kRingIn + 1.0f : kRingIn + 8.0f, kRingOut - 1.0f, major ? 3.0f : 1.8f, col});
  }
  for (int q = 0; q < 25; ++q) {
    const float n = 1.0f + q * 0.25f;
    if (q % 2 == 0) continue;
    ticks.push_back({240.0f - 38.0f * (n - 1.0f), kRingOut - 6.0f, kRingOut - 1.0f, 1.0f, WithAlpha(kSilver, 0.7f)});
  }
  DrawTicks(face, ticks);
  for (int n = 1; n <= 7; ++n)
    DrawLabel(face, 240.0f - 38.0f * (n - 1), 70.0f, std::to_string(n), 24.0f, n >= 7 ? kRed : kWhite);
  // A soft glass highlight over the upper face.
  Fill(face, Intersect(CircleMask(kDial, kDial, kMid, kMid, kRingIn - 2.0f), CircleMask(kDial, kDial, kMid - 30, kMid - 60, 110.0f, 40.0f)),
       Colour(1, 1, 1, 0.08f));
  Blit(sheet, Finished(face), 256, 0);
  return sheet;
}

// [SECTION] nitro gauge

Canvas NitroSheet() {
  Canvas sheet = Clear(512, 256);
  // Scale counter-clockwise from 300 degrees (heat 0) over 210 to 150 (heat 100); amber from 80.
  Blit(sheet, DialBase(300.0f, 210.0f, 80.0f, 150.0f, Hex(0x3a2604)), 0, 0);
  Canvas face = Clear(kDial, kDial, kWhite);
  std::vector<Tick> ticks;
  for (int h = 0; h <= 100; h += 5) {
    const float angle = 300.0f + 2.1f * h;
    const bool major = h % 50 == 0;
    const bool minor = h % 10 != 0;
    const Rgba col = h >= 70 ? kAmber : kWhite;
    ticks.push_back({angle, minor ? kRingOut - 7.0f : (major ? kRingIn + 1.0f : kRingIn + 6.0f), kRingOut - 1.0f,
                     major ? 3.0f : (minor ? 1.2f : 2.0f), minor ? WithAlpha(kSilver, 0.7f) : col});
  }
  DrawTicks(face, ticks);
  DrawLabel(face, 300.0f, 70.0f, "0", 20.0f, kWhite);
  DrawLabel(face, 300.0f + 105.0f, 70.0f, "50", 20.0f, kWhite);
  DrawLabel(face, 150.0f, 70.0f, "100", 20.0f, kAmber);
  Fill(face, Intersect(CircleMask(kDial, kDial, kMid, kMid, kRingIn - 2.0f), CircleMask(kDial, kDial, kMid - 30, kMid - 60, 110.0f, 40.0f)),
       Colour(1, 1, 1, 0.08f));
  Blit(sheet, Finished(face), 256, 0);
  return sheet;
}

// [SECTION] needle

// Pointing up (+t); turns about a point 17 % of the height above the bottom.
Canvas Needle() {
  const int w = 64, h = 128;
  const float px = 32.0f, py = h - 0.17f * h;
  Canvas c = Clear(w, h, kAmber);
  const std::vector<Point> blade = {{px - 4.5f, py}, {px - 1.0f, 5.0f}, {px + 1.0f, 5.0f}, {px + 4.5f, py},
                                    {px + 3.0f, h - 5.0f}, {px - 3.0f, h - 5.0f}};
  const Mask m = PolygonMask(w, h, blade);
  Glow(c, m, WithAlpha(Hex(0xff5a1a), 1.0f), 2.5f, 0.6f);
  FillLinear(c, m, Hex(0xffd27a), Hex(0xff3a12), 0, 5, 0, py);
  Fill(c, ShapeMask(w, h, [&](float x, float y) { return SdSegment(x, y, px, 8, px, py - 4, 0.6f); }),
       Colour(1, 1, 0.9f, 0.8f));
  const Mask hub = CircleMask(w, h, px, py, 8.0f);
  FillLinear(c, hub, Hex(0x8c96aa), Hex(0x1a1e28), px - 8, py - 8, px + 8, py + 8);
  Fill(c, CircleMask(w, h, px, py, 3.0f), Hex(0x0a0c12));
  return Finished(c);
}

// [SECTION] minimap

Canvas MinimapMarkers() {
  const int s = 128;
  Canvas c = Clear(s, s, kWhite);
  auto arrow = [&](float ox, float oy) {
    return PolygonMask(s, s, {{ox + 32, oy + 7}, {ox + 53, oy + 55}, {ox + 32, oy + 44}, {ox + 11, oy + 55}});
  };
  auto dot = [&](float ox, float oy) { return CircleMask(s, s, ox + 32, oy + 32, 19.0f); };
  for (int carrier = 0; carrier < 2; ++carrier) {
    const float oy = carrier * 64.0f;
    const Mask a = arrow(0, oy);
    Fill(c, Outline(a, 3.0f), Hex(0x061018));
    FillLinear(c, a, Hex(0xffffff), Hex(0x7fe8ff), 0, oy + 7, 0, oy + 55);
    const Mask d = dot(64, oy);
    Fill(c, Outline(d, 3.0f), Hex(0x10060a));
    Fill(c, d, Hex(0xffffff));
    Fill(c, CircleMask(s, s, 96, oy + 32, 14.5f), Hex(0xff3a5a));
    Fill(c, CircleMask(s, s, 92, oy + 27, 5.0f, 4.0f), Colour(1, 0.8f, 0.85f, 0.6f));
  }
  return Finished(c);
}

// Next checkpoint: a symmetric target square (drawn turned 45 degrees: a diamond).
Canvas CheckpointMarker() {
  const int s = 32;
  Canvas c = Clear(s, s, kAmber);
  const Mask outer = BoxMask(s, s, 16, 16, 12, 12, 3), inner = BoxMask(s, s, 16, 16, 8, 8, 2);
  Fill(c, Outline(outer, 2.0f), Hex(0x1a0f00));
  Fill(c, Subtract(outer, inner), kAmber);
  Fill(c, BoxMask(s, s, 16, 16, 4, 4, 1), Hex(0xfff2c0));
  return Finished(c);
}

// Radar: black inside the round window (nothing added to the map), a lit rim; alpha is the window.
Canvas RadarMask() {
  const int s = 256;
  Canvas c = MakeCanvas(s, s, Colour(0, 0, 0, 0));
  const Mask window = CircleMask(s, s, 128, 128, 125.0f);
  Fill(c, window, Colour(0, 0, 0, 1));
  Fill(c, RingMask(s, s, 128, 128, 59.5f, 60.5f), Colour(0.03f, 0.12f, 0.16f));
  Fill(c, BoxMask(s, s, 128, 128, 0.5f, 110, 0), Colour(0.02f, 0.08f, 0.11f));
  Fill(c, BoxMask(s, s, 128, 128, 110, 0.5f, 0), Colour(0.02f, 0.08f, 0.11f));
  const Mask rim = RingMask(s, s, 128, 128, 113.0f, 125.0f);
  FillLinear(c, rim, Hex(0x7feaff), Hex(0x0b4a66), 0, 3, 0, 253);
  Fill(c, RingMask(s, s, 128, 128, 113.0f, 114.5f), Hex(0xd8f8ff));
  for (int k = 0; k < 4; ++k) {
    const float a = k * 1.5707963f;
    Fill(c, ShapeMask(s, s, [&](float x, float y) {
           return SdSegment(x, y, 128 + std::cos(a) * 104, 128 + std::sin(a) * 104, 128 + std::cos(a) * 113,
                            128 + std::sin(a) * 113, 1.5f);
         }),
         Hex(0x7feaff));
  }
  // Where the window is, alpha 1; the rim's colour stays inside it.
  for (std::size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i].a = window.v[i];
  return c;
}

// [SECTION] meter and shine

// Arrest meter: upper half the frame (open inside), lower half the fill (shown cut by the fraction).
Canvas MeterGauge() {
  const int s = 256;
  Canvas c = Clear(s, s, kSteel);
  const Mask outer = BoxMask(s, s, 128, 64, 126, 62, 16), inner = BoxMask(s, s, 128, 64, 119, 55, 11);
  const Mask frame = Subtract(outer, inner);
  FillLinear(c, frame, Hex(0xc2cce0), Hex(0x2c3548), 0, 2, 0, 126);
  Fill(c, Subtract(BoxMask(s, s, 128, 64, 120, 56, 12), inner), WithAlpha(kCyan, 0.9f));
  for (int k = 1; k < 4; ++k)
    Fill(c, BoxMask(s, s, 128 - 119 + k * 59.5f, 114, 1.2f, 5, 0), WithAlpha(kSilver, 0.8f));
  const Mask fill = BoxMask(s, s, 128, 192, 117, 53, 10);
  FillLinear(c, fill, Hex(0xffc21a), Hex(0xff2a2a), 12, 0, 244, 0);
  Fill(c, Intersect(fill, FieldMask(s, s, [](float x, float y) {
         return 0.12f * (std::fmod(x + y, 24.0f) < 12.0f ? 1.0f : 0.0f);
       })),
       Colour(1, 1, 1));
  Fill(c, Intersect(fill, BoxMask(s, s, 128, 160, 115, 16, 8, 6)), Colour(1, 1, 1, 0.35f));
  return Finished(c);
}

// Shine: black with one soft bright band (1/16 of the height) in the lowest eighth; opaque.
Canvas Shine() {
  const int w = 128, h = 256;
  Canvas c = MakeCanvas(w, h, Colour(0, 0, 0, 1));
  const float centre = h - h / 16.0f, sigma = h / 16.0f / 2.355f;
  for (int y = 0; y < h; ++y) {
    const float d = (y + 0.5f - centre) / sigma;
    const float v = 0.85f * std::exp(-0.5f * d * d);
    for (int x = 0; x < w; ++x) c.At(x, y) = Colour(v * 0.92f, v * 0.97f, v, 1.0f);
  }
  return c;
}

// A reviewer's view of a dial as the HUD combines it: base + arcs (each sampled through its
// turned texture matrix), alpha the product, the face over it and the needle on top.
Rgba Sample(const Canvas& c, float s, float t) {
  const int x = std::clamp(static_cast<int>(s * c.width), 0, c.width - 1);
  const int y = std::clamp(static_cast<int>((1.0f - t) * c.height), 0, c.height - 1);
  return c.At(x, y);
}

Canvas DialPreview(const Canvas& sheet, const Canvas& arc1, const Canvas& arc23, const float turns[3], float needleDeg,
                   float needleShift) {
  const int s = kDial;
  Canvas out = MakeCanvas(s, s, Hex(0x30343c));
  const Canvas needle = Needle();
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float u = (x + 0.5f) / s, v = 1.0f - (y + 0.5f) / s;
      Rgba base = Sample(sheet, u * 0.5f, v);
      Rgba sum = base;
      float alpha = base.a;
      for (int k = 0; k < 3; ++k) {
        const float a = turns[k] / 57.29578f, du = u - 0.5f, dv = v - 0.5f;
        const float su = 0.5f + du * std::cos(a) - dv * std::sin(a), sv = 0.5f + du * std::sin(a) + dv * std::cos(a);
        const Rgba arc = Sample(k == 0 ? arc1 : arc23, su, sv);
        sum.r += arc.r;
        sum.g += arc.g;
        sum.b += arc.b;
        alpha *= arc.a;
      }
      Rgba& o = out.At(x, y);
      BlendPixel(o, Colour(std::min(sum.r, 1.0f), std::min(sum.g, 1.0f), std::min(sum.b, 1.0f), 1.0f), alpha);
      BlendPixel(o, Sample(sheet, 0.5f + u * 0.5f, v), 1.0f);
      // Needle quad: 45 x 90 of the 198-unit dial, turned about the centre, shifted up from it.
      const float nd = needleDeg / 57.29578f;
      const float dx = (u - 0.5f) * 198.0f, dy = (v - 0.5f) * 198.0f;
      const float lx = dx * std::cos(nd) + dy * std::sin(nd), ly = -dx * std::sin(nd) + dy * std::cos(nd) - needleShift;
      if (std::fabs(lx) < 22.5f && std::fabs(ly) < 45.0f) BlendPixel(o, Sample(needle, lx / 45.0f + 0.5f, ly / 90.0f + 0.5f), 1.0f);
    }
  return out;
}

// [SECTION] jobs

std::string Tga(int slot) {
  char b[32];
  std::snprintf(b, sizeof b, "textures/tex%02d.tga", slot);
  return b;
}

void AddTgaJob(JobList& jobs, int slot, Canvas (*make)()) {
  jobs.push_back({Tga(slot), [slot, make](JobResult& out) { AddTga(out, Tga(slot), make(), 32); }});
}

}  // namespace

void AddHudTextureJobs(JobList& jobs) {
  AddTgaJob(jobs, 6, MinimapMarkers);
  AddTgaJob(jobs, 20, CheckpointMarker);
  AddTgaJob(jobs, 26, MeterGauge);
  AddTgaJob(jobs, 34, RevSheet);
  AddTgaJob(jobs, 36, [] { return ArcSheet(2.0f, 122.0f, Hex(0xffe080), Hex(0x801008)); });
  AddTgaJob(jobs, 37, NitroSheet);
  AddTgaJob(jobs, 38, Needle);
  AddTgaJob(jobs, 39, [] { return ArcSheet(3.0f, 123.0f, Hex(0x08465e), Hex(0x06263a)); });
  AddTgaJob(jobs, 42, Shine);
  AddTgaJob(jobs, 43, [] { return ArcSheet(235.0f, 355.0f, Hex(0x082a50), Hex(0x0c4c80)); });
  AddTgaJob(jobs, 45, [] { return ArcSheet(237.0f, 357.0f, Hex(0x0a3060), Hex(0xb0f4ff)); });
  AddTgaJob(jobs, 46, RadarMask);
  jobs.push_back({"dial previews", [](JobResult& out) {
                    const float p = 150.0f;  // rev arc angle (about 4950 rpm)
                    const float rev[3] = {p - 238.0f, std::min(p, 170.0f) - 237.0f, std::min(p, 65.0f) - 237.0f};
                    out.previews.push_back({"rev dial at 5000 rpm", DialPreview(RevSheet(), ArcSheet(2.0f, 122.0f, Hex(0xffe080), Hex(0x801008)),
                                                                   ArcSheet(3.0f, 123.0f, Hex(0x08465e), Hex(0x06263a)), rev,
                                                                   150.0f - p, 32.0f * 198.0f / 198.0f)});
                    const float n = 2.1f * 75.0f;
                    const float nitro[3] = {57.0f - n, 55.0f - std::min(n, 145.0f), 55.0f - std::min(n, 115.0f)};
                    out.previews.push_back({"nitro dial at heat 75", DialPreview(NitroSheet(), ArcSheet(237.0f, 357.0f, Hex(0x0a3060), Hex(0xb0f4ff)),
                                                                   ArcSheet(235.0f, 355.0f, Hex(0x082a50), Hex(0x0c4c80)), nitro,
                                                                   n - 150.0f, 22.0f * 198.0f / 176.0f)});
                  }});
}
