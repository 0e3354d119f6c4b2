// The sky: five BMP faces of the sky box (entries 14..18), evaluated from one night-sky function
// of the view direction so the faces meet without seams, and the horizon band (TGA slot 1), a
// strip of distant city haze and skyline that tiles around the horizon.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/art.h"
#include "tools/generator.h"
#include "tools/noise.h"

Rgba NightSky(float x, float y, float z) {
  const float len = std::sqrt(x * x + y * y + z * z);
  x /= len;
  y /= len;
  z /= len;
  const float elevation = std::asin(std::clamp(y, -1.0f, 1.0f));  // 0 at the horizon
  const float e = std::clamp(elevation / 1.5707963f, 0.0f, 1.0f);
  // Dark blue to navy upward, the city's orange-violet glow near the horizon.
  const Rgba zenith = Hex(0x02040c), high = Hex(0x081230), low = Hex(0x1e1a48);
  Rgba c = e > 0.35f ? Mix(high, zenith, (e - 0.35f) / 0.65f) : Mix(low, high, e / 0.35f);
  const float glow = std::exp(-e * 9.0f);
  const float heading = std::atan2(z, x);
  const float patchy = 0.75f + 0.25f * Fbm(heading * 1.2f + 10.0f, 3.0f, 1501, 3, 0, 0);
  c = Mix(c, Hex(0x5a2a58), 0.8f * glow * patchy);
  c = Mix(c, Hex(0xb0603a), 0.55f * std::exp(-e * 28.0f) * patchy);
  // Thin clouds lit from below.
  const float cloud = Fbm(x / (y + 0.25f) * 1.5f + 20.0f, z / (y + 0.25f) * 1.5f + 20.0f, 1502, 5);
  c = Mix(c, Hex(0x2a2040), std::clamp((cloud - 0.55f) * 2.0f, 0.0f, 0.5f) * (1.0f - e));
  // Faint stars, thinning toward the glowing horizon.
  const float u = (heading + 3.14159265f) * 160.0f, v = elevation * 160.0f;
  const int cx = static_cast<int>(std::floor(u)), cy = static_cast<int>(std::floor(v));
  const float h = LatticeHash(cx, cy, 1503);
  if (h > 0.985f && e > 0.08f) {
    const float sx = LatticeHash(cx, cy, 1504), sy = LatticeHash(cx, cy, 1505);
    const float d = std::hypot(u - cx - sx, v - cy - sy);
    const float star = std::max(0.0f, 1.0f - d * 2.5f) * (h - 0.985f) / 0.015f * std::min(1.0f, e * 4.0f);
    c = Mix(c, Colour(0.8f, 0.85f, 1.0f), star * 0.6f);
  }
  // Three times as bright as shown.
  return Colour(std::min(1.0f, c.r * 3.0f), std::min(1.0f, c.g * 3.0f), std::min(1.0f, c.b * 3.0f));
}

float SkylineHeight(float x, float maxHeight, std::uint32_t key, int period) {
  // Blocks of varying width: step through columns in lots of 6..20 pixels.
  const int block = static_cast<int>(std::floor(x / 9.0f));
  const int p = period > 0 ? period / 9 : 0;
  auto wrap = [&](int b) { return p > 0 ? ((b % p) + p) % p : b; };
  const float base = LatticeHash(wrap(block), 0, key);
  const float tower = LatticeHash(wrap(block / 3), 1, key);
  float h = maxHeight * (0.25f + 0.45f * base * base);
  if (tower > 0.8f) h = maxHeight * (0.7f + 0.3f * base);
  return h;
}

namespace {

// Direction of a texel of a face, from the face's corner table in the sky-box drawing.
Canvas SkyFace(int face) {
  const int s = 512;
  Canvas c = MakeCanvas(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float sc = (x + 0.5f) / s, tc = 1.0f - (y + 0.5f) / s;  // GL (s, t); row 0 is the top
      float dx = 0, dy = 0, dz = 0;
      switch (face) {
        case 14: dx = -1 + 2 * sc; dy = tc; dz = -1; break;        // wall z = z0
        case 15: dx = 1 - 2 * sc; dy = tc; dz = 1; break;          // wall z = z1
        case 16: dx = 1 - 2 * sc; dy = 1; dz = 1 - 2 * tc; break;  // top
        case 17: dx = -1; dy = tc; dz = 1 - 2 * sc; break;         // wall x = x0
        default: dx = 1; dy = tc; dz = -1 + 2 * sc; break;         // wall x = x1
      }
      c.At(x, y) = NightSky(dx, std::max(dy, 0.002f), dz);
    }
  return c;
}

// The horizon band: haze that is opaque at the horizon and fades to nothing at the top, with the
// far skyline standing in it; tiles in s.
Canvas HorizonBand() {
  const int w = 512, h = 128;
  Canvas c = MakeCanvas(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float t = 1.0f - (y + 0.5f) / h;  // 0 at the horizon
      const float haze = std::pow(1.0f - t, 2.2f);
      const float drift = 0.85f + 0.15f * Fbm((x + 0.5f) / w * 8.0f, t * 3.0f, 1601, 4, 8, 0);
      Rgba col = Mix(Hex(0x3a2440), Hex(0x24203e), t);
      col = Mix(col, Hex(0x5a3038), std::exp(-t * 8.0f) * 0.6f);
      float a = std::clamp(haze * drift, 0.0f, 1.0f);
      // Distant towers: dark against the haze, a few lit windows.
      const float roof = SkylineHeight(x + 0.5f, h * 0.42f, 1602, w) / h;
      if (t < roof) {
        const float depth = 0.55f + 0.45f * t / roof;
        col = Mix(Hex(0x0c0a18), col, 0.35f * depth);
        a = std::max(a, 0.96f);
        const int wx = x / 3, wy = y / 4;
        if (x % 3 != 0 && y % 4 != 0 && LatticeHash(wx, wy, 1603) > 0.9f) col = Mix(col, Hex(0xffc070), 0.55f);
      }
      col.a = a;
      c.At(x, y) = col;
    }
  return c;
}

}  // namespace

void AddSkyTextureJobs(JobList& jobs) {
  for (int face = 14; face <= 18; ++face) {
    char name[32];
    std::snprintf(name, sizeof name, "textures/tex%02d.bmp", face);
    const std::string path = name;
    jobs.push_back({path, [path, face](JobResult& out) { AddBmp(out, path, SkyFace(face)); }});
  }
  jobs.push_back({"textures/tex01.tga", [](JobResult& out) { AddTga(out, "textures/tex01.tga", HorizonBand(), 32); }});
}
