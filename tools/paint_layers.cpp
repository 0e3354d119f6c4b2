// The layers the car paint compositor lays a new paint colour under (base/cars/paint/), shared by
// every car slot: two decal strips for the body sheet, drawn where their alpha is low over the
// paint, and one gloss picture per sheet, whose alpha becomes the sheet's.
#include <algorithm>
#include <cmath>

#include "tools/art.h"
#include "tools/generator.h"
#include "tools/noise.h"

namespace {

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Twin racing stripes along the upper strip of the body sheet (drawn 1024 x 384): off-white, with
// a thin pin line beside each.
Canvas StripePicture() {
  const int w = 512, h = 256;
  Canvas c = MakeCanvas(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float v = (y + 0.5f) / h, texel = 1.0f / h;
      auto band = [&](float centre, float half) {
        return std::clamp(0.5f - (std::fabs(v - centre) - half) / texel, 0.0f, 1.0f);
      };
      const float stripe = std::max(band(0.4f, 0.07f), band(0.6f, 0.07f));
      const float pin = std::max(band(0.3f, 0.006f), band(0.7f, 0.006f));
      const Rgba colour = pin > stripe ? Colour(0.08f, 0.08f, 0.09f) : Colour(0.94f, 0.94f, 0.92f);
      c.At(x, y) = WithAlpha(colour, 1.0f - std::max(stripe, pin));
    }
  return c;
}

// A graphite fade along the lower strip (drawn 1024 x 256): a band of slanted speed bars that
// thin out toward the front (+s).
Canvas SidePicture() {
  const int w = 512, h = 128;
  Canvas c = MakeCanvas(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float s = (x + 0.5f) / w, v = (y + 0.5f) / h;
      const float inBand = Smooth(0.18f, 0.24f, v) * (1.0f - Smooth(0.56f, 0.62f, v));
      const float bars = std::fmod(s * 24.0f + v * 0.8f, 1.0f);
      const float fill = Smooth(0.95f, 0.3f, s);  // solid at the back, gone at the front
      const float cover = inBand * (bars < 0.15f + 0.85f * fill ? 1.0f : 0.0f);
      c.At(x, y) = WithAlpha(Colour(0.12f, 0.13f, 0.15f), 1.0f - cover);
    }
  return c;
}

// A gloss picture: black, with the sheet's gloss in alpha, a little uneven like a hand polish.
Canvas GlossPicture(int w, int h, float gloss, std::uint32_t key) {
  Canvas c = MakeCanvas(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float polish = Fbm(x / 24.0f, y / 24.0f, key, 3, w / 24, h / 24) - 0.5f;
      c.At(x, y) = Colour(0, 0, 0, std::clamp(gloss + 0.08f * polish, 0.0f, 1.0f));
    }
  return c;
}

}  // namespace

void AddPaintLayerJobs(JobList& jobs) {
  jobs.push_back({"paint layers", [](JobResult& out) {
                    AddTga(out, "cars/paint/stripes.tga", StripePicture(), 32);
                    AddTga(out, "cars/paint/side.tga", SidePicture(), 32);
                    AddTga(out, "cars/paint/gloss_body.tga", GlossPicture(256, 256, 0.85f, 9900), 32);
                    AddTga(out, "cars/paint/gloss_second.tga", GlossPicture(256, 128, 0.6f, 9901), 32);
                  }});
}
