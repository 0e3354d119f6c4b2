// Index: [SECTION] helpers · [SECTION] body sheet · [SECTION] racing car body · [SECTION] atlases · [SECTION] wheels
#include "tools/car_textures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/art.h"
#include "tools/noise.h"
#include "tools/type_faces.h"

// [SECTION] helpers

namespace {

// Cubic ease from 0 at e0 to 1 at e1, flat outside. The edges may be given in falling order for a
// falling ramp: Smooth(0.98, 0.85, u) is 1 below 0.85 and 0 above 0.98. They must differ, since
// their difference is the divisor.
float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
// Coverage of a band |d| < half, anti-aliased over one texel.
float Band(float d, float half, float texel) { return std::clamp(0.5f - (std::fabs(d) - half) / std::max(texel, 1e-5f), 0.0f, 1.0f); }
// Coverage of the inside of a signed distance (negative inside).
float Inside(float sd, float texel) { return std::clamp(0.5f - sd / std::max(texel, 1e-5f), 0.0f, 1.0f); }
// Signed distance to a rectangle with corners rounded by r, negative inside. hx and hy are the
// full half sizes including the rounding, because r is taken off them first and given back at the
// end. With half sizes 0.4 and 0.34 and r 0.12, the centre gives -0.22 - 0.12 = -0.34, the
// distance to the nearer edge.
float SdRect(float x, float y, float cx, float cy, float hx, float hy, float r = 0) {
  const float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
// The clamp lets callers pass sums and products of coverages without running past either colour.
Rgba Lerp(Rgba a, Rgba b, float t) { return Mix(a, b, std::clamp(t, 0.0f, 1.0f)); }

// A coverage mask placed in a plane of the body: world (a, b) to mask pixels.
struct Decal {
  Mask mask;
  float a0 = 0, b0 = 0, pixelsPerUnit = 100;  // world position of the mask's top-left corner
  // Bilinear sample of the mask, 0 outside it. Rows run downward while b runs upward, hence b0 -
  // b, and the half pixel puts sample points on pixel centres.
  float At(float a, float b) const {
    if (mask.width == 0) return 0;
    const float x = (a - a0) * pixelsPerUnit - 0.5f, y = (b0 - b) * pixelsPerUnit - 0.5f;
    // Stopping one pixel short of the far edges keeps ix + 1 and iy + 1 inside the mask for the
    // four reads below.
    if (x < 0 || y < 0 || x >= mask.width - 1 || y >= mask.height - 1) return 0;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const float fx = x - ix, fy = y - iy;
    const float top = mask.At(ix, iy) * (1 - fx) + mask.At(ix + 1, iy) * fx;
    const float bottom = mask.At(ix, iy + 1) * (1 - fx) + mask.At(ix + 1, iy + 1) * fx;
    return top * (1 - fy) + bottom * fy;
  }
};
// Text centred on (ca, cb) with a cap height of `capHeight` world units.
Decal TextDecal(const std::string& text, Typeface face, float ca, float cb, float capHeight) {
  // The text is rasterised at this fixed size whatever its size on the car; pixelsPerUnit does the
  // scaling.
  const float px = 64.0f;
  const float cap = CapHeight(face, px);
  const float width = TextWidth(face, px, text, 2.0f);
  Decal d;
  // Leaves 8 pixels on either side of the text. The baseline lies 1.3 caps below the top margin,
  // so 0.3 of a cap plus 8 pixels remain under it for strokes that descend.
  d.mask = MakeMask(static_cast<int>(width) + 16, static_cast<int>(cap * 1.6f) + 16);
  DrawText(d.mask, face, px, 8.0f, 8.0f + cap * 1.3f, text, 0, 2.0f);
  d.pixelsPerUnit = cap / capHeight;
  d.a0 = ca - 0.5f * d.mask.width / d.pixelsPerUnit;
  // The middle of the capitals is half a cap above the baseline row. Setting the top edge that
  // many pixels above cb centres the letters themselves, not the mask, on cb.
  d.b0 = cb + (8.0f + cap * 1.3f - 0.5f * cap) / d.pixelsPerUnit;
  return d;
}

// The family's own badge, in local coordinates (-1..1, y up): coverage.
float BadgeShape(CarFamily f, float x, float y, float texel) {
  // The point lists below are written with y downward, so y is negated here: a vertex at y = -1 is
  // the top of the badge. The shapes that do not go through poly use y upward directly.
  auto poly = [&](std::vector<Point> p) { return Inside(SdPolygon(x, -y, p), texel); };
  switch (f) {
    case CarFamily::Storm:  // a lightning bolt
      return poly({{0.2f, -1.0f}, {-0.6f, 0.15f}, {-0.05f, 0.15f}, {-0.3f, 1.0f}, {0.6f, -0.2f}, {0.05f, -0.2f}});
    case CarFamily::Rotor: {  // a rounded triangle in a ring
      // The ring covers radii 0.73 to 0.97, so it stays within the badge's unit square.
      const float ring = Band(std::hypot(x, y) - 0.85f, 0.12f, texel);
      return std::max(ring, poly({{0.0f, -0.6f}, {0.55f, 0.35f}, {-0.55f, 0.35f}}));
    }
    case CarFamily::Spire:  // a spike over a bar
      return std::max(poly({{0.0f, -1.0f}, {0.28f, 0.55f}, {-0.28f, 0.55f}}), Inside(SdRect(x, y, 0, -0.78f, 0.8f, 0.12f), texel));
    case CarFamily::Star: {  // a four-pointed star
      const float a = std::atan2(y, x), r = std::hypot(x, y);
      // cos(2a) reaches 1 in size along the axes and 0 on the diagonals, so the outline runs from
      // radius 1 at the four points to 0.28 between them. The sixth power makes the points narrow.
      const float edge = 0.28f + 0.72f * std::pow(std::fabs(std::cos(2 * a)), 6.0f);
      // r - edge is measured along the ray from the centre, not to the nearest point of the
      // outline; the blend here is two texels wide.
      return Inside(r - edge, texel * 2);
    }
    case CarFamily::Ayron:  // a chevron
      return std::max(Inside(SdSegment(x, y, -0.75f, -0.6f, 0.0f, 0.7f, 0.16f), texel),
                      Inside(SdSegment(x, y, 0.75f, -0.6f, 0.0f, 0.7f, 0.16f), texel));
  }
  return 0;
}

// The shift by one half lets the noise both lighten and darken. Callers pass a different key for
// each surface so that their patterns do not match.
float Grain(int x, int y, std::uint32_t key) { return LatticeHash(x, y, key) - 0.5f; }

}  // namespace

// Takes central differences of the heights in world units, so a given relief keeps its slope even
// where the texels of a sheet differ in size.
Canvas NormalMapFromHeights(const std::vector<float>& h, int w, int ht, const std::vector<float>& texelS,
                            const std::vector<float>& texelT, float strength) {
  Canvas c = MakeCanvas(w, ht);
  auto at = [&](int x, int y) {
    // Reads past the border repeat the edge texel. The map does not wrap round to the opposite
    // side.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, ht - 1);
    return h[static_cast<std::size_t>(y) * w + x];
  };
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      // Keeps the division finite where the surface shrinks to a point or line and a texel has no
      // world size.
      const float ds = std::max(texelS[i], 1e-5f), dt = std::max(texelT[i], 1e-5f);
      const float gs = (at(x + 1, y) - at(x - 1, y)) / (2 * ds) * strength;
      const float gt = (at(x, y - 1) - at(x, y + 1)) / (2 * dt) * strength;  // row above is higher t
      // The normal leans away from rising ground. A slope of 1 along s and none along t gives
      // (-0.707, 0, 0.707), stored below as about (0.146, 0.5, 0.854).
      const Vec3 n = Normalised({-gs, -gt, 1.0f});
      c.At(x, y) = Colour(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1);
    }
  return c;
}

// Asks for byte 128 exactly rather than one half, which would fall between 127 and 128 and leave
// the result to rounding.
Canvas FlatNormalMap(int size) { return MakeCanvas(size, size, Colour(128 / 255.0f, 128 / 255.0f, 1.0f, 1)); }

// [SECTION] body sheet

void PaintBodySheet(const BodySurface& body, int width, int height,
                    const std::function<void(const BodyTexel&, Rgba&, float&)>& paint, Canvas* picture,
                    Canvas* normals) {
  Canvas c = MakeCanvas(width, height);
  std::vector<float> heights(static_cast<std::size_t>(width) * height), ts(heights.size()), tt(heights.size());
  std::vector<float> vs(static_cast<std::size_t>(height));
  // Texel centres, with row 0 at the highest v: for 512 rows the first is 1 - 0.5 / 512, about
  // 0.999.
  for (int y = 0; y < height; ++y) vs[static_cast<std::size_t>(y)] = 1.0f - (static_cast<float>(y) + 0.5f) / height;
  std::vector<SurfaceSample> column;
  for (int x = 0; x < width; ++x) {
    const float u = (static_cast<float>(x) + 0.5f) / width;
    // The surface is sampled a whole column at a time, which is why the outer loop runs over x;
    // the column holds one sample for each entry of vs, in row order.
    body.SampleColumn(u, vs, &column);
    for (int y = 0; y < height; ++y) {
      BodyTexel t;
      t.s = column[static_cast<std::size_t>(y)];
      t.u = u;
      t.v = vs[static_cast<std::size_t>(y)];
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      // du is the change of position per unit of u, so dividing by the number of columns gives the
      // world width of one texel. The row below does the same for v.
      ts[i] = Length(t.s.du) / width;
      tt[i] = Length(t.s.dv) / height;
      t.texel = std::max(ts[i], tt[i]);
      // Fresh defaults for each texel: a painter that leaves them alone gets opaque white and no
      // relief.
      Rgba colour = Colour(1, 1, 1, 1);
      float h = 0;
      paint(t, colour, h);
      c.At(x, y) = colour;
      heights[i] = h;
    }
  }
  *picture = std::move(c);
  // The slopes need the neighbours' heights, so this has to wait until the whole sheet is painted.
  // Callers that want no normal map may pass null for normals; picture must be given.
  if (normals) *normals = NormalMapFromHeights(heights, width, height, ts, tt, 1.0f);
}

// [SECTION] racing car body

namespace {

// World distance from a texel to a parameter rectangle (negative inside).
float SdParam(const BodyTexel& t, const ParamRect& r) {
  // The lengths of the derivatives turn parameter differences into world units at this texel. A
  // texel 0.01 outside in u, where du is 4 units long, is 0.04 away. The measure is local, so it
  // is dependable near the rectangle rather than far from it.
  const float lu = Length(t.s.du), lv = Length(t.s.dv);
  const float du = std::max(r.u0 - t.u, t.u - r.u1) * lu, dv = std::max(r.v0 - t.v, t.v - r.v1) * lv;
  // Both positive means the texel lies off a corner. Otherwise the larger of the two is the
  // distance to the nearest side, negative when inside.
  if (du > 0 && dv > 0) return std::hypot(du, dv);
  return std::max(du, dv);
}

}  // namespace

// Builds one painter function and hands it to PaintBodySheet. The function lays its layers in
// order, each covering those before it, and changes the height h alongside the colour so that the
// normal map shows the same seams. Moving a layer changes what hides what: glass and its frames
// come last, over liveries and panel lines.
void PaintCarBody(const CarDesign& d, const BodySurface& body, const std::vector<ParamRect>& glass,
                  const std::vector<ParamRect>& lenses, Canvas* picture, Canvas* normals) {
  const BodyShape& sh = d.shape;
  const PanelLayout& pl = d.panels;
  const Rgba black = Hex(0x0b0c0e), plastic = Hex(0x15171a), chrome = Hex(0xb8bec8);
  const Rgba windowTint = Hex(0x06080c);
  // A rearDoorRear of 0 means the car has no rear door, so the centre is then taken over the front
  // door alone.
  const float doorCentre = 0.5f * (pl.doorFront + (pl.rearDoorRear != 0 ? pl.rearDoorRear : pl.doorRear));
  // The three texts are drawn once here and only sampled inside the painter, which runs for each
  // texel of the sheet.
  const Decal police = TextDecal("POLICE", Typeface::CondensedBold, doorCentre, -0.1f, 0.17f);
  const Decal number = TextDecal(std::to_string(d.model), Typeface::SansBold, doorCentre, -0.06f, 0.15f);
  // The plate number follows from the model, so it stays the same from run to run: model 5 gives
  // 100 + 35 = 135.
  const Decal plate = TextDecal("MG " + std::to_string(100 + d.model * 7), Typeface::MonoBold, 0.0f, -0.21f, 0.06f);
  // x grows toward the front. A texel must lie within these end zones as well as face forward or
  // back to count as nose or tail, which keeps sloping parts further in, such as the windscreen,
  // out of them.
  const float frontFace = sh.xFront - 0.55f, rearFace = sh.xRear + 0.5f;
  const std::uint32_t key = 9100 + static_cast<std::uint32_t>(d.model);

  auto paint = [&](const BodyTexel& t, Rgba& c, float& h) {
    const Vec3 p = t.s.p, n = t.s.n;
    const float px = t.texel;
    const int span = t.s.span;
    const float side = t.s.left ? -1.0f : 1.0f;
    // Along the side, a reads forward as the viewer on that side sees it.
    const float belt = sh.belt.At(p.x);
    // The tests here compare spans by order, so they depend on the kSpan constants keeping their
    // sequence around the section.
    const bool sideFacing = std::fabs(n.z) > 0.35f && span >= kSpanRocker && span <= kSpanDeckEdge;
    const bool topFacing = n.y > 0.4f && span >= kSpanShoulder;
    const bool nose = n.x > 0.45f && p.x > frontFace;
    const bool tail = n.x < -0.45f && p.x < rearFace;
    // The lattice is finer than the sheet: neighbouring columns are 4 cells apart and rows 8, so
    // each texel draws its own grain value.
    const float flake = 0.96f + 0.05f * Grain(static_cast<int>(t.u * 4096), static_cast<int>(t.v * 4096), key);
    // The paint itself is clear in the picture's alpha and every layer laid over it opaque, so
    // the paint compositor can lay another colour where the paint shows.
    c = Scale(d.paint, flake);
    c.a = 0;
    // Wheel wells leave before any other layer, so stripes, grooves and lamp housings cannot reach
    // them, and their relief stays 0.
    if (span <= kSpanWellTop) {
      c = Hex(0x050506);
      return;
    }
    auto over = [&](Rgba colour, float k) { c = Lerp(c, colour, k); };
    // A seam is darkened and sunk by the same coverage k, which keeps the shading and the normal
    // map in step. Alpha is forced to 1 because c still has alpha 0 over bare paint, and a seam
    // must count as a layer there.
    auto groove = [&](float k, float depth = 0.004f) {
      over(WithAlpha(Scale(c, 0.3f), 1), k);
      h -= depth * k;
    };

    // Lower body: skirts, lips and the diffuser in black.
    const float floorY = sh.underside.At(p.x);
    // The rocker is black on each car; the skirt adds a strip up to 0.2 above the underside where
    // the design asks for it.
    if (span == kSpanRocker || (d.sideSkirts && sideFacing && p.y < floorY + 0.2f)) over(plastic, 1);
    if (nose && p.y < floorY + 0.07f) over(plastic, 1);
    if (tail && p.y < floorY + 0.16f) over(plastic, 1);

    // Stripes and liveries.
    // Over the top, and down the nose to its intake and the tail to its lamps.
    const float stripeFloor = nose ? floorY + 0.24f + pl.grilleHeight : tail ? belt + 0.05f : floorY;
    // stripeFloor ends the stripes above the intake at the nose and above the lamps at the tail;
    // elsewhere it is the underside and cuts nothing off the top.
    if (d.stripes && span >= kSpanRocker && (topFacing || nose || tail) && p.y > stripeFloor) {
      const float z = std::fabs(p.z);
      // Mirrored through |z|: each stripe covers 0.105 to 0.275 from the centre line, with a thin
      // gap at 0.19 that splits it in two.
      over(d.accent, std::max(Band(z - 0.19f, 0.085f, px), 0.0f) * (1 - Band(z - 0.19f, 0.012f, px)));
    }
    if (d.raceLivery) {
      // The band fades in from the rear between 0.3 and 0.6 ahead of the tail end instead of
      // starting with a hard edge.
      if (sideFacing) over(d.accent, Band(p.y + 0.27f, 0.05f, px) * Smooth(sh.xRear + 0.3f, sh.xRear + 0.6f, p.x));
      // Uses p.z and not its absolute value, so this is a single stripe on the +z side, from 0.28
      // to 0.56.
      if (topFacing || nose) over(d.accent, Band(p.z - 0.42f, 0.14f, px));
      if (sideFacing) {
        // Mirrors x about the door centre on the left side so that the number reads the right way
        // round on both. With the centre at 0.1, a left-hand texel at x = 0.3 samples the decal at
        // -0.1.
        const float a = side * (p.x - doorCentre);
        const float r = std::hypot(a, p.y + 0.06f);
        // The disc shares its centre height, -0.06, with the number decal; move them together.
        over(Hex(0xf4f4f2), Inside(r - 0.2f, px));
        over(Hex(0x101114), number.At(doorCentre + a, p.y));
      }
    }
    if (d.grade == CarGrade::Police && sideFacing) {
      const float doorEnd = pl.rearDoorRear != 0 ? pl.rearDoorRear : pl.doorRear;
      // The panel reaches 0.1 beyond the doors at either end and runs from y = -0.45 up to 0.04
      // below the belt.
      const float white = Inside(SdRect(p.x, p.y, 0.5f * (pl.doorFront + doorEnd), 0.5f * (-0.45f + belt - 0.04f),
                                        0.5f * (pl.doorFront - doorEnd) + 0.1f, 0.5f * (belt - 0.04f + 0.45f)),
                                 px);
      over(d.accent, white);
      // Cells are 0.09 long and 0.045 high, and the parity of column plus row picks the colour.
      // The 100 keeps the sum positive, since fmod of a negative number is negative: column 1 and
      // row -2 give 99, which is odd and therefore blue.
      const float check = std::fmod(std::floor(p.x / 0.09f) + std::floor((p.y - belt) / 0.045f) + 100.0f, 2.0f);
      over(check > 0.5f ? Hex(0x1d4fd8) : Hex(0xf2f4f7), Band(p.y - (belt - 0.075f), 0.045f, px));
      const float a = side * (p.x - doorCentre);
      over(Hex(0x10306e), police.At(doorCentre + a, p.y));
    }

    // Panel lines.
    if (sideFacing) {
      const float lean = 0.06f * (p.y - belt);
      // A seam position of 0 means there is no such seam, so cars without a rear door skip the
      // third.
      for (float x : {pl.doorFront, pl.doorRear, pl.rearDoorRear})
        if (x != 0 && p.y < belt + 0.05f) groove(Band(p.x - x + lean, 0.004f, px));
      // These two cuts run lengthwise, ahead of the front wheels and behind the rear ones; the
      // 0.45 offset from the axles keeps them off the wheel arches.
      if (p.x > d.frontAxle + 0.45f && p.y < 0.0f) groove(Band(p.y + 0.24f, 0.003f, px));
      if (p.x < d.rearAxle - 0.45f && p.y < 0.05f) groove(Band(p.y + 0.2f, 0.003f, px));
      // Door handle: a shallow recess with a dark pull.
      const float hx = pl.doorRear + 0.22f, hy = belt - 0.12f;
      const float handle = Inside(SdRect(p.x, p.y, hx, hy, 0.09f, 0.018f, 0.012f), px);
      over(Scale(c, 0.45f), handle);
      h -= 0.004f * handle;
      // The round cut behind the rear axle is on the right side only.
      if (!t.s.left) {
        const float r = std::hypot(p.x - (d.rearAxle + 0.72f), p.y - (belt - 0.07f));
        groove(Band(r - 0.065f, 0.003f, px));
      }
      // Side intakes ahead of the rear wheels.
      if (pl.sideIntakeX != 0) {
        const float ix = pl.sideIntakeX, top = belt - 0.06f;
        const float sd = std::max({SdRect(p.x, p.y, ix - 0.1f, 0.5f * (top - 0.32f), 0.34f, 0.5f * (top + 0.32f)),
                                   (p.x - ix - 0.24f) + 0.6f * (p.y - top), 0.0f - 100.0f});
        const float k = Inside(sd, px);
        // One bright bar for each 0.05 of height, counted from the top of the intake.
        const float fins = 0.5f + 0.5f * std::cos((p.y - top) / 0.05f * 6.2831853f);
        over(Lerp(Hex(0x050506), Hex(0x2a2c30), fins * 0.6f), k);
        h -= 0.01f * k * (0.6f + 0.4f * fins);
      }
    }
    if (topFacing) {
      const float z = std::fabs(p.z), zs = sh.sillWidth * 0.98f;
      // The lengthwise cuts run only along the hood and the deck, the crosswise ones only between
      // them. The small 0.02 overlap makes the corners meet.
      if (p.x > pl.hoodRear - 0.02f) groove(Band(z - zs, 0.004f, px));
      if (z < zs) groove(Band(p.x - pl.hoodRear, 0.004f, px));
      if (p.x < pl.deckFront + 0.02f) groove(Band(z - zs, 0.004f, px));
      if (z < zs) groove(Band(p.x - pl.deckFront, 0.004f, px));
      // z is already |p.z|, so one call makes a matching pair of vents, or a single one across the
      // centre when z0 is 0.
      auto louvres = [&](float x0, float x1, float z0, float z1, float pitch) {
        const float k = Inside(SdRect(p.x, z, 0.5f * (x0 + x1), 0.5f * (z0 + z1), 0.5f * (x1 - x0), 0.5f * (z1 - z0), 0.02f), px);
        if (k <= 0) return;
        // The slot fills the middle 56 percent of each pitch: for a pitch of 0.08 it is 0.045
        // wide. Adding 100 pitches keeps fmod positive for texels in the soft edge just before x0.
        const float slot = Band(std::fmod(p.x - x0 + 100.0f * pitch, pitch) - 0.5f * pitch, 0.28f * pitch, px);
        over(Hex(0x060607), k * slot);
        over(Scale(c, 0.7f), k * (1 - slot) * 0.3f);
        h -= 0.006f * k * slot;
      };
      // Only whether hoodVentX is zero matters here; the vent's place is taken from the front
      // axle.
      if (pl.hoodVentX != 0) louvres(d.frontAxle - 0.35f, d.frontAxle + 0.35f, 0.25f, 0.6f, 0.07f);
      if (d.grade == CarGrade::GTR) louvres(d.frontAxle - 0.5f, d.frontAxle - 0.1f, zs + 0.04f, zs + 0.24f, 0.06f);
      if (pl.engineVents != 0) louvres(d.rearAxle - 0.3f, pl.deckFront - 0.12f, 0.0f, 0.6f, 0.08f);
    }

    // The nose: intakes, grille mesh, badge.
    if (nose) {
      const float yb = floorY;
      // The mouths are described for one half of the car and mirrored by |z|, so a rectangle
      // centred at z = 0.92 appears on both sides.
      const float z = std::fabs(p.z);
      float mouth = 0;
      const float gh = pl.grilleHeight;
      switch (d.family) {
        case CarFamily::Storm: mouth = SdRect(z, p.y, 0, yb + 0.1f + 0.5f * gh, 0.85f, 0.5f * gh, 0.07f); break;
        case CarFamily::Rotor: mouth = SdRect(z, p.y, 0, yb + 0.12f + 0.5f * gh, 0.55f, 0.5f * gh, 0.1f); break;
        case CarFamily::Spire:
          // The smaller of two signed distances joins the shapes, here the centre opening and the
          // outer pair. Star and Ayron do the same.
          mouth = std::min(SdRect(z, p.y, 0, yb + 0.1f + 0.5f * gh, 0.5f, 0.5f * gh, 0.05f),
                           SdRect(z, p.y, 0.92f, yb + 0.12f + 0.5f * gh, 0.22f, 0.5f * gh + 0.02f, 0.05f));
          break;
        case CarFamily::Star:
          mouth = std::min(SdRect(z, p.y, 0, yb + 0.1f + 0.5f * gh, 0.75f, 0.5f * gh, 0.05f),
                           SdRect(z, p.y, 0, -0.18f, 0.42f, 0.08f, 0.04f));
          break;
        case CarFamily::Ayron:
          mouth = std::min(SdRect(z, p.y, 0.72f, yb + 0.14f + 0.5f * gh, 0.3f, 0.5f * gh + 0.04f, 0.08f),
                           SdRect(z, p.y, 0, yb + 0.1f + 0.04f, 0.32f, 0.05f, 0.03f));
          break;
      }
      // Coverage of the intake; the badge below uses it too, so that it is hidden wherever the
      // mouth lies.
      const float k = Inside(mouth, px);
      if (k > 0) {
        // Honeycomb: dark cells with lighter walls.
        const float hx = p.z / 0.045f, hy = p.y / 0.039f;
        const float row = std::floor(hy);
        // Odd rows move by half a cell. As with the police checks, the 100 keeps fmod from going
        // negative below y = 0.
        const float cx = hx + (std::fmod(row + 100.0f, 2.0f) > 0.5f ? 0.5f : 0.0f);
        const float cell = std::hypot(cx - std::floor(cx) - 0.5f, hy - row - 0.5f);
        const float wall = Smooth(0.32f, 0.45f, cell);
        over(Lerp(Hex(0x030304), Hex(0x2b2d31), wall), k);
        // Cells sink by the full 0.012 while the walls stay level; the next line cuts a fine edge
        // round the whole opening.
        h -= 0.012f * k * (1 - wall);
        h -= 0.004f * Band(mouth, 0.006f, px);
      }
      const float badgeY = d.family == CarFamily::Star ? -0.04f : yb + 0.2f + gh;
      // Dividing by 0.075 brings the position into the badge's -1..1 square, making it 0.15
      // across. The texel size must be divided too, or the soft edge would have the wrong width.
      const float bk = BadgeShape(d.family, p.z / 0.075f, (p.y - badgeY) / 0.075f, px / 0.075f) * (1 - k);
      over(chrome, bk);
      h += 0.003f * bk;
    }
    if (tail) {
      const float z = std::fabs(p.z);
      const float plateK = Inside(SdRect(p.z, p.y, 0, -0.21f, 0.3f, 0.085f, 0.015f), px);
      over(Hex(0xe9ecef), plateK);
      // Seen from behind, the car's right (+z) is the viewer's right: the text runs toward +z.
      over(Hex(0x141519), plateK * plate.At(p.z, p.y));
      // Draws a dark upright at each end of the plate, from 0.1 below its middle to 0.1 above.
      over(black, Band(p.y + 0.21f, 0.1f, px) * Band(z - 0.3f, 0.012f, px) * 0.8f);
      const float badge = BadgeShape(d.family, p.z / 0.07f, (p.y - 0.02f) / 0.07f, px / 0.07f);
      over(chrome, badge);
      h += 0.003f * badge;
      // Lid's rear cut.
      groove(Band(p.y - (sh.deck.At(p.x) - 0.14f), 0.004f, px) * (z < sh.sillWidth ? 1.0f : 0.0f));
    }

    // Lamp housings under the lenses.
    for (const ParamRect& r : lenses) {
      const float sd = SdParam(t, r);
      // The housing and its groove end about 0.03 outside the lens, so texels beyond 0.05 can skip
      // the work. Raise this limit if either is made wider.
      if (sd > 0.05f) continue;
      over(Hex(0x08090b), Inside(sd - 0.025f, px));
      h -= 0.003f * Band(sd - 0.025f, 0.004f, px);
    }

    // Windows and their frames.
    if (d.cabin.blackPillars && span >= kSpanGreenhouse && t.s.cabin > 0.15f && span == kSpanGreenhouse) over(black, 1);
    for (const ParamRect& r : glass) {
      const float sd = SdParam(t, r);
      if (sd > 0.05f) continue;
      // The frame reaches 0.03 beyond the pane. It is laid over the pane area as well, which the
      // tint then covers.
      over(black, Inside(sd - 0.03f, px));
      const float inside = Inside(sd, px);
      const float shade = Smooth(-0.2f, 0.9f, p.y);
      // The tint grows lighter with height, up to 60 percent of the way to the second colour at y
      // = 0.9.
      over(Lerp(windowTint, Hex(0x15191f), shade * 0.6f), inside);
      h -= 0.002f * Band(sd - 0.03f, 0.005f, px);
    }
  };
  PaintBodySheet(body, 1024, 512, paint, picture, normals);
}

// [SECTION] atlases

namespace {

// Paints `fill` into the GL rectangle r of a square canvas (rows top first).
template <class Fn>
void PaintRegion(Canvas& c, const UvRect& r, Fn fill) {
  // Both edges are rounded the same way, so regions that share a border in the atlas meet without
  // a gap or an overlap.
  const int x0 = static_cast<int>(std::lround(r.s0 * c.width)), x1 = static_cast<int>(std::lround(r.s1 * c.width));
  // t runs upward and rows downward, so the top edge t1 gives the first row: t from 0.5 to 1 on
  // 256 rows covers rows 0 to 127.
  const int y0 = static_cast<int>(std::lround((1 - r.t1) * c.height)), y1 = static_cast<int>(std::lround((1 - r.t0) * c.height));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // u and v run 0 to 1 within the region, taken at texel centres, with v upward. An empty
      // region never gets here, so the division is by at least 1.
      const float u = (x + 0.5f - x0) / static_cast<float>(x1 - x0), v = 1.0f - (y + 0.5f - y0) / static_cast<float>(y1 - y0);
      c.At(x, y) = fill(u, v, x, y);
    }
}
// Heights for the same regions.
template <class Fn>
void HeightRegion(std::vector<float>& h, int w, int ht, const UvRect& r, Fn fill) {
  // Has to round exactly as PaintRegion does, or the relief would slip against the picture.
  const int x0 = static_cast<int>(std::lround(r.s0 * w)), x1 = static_cast<int>(std::lround(r.s1 * w));
  const int y0 = static_cast<int>(std::lround((1 - r.t1) * ht)), y1 = static_cast<int>(std::lround((1 - r.t0) * ht));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const float u = (x + 0.5f - x0) / static_cast<float>(x1 - x0), v = 1.0f - (y + 0.5f - y0) / static_cast<float>(y1 - y0);
      h[static_cast<std::size_t>(y) * w + x] = fill(u, v);
    }
}

// For flat atlases, where one world size stands for each texel; it sets how steep the heights
// look.
Canvas NormalsOf(const std::vector<float>& h, int w, int ht, float texelWorld) {
  const std::vector<float> t(h.size(), texelWorld);
  return NormalMapFromHeights(h, w, ht, t, t, 1.0f);
}

}  // namespace

void PaintCarTrim(const CarDesign& d, Canvas* picture, Canvas* normals) {
  const int s = 256;
  Canvas c = MakeCanvas(s, s, Hex(0x202226));
  // Regions without a HeightRegion call keep height 0 and come out flat.
  std::vector<float> h(static_cast<std::size_t>(s) * s, 0.0f);
  PaintRegion(c, trim::kPaint, [&](float, float, int x, int y) { return Scale(d.paint, 0.97f + 0.05f * Grain(x, y, 31)); });
  PaintRegion(c, trim::kCarbon, [&](float u, float v, int, int) {
    const float wx = std::fmod(u * 24, 1.0f), wy = std::fmod(v * 24, 1.0f);
    // Cells alternate like a chessboard on a 24 by 24 grid, and the sheen runs across u in one
    // kind and across v in the other. Brightness peaks mid-cell, as a thread does when it passes
    // over another.
    const bool weave = (static_cast<int>(u * 24) + static_cast<int>(v * 24)) % 2 == 0;
    const float k = weave ? 0.5f + 0.5f * std::sin(wx * 3.14159f) : 0.5f + 0.5f * std::sin(wy * 3.14159f);
    return Scale(Hex(0x1c1e22), 0.7f + 0.5f * k);
  });
  HeightRegion(h, s, s, trim::kCarbon, [&](float u, float v) {
    // Repeats the cell choice used for the colour, so raised threads are also the bright ones.
    // Change both together.
    const bool weave = (static_cast<int>(u * 24) + static_cast<int>(v * 24)) % 2 == 0;
    return 0.0015f * (weave ? std::sin(std::fmod(u * 24, 1.0f) * 3.14159f) : std::sin(std::fmod(v * 24, 1.0f) * 3.14159f));
  });
  PaintRegion(c, trim::kBlack, [&](float, float, int x, int y) { return Scale(Hex(0x141518), 0.92f + 0.16f * Grain(x, y, 32)); });
  PaintRegion(c, trim::kChrome, [&](float, float v, int x, int y) {
    return Scale(Hex(0xc4cad4), 0.8f + 0.25f * v + 0.05f * Grain(x, y, 33));
  });
  PaintRegion(c, trim::kPipeEnd, [&](float u, float v, int, int) {
    // r is 0 at the centre and 1 at the middle of each side, giving a pale rim outside 0.78, a
    // grey wall down to 0.64 and a dark bore.
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    if (r > 0.78f) return Hex(0xd2d6dc);
    if (r > 0.64f) return Hex(0x6a6e74);
    return Scale(Hex(0x0a0a0b), 0.6f + 0.4f * r);
  });
  // The step at 0.7 falls within the grey wall of the picture.
  HeightRegion(h, s, s, trim::kPipeEnd, [&](float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2 < 0.7f ? -0.01f : 0.0f; });
  PaintRegion(c, trim::kMirrorGlass, [&](float, float v, int, int) { return Lerp(Hex(0x34404e), Hex(0x8a9aac), v); });
  PaintRegion(c, trim::kAccent, [&](float, float, int, int) { return d.accent; });
  PaintRegion(c, trim::kDarkMetal, [&](float u, float, int x, int y) {
    return Scale(Hex(0x3a3d42), 0.85f + 0.1f * std::sin(u * 200.0f) + 0.05f * Grain(x, y, 34));
  });
  *picture = c;
  *normals = NormalsOf(h, s, s, 0.004f);
}

void PaintCarLamps(const CarDesign& d, Canvas* picture, Canvas* normals) {
  const int s = 256;
  Canvas c = MakeCanvas(s, s, Hex(0x0a0b0d));
  std::vector<float> h(static_cast<std::size_t>(s) * s, 0.0f);
  const CarFamily f = d.family;
  // Headlight: a dark housing with the family's light units and a bright brow.
  PaintRegion(c, lamp::kHead, [&](float u, float v, int, int) {
    const float ax = u * 4.0f, ay = v;  // the lens is about four times as wide as tall
    Rgba col = Lerp(Hex(0x101216), Hex(0x2a2e36), v);
    // Draws one round lamp into col, so later units and the brow cover earlier ones. cx is in the
    // stretched ax units, 0 to 4, and the brightness rises toward the centre.
    auto unit = [&](float cx, float r) {
      const float d0 = std::hypot(ax - cx, ay - 0.5f);
      const float glass = Smooth(r, r - 0.03f, d0);
      const float rim = Band(d0 - r, 0.03f, 0.02f);
      col = Lerp(col, Lerp(Hex(0x9aa4b4), Hex(0xf4f8ff), Smooth(r, 0.0f, d0)), glass);
      col = Lerp(col, Hex(0xd8dde6), rim);
    };
    switch (f) {
      case CarFamily::Storm: unit(1.05f, 0.3f); unit(1.85f, 0.3f); break;
      case CarFamily::Rotor: unit(1.0f, 0.4f); unit(2.0f, 0.34f); break;
      // Centres fall at 0.9, 1.52, 2.14 and 2.76, leaving gaps between lamps of radius 0.18.
      case CarFamily::Spire: for (int k = 0; k < 4; ++k) unit(0.9f + 0.62f * k, 0.18f); break;
      case CarFamily::Star: unit(0.9f, 0.26f); unit(1.55f, 0.26f); unit(2.2f, 0.26f); break;
      case CarFamily::Ayron: for (int k = 0; k < 5; ++k) unit(0.8f + 0.5f * k, 0.14f); break;
    }
    // The running-light brow along the top (and around the units for Star).
    const float brow = Band(v - 0.82f, 0.05f, 0.02f) * Smooth(0.05f, 0.15f, u) * Smooth(0.98f, 0.85f, u);
    col = Lerp(col, Hex(0xf2f6ff), brow);
    return col;
  });
  // Tail and brake lenses share this design so that they match side by side; the brake one differs
  // only by a slightly darker scale.
  auto redLens = [&](float u, float v, bool brake) {
    Rgba col = Hex(0x3a0508);
    const float ax = u * 2.0f;
    switch (f) {
      case CarFamily::Rotor: {  // round lamps
        const float dd = std::hypot(ax - 1.0f, v - 0.5f);
        col = Lerp(Hex(0x120204), Lerp(Hex(0xff4a3a), Hex(0x9a0c10), Smooth(0.0f, 0.45f, dd)), Smooth(0.47f, 0.43f, dd));
        col = Lerp(col, Hex(0xffd0c0), Band(dd - 0.22f, 0.03f, 0.02f));
        break;
      }
      case CarFamily::Spire:
      case CarFamily::Ayron: {  // slim light blades
        const float blade = Band(v - 0.5f, 0.22f, 0.04f);
        col = Lerp(Hex(0x120204), Lerp(Hex(0xc01018), Hex(0xff6450), Band(v - 0.5f, 0.07f, 0.05f)), blade);
        break;
      }
      default: {  // segmented bars
        // ax runs to 2, so ax * 3 gives six segments, each filling 76 percent of its pitch.
        const float seg = Band(std::fmod(ax * 3.0f, 1.0f) - 0.5f, 0.38f, 0.05f);
        col = Lerp(Hex(0x2a0306), Lerp(Hex(0xb0101a), Hex(0xff5a48), Band(v - 0.5f, 0.18f, 0.1f)), seg * Band(v - 0.5f, 0.36f, 0.05f));
        break;
      }
    }
    if (brake) col = Scale(col, 0.92f);
    return col;
  };
  PaintRegion(c, lamp::kTail, [&](float u, float v, int, int) { return redLens(u, v, false); });
  PaintRegion(c, lamp::kBrake, [&](float u, float v, int, int) { return redLens(u, v, true); });
  PaintRegion(c, lamp::kReverse, [&](float u, float v, int, int) {
    const float k = Inside(SdRect(u, v, 0.5f, 0.5f, 0.4f, 0.34f, 0.12f), 0.03f);
    return Lerp(Hex(0x15171b), Lerp(Hex(0xc8ccd4), Hex(0xffffff), v), k);
  });
  PaintRegion(c, lamp::kIndicator, [&](float u, float v, int, int) {
    const float k = Inside(SdRect(u, v, 0.5f, 0.5f, 0.42f, 0.36f, 0.15f), 0.03f);
    return Lerp(Hex(0x1a1206), Lerp(Hex(0xd07010), Hex(0xffb040), v), k);
  });
  PaintRegion(c, lamp::kRim, [&](float, float v, int, int) { return Lerp(Hex(0x0c0d10), Hex(0x30343a), v); });
  PaintRegion(c, lamp::kBarRed, [&](float u, float v, int, int) {
    // About nine and a half ripples across the bar; the height regions below use the same sine, so
    // bright facets are also the raised ones.
    const float facet = 0.75f + 0.25f * std::sin(u * 60.0f);
    return Scale(Lerp(Hex(0x7a0810), Hex(0xff3030), v), facet);
  });
  PaintRegion(c, lamp::kBarBlue, [&](float u, float v, int, int) {
    const float facet = 0.75f + 0.25f * std::sin(u * 60.0f);
    return Scale(Lerp(Hex(0x08207a), Hex(0x3a6aff), v), facet);
  });
  PaintRegion(c, lamp::kBarHousing, [&](float u, float, int, int) { return Scale(Hex(0x1a1c20), 0.9f + 0.1f * std::sin(u * 40.0f)); });
  HeightRegion(h, s, s, lamp::kBarRed, [&](float u, float) { return 0.001f * std::sin(u * 60.0f); });
  HeightRegion(h, s, s, lamp::kBarBlue, [&](float u, float) { return 0.001f * std::sin(u * 60.0f); });
  *picture = c;
  *normals = NormalsOf(h, s, s, 0.003f);
}

Canvas PaintCarGlass(Rgba tint) {
  const int s = 64;
  Canvas c = MakeCanvas(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float v = 1.0f - (y + 0.5f) / s, u = (x + 0.5f) / s;
      // Darker toward the top edge (a shade band), slightly clearer in the middle.
      const float a = 0.42f + 0.14f * Smooth(0.75f, 1.0f, v) + 0.04f * Smooth(0.0f, 0.1f, 0.5f - std::fabs(u - 0.5f));
      // The sum can reach 0.42 + 0.14 + 0.04 = 0.6 near the top, and the clamp holds it at 0.58.
      c.At(x, y) = Colour(tint.r, tint.g, tint.b, std::clamp(a, 0.36f, 0.58f));
    }
  return c;
}

// [SECTION] wheels

void PaintWheelAtlas(Rgba rim, bool city, Canvas* picture, Canvas* normals) {
  const int s = 256;
  Canvas c = MakeCanvas(s, s, Hex(0x111214));
  std::vector<float> h(static_cast<std::size_t>(s) * s, 0.0f);
  // Tread: tileable blocks with a centre groove; tiled 12 times around the wheel.
  auto tread = [&](float u, float v) {
    // Three whole blocks fit the region, so the pattern meets itself when tiled. The upper half is
    // shifted by half a block.
    const float block = std::fmod(u * 3.0f + (v > 0.5f ? 0.5f : 0.0f), 1.0f);
    const float groove = std::max(Band(v - 0.5f, 0.04f, 0.01f), Band(std::fabs(v - 0.5f) - 0.27f, 0.025f, 0.01f));
    // A cross cut through the middle of each block, faded out near the centre line so that it
    // stops short of the centre groove.
    const float sipe = Band(block - 0.5f, 0.05f, 0.02f) * Smooth(0.08f, 0.14f, std::fabs(v - 0.5f));
    // city deepens the cross cuts here and picks a plain centre for the cap below; the rest of the
    // atlas ignores it.
    return std::max(groove, sipe * (city ? 1.0f : 0.7f));
  };
  PaintRegion(c, wheel::kTread, [&](float u, float v, int x, int y) {
    return Scale(Hex(0x1b1c1e), (0.9f + 0.1f * Grain(x, y, 41)) * (1 - 0.6f * tread(u, v)));
  });
  // Uses the same tread function as the colour, so the dark cuts are the deep ones, down to 0.006.
  HeightRegion(h, s, s, wheel::kTread, [&](float u, float v) { return -0.006f * tread(u, v); });
  PaintRegion(c, wheel::kSidewall, [&](float u, float v, int x, int y) {
    const float ribs = 0.5f + 0.5f * std::sin(v * 40.0f);
    // Four short marks at equal steps along u, on the part of the sidewall between v = 0.45 and
    // 0.65.
    const float mark = Band(v - 0.55f, 0.1f, 0.02f) * Band(std::fmod(u * 4.0f, 1.0f) - 0.5f, 0.18f, 0.02f);
    return Scale(Hex(0x1e1f22), 0.92f + 0.05f * ribs + 0.03f * Grain(x, y, 42) + 0.5f * mark);
  });
  HeightRegion(h, s, s, wheel::kSidewall, [&](float, float v) { return 0.0006f * std::sin(v * 40.0f); });
  PaintRegion(c, wheel::kRim, [&](float u, float v, int x, int y) {
    const float brushed = 0.92f + 0.06f * std::sin(v * 300.0f + u * 3.0f) + 0.03f * Grain(x, y, 43);
    return Scale(rim, brushed * (0.85f + 0.2f * v));
  });
  PaintRegion(c, wheel::kDark, [&](float, float, int x, int y) { return Scale(Hex(0x26282c), 0.9f + 0.1f * Grain(x, y, 44)); });
  PaintRegion(c, wheel::kCap, [&](float, float v, int, int) {
    // Radius runs along v: a polished cap with a dark ring and centre.
    if (v > 0.55f) return Scale(rim, 0.9f);
    if (v > 0.42f) return Hex(0x15161a);
    return city ? Hex(0x9aa0a8) : Lerp(Hex(0x2a2d33), Hex(0xd0d4da), v * 2.0f);
  });
  *picture = c;
  *normals = NormalsOf(h, s, s, 0.004f);
}

// One small atlas holds both parts, split at half height, so the model's texture coordinates must
// keep to the same split. The relief is flat.
void PaintWheelSupport(Canvas* picture, Canvas* normals) {
  const int s = 64;
  Canvas c = MakeCanvas(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // Top half the caliper (red), bottom half the hub (dark steel); rows top first.
      const bool caliper = y < s / 2;
      c.At(x, y) = caliper ? Scale(Hex(0xc4161c), 0.85f + 0.15f * Grain(x, y, 51)) : Scale(Hex(0x44474d), 0.9f + 0.1f * Grain(x, y, 52));
    }
  *picture = c;
  *normals = FlatNormalMap(s);
}
