// Menu and loading-screen art: buttons, key caps, carousel band and arrows, episode bands,
// race-type icons, panels and frames, career cards, badges, cursor, icons, the logo banner, the
// splash picture and the loading logos. One palette throughout (tools/art.h): dark glass, silver
// metal, cyan and magenta neon.
//
// Index: [SECTION] helpers · [SECTION] buttons and keys · [SECTION] carousel · [SECTION] cards and icons ·
//        [SECTION] panels · [SECTION] small widgets · [SECTION] logos and splash · [SECTION] jobs
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/art.h"
#include "tools/generator.h"
#include "tools/noise.h"

namespace {

using namespace palette;

// [SECTION] helpers

// Dark glass: a vertical gradient with a faint top light, through the mask.
void Glass(Canvas& c, const Mask& m, float top, float bottom, float alpha) {
  FillShaded(c, m, [&](float, float y) {
    const float t = std::clamp((y - top) / std::max(bottom - top, 1.0f), 0.0f, 1.0f);
    Rgba col = Mix(Hex(0x1c2a52), Hex(0x070b18), t);
    col = Mix(col, Hex(0x33467e), 0.35f * std::exp(-t * 10.0f));
    return WithAlpha(col, alpha);
  });
}

// A neon line: the mask painted bright with a glow around it.
void Neon(Canvas& c, const Mask& line, Rgba colour, float glowRadius = 3.0f) {
  Glow(c, line, colour, glowRadius, 0.9f);
  Fill(c, line, Mix(colour, kWhite, 0.35f));
}


// The rim of a rounded box: outer box minus the box inset by `width`.
Mask BoxRim(int w, int h, float cx, float cy, float hw, float hh, float corner, float width) {
  return Subtract(BoxMask(w, h, cx, cy, hw, hh, corner), BoxMask(w, h, cx, cy, hw - width, hh - width, std::max(0.0f, corner - width)));
}

// Resamples a picture authored in its drawn aspect to the stored power-of-two size.
Canvas Stored(const Canvas& drawn, int w, int h) { return Finished(Resample(Finished(drawn), w, h)); }

// [SECTION] buttons and keys

// Button plate: upper half the back layer, lower half the front layer, each drawn 140 x 70.
Canvas ButtonPlate() {
  const int w = 256, h = 128;
  Canvas back = Clear(w, h);
  const Mask body = BoxMask(w, h, 128, 64, 118, 26, 26);
  Glow(back, body, WithAlpha(kCyan, 1.0f), 6.0f, 0.35f);
  Glass(back, body, 38, 90, 0.92f);
  // The socket the key cap sits in, at the left end.
  const Mask socket = CircleMask(w, h, 29, 67, 23);
  Fill(back, socket, Hex(0x050810));
  Fill(back, RingMask(w, h, 29, 67, 21, 23.5f), WithAlpha(kSteel, 0.9f));
  Canvas front = Clear(w, h, kWhite);
  Neon(front, BoxRim(w, h, 128, 64, 118, 26, 26, 2.0f), kCyan, 2.5f);
  Fill(front, Intersect(body, BoxMask(w, h, 140, 46, 96, 8, 8, 6)), Colour(1, 1, 1, 0.16f));
  Fill(front, Intersect(body, BoxMask(w, h, 236, 64, 8, 26, 4, 8)), WithAlpha(kMagenta, 0.5f));
  Canvas c = Clear(256, 256);
  Blit(c, Finished(back), 0, 0);
  Blit(c, Finished(front), 0, 128);
  return c;
}

// Key caps Esc, 1, 2, 3, Enter: five square caps, authored square and stored 102.4 wide.
Canvas KeyCaps() {
  const char* labels[5] = {"Esc", "1", "2", "3", "Enter"};
  Canvas drawn = Clear(640, 128, kSilver);
  for (int k = 0; k < 5; ++k) {
    const float cx = k * 128 + 64.0f;
    const Mask cap = BoxMask(640, 128, cx, 64, 42, 42, 11);
    Fill(drawn, ShapeMask(640, 128, [&](float x, float y) { return SdBox(x, y, cx, 69, 42, 42, 11); }, 5.0f),
         Colour(0, 0, 0, 0.6f));
    FillLinear(drawn, cap, Hex(0xffffff), Hex(0x9aa6bc), 0, 22, 0, 106);
    Fill(drawn, BoxMask(640, 128, cx, 60, 34, 32, 8), Hex(0xe6ebf4));
    Fill(drawn, BoxRim(640, 128, cx, 64, 42, 42, 11, 2.0f), Hex(0x5a6680));
    const float size = labels[k][1] ? (labels[k][3] ? 21.0f : 27.0f) : 46.0f;
    Fill(drawn, CentredText(640, 128, Typeface::SansBold, size, cx, 60, labels[k]), Hex(0x101a33));
  }
  return Stored(drawn, 512, 128);
}

// [SECTION] carousel

// Carousel and dialog band, base layer (drawn 1024 x 170): dark glass over the upper part, where
// the labels slide, fading out at both ends, and a light tab at the upper right for the black
// title. The lower part stays clear: the screens' buttons stand there.
Canvas BandBase() {
  const int w = 1024, h = 170;
  Canvas c = Clear(w, h);
  const Mask band = FieldMask(w, h, [](float x, float y) {
    const float ends = std::clamp(std::min(x, 1024.0f - x) / 160.0f, 0.0f, 1.0f);
    const float inside = (y > 30 && y < 114) ? 1.0f : 0.0f;
    return inside * ends * ends * (3 - 2 * ends);
  });
  Glass(c, band, 30, 114, 0.88f);
  Fill(c, Intersect(BoxMask(w, h, 512, 72, 130, 30, 12, 14), band), WithAlpha(kIndigo, 0.5f));
  const Mask tab = PolygonMask(w, h, {{598, 35}, {878, 35}, {862, 68}, {582, 68}});
  FillLinear(c, tab, Hex(0xe8eef8), Hex(0x9fb0cc), 0, 35, 0, 68);
  return Stored(c, 1024, 256);
}

// The band's overlay: neon edges and the brackets round the selected item.
Canvas BandOverlay() {
  const int w = 1024, h = 170;
  Canvas c = Clear(w, h, kCyan);
  auto fade = [](float x) {
    const float e = std::clamp(std::min(x, 1024.0f - x) / 200.0f, 0.0f, 1.0f);
    return e * e;
  };
  const Mask lines = FieldMask(w, h, [&](float x, float y) {
    const float top = Coverage(std::fabs(y - 31.0f) - 1.0f), bottom = Coverage(std::fabs(y - 113.0f) - 1.0f);
    return std::max(top, bottom) * fade(x);
  });
  Neon(c, lines, kCyan, 3.0f);
  Fill(c, FieldMask(w, h, [&](float x, float y) { return Coverage(std::fabs(y - 110.0f) - 0.6f) * fade(x) * 0.6f; }),
       kMagenta);
  for (int side = -1; side <= 1; side += 2) {
    const float x0 = 512 + side * 150.0f;
    const float in = -static_cast<float>(side);  // toward the centre
    std::vector<Point> bracket = {{x0 + in * 14, 64}, {x0, 64}, {x0, 108}, {x0 + in * 14, 108},
                                  {x0 + in * 14, 104}, {x0 + in * 4, 104}, {x0 + in * 4, 68}, {x0 + in * 14, 68}};
    Neon(c, PolygonMask(w, h, bracket), kCyan, 2.0f);
  }
  return Stored(c, 1024, 256);
}

// Arrows: top-left the arrow pointing left, top-right its glow, bottom-left the glint carrier.
Canvas Arrows() {
  const int s = 128;
  Canvas c = Clear(s, s, kCyan);
  auto arrow = [&](float ox, float oy) {
    return PolygonMask(s, s, {{ox + 12, oy + 32}, {ox + 40, oy + 10}, {ox + 46, oy + 16}, {ox + 26, oy + 32},
                              {ox + 46, oy + 48}, {ox + 40, oy + 54}});
  };
  const Mask a = arrow(0, 0);
  Fill(c, Outline(a, 2.0f), Hex(0x06101c));
  FillLinear(c, a, Hex(0xffffff), Hex(0x6fdcff), 0, 10, 0, 54);
  // The glint's carrier, drawn over the arrow at the screen's alpha whatever the arrow's own: a
  // dark veil in the arrow's shape that the sweeping shine lights, so that a dimmed arrow stays dim.
  Fill(c, arrow(0, 64), WithAlpha(Hex(0x06101c), 0.35f));
  Canvas glowPart = Clear(s, s, kCyan);
  Fill(glowPart, ScaledMask(Blur(arrow(64, 0), 5.0f), 1.6f), kCyan);
  Composite(c, glowPart, 0, 0);
  return Finished(c);
}

// Episode title bands: eight 4 : 1 bands from the top, "EPISODE 1" .. "EPISODE 7", the last blank.
Canvas EpisodeBands() {
  Canvas c = Clear(256, 512);
  const Rgba hues[7] = {kCyan, Hex(0x4a8cff), Hex(0x9a5cff), kMagenta, Hex(0xff5a3a), kAmber, Hex(0x5aff9a)};
  for (int i = 0; i < 7; ++i) {
    Canvas band = Clear(256, 64);
    const Mask plate = BoxMask(256, 64, 128, 32, 124, 28, 10);
    Glass(band, plate, 4, 60, 0.95f);
    Fill(band, BoxMask(256, 64, 226, 32, 26, 28, 10), WithAlpha(hues[i], 0.85f));
    Fill(band, CentredText(256, 64, Typeface::SansBold, 36, 226, 32, std::to_string(i + 1)), Hex(0x0a0f20));
    Neon(band, BoxRim(256, 64, 128, 32, 124, 28, 10, 1.5f), hues[i], 2.0f);
    Fill(band, CentredText(256, 64, Typeface::CondensedBold, 32, 104, 32, "EPISODE", 2.0f), kWhite);
    Blit(c, Finished(band), 0, i * 64);
  }
  return c;
}

// [SECTION] cards and icons

// Race-type icons: Circle, Speed Trap, Pursuit, Chase; the symbol in the upper part (the label is
// printed over the lower part) and a lit base whose reflection shows under the card.
Canvas RaceTypeIcons() {
  Canvas c = Clear(512, 128);
  const Rgba hues[4] = {kCyan, kAmber, kMagenta, Hex(0x4a8cff)};
  for (int k = 0; k < 4; ++k) {
    const int s = 128;
    Canvas icon = Clear(s, s, hues[k]);
    const Mask tile = BoxMask(s, s, 64, 64, 60, 60, 16);
    Glass(icon, tile, 4, 124, 0.9f);
    Neon(icon, BoxRim(s, s, 64, 64, 60, 60, 16, 1.5f), hues[k], 2.0f);
    Fill(icon, Intersect(tile, BoxMask(s, s, 64, 103, 60, 13, 0)), Colour(0, 0, 0, 0.45f));
    Fill(icon, Intersect(tile, BoxMask(s, s, 64, 121, 50, 3, 3, 3)), WithAlpha(hues[k], 0.9f));
    const float cx = 64, cy = 46;
    Mask symbol = MakeMask(s, s);
    if (k == 0) {  // a looping arrow
      symbol = SectorMask(s, s, cx, cy, 20, 27, 120, 420, 1.0f);
      symbol = Union(symbol, PolygonMask(s, s, {{cx - 24, cy - 31}, {cx - 4, cy - 23}, {cx - 22, cy - 8}}));
    } else if (k == 1) {  // a radar dial with a needle
      symbol = Union(SectorMask(s, s, cx, cy + 8, 24, 30, 0, 180, 1.0f), CircleMask(s, s, cx, cy + 8, 5));
      symbol = Union(symbol, ShapeMask(s, s, [&](float x, float y) { return SdSegment(x, y, cx, cy + 8, cx + 18, cy - 12, 2.5f); }));
      for (int t = 0; t <= 4; ++t) {
        const float a = t * 3.14159f / 4;
        symbol = Union(symbol, ShapeMask(s, s, [&](float x, float y) {
                         return SdSegment(x, y, cx + std::cos(a) * 16, cy + 8 - std::sin(a) * 16, cx + std::cos(a) * 20,
                                          cy + 8 - std::sin(a) * 20, 1.2f);
                       }));
      }
    } else if (k == 2) {  // a police beacon
      const Mask dome = Union(CircleMask(s, s, cx, cy - 2, 18), BoxMask(s, s, cx, cy + 6, 18, 8, 0));
      symbol = Union(dome, BoxMask(s, s, cx, cy + 19, 26, 5, 2));
      for (int r = 0; r < 3; ++r) {
        const float a = (-30.0f + 30.0f * r) / 57.3f;
        symbol = Union(symbol, ShapeMask(s, s, [&](float x, float y) {
                         return std::min(SdSegment(x, y, cx + 26 * std::sin(a) + 0, cy - 6 - 26 * std::cos(a), cx + 34 * std::sin(a), cy - 6 - 34 * std::cos(a), 1.8f),
                                         1e9f);
                       }));
      }
    } else {  // handcuffs
      symbol = Union(RingMask(s, s, cx - 16, cy + 6, 9, 14), RingMask(s, s, cx + 16, cy + 6, 9, 14));
      symbol = Union(symbol, ShapeMask(s, s, [&](float x, float y) { return SdSegment(x, y, cx - 4, cy - 12, cx + 4, cy - 12, 3.0f); }));
      symbol = Union(symbol, ShapeMask(s, s, [&](float x, float y) { return SdSegment(x, y, cx - 14, cy - 8, cx - 6, cy - 12, 2.0f); }));
      symbol = Union(symbol, ShapeMask(s, s, [&](float x, float y) { return SdSegment(x, y, cx + 14, cy - 8, cx + 6, cy - 12, 2.0f); }));
    }
    Glow(icon, symbol, hues[k], 4.0f, 0.8f);
    FillLinear(icon, symbol, kWhite, Mix(hues[k], kWhite, 0.3f), 0, cy - 30, 0, cy + 30);
    if (k == 2) {
      Fill(icon, Intersect(symbol, BoxMask(s, s, cx - 9, cy, 9, 20, 0)), WithAlpha(kRed, 0.6f));
      Fill(icon, Intersect(symbol, BoxMask(s, s, cx + 9, cy, 9, 20, 0)), WithAlpha(Hex(0x3a6aff), 0.6f));
    }
    Blit(c, Finished(icon), k * 128, 0);
  }
  return c;
}

// Career cards: the driver's licence (light, black text on the right) and the bank card (dark,
// grey text), each a rounded card in a square half.
Canvas CareerCards() {
  Canvas c = Clear(512, 256);
  {
    const int s = 256;
    Canvas card = Clear(s, s, kSilver);
    // Raised a little in its half: on the name entry the Continue button stands just under it.
    const Mask body = BoxMask(s, s, 128, 122, 122, 76, 14);
    Fill(card, ShapeMask(s, s, [](float x, float y) { return SdBox(x, y, 130, 126, 122, 76, 14); }, 8.0f), Colour(0, 0, 0, 0.5f));
    FillLinear(card, body, Hex(0xf4f7fc), Hex(0xb9c4d8), 0, 46, 0, 210);
    Fill(card, Intersect(body, BoxMask(s, s, 128, 58, 122, 13, 0)), Hex(0x1d2550));
    Fill(card, TextMask(s, s, Typeface::CondensedBold, 14, 16, 63, "RACING LICENCE", 0, 1.5f), kWhite);
    Fill(card, Intersect(body, BoxMask(s, s, 128, 72, 122, 1.2f, 0)), kCyan);
    // Photo with a driver's silhouette.
    const Mask photo = BoxMask(s, s, 58, 130, 38, 46, 6);
    FillLinear(card, photo, Hex(0x4a5a80), Hex(0x1d2550), 0, 84, 0, 176);
    const Mask person = Union(CircleMask(s, s, 58, 116, 15), BoxMask(s, s, 58, 164, 30, 20, 14));
    Fill(card, Intersect(person, photo), Hex(0x0e1428));
    Fill(card, BoxMask(s, s, 176, 126, 64, 0.8f, 0), WithAlpha(kSteel, 0.6f));
    Fill(card, BoxMask(s, s, 176, 190, 64, 0.8f, 0), WithAlpha(kSteel, 0.4f));
    const Mask holo = CircleMask(s, s, 222, 178, 10);
    FillLinear(card, holo, kCyan, kMagenta, 212, 168, 232, 188);
    Blit(c, Finished(card), 0, 0);
  }
  {
    const int s = 256;
    Canvas card = Clear(s, s, kNavy);
    const Mask body = BoxMask(s, s, 128, 128, 122, 82, 14);
    Fill(card, ShapeMask(s, s, [](float x, float y) { return SdBox(x, y, 130, 132, 122, 82, 14); }, 8.0f), Colour(0, 0, 0, 0.5f));
    FillLinear(card, body, Hex(0x2a1f5c), Hex(0x070b18), 6, 46, 250, 210);
    Fill(card, Intersect(body, FieldMask(s, s, [](float x, float y) {
           const float wave = 150 + 26 * std::sin(x * 0.03f);
           return Coverage(std::fabs(y - wave) - 10.0f, 20.0f) * 0.5f;
         })),
         WithAlpha(kMagenta, 0.6f));
    Neon(card, BoxRim(s, s, 128, 128, 122, 82, 14, 1.2f), kCyan, 1.5f);
    const Mask chip = BoxMask(s, s, 48, 108, 17, 13, 3);
    FillLinear(card, chip, Hex(0xf0d080), Hex(0x9a7a30), 31, 95, 65, 121);
    Fill(card, Intersect(chip, BoxMask(s, s, 48, 108, 17, 0.7f, 0)), Hex(0x6a5020));
    Fill(card, Intersect(chip, BoxMask(s, s, 48, 108, 0.7f, 13, 0)), Hex(0x6a5020));
    Fill(card, CircleMask(s, s, 206, 186, 12), WithAlpha(kMagenta, 0.85f));
    Fill(card, CircleMask(s, s, 222, 186, 12), WithAlpha(kAmber, 0.75f));
    for (int k = 0; k < 3; ++k) Fill(card, SectorMask(s, s, 84, 108, 6.0f + 5 * k, 7.5f + 5 * k, -40, 40), WithAlpha(kSilver, 0.7f));
    Blit(c, Finished(card), 256, 0);
  }
  return c;
}

// Place badges 1st, 2nd, 3rd, and the no-result badge.
Canvas PlaceBadges() {
  Canvas c = Clear(512, 128);
  const char* labels[4] = {"1st", "2nd", "3rd", "-"};
  const Rgba metal[4][2] = {{Hex(0xfff0a0), Hex(0xb07a10)}, {Hex(0xffffff), Hex(0x7a8496)},
                            {Hex(0xffc89a), Hex(0x8a4a20)}, {Hex(0x7a8496), Hex(0x2a3244)}};
  for (int k = 0; k < 4; ++k) {
    const int s = 128;
    Canvas b = Clear(s, s, metal[k][1]);
    std::vector<Point> star;
    for (int i = 0; i < 24; ++i) {
      const float a = i * 6.2831853f / 24, r = i % 2 ? 52.0f : 60.0f;
      star.push_back({64 + r * std::cos(a), 64 + r * std::sin(a)});
    }
    const Mask rosette = PolygonMask(s, s, star);
    Fill(b, rosette, Mix(metal[k][1], kNight, 0.4f));
    const Mask disc = CircleMask(s, s, 64, 64, 46);
    FillLinear(b, disc, metal[k][0], metal[k][1], 30, 20, 98, 108);
    Fill(b, RingMask(s, s, 64, 64, 38, 41), WithAlpha(metal[k][1], 0.9f));
    const Mask text = CentredText(s, s, Typeface::SansBold, k == 3 ? 48.0f : 30.0f, 64, 64, labels[k]);
    Fill(b, Shifted(text, 1, 2), Colour(0, 0, 0, 0.35f));
    Fill(b, text, k == 3 ? kSilver : Hex(0x1a1206));
    Blit(c, Finished(b), k * 128, 0);
  }
  return c;
}

// [SECTION] panels

// Race-row and single-race panel base (4 : 1): dark glass with a tab for the black title. The
// bottom strip stays clear for the buttons that stand under the single-race panel.
Canvas RowPanelBase() {
  const int w = 1024, h = 256;
  Canvas c = Clear(w, h);
  const Mask body = BoxMask(w, h, 512, 114, 470, 92, 24);
  Glass(c, body, 22, 206, 0.86f);
  const Mask tab = PolygonMask(w, h, {{586, 18}, {850, 18}, {834, 54}, {570, 54}});
  FillLinear(c, tab, Hex(0xe8eef8), Hex(0x9fb0cc), 0, 18, 0, 54);
  Fill(c, Intersect(body, FieldMask(w, h, [](float x, float y) {
         return 0.05f * (std::fmod(x, 32.0f) < 1.0f || std::fmod(y, 32.0f) < 1.0f ? 1.0f : 0.0f);
       })),
       kCyan);
  return Finished(c);
}

// Race-row frame overlay: the neon frame with corner pieces.
Canvas RowPanelFrame() {
  const int w = 1024, h = 256;
  Canvas c = Clear(w, h, kCyan);
  Neon(c, BoxRim(w, h, 512, 114, 470, 92, 24, 2.0f), kCyan, 3.0f);
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sy = -1; sy <= 1; sy += 2) {
      const float cx = 512 + sx * 452.0f, cy = 114 + sy * 74.0f;
      Fill(c, Intersect(BoxRim(w, h, 512, 114, 476, 98, 28, 5.0f), BoxMask(w, h, cx, cy, 40, 40, 0)), kMagenta);
    }
  Neon(c, BoxMask(w, h, 718, 56, 130, 1.0f, 0), kMagenta, 2.0f);
  return Finished(c);
}

// Window panel, lit layer (drawn 682.6 x 512): glass with a faint grid.
Canvas WindowPanel() {
  const int w = 683, h = 512;
  Canvas c = Clear(w, h);
  const Mask body = BoxMask(w, h, w * 0.5f, 256, 326, 244, 22);
  // The screens in the window draw their buttons first, under the panel, across rows 398 to 456
  // (below the lowest option row): the glass there is a thin tray that lets them show through.
  const Mask tray = Intersect(body, BoxMask(w, h, w * 0.5f, 427, 340, 29, 0, 4.0f));
  const Mask pane = Subtract(body, tray);
  Glass(c, pane, 12, 500, 0.84f);
  Glass(c, tray, 12, 500, 0.12f);
  Fill(c, Intersect(pane, FieldMask(w, h, [](float x, float y) {
         return 0.04f * (std::fmod(x, 24.0f) < 1.0f || std::fmod(y, 24.0f) < 1.0f ? 1.0f : 0.0f);
       })),
       kCyan);
  for (const float edge : {398.0f, 456.0f})
    Fill(c, Intersect(body, BoxMask(w, h, w * 0.5f, edge, 300, 0.6f, 0)), WithAlpha(kCyan, 0.35f));
  // The light tab for the black titles of the windows, centred where they print (552, 453).
  const Mask tab = PolygonMask(w, h, {{400, 86}, {598, 86}, {586, 120}, {388, 120}});
  FillLinear(c, tab, Hex(0xe8eef8), Hex(0x9fb0cc), 0, 86, 0, 120);
  Fill(c, Intersect(body, BoxMask(w, h, w * 0.5f, 40, 326, 28, 0)), WithAlpha(kIndigo, 0.5f));
  return Stored(c, 512, 512);
}

// Window frame layer: a metal frame with a neon inner line; the interior is transparent.
Canvas WindowFrame() {
  const int w = 683, h = 512;
  Canvas c = Clear(w, h, kSteel);
  const Mask frame = BoxRim(w, h, w * 0.5f, 256, 334, 250, 28, 10.0f);
  FillLinear(c, frame, Hex(0xb8c4da), Hex(0x232a3a), 0, 4, 0, 508);
  Neon(c, BoxRim(w, h, w * 0.5f, 256, 324, 242, 19, 1.5f), kCyan, 2.5f);
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sy = -1; sy <= 1; sy += 2) {
      const float cx = w * 0.5f + sx * 320.0f, cy = 256 + sy * 238.0f;
      Fill(c, Intersect(BoxRim(w, h, w * 0.5f, 256, 336, 252, 30, 12.0f), BoxMask(w, h, cx, cy, 44, 44, 0)), kMagenta);
    }
  const Mask plate = PolygonMask(w, h, {{w * 0.5f - 120, 4}, {w * 0.5f + 120, 4}, {w * 0.5f + 104, 18}, {w * 0.5f - 104, 18}});
  FillLinear(c, plate, Hex(0xd8e0ee), Hex(0x56627c), 0, 4, 0, 18);
  return Stored(c, 512, 512);
}

// [SECTION] small widgets

Canvas HighlightBar() {
  const int w = 512, h = 32;
  Canvas c = Clear(w, h, kCyan);
  const Mask bar = FieldMask(w, h, [](float x, float y) {
    const float ends = std::clamp(std::min(x, 512.0f - x) / 90.0f, 0.0f, 1.0f);
    const float across = std::clamp(1.0f - std::fabs(y - 16.0f) / 14.5f, 0.0f, 1.0f);
    return ends * ends * std::sqrt(across) * (0.5f + 0.5f * across);
  });
  FillLinear(c, bar, Hex(0x5fe0ff), Hex(0x1a6a9a), 0, 3, 0, 29);
  Fill(c, FieldMask(w, h, [](float x, float y) {
         const float ends = std::clamp(std::min(x, 512.0f - x) / 120.0f, 0.0f, 1.0f);
         return ends * Coverage(std::fabs(y - 4.0f) - 0.8f);
       }),
       kWhite);
  return Finished(c);
}

// Mouse pointer, tip at the top-left corner.
Canvas Cursor() {
  const int s = 32;
  Canvas c = Clear(s, s, kWhite);
  const std::vector<Point> arrow = {{1.2f, 1.2f}, {1.2f, 23}, {6.5f, 18}, {10.5f, 27.5f}, {14.5f, 25.8f}, {10.6f, 16.8f}, {18, 16.8f}};
  const Mask m = PolygonMask(s, s, arrow);
  Fill(c, Subtract(ScaledMask(Blur(m, 1.0f), 2.5f), m), Hex(0x050810));
  FillLinear(c, m, kWhite, Hex(0xa8ecff), 0, 1, 0, 27);
  Fill(c, Intersect(m, PolygonMask(s, s, {{3, 5}, {3, 17}, {6, 14}})), WithAlpha(kCyan, 0.7f));
  // The tip itself is drawn right to the corner.
  c.At(0, 0) = Colour(0.02f, 0.03f, 0.06f, 1);
  return Finished(c);
}

// Warning and information icon: a light disc that a black "!" is printed over.
Canvas InfoIcon() {
  const int s = 64;
  Canvas c = Clear(s, s, kAmber);
  const Mask disc = CircleMask(s, s, 32, 32, 27);
  Glow(c, disc, kAmber, 3.0f, 0.7f);
  FillLinear(c, disc, Hex(0xfff4c8), Hex(0xffb020), 0, 5, 0, 59);
  Fill(c, RingMask(s, s, 32, 32, 25, 27), Hex(0xb06a00));
  return Finished(c);
}

Canvas Lock() {
  const int s = 64;
  Canvas c = Clear(s, s, kSilver);
  const Mask shackle = SectorMask(s, s, 32, 26, 10, 15, 0, 180, 1.0f);
  const Mask legs = Union(BoxMask(s, s, 19.5f, 30, 2.5f, 6, 0), BoxMask(s, s, 44.5f, 30, 2.5f, 6, 0));
  const Mask bar = Union(shackle, legs);
  Fill(c, Outline(bar, 2.0f), Hex(0x050810));
  FillLinear(c, bar, Hex(0xeef2f8), Hex(0x7a8496), 0, 11, 0, 36);
  const Mask body = BoxMask(s, s, 32, 44, 20, 15, 4);
  Fill(c, Outline(body, 2.0f), Hex(0x050810));
  FillLinear(c, body, Hex(0xffd870), Hex(0xb07a10), 0, 29, 0, 59);
  Fill(c, Union(CircleMask(s, s, 32, 41, 4), BoxMask(s, s, 32, 48, 1.8f, 5, 1)), Hex(0x2a1a04));
  return Finished(c);
}

Canvas SpinnerTick() {
  const int w = 32, h = 16;
  Canvas c = Clear(w, h, kWhite);
  Fill(c, BoxMask(w, h, 16, 8, 13.5f, 5.5f, 5.5f), kWhite);
  return Finished(c);
}

// [SECTION] logos and splash

// The game's name as a neon logotype in a 400 x 100 frame.
Mask LogoLetters(int w, int h, float scale) {
  Mask m = TextMask(w, h, Typeface::SansBold, 54 * scale, w * 0.5f, h * 0.58f, "MARROWGATE", 1, 1.0f * scale);
  return m;
}

Canvas LogoBanner() {
  const int w = 512, h = 128;
  Canvas base = Clear(w, h, kCyan);
  const Mask letters = LogoLetters(w, h, 1.0f);
  const Mask sub = TextMask(w, h, Typeface::CondensedBold, 28, w * 0.5f, h * 0.87f, "N I G H T R U N", 1, 2.0f);
  Glow(base, letters, kCyan, 6.0f, 0.9f);
  Glow(base, sub, kMagenta, 4.0f, 0.9f);
  FillLinear(base, letters, kWhite, Hex(0x7fe8ff), 0, 22, 0, 76);
  Fill(base, sub, Hex(0xffd0e8));
  Fill(base, BoxMask(w, h, 70, h * 0.82f, 46, 1.5f, 1), kMagenta);
  Fill(base, BoxMask(w, h, w - 70.0f, h * 0.82f, 46, 1.5f, 1), kMagenta);
  // The shine layer: the letters alone, in their own colours, so the sweep runs over them.
  Canvas shine = Clear(w, h, kWhite);
  FillLinear(shine, letters, kWhite, Hex(0x7fe8ff), 0, 22, 0, 76);
  Canvas c = Clear(512, 256);
  Blit(c, Finished(base), 0, 0);
  Blit(c, Finished(shine), 0, 128);
  return c;
}

// Loading-screen logos: left a hexagonal monogram, right a round emblem.
Canvas LoadingLogos() {
  Canvas c = Clear(256, 128);
  {
    const int s = 128;
    Canvas m = Clear(s, s, kCyan);
    std::vector<Point> hex;
    for (int i = 0; i < 6; ++i) hex.push_back({64 + 58 * std::cos(i * 1.0471976f + 0.5235988f), 64 + 58 * std::sin(i * 1.0471976f + 0.5235988f)});
    const Mask shape = PolygonMask(s, s, hex);
    Glass(m, shape, 6, 122, 0.95f);
    std::vector<Point> inner;
    for (const Point& p : hex) inner.push_back({64 + (p.x - 64) * 0.9f, 64 + (p.y - 64) * 0.9f});
    Neon(m, Subtract(shape, PolygonMask(s, s, inner)), kCyan, 2.5f);
    Fill(m, CentredText(s, s, Typeface::SansBold, 50, 64, 64, "MG"), kWhite);
    Blit(c, Finished(m), 0, 0);
  }
  {
    const int s = 128;
    Canvas m = Clear(s, s, kMagenta);
    const Mask disc = CircleMask(s, s, 64, 64, 60);
    Glass(m, disc, 4, 124, 0.95f);
    Neon(m, RingMask(s, s, 64, 64, 55, 58), kMagenta, 2.5f);
    Neon(m, RingMask(s, s, 64, 64, 36, 38), kCyan, 2.0f);
    // A car in profile, low and wide.
    const Mask car = Union(BoxMask(s, s, 64, 68, 30, 7, 5),
                           PolygonMask(s, s, {{44, 62}, {54, 53}, {76, 53}, {86, 62}}));
    Fill(m, car, kWhite);
    Fill(m, Union(CircleMask(s, s, 48, 76, 5), CircleMask(s, s, 80, 76, 5)), Hex(0x0a0f20));
    Fill(m, CentredText(s, s, Typeface::CondensedBold, 11, 64, 22, "NIGHT RACING", 1.0f), kSilver);
    Fill(m, CentredText(s, s, Typeface::CondensedBold, 11, 64, 107, "CLUB", 2.0f), kSilver);
    Blit(c, Finished(m), 128, 0);
  }
  return c;
}

// The splash picture (drawn 800 x 600, blending off): the city at night under its glowing sky, a
// street with light trails, and the title.
Canvas Splash() {
  const int w = 1024, h = 768;
  Canvas c = MakeCanvas(w, h);
  const float horizon = h * 0.6f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float up = (horizon - y) / h;
      const Rgba sky = NightSky((x - w * 0.5f) / w, std::max(up, 0.001f) * 1.2f, 1.0f);
      c.At(x, y) = Colour(sky.r * 0.4f, sky.g * 0.4f, sky.b * 0.4f);
    }
  // Two rows of towers: far (hazy) and near (dark, with windows).
  for (int layer = 0; layer < 2; ++layer) {
    const float maxH = layer == 0 ? 230.0f : 300.0f;
    for (int x = 0; x < w; ++x) {
      const float roof = SkylineHeight(x * (layer == 0 ? 1.4f : 0.8f) + layer * 500.0f, maxH, 1700 + layer, 0);
      for (int y = static_cast<int>(horizon - roof); y < static_cast<int>(horizon) + 2; ++y) {
        if (y < 0) continue;
        Rgba col = layer == 0 ? Hex(0x1a1634) : Hex(0x07060f);
        const int wx = x / (layer == 0 ? 4 : 6), wy = y / (layer == 0 ? 5 : 8);
        const bool window = (x % (layer == 0 ? 4 : 6)) > 0 && (y % (layer == 0 ? 5 : 8)) > 1 &&
                            LatticeHash(wx, wy, 1710 + layer) > (layer == 0 ? 0.82f : 0.86f);
        if (window) col = Mix(Hex(0xffb860), Hex(0x9ad8ff), LatticeHash(wx, wy, 1720)) ;
        if (window && layer == 0) col = Scale(col, 0.5f);
        c.At(x, y) = col;
      }
    }
  }
  // The street: dark asphalt in perspective with lane marks and light trails.
  for (int y = static_cast<int>(horizon); y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float depth = (y - horizon) / (h - horizon);
      const float lane = (x - w * 0.5f) / (depth * w * 0.9f + 1.0f);
      Rgba col = Mix(Hex(0x0c0c16), Hex(0x181a26), depth);
      col = Mix(col, Hex(0x3a2a40), 0.4f * std::exp(-depth * 6.0f));
      if (std::fabs(lane) > 0.62f) col = Mix(Hex(0x05050a), Hex(0x101018), depth);
      const float dash = std::fmod(1.0f / (depth + 0.05f), 1.0f);
      if (std::fabs(lane) < 0.012f && dash < 0.5f) col = Mix(col, Hex(0xc0c0b0), 0.7f);
      // Light trails: red going away on the left, white coming on the right.
      const float trailL = std::exp(-std::pow((lane + 0.3f) / 0.02f, 2.0f)), trailR = std::exp(-std::pow((lane - 0.3f) / 0.02f, 2.0f));
      const float trailL2 = std::exp(-std::pow((lane + 0.42f) / 0.012f, 2.0f)), trailR2 = std::exp(-std::pow((lane - 0.44f) / 0.012f, 2.0f));
      col.r += 1.0f * trailL + 0.6f * trailL2 + 0.9f * trailR + 0.5f * trailR2;
      col.g += 0.1f * trailL + 0.05f * trailL2 + 0.85f * trailR + 0.45f * trailR2;
      col.b += 0.15f * trailL + 0.1f * trailL2 + 0.7f * trailR + 0.5f * trailR2;
      c.At(x, y) = Colour(std::min(col.r, 1.0f), std::min(col.g, 1.0f), std::min(col.b, 1.0f));
    }
  // Title.
  const Mask title = TextMask(w, h, Typeface::SansBold, 104, w * 0.5f, h * 0.3f, "MARROWGATE", 1, 3.0f);
  const Mask sub = TextMask(w, h, Typeface::CondensedBold, 52, w * 0.5f, h * 0.3f + 66, "N I G H T R U N", 1, 6.0f);
  Glow(c, title, kCyan, 12.0f, 1.0f);
  Glow(c, sub, kMagenta, 8.0f, 1.0f);
  FillLinear(c, title, kWhite, Hex(0x7fe8ff), 0, h * 0.3f - 76, 0, h * 0.3f);
  Fill(c, sub, Hex(0xffd8ec));
  MakeOpaque(c);
  return Resample(c, 1024, 1024);
}

// [SECTION] jobs

std::string Tga(int slot) {
  char b[32];
  std::snprintf(b, sizeof b, "textures/tex%02d.tga", slot);
  return b;
}

void AddTgaJob(JobList& jobs, int slot, Canvas (*make)(), int bits = 32) {
  jobs.push_back({Tga(slot), [slot, make, bits](JobResult& out) { AddTga(out, Tga(slot), make(), bits); }});
}

}  // namespace

void AddMenuTextureJobs(JobList& jobs) {
  AddTgaJob(jobs, 51, Splash, 24);
  AddTgaJob(jobs, 12, Arrows);
  AddTgaJob(jobs, 15, EpisodeBands);
  AddTgaJob(jobs, 16, RaceTypeIcons);
  AddTgaJob(jobs, 17, WindowPanel);
  AddTgaJob(jobs, 19, WindowFrame);
  AddTgaJob(jobs, 21, CareerCards);
  AddTgaJob(jobs, 22, ButtonPlate);
  AddTgaJob(jobs, 23, RowPanelFrame);
  AddTgaJob(jobs, 24, KeyCaps);
  AddTgaJob(jobs, 25, PlaceBadges);
  AddTgaJob(jobs, 27, BandOverlay);
  AddTgaJob(jobs, 28, BandBase);
  AddTgaJob(jobs, 29, Cursor);
  AddTgaJob(jobs, 30, InfoIcon);
  AddTgaJob(jobs, 32, RowPanelBase);
  AddTgaJob(jobs, 35, HighlightBar);
  AddTgaJob(jobs, 41, LogoBanner);
  AddTgaJob(jobs, 49, SpinnerTick);
  AddTgaJob(jobs, 54, LoadingLogos);
  AddTgaJob(jobs, 55, Lock);
}
