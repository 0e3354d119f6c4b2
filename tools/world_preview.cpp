// Index: [SECTION] scene · [SECTION] rasteriser · [SECTION] street views · [SECTION] map · [SECTION] files
#include "tools/world_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/art.h"
#include "tools/cell_file.h"
#include "tools/generator.h"
#include "tools/png_file.h"

namespace {

// [SECTION] scene

Rgba Sample(const Canvas& c, float s, float t) {
  // GL convention: t = 0 is the bottom row of the picture; REPEAT wrap, bilinear.
  const float x = s * c.width - 0.5f, y = (1.0f - t) * c.height - 0.5f;
  // Texel centres lie at half positions, hence the 0.5 taken off above. With width 4, s = 0.5
  // gives x = 1.5, an even mix of columns 1 and 2. At s = 0, x is -0.5, and floor gives -1 where a
  // plain cast would give 0 and a negative fraction.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto at = [&](int xx, int yy) -> const Rgba& {
    // The remainder keeps the sign of a negative number in C++, so the width is added before a
    // second remainder: -1 with width 4 becomes 3, the last column.
    xx = ((xx % c.width) + c.width) % c.width;
    yy = ((yy % c.height) + c.height) % c.height;
    return c.At(xx, yy);
  };
  return Mix(Mix(at(x0, y0), at(x0 + 1, y0), fx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

// The three ways of shading a pixel: Road adds a highlight, Map lets low alpha glow, and Trees
// cuts out by alpha and is lit and drawn from both sides.
enum class Program { Road, Map, Trees };

// Any layer not named here is shaded as Map, so a new cut-out layer has to be added to the test
// for Trees.
Program ProgramOf(int layer) {
  if (layer == static_cast<int>(WorldLayer::MainRoad)) return Program::Road;
  if (layer == static_cast<int>(WorldLayer::MainTransparency) || layer == static_cast<int>(WorldLayer::AddTransparency))
    return Program::Trees;
  return Program::Map;
}

// [SECTION] rasteriser

struct View {
  // The three directions are unit length and at right angles. The focal length is in pixels, so x
  // / z * focal is directly an offset from the picture's centre.
  Vec3 eye, right, up, forward;
  float focal;
  int width, height;
};

// Both arrays are indexed by y * width + x with row 0 at the top. Depth starts at 1e30, which
// stands for nothing drawn yet.
struct Frame {
  int width, height;
  std::vector<float> depth;  // camera distance along the view
  std::vector<Rgba> colour;
};

// Only the first count entries of point are used, at most four. The head light is not counted and
// is lit in its own step, so whoever fills this sets its position and direction too.
struct Lights {
  Vec3 point[4];
  int count = 0;
  Vec3 headPos, headDir;
};

// A triangle corner before projection. Its values all vary linearly across the triangle in space,
// which is what lets clipping cut an edge by simple mixing.
struct Vert {
  Vec3 cam;    // camera space: x right, y up, z forward
  Vec3 world;
  Vec3 normal;
  float s, t;
};

// Makes the new corner where an edge crosses the near plane. The mixed normal is not unit length;
// ShadePixel normalises it for each pixel.
Vert Lerp(const Vert& a, const Vert& b, float f) {
  return {a.cam + (b.cam - a.cam) * f, a.world + (b.world - a.world) * f, a.normal + (b.normal - a.normal) * f,
          a.s + (b.s - a.s) * f, a.t + (b.t - a.t) * f};
}

// Gives 1 at the light and one half where the squared distance equals k: about 24.5 units for k =
// 600 and 50 units for k = 2500.
float Falloff(Vec3 toLight, float k) { return 1.0f / (1.0f + Dot(toLight, toLight) / k); }

// Sums the diffuse and specular light of the point lights and the head light, then combines them
// with the texture as the program asks. The caller must look at discard before using the colour,
// since a cut-out pixel returns an empty one.
Rgba ShadePixel(Program program, const Rgba& tex, Vec3 p, Vec3 n, const View& v, const Lights& l, bool* discard) {
  *discard = false;
  if (program == Program::Trees && tex.a < 0.5f) {
    *discard = true;
    return {};
  }
  n = Normalised(n);
  float diffuse = 0, specular = 0;
  const Vec3 V = Normalised(v.eye - p);
  for (int k = 0; k < 4; ++k) {
    if (k >= l.count) break;
    const Vec3 L = l.point[k] - p;
    const float a = Falloff(L, 600.0f);
    const float d = Dot(n, Normalised(L));
    // Foliage is drawn from both sides with one normal, so the sign of the angle is dropped.
    // Clamping it as for solid surfaces would leave the far side with ambient light only.
    diffuse += (program == Program::Trees ? std::fabs(d) : std::max(d, 0.0f)) * a;
    // The highlight uses the direction halfway between light and eye, and only where the surface
    // faces the light. Of the three programs, only Road reads the sum.
    const Vec3 H = Normalised(Normalised(L) + V);
    if (d > 0) specular += std::pow(std::max(Dot(n, H), 0.0f), 16.0f) * a;
  }
  {
    const Vec3 L = l.headPos - p;
    // L runs from the surface to the light, so it is turned round before being compared with the
    // beam's direction. The eighth power narrows the beam: 45 degrees off its axis leaves 1/16 of
    // the light.
    const float cone = std::pow(std::max(Dot(Normalised(L) * -1.0f, l.headDir), 0.0f), 8.0f);
    const float a = Falloff(L, 2500.0f) * cone;
    const float d = Dot(n, Normalised(L));
    diffuse += (program == Program::Trees ? std::fabs(d) : std::max(d, 0.0f)) * a;
  }
  const float local = 1.25f;
  Rgba out;
  if (program == Program::Road) {
    // The 0.25 is the ambient share that remains without any light. A diffuse sum of 1 gives 0.25
    // + 0.5 * 1.25 = 0.875, and the highlight is added on top without the texture's colour.
    const float k = 0.25f + 0.5f * local * diffuse;
    out = Colour(tex.r * k + 0.35f * local * specular, tex.g * k + 0.35f * local * specular,
                 tex.b * k + 0.35f * local * specular);
  } else if (program == Program::Map) {
    // Here alpha is not opacity but the lack of glow. Without any light, a texel with alpha 1
    // shows at 0.25 of its colour and one with alpha 0 at 1.25, so lit windows can stay bright in
    // the dark.
    const float k = 0.25f + 0.75f * local * diffuse, glow = 1.0f - tex.a;
    out = Colour(tex.r * (k + glow), tex.g * (k + glow), tex.b * (k + glow));
  } else {
    const float k = 0.25f + 0.75f * local * diffuse;
    out = Colour(tex.r * k, tex.g * k, tex.b * k);
  }
  return out;
}

void DrawTriangle(Frame& f, const View& v, const Vert (&tri)[3], Program program, const Canvas& tex, const Lights& l,
                  float fade0, float fade1, const std::vector<Rgba>& sky, bool blend = false) {
  // Clip against the near plane in camera space.
  constexpr float kNear = 0.3f;
  // Walks the three edges, keeping corners in front of the plane and adding one at each crossing.
  // One corner in front gives three points, two give four, and none gives an empty list that is
  // dropped below.
  std::vector<Vert> poly;
  for (int k = 0; k < 3; ++k) {
    const Vert& a = tri[k];
    const Vert& b = tri[(k + 1) % 3];
    const bool ia = a.cam.z >= kNear, ib = b.cam.z >= kNear;
    if (ia) poly.push_back(a);
    // The two ends lie on different sides, so the divisor cannot be zero. From z = 0.1 to z = 0.5
    // the fraction is 0.2 / 0.4, the middle of the edge.
    if (ia != ib) poly.push_back(Lerp(a, b, (kNear - a.cam.z) / (b.cam.z - a.cam.z)));
  }
  if (poly.size() < 3) return;
  const bool twoSided = program == Program::Trees;
  // The clipped shape is convex, so a fan from its first corner covers it: four points give the
  // triangles 0-1-2 and 0-2-3.
  for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
    const Vert* q[3] = {&poly[0], &poly[k], &poly[k + 1]};
    float sx[3], sy[3], iz[3];
    for (int c = 0; c < 3; ++c) {
      // Clipping has to come first: it keeps z at about 0.3 or more, so this division neither
      // blows up nor flips points from behind the eye.
      iz[c] = 1.0f / q[c]->cam.z;
      sx[c] = v.width * 0.5f + q[c]->cam.x * iz[c] * v.focal;
      sy[c] = v.height * 0.5f - q[c]->cam.y * iz[c] * v.focal;
    }
    const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    // A triangle seen edge-on covers no pixels, and its area is the divisor of the weights below.
    if (std::fabs(area) < 1e-9f) continue;
    // Counter-clockwise from the front has negative area with y pointing down the screen.
    if (!twoSided && area > 0) continue;
    // The box is cut to the picture, which keeps the array indices in range. A triangle wholly
    // outside ends up with an empty range and draws nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    const int x1 = std::min(v.width - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    const int y1 = std::min(v.height - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        float w0 = (sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py);
        float w1 = (sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py);
        float w2 = (sx[0] - px) * (sy[1] - py) - (sx[1] - px) * (sy[0] - py);
        // Dividing by the signed area makes the weights positive inside for either winding, so the
        // two-sided case needs no code of its own. They add up to 1.
        w0 /= area;
        w1 /= area;
        w2 /= area;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        // On the screen 1/z changes linearly, z does not. Halfway between corners at z = 2 and z =
        // 6 the mean of 1/2 and 1/6 is 1/3, so the depth there is 3, not 4.
        const float invz = w0 * iz[0] + w1 * iz[1] + w2 * iz[2];
        const float z = 1.0f / invz;
        const std::size_t at = static_cast<std::size_t>(y) * v.width + x;
        // At equal depth the surface drawn first stays, so the drawing order decides between
        // coplanar faces.
        if (z >= f.depth[at]) continue;
        // Turns screen weights into weights along the surface. In the same example 0.5 and 0.5
        // become 0.75 and 0.25; without this, textures would bend across large triangles.
        const float a0 = w0 * iz[0] * z, a1 = w1 * iz[1] * z, a2 = w2 * iz[2] * z;
        const Vec3 world = q[0]->world * a0 + q[1]->world * a1 + q[2]->world * a2;
        const Vec3 normal = q[0]->normal * a0 + q[1]->normal * a1 + q[2]->normal * a2;
        const float s = q[0]->s * a0 + q[1]->s * a1 + q[2]->s * a2, t = q[0]->t * a0 + q[1]->t * a1 + q[2]->t * a2;
        bool discard = false;
        Rgba c = ShadePixel(program, Sample(tex, s, t), world, normal, v, l, &discard);
        // Leaving before the depth is stored keeps the holes in foliage open for whatever is drawn
        // behind it later.
        if (discard) continue;
        const float d = Length(world - v.eye);
        // Equal limits switch the fade off. Otherwise the surface goes smoothly into the sky by
        // its straight distance from the eye: with limits 150 and 200, a pixel at 175 is half sky.
        // A fully faded pixel stores no depth and so hides nothing.
        if (fade1 > fade0) {
          const float e = std::clamp((d - fade0) / (fade1 - fade0), 0.0f, 1.0f);
          const float fade = 1.0f - e * e * (3 - 2 * e);
          if (fade <= 0.0f) continue;
          c = Mix(sky[at], c, fade);
        }
        // Because no depth is stored, blended surfaces must be drawn after the solid ones; a solid
        // surface behind them drawn later would paint over them. The alpha is sampled again since
        // the shaded colour does not carry it.
        if (blend) {
          // A see-through surface: laid over what is there by its picture's alpha, depth kept.
          f.colour[at] = Mix(f.colour[at], c, Sample(tex, s, t).a);
          continue;
        }
        f.depth[at] = z;
        f.colour[at] = c;
      }
  }
}

// [SECTION] street views

Lights NearestLights(const CityScene& scene, Vec3 eye, Vec3 forward) {
  // The game's choice: within 200, nearest first, ahead (angle up to 1.7) or within 40.
  struct Near {
    float d2;
    Vec3 p;
  };
  std::vector<Near> near;
  // Height is taken out of the view direction, so looking up or down does not change which lamps
  // count as ahead.
  Vec3 f{forward.x, 0, forward.z};
  f = Normalised(f);
  for (const Vec3& p : scene.lights) {
    // Distances stay squared and on the ground plane: 40000 is 200 squared, and 1600 below is 40
    // squared.
    const float d2 = (eye.x - p.x) * (eye.x - p.x) + (eye.z - p.z) * (eye.z - p.z);
    if (d2 < 40000.0f) near.push_back({d2, p});
  }
  // A stable sort keeps lamps at the same distance in scene order, so the choice among them does
  // not vary.
  std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.d2 < b.d2; });
  // Only the point lights are filled in here; the caller adds the head light.
  Lights l;
  for (const Near& n : near) {
    const Vec3 g = Normalised(Vec3{n.p.x - eye.x, 0, n.p.z - eye.z});
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives no
    // number. The limit of 1.7 radians is about 97 degrees, a little behind square to the side.
    const float angle = std::acos(std::clamp(Dot(f, g), -1.0f, 1.0f));
    if (angle <= 1.7f || n.d2 <= 1600.0f) l.point[l.count++] = n.p;
    // Four is the size of the point array, so the loop has to stop here.
    if (l.count == 4) break;
  }
  return l;
}

void AddGlows(Frame& f, const View& v, const CityScene& scene) {
  for (const Vec3& p0 : scene.lights) {
    // The glow is drawn three quarters of a unit nearer the eye than the lamp, so surfaces right
    // at the lamp do not cover it.
    const Vec3 p = p0 + Normalised(v.eye - p0) * 0.75f;
    const Vec3 d = p - v.eye;
    const float z = Dot(d, v.forward);
    // Drops lamps behind the eye or almost at it, before the divisions by z, and those too far
    // away to matter.
    if (z < 1.0f || z > 500.0f) continue;
    const float cx = v.width * 0.5f + Dot(d, v.right) / z * v.focal, cy = v.height * 0.5f - Dot(d, v.up) / z * v.focal;
    // The disc is 5 units in radius and shrinks with distance: at a focal length of 468 pixels and
    // z = 50 it is about 47 pixels.
    const float r = 5.0f / z * v.focal;
    if (cx < -r || cy < -r || cx > v.width + r || cy > v.height + r) continue;
    for (int y = std::max(0, static_cast<int>(cy - r)); y <= std::min(v.height - 1, static_cast<int>(cy + r)); ++y)
      for (int x = std::max(0, static_cast<int>(cx - r)); x <= std::min(v.width - 1, static_cast<int>(cx + r)); ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * v.width + x;
        // The whole disc counts as lying at the lamp's depth, so nearer walls cut into it. This
        // needs the finished depth buffer, which is why glows come after the world.
        if (f.depth[at] < z) continue;
        const float q = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
        if (q >= 1) continue;
        // The last factor brings the glow to exactly zero at the rim, where the exponential alone
        // would leave a visible edge. The strength is 0.3 in the centre and about 0.08 at half the
        // radius.
        const float a = 0.3f * std::exp(-4.0f * q * q) * (1 - q * q);
        // Added without a limit, so overlapping glows may pass 1. Bloom spreads that excess and
        // then clamps it.
        f.colour[at].r += a * 1.0f;
        f.colour[at].g += a * 0.85f;
        f.colour[at].b += a * 0.6f;
      }
  }
}

// A soft bloom of the brightest parts, as the game's post-processing adds.
void Bloom(Canvas& c) {
  // The blur works on a single-channel mask, so red, green and blue take turns in the same one and
  // are collected in glow.
  Mask bright = MakeMask(c.width, c.height);
  Canvas glow = MakeCanvas(c.width, c.height);
  for (int ch = 0; ch < 3; ++ch) {
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const Rgba& p = c.At(x, y);
        const float v = ch == 0 ? p.r : (ch == 1 ? p.g : p.b);
        // Only the part above 0.7 spreads: a value of 1.0 passes on 0.3 and one of 0.6 nothing.
        bright.At(x, y) = std::max(0.0f, v - 0.7f);
      }
    const Mask blurred = Blur(bright, 6.0f);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        float& v = ch == 0 ? glow.At(x, y).r : (ch == 1 ? glow.At(x, y).g : glow.At(x, y).b);
        v = blurred.At(x, y);
      }
  }
  for (std::size_t i = 0; i < c.pixels.size(); ++i) {
    // The picture may hold values above 1 until here. This step brings the colours down to 1 at
    // most and makes every pixel opaque, so it belongs last.
    c.pixels[i].r = std::min(1.0f, c.pixels[i].r + 0.8f * glow.pixels[i].r);
    c.pixels[i].g = std::min(1.0f, c.pixels[i].g + 0.8f * glow.pixels[i].g);
    c.pixels[i].b = std::min(1.0f, c.pixels[i].b + 0.8f * glow.pixels[i].b);
    c.pixels[i].a = 1.0f;
  }
}

}  // namespace

// Collects what the views share: the world, its cells, the textures by name and the lamp
// positions. The cells come from the stored world itself, so their layer and group indices fit its
// tables.
std::unique_ptr<CityScene> BuildCityScene() {
  auto scene = std::make_unique<CityScene>();
  BuildWorldModels(TheCityPlan(), scene->world);
  scene->cells = BinWorldCells(scene->world);
  JobList jobs;
  AddCityTextureJobs(jobs);
  // Textures are taken from the jobs' preview images and not from encoded files. The preview's
  // name is the key by which materials find them, and a repeated name replaces the earlier image.
  for (JobResult& r : RunJobs(jobs, 0))
    for (PreviewImage& p : r.previews) scene->textures[p.name] = std::move(p.image);
  const ModelBase& light = scene->world.light.Model();
  // In the light model each triangle of the first group stands for one lamp, placed at the mean of
  // its three corners.
  for (std::int32_t t : light.groups[0].triangleIndices) {
    Vec3 sum{};
    for (std::uint32_t v : light.triangles[static_cast<std::size_t>(t)].vertexIndices)
      sum = sum + Vec3{light.vertices[v].position[0], light.vertices[v].position[1], light.vertices[v].position[2]};
    scene->lights.push_back(sum * 0.33333f);
  }
  return scene;
}

namespace {

// The direction to the target must not be straight up or down, since its cross product with the
// vertical would then be zero and leave no right direction.
View MakeView(Vec3 eye, Vec3 target, float fovDegrees, int width, int height) {
  View v;
  v.eye = eye;
  v.forward = Normalised(target - eye);
  // The order of the operands matters: looking along -z gives +x as right. Swapped, the picture
  // would be mirrored and the winding test in DrawTriangle would drop the front faces.
  v.right = Normalised(Cross(v.forward, Vec3{0, 1, 0}));
  v.up = Cross(v.right, v.forward);
  // The angle is the vertical one: 540 rows at 60 degrees give 270 / tan(30), about 468 pixels.
  // The same length serves both axes, so a wider picture shows more at the sides.
  v.focal = (height * 0.5f) / std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
  v.width = width;
  v.height = height;
  return v;
}

// The sky behind everything, at the third of its pictures' brightness the sky box draws it.
std::vector<Rgba> SkyPixels(const View& v) {
  std::vector<Rgba> sky(static_cast<std::size_t>(v.width) * v.height);
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      // The projection run backwards: the ray through the pixel's centre, focal pixels forward and
      // then across. Row numbers grow downwards, hence the minus before up.
      const Vec3 dir = v.forward * v.focal + v.right * (x + 0.5f - v.width * 0.5f) - v.up * (y + 0.5f - v.height * 0.5f);
      const Rgba s = NightSky(dir.x, dir.y, dir.z);
      sky[static_cast<std::size_t>(y) * v.width + x] = Colour(s.r / 3, s.g / 3, s.b / 3);
    }
  return sky;
}

// Draws a model where its vertices stand, with no placement of its own. An override picture
// replaces the texture of every group; without one, groups that have no material or no known
// texture are left out.
void DrawModel(Frame& f, const View& v, const ModelBase& m, Program program, const std::map<std::string, Canvas>& textures,
               const Lights& l, const std::vector<Rgba>& sky, bool blend = false, const Canvas* override = nullptr) {
  for (const ModelGroup& g : m.groups) {
    const Canvas* tex = override;
    if (!tex && g.materialIndex >= 0) {
      const auto found = textures.find(m.materials[static_cast<std::size_t>(g.materialIndex)].textureFile);
      if (found != textures.end()) tex = &found->second;
    }
    if (!tex) continue;
    for (std::int32_t index : g.triangleIndices) {
      const ModelTriangle& t = m.triangles[static_cast<std::size_t>(index)];
      Vert tri[3];
      for (int c = 0; c < 3; ++c) {
        const float* p = m.vertices[t.vertexIndices[c]].position;
        const Vec3 w{p[0], p[1], p[2]};
        const Vec3 d = w - v.eye;
        // The camera coordinates are the offset from the eye measured along the three view
        // directions. Normals and texture coordinates belong to the triangle's corners, so
        // triangles sharing a vertex can still have hard edges and seams.
        tri[c] = {{Dot(d, v.right), Dot(d, v.up), Dot(d, v.forward)}, w, {t.normals[c][0], t.normals[c][1], t.normals[c][2]},
                  t.s[c], t.t[c]};
      }
      // The two zeros switch the distance fade off.
      DrawTriangle(f, v, tri, program, *tex, l, 0, 0, sky, blend);
    }
  }
}

}  // namespace

// Runs the garage jobs and decodes the model files they made, so the picture shows the encoded
// data. Solid models come first, then the black below the floor, then the blended ground and
// glass, each step relying on the one before.
Canvas RenderGarageView(Vec3 eye, Vec3 target, int width, int height) {
  JobList jobs;
  AddGarageJobs(jobs);
  std::map<std::string, Canvas> textures;
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (JobResult& r : RunJobs(jobs, 1)) {
    for (PreviewImage& p : r.previews) textures[p.name] = std::move(p.image);
    for (GeneratedFile& g : r.files) files[g.path] = std::move(g.bytes);
  }
  SbmModel room, trees, ground, glass, fitting, lamps;
  DecodeSbm(files["garage/garage.sbm"], &room);
  DecodeSbm(files["garage/trees.sbm"], &trees);
  DecodeSbm(files["garage/ground.sbm"], &ground);
  DecodeSbm(files["garage/glass_garage.sbm"], &glass);
  DecodeSbm(files["garage/special.sbm"], &fitting);
  DecodeSbm(files["garage/light.sbm"], &lamps);
  const View v = MakeView(eye, target, 25.0f, width, height);
  Frame f{width, height, std::vector<float>(static_cast<std::size_t>(width) * height, 1e30f), SkyPixels(v)};
  // A copy is needed because the frame's own colours are painted over, while DrawTriangle expects
  // the untouched sky.
  const std::vector<Rgba> sky = f.colour;
  Lights l;
  for (std::int32_t t : lamps.groups[0].triangleIndices) {
    Vec3 sum{};
    for (std::uint32_t c : lamps.triangles[static_cast<std::size_t>(t)].vertexIndices)
      sum = sum + Vec3{lamps.vertices[c].position[0], lamps.vertices[c].position[1], lamps.vertices[c].position[2]};
    // Lights has room for four points; further lamps are passed over in file order.
    if (l.count < 4) l.point[l.count++] = sum * 0.33333f;
  }
  // Puts the head light out by distance, not by aim: 10000 units away the falloff is 1 / (1 +
  // 100000000 / 2500), about 0.000025.
  l.headPos = {0, -10000, 0};
  l.headDir = {0, 1, 0};
  DrawModel(f, v, room, Program::Map, textures, l, sky);
  DrawModel(f, v, fitting, Program::Road, textures, l, sky);
  DrawModel(f, v, trees, Program::Trees, textures, l, sky);
  // The first layer holds nothing below the floor: black where the mirror shows no car.
  for (std::size_t i = 0; i < f.colour.size(); ++i)
    if (f.depth[i] >= 1e29f) {
      const int y = static_cast<int>(i) / width;
      const int x = static_cast<int>(i) % width;
      // A pixel still at the starting depth was covered by no solid model. Its ray is rebuilt as
      // in SkyPixels, and only the sign of y matters. This must run before the ground is blended,
      // which lets the colour beneath show through.
      const Vec3 dir = v.forward * v.focal + v.right * (x + 0.5f - width * 0.5f) - v.up * (y + 0.5f - height * 0.5f);
      if (dir.y < 0) f.colour[i] = Colour(0, 0, 0);
    }
  DrawModel(f, v, ground, Program::Road, textures, l, sky, true);
  // The alpha of 0.3 works twice: as the share of the glass laid over the room, and in the Map
  // program as a glow of 0.7 that keeps the tint visible without light.
  Canvas tint = MakeCanvas(4, 4, Colour(0.45f, 0.55f, 0.65f, 0.3f));
  DrawModel(f, v, glass, Program::Map, textures, l, sky, true, &tint);
  Canvas out = MakeCanvas(width, height);
  out.pixels = f.colour;
  Bloom(out);
  return out;
}

Canvas RenderStreetView(const CityScene& scene, Vec3 eye, Vec3 target, float fovDegrees, int width, int height) {
  const View v = MakeView(eye, target, fovDegrees, width, height);
  Frame f{width, height, std::vector<float>(static_cast<std::size_t>(width) * height, 1e30f), SkyPixels(v)};
  const std::vector<Rgba> sky = f.colour;
  Lights lights = NearestLights(scene, eye, v.forward);
  // The head light sits ahead of the eye and lower, roughly where the followed car would be with
  // the eye 8.5 behind it, and points slightly down.
  lights.headPos = eye + v.forward * 8.0f - Vec3{0, 1.2f, 0};
  lights.headDir = Normalised(v.forward + Vec3{0, -0.08f, 0});
  for (int l = 0; l < kWorldLayerCount; ++l) {
    const WorldLayerModel& layer = scene.world.layers[static_cast<std::size_t>(l)];
    const Program program = ProgramOf(l);
    const bool detail = l == static_cast<int>(WorldLayer::AddMap) || l == static_cast<int>(WorldLayer::AddTransparency);
    // Cells are chosen by the distance to their centre, but the fade works per pixel. For the
    // fading layers the reach lies beyond the end of the fade, 250 against 200 and 500 against
    // 420, so triangles are mostly gone before their cell drops out.
    const float reach = l == 0 ? 300.0f : (detail ? 250.0f : 500.0f);
    const float fade0 = l == 0 ? 0.0f : (detail ? 150.0f : 400.0f), fade1 = l == 0 ? 0.0f : (detail ? 200.0f : 420.0f);
    for (std::size_t g = 0; g < layer.groupMaterials.size(); ++g) {
      const std::string& name = layer.materials[static_cast<std::size_t>(layer.groupMaterials[g])].texture;
      const auto found = scene.textures.find(name);
      if (found == scene.textures.end()) continue;
      for (const QuadCell& cell : scene.cells) {
        const float dx = cell.centreX - eye.x, dz = cell.centreZ - eye.z;
        // Height is ignored, so a raised eye reaches the same cells as one on the street.
        if (dx * dx + dz * dz >= reach * reach) continue;
        for (const CellTriangle& ct : cell.lists[static_cast<std::size_t>(l)][g].triangles) {
          Vert tri[3];
          for (int c = 0; c < 3; ++c) {
            const Vec3 w{ct.positions[c][0], ct.positions[c][1], ct.positions[c][2]};
            const Vec3 d = w - eye;
            tri[c] = {{Dot(d, v.right), Dot(d, v.up), Dot(d, v.forward)},
                      w,
                      {ct.normals[c][0], ct.normals[c][1], ct.normals[c][2]},
                      ct.s[c],
                      ct.t[c]};
          }
          // Skips triangles wholly behind the near plane before any clipping work. The value has
          // to match kNear in DrawTriangle; a larger one here would lose visible triangles.
          if (tri[0].cam.z < 0.3f && tri[1].cam.z < 0.3f && tri[2].cam.z < 0.3f) continue;
          DrawTriangle(f, v, tri, program, found->second, lights, fade0, fade1, sky);
        }
      }
    }
  }
  // Glows need the final depth, and Bloom has to see the glows, which fixes the order of these
  // last steps.
  AddGlows(f, v, scene);
  Canvas out = MakeCanvas(width, height);
  out.pixels = f.colour;
  Bloom(out);
  return out;
}

// [SECTION] map

Canvas RenderCityMap(const CityScene& scene, const std::vector<RaceRoute>& routes, int size, int only) {
  // Paints the city from above with a height buffer, then the routes over it. A negative value of
  // only draws all routes; otherwise it is the index, from 0, of the one to draw, in thicker
  // lines.
  Canvas c = MakeCanvas(size, size, Colour(0.02f, 0.02f, 0.03f));
  const float scale = size / (2.0f * kQuadHalfSize);
  auto px = [&](float x) { return (x + kQuadHalfSize) * scale; };
  // World z grows up the picture while rows grow down, so z = kQuadHalfSize lands on row 0.
  auto py = [&](float z) { return (kQuadHalfSize - z) * scale; };
  std::vector<float> top(static_cast<std::size_t>(size) * size, -1e30f);
  // Every cell triangle from above, its picture's colour at the centre, taller roofs brighter.
  for (int l = 0; l < kWorldLayerCount; ++l) {
    const WorldLayerModel& layer = scene.world.layers[static_cast<std::size_t>(l)];
    for (std::size_t g = 0; g < layer.groupMaterials.size(); ++g) {
      const auto found = scene.textures.find(layer.materials[static_cast<std::size_t>(layer.groupMaterials[g])].texture);
      if (found == scene.textures.end()) continue;
      for (const QuadCell& cell : scene.cells)
        for (const CellTriangle& ct : cell.lists[static_cast<std::size_t>(l)][g].triangles) {
          float sx[3], sy[3];
          for (int k = 0; k < 3; ++k) {
            sx[k] = px(ct.positions[k][0]);
            sy[k] = py(ct.positions[k][2]);
          }
          const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
          // Walls are edge-on from above and have no area here; the test also guards the divisions
          // below.
          if (std::fabs(area) < 1e-6f) continue;
          const int x0 = std::max(0, static_cast<int>(std::min({sx[0], sx[1], sx[2]})));
          const int x1 = std::min(size - 1, static_cast<int>(std::max({sx[0], sx[1], sx[2]})));
          const int y0 = std::max(0, static_cast<int>(std::min({sy[0], sy[1], sy[2]})));
          const int y1 = std::min(size - 1, static_cast<int>(std::max({sy[0], sy[1], sy[2]})));
          for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
              const float qx = x + 0.5f, qy = y + 0.5f;
              // There is no perspective from straight above, so these weights serve height and
              // texture directly, without the 1/z step of DrawTriangle.
              const float w0 = ((sx[1] - qx) * (sy[2] - qy) - (sx[2] - qx) * (sy[1] - qy)) / area;
              const float w1 = ((sx[2] - qx) * (sy[0] - qy) - (sx[0] - qx) * (sy[2] - qy)) / area;
              const float w2 = 1 - w0 - w1;
              if (w0 < 0 || w1 < 0 || w2 < 0) continue;
              const float h = w0 * ct.positions[0][1] + w1 * ct.positions[1][1] + w2 * ct.positions[2][1];
              const std::size_t at = static_cast<std::size_t>(y) * size + x;
              // The highest surface wins, and at equal height the later one, so a later layer
              // lying flat on an earlier one is shown.
              if (h < top[at]) continue;
              const Rgba t = Sample(found->second, w0 * ct.s[0] + w1 * ct.s[1] + w2 * ct.s[2],
                                    w0 * ct.t[0] + w1 * ct.t[1] + w2 * ct.t[2]);
              // Tested before the height is stored, so the ground stays visible through the gaps
              // in foliage.
              if (ProgramOf(l) == Program::Trees && t.a < 0.5f) continue;
              top[at] = h;
              // Streets light, roofs shaded by their height, the rest as drawn.
              Rgba shown = t;
              if (l == static_cast<int>(WorldLayer::MainRoad)) shown = Scale(t, 2.2f);
              // Above 2 units the texture is replaced by a tone from dark brown to pale: a roof at
              // 80 is halfway, and from 160 on it is the palest.
              if (h > 2.0f && ProgramOf(l) == Program::Map)
                shown = Mix(Colour(0.16f, 0.12f, 0.1f), Colour(0.85f, 0.8f, 0.7f), std::min(1.0f, h / 160.0f));
              c.At(x, y) = Colour(std::min(1.0f, shown.r), std::min(1.0f, shown.g), std::min(1.0f, shown.b));
            }
        }
    }
  }
  // The routes: each in its own colour, offset a little so shared streets show every route.
  for (std::size_t r = 0; r < routes.size(); ++r) {
    if (only >= 0 && static_cast<int>(r) != only) continue;
    const float hue = static_cast<float>(r) / routes.size();
    // Three cosines a third of a turn apart give neighbouring routes neighbouring hues: index 0 is
    // mostly red, and 10 of 30 mostly green.
    const Rgba col = Colour(0.5f + 0.5f * std::cos(6.2832f * hue), 0.5f + 0.5f * std::cos(6.2832f * (hue - 0.333f)),
                            0.5f + 0.5f * std::cos(6.2832f * (hue - 0.667f)));
    // Centred on indices 0 to 29, so the shift runs from about -5.1 to +5.1 pixels, applied to
    // both axes. A route drawn alone is not shifted.
    const float offset = only >= 0 ? 0.0f : (static_cast<float>(r) - 14.5f) * 0.35f;
    const std::vector<PathPoint>& p = routes[r].points;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const PathPoint& a = p[k];
      // The remainder joins the last point to the first, closing the loop.
      const PathPoint& b = p[(k + 1) % p.size()];
      const float ax = px(a.position.X()) + offset, ay = py(a.position.Z()) + offset;
      const float bx = px(b.position.X()) + offset, by = py(b.position.Z()) + offset;
      const float width = only >= 0 ? 2.2f : 0.9f;
      // The box is 3 pixels larger than the segment to hold the line's width and soft edge; a much
      // thicker line would need more. Points may lie off the map, so each pixel is checked.
      for (int y = static_cast<int>(std::min(ay, by) - 3); y <= static_cast<int>(std::max(ay, by) + 3); ++y)
        for (int x = static_cast<int>(std::min(ax, bx) - 3); x <= static_cast<int>(std::max(ax, bx) + 3); ++x) {
          if (x < 0 || y < 0 || x >= size || y >= size) continue;
          const float cov = Coverage(SdSegment(x + 0.5f, y + 0.5f, ax, ay, bx, by, width));
          BlendPixel(c.At(x, y), col, cov);
        }
      // Points of kind 1 get a disc, the very first a larger white one. The closing segment is
      // drawn last and so crosses over that first disc.
      if (a.kind == 1) {
        const float rr = k == 0 ? 5.0f : 2.5f;
        for (int y = static_cast<int>(ay - rr - 1); y <= static_cast<int>(ay + rr + 1); ++y)
          for (int x = static_cast<int>(ax - rr - 1); x <= static_cast<int>(ax + rr + 1); ++x)
            if (x >= 0 && y >= 0 && x < size && y < size)
              BlendPixel(c.At(x, y), k == 0 ? Colour(1, 1, 1) : col, Coverage(SdCircle(x + 0.5f, y + 0.5f, ax, ay, rr)));
      }
    }
    // The track number beside its start.
    const float sx = px(p[0].position.X()) + offset + 6, sy = py(p[0].position.Z()) + offset - 4;
    Mask label = MakeMask(size, size);
    DrawText(label, Typeface::SansBold, only >= 0 ? 28.0f : 13.0f, sx, sy, std::to_string(r + 1));
    Fill(c, label, col);
  }
  return c;
}

// [SECTION] files

bool WriteCityViews(const std::string& folder, std::string* error) {
  std::filesystem::create_directories(folder);
  const std::unique_ptr<CityScene> scene = BuildCityScene();
  const std::vector<RaceRoute>& routes = TheRaceRoutes();
  // Each failure names the file and ends the run at once; pictures already written stay. The error
  // pointer may be null.
  auto write = [&](const std::string& name, const Canvas& c) {
    if (WritePng(folder + "/" + name, c)) return true;
    if (error) *error = "cannot write " + folder + "/" + name;
    return false;
  };
  if (!write("map.png", RenderCityMap(*scene, routes, 1500))) return false;
  // Every route on its own small map, six across.
  {
    const int tile = 300, across = 6;
    // Rounds up, so a partly filled last row still gets its space: 30 routes make 5 rows, 31 would
    // make 6.
    const int rows = (static_cast<int>(routes.size()) + across - 1) / across;
    Canvas sheet = MakeCanvas(tile * across, tile * rows);
    for (std::size_t r = 0; r < routes.size(); ++r) {
      // Drawn at three times the tile's size and then reduced, which keeps the thin route lines
      // smooth.
      const Canvas one = Resample(RenderCityMap(*scene, routes, 900, static_cast<int>(r)), tile, tile);
      Blit(sheet, one, static_cast<int>(r % across) * tile, static_cast<int>(r / across) * tile);
    }
    if (!write("tracks.png", sheet)) return false;
  }
  // Street level: from behind the start line, along a straight, at a turn, as the chase camera sees.
  struct Shot {
    // The track counts from 1, as in the race files, and must exist among the routes. The point
    // may exceed the route's length, since it wraps round below.
    int track;
    int point;
  };
  const Shot shots[] = {{1, 0}, {1, 60}, {8, 120}, {15, 200}, {22, 30}, {30, 300}, {26, 150}, {12, 90}};
  for (const Shot& s : shots) {
    const RaceRoute& r = routes[static_cast<std::size_t>(s.track - 1)];
    const std::size_t n = r.points.size();
    const PathPoint& a = r.points[static_cast<std::size_t>(s.point) % n];
    // Two points further on gives the driving direction; the remainder lets this cross the start
    // line.
    const PathPoint& b = r.points[static_cast<std::size_t>(s.point + 2) % n];
    const Vec3 pa{a.position.X(), a.position.Y(), a.position.Z()}, pb{b.position.X(), b.position.Y(), b.position.Z()};
    const Vec3 dir = Normalised(pb - pa);
    // The eye is 8.5 behind the point and 1.45 above it, the target 12 ahead and 0.6 above. On
    // level road that looks down by 0.85 over 20.5 units, a little over 2 degrees.
    const Vec3 eye = pa - dir * 8.5f + Vec3{0, 1.45f, 0};
    const Vec3 target = pa + dir * 12.0f + Vec3{0, 0.6f, 0};
    char name[64];
    std::snprintf(name, sizeof name, "view_%02d_%03d.png", s.track, s.point);
    if (!write(name, RenderStreetView(*scene, eye, target, 60.0f, 960, 540))) return false;
  }
  // The showroom behind the menus, from the main menu's and the car market's eye.
  for (const auto& [name, yaw, pitch, distance] :
       {std::tuple{"garage_main.png", 297.0f, 7.0f, 12.54f}, std::tuple{"garage_market.png", 212.0f, 13.0f, 16.0f}}) {
    // Yaw and pitch place the eye on a sphere around a point 0.85 below the origin, with yaw
    // turning from +x towards +z. A pitch of 13 degrees at distance 16 puts it at a height of
    // about 2.75.
    const float a = yaw * 3.14159265f / 180.0f, e = pitch * 3.14159265f / 180.0f;
    const Vec3 eye{distance * std::cos(e) * std::cos(a), -0.85f + distance * std::sin(e), distance * std::cos(e) * std::sin(a)};
    if (!write(name, RenderGarageView(eye, {0, -0.3f, 0}, 960, 540))) return false;
  }
  // The skyline from above the ring road.
  if (!write("view_skyline.png", RenderStreetView(*scene, {-1150, 70, 700}, {0, 40, -400}, 55.0f, 960, 540))) return false;
  return true;
}
