// The turntable preview of the vehicles.
//
// Index: [SECTION] textures · [SECTION] renderer · [SECTION] vehicles · [SECTION] sheet
#include "tools/vehicle_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include "core/tga_image.h"
#include "platform/bmp_image.h"
#include "race/game_tables.h"
#include "tools/png_file.h"
#include "tools/street_objects.h"
#include "tools/type_faces.h"

// [SECTION] textures

Rgba PreviewTexture::Sample(float s, float t) const {
  // An empty texture, such as one whose decode failed, samples as opaque white, which leaves
  // colours multiplied by it unchanged.
  if (width == 0 || height == 0) return Colour(1, 1, 1, 1);
  // Texel centres lie at half steps, hence the 0.5: in a texture 4 wide, s = 0.125 gives x = 0,
  // exactly texel 0, and s = 0 gives -0.5, halfway between texels -1 and 0.
  const float x = s * static_cast<float>(width) - 0.5f, y = t * static_cast<float>(height) - 0.5f;
  const float fx = std::floor(x), fy = std::floor(y);
  const float ax = x - fx, ay = y - fy;
  // The texture repeats in both directions. C++ keeps the sign of the dividend in %, so n is added
  // before the second %: for n = 4, index -1 becomes 3.
  auto wrap = [](int i, int n) { return ((i % n) + n) % n; };
  const int x0 = wrap(static_cast<int>(fx), width), x1 = wrap(static_cast<int>(fx) + 1, width);
  const int y0 = wrap(static_cast<int>(fy), height), y1 = wrap(static_cast<int>(fy) + 1, height);
  auto at = [&](int xx, int yy) { return texels[static_cast<std::size_t>(yy) * width + xx]; };
  return Mix(Mix(at(x0, y0), at(x1, y0), ax), Mix(at(x0, y1), at(x1, y1), ax), ay);
}

// A failed decode returns the texture with width 0 and no texels. Callers test the width rather
// than a separate status.
PreviewTexture DecodePreviewTexture(const std::vector<std::uint8_t>& bytes, bool bmp) {
  PreviewTexture t;
  if (bmp) {
    RgbImage image;
    if (!DecodeBmp(bytes, &image)) return t;
    t.width = image.width;
    t.height = image.height;
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3)
      t.texels.push_back(Colour(image.pixels[i] / 255.0f, image.pixels[i + 1] / 255.0f, image.pixels[i + 2] / 255.0f, 1));
  } else {
    TgaImage image;
    if (!DecodeTga(bytes, &image)) return t;
    t.width = image.width;
    t.height = image.height;
    const std::size_t c = static_cast<std::size_t>(image.components);
    for (std::size_t i = 0; i + c - 1 < image.pixels.size(); i += c)
      t.texels.push_back(Colour(image.pixels[i] / 255.0f, image.pixels[i + 1] / 255.0f, image.pixels[i + 2] / 255.0f,
                                c == 4 ? image.pixels[i + 3] / 255.0f : 1.0f));
  }
  return t;
}

// [SECTION] renderer

namespace {

// `d` points towards the surface and `n` must have unit length: d = (1, -1, 0) on n = (0, 1, 0)
// gives (1, 1, 0).
Vec3 Reflect(Vec3 d, Vec3 n) { return d - n * (2.0f * Dot(d, n)); }
Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// The night street the paint and glass reflect: dark sky, an orange glow at the horizon, rows of
// street lamps, dark asphalt below.
Vec3 Environment(Vec3 r) {
  // Below the horizon the asphalt brightens with the square of the slope, to three times its base
  // colour straight down.
  if (r.y < 0) return Vec3{0.05f, 0.05f, 0.06f} * (1.0f + 2.0f * r.y * r.y);
  // The square root makes the glow fade quickly above the horizon: at r.y = 0.25 the blend is
  // already half way to the night blue.
  const float e = std::sqrt(std::min(1.0f, r.y));
  Vec3 sky = Vec3{0.55f, 0.32f, 0.28f} * (1 - e) + Vec3{0.05f, 0.08f, 0.2f} * e;
  const float az = std::atan2(r.z, r.x);
  // cos(6 az) peaks every 60 degrees, so six lamps ring the scene; the power of 60 narrows each to
  // a spot. The exponential holds them near height 0.35, falling to about 0.37 of full strength
  // 0.07 above or below it.
  const float lamps = std::pow(std::max(0.0f, std::cos(az * 6.0f)), 60.0f) * std::exp(-std::pow((r.y - 0.35f) / 0.07f, 2.0f));
  // This band does not depend on the azimuth, so it forms an unbroken ring high in the sky.
  const float strip = std::exp(-std::pow((r.y - 0.85f) / 0.08f, 2.0f)) * 0.6f;
  return sky + Vec3{3.0f, 2.4f, 1.6f} * lamps + Vec3{0.9f, 0.95f, 1.0f} * strip;
}

// Light directions point from the surface towards the light, as the dot products in Shade expect,
// and must be unit vectors.
const Vec3 kKeyLight = Normalised({-0.35f, 1.0f, 0.55f});
const Vec3 kKeyColour = {1.05f, 0.88f, 0.68f};
const Vec3 kFillLight = Normalised({0.6f, 0.5f, -0.7f});
const Vec3 kFillColour = {0.32f, 0.42f, 0.7f};
const Vec3 kAmbient = {0.1f, 0.11f, 0.15f};

}  // namespace

// Every pixel starts with a backdrop that lightens towards the bottom, and with a depth of 1e30,
// so anything drawn later passes the depth test against it.
PreviewRenderer::PreviewRenderer(int width, int height)
    : width_(width), height_(height), image_(MakeCanvas(width, height, Colour(0, 0, 0, 1))),
      depth_(static_cast<std::size_t>(width) * height, 1e30f) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float k = static_cast<float>(y) / height;
      image_.At(x, y) = Colour(0.04f + 0.05f * k, 0.05f + 0.05f * k, 0.09f + 0.06f * k, 1);
    }
}

// Must run before DrawGround and Draw, which read the axes and focal length set here. The view
// direction must not be vertical, or its cross product with +y vanishes and leaves no right axis.
void PreviewRenderer::SetCamera(Vec3 eye, Vec3 target, float fovDegrees) {
  eye_ = eye;
  forward_ = Normalised(target - eye);
  right_ = Normalised(Cross(forward_, {0, 1, 0}));
  up_ = Cross(right_, forward_);
  // The focal length is in pixels and the angle spans the image height: 230 rows at 30 degrees
  // give 115 / tan(15 degrees), about 429. The width only decides how much is seen at the sides.
  focal_ = 0.5f * static_cast<float>(height_) / std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
}

bool PreviewRenderer::Project(Vec3 p, Projected* out) const {
  const Vec3 d = p - eye_;
  const float z = Dot(d, forward_);
  // Points nearer than 0.1 or behind the eye are refused, which also keeps the divisions by z
  // valid. Triangles are not clipped: Draw drops a whole triangle when one corner fails here.
  if (z < 0.1f) return false;
  out->x = 0.5f * static_cast<float>(width_) + focal_ * Dot(d, right_) / z;
  // Image rows run downwards, so the up component is subtracted.
  out->y = 0.5f * static_cast<float>(height_) - focal_ * Dot(d, up_) / z;
  out->z = z;
  // 1/z varies linearly across the screen while z does not; Draw interpolates this value to
  // recover depth and texture coordinates.
  out->w = 1.0f / z;
  return true;
}

// Casts one ray per pixel onto the plane at height y, with the eye above it. It writes colour and
// depth without testing what is there, so it has to come before any Draw call or it would paint
// over the models.
void PreviewRenderer::DrawGround(float y, float shadowHalfX, float shadowHalfZ) {
  for (int py = 0; py < height_; ++py)
    for (int px = 0; px < width_; ++px) {
      const Vec3 dir = Normalised(forward_ * focal_ + right_ * (static_cast<float>(px) + 0.5f - 0.5f * width_) -
                                  up_ * (static_cast<float>(py) + 0.5f - 0.5f * height_));
      // Rays that are level or point upwards never reach the ground; their pixels keep the
      // backdrop, and the division below stays away from zero.
      if (dir.y >= -1e-4f) continue;
      const float t = (y - eye_.y) / dir.y;
      const Vec3 p = eye_ + dir * t;
      // The distance outside the shadow rectangle, zero within it. Inside, the ground keeps 0.2 of
      // its light; at 0.5 beyond an edge it is back to about 0.61, so the shadow has a soft
      // border.
      const float dx = std::max(0.0f, std::fabs(p.x) - shadowHalfX), dz = std::max(0.0f, std::fabs(p.z) - shadowHalfZ);
      const float shadow = 1.0f - 0.8f * std::exp(-(dx * dx + dz * dz) / 0.35f);
      const float grain = 0.9f + 0.1f * std::sin(p.x * 13.1f) * std::sin(p.z * 11.7f);
      const float fade = std::exp(-0.012f * t);
      const float lit = 0.11f * shadow * grain * fade;
      image_.At(px, py) = Colour(lit * 0.95f, lit * 0.95f, lit * 1.05f, 1);
      // Depth is measured along the view axis, not along the ray as t is, because Project measures
      // z that way and the two are compared in Draw.
      depth_[static_cast<std::size_t>(py) * width_ + px] = Dot(p - eye_, forward_);
    }
}

Rgba PreviewRenderer::Shade(const PreviewPart& part, int group, Vec3 p, Vec3 n, const Rgba& albedo) const {
  const Vec3 v = Normalised(eye_ - p);
  // Interpolated and bumped normals can tip away from the eye even on a visible face; turning them
  // round keeps the lighting on the seen side.
  if (Dot(n, v) < 0) n = n * -1.0f;
  const Vec3 a{albedo.r, albedo.g, albedo.b};
  Vec3 c = Mul(a, kAmbient);
  for (int l = 0; l < 2; ++l) {
    const Vec3 dir = l == 0 ? kKeyLight : kFillLight;
    const Vec3 col = l == 0 ? kKeyColour : kFillColour;
    const float diffuse = std::max(0.0f, Dot(n, dir));
    // The highlight uses the vector halfway between light and eye. It takes the light's colour
    // without the albedo, so dark paint still shows a bright highlight.
    const Vec3 h = Normalised(dir + v);
    const float spec = std::pow(std::max(0.0f, Dot(n, h)), 60.0f) * 0.6f * part.reflection;
    c = c + Mul(a, col) * diffuse + col * spec;
  }
  const float cosv = std::max(0.0f, Dot(n, v));
  // Reflectance climbs from 0.06 when the surface faces the eye to 1 at a grazing angle, so the
  // street shows most strongly along the silhouette.
  const float fresnel = 0.06f + 0.94f * std::pow(1.0f - cosv, 5.0f);
  c = c + Environment(Reflect(v * -1.0f, n)) * (fresnel * part.reflection * 0.8f);
  // Lamp groups 0 to 2 glow by their own level, added on top of the lighting so that they shine in
  // shade too. Later groups get no glow.
  if (part.look == PreviewLook::Lamps && group < 3) c = c + a * (1.8f * part.lampLevels[group]);
  // The mask is inverted: alpha 0 glows fully and alpha 1 not at all.
  if (part.look == PreviewLook::Prop) c = c + a * (1.4f * (1.0f - albedo.a));  // the atlas's glow mask
  // The result is opaque; for glass, Draw takes the opacity from the albedo instead.
  return Colour(c.x, c.y, c.z, 1);
}

// Rasterises the model into the image and depth buffer. ComputeTangents must have run on it first,
// because the tangent arrays are read for every corner, even without a normal map.
void PreviewRenderer::Draw(const PreviewPart& part) {
  const ModelBase& m = *part.model;
  // Tangents and binormals are stored per corner in the order the groups list their triangles, not
  // by triangle index, so this counter runs on across groups.
  std::size_t corner = 0;
  for (std::size_t g = 0; g < m.groups.size(); ++g) {
    const ModelGroup& group = m.groups[g];
    const int mat = part.look == PreviewLook::Lamps ? 0 : group.materialIndex;  // one lamp atlas for every group
    // A texture set on the part wins over the materials. An index outside the list gives null,
    // which is drawn as plain light grey.
    const PreviewTexture* albedo =
        part.texture ? part.texture : mat >= 0 && static_cast<std::size_t>(mat) < part.albedo.size() ? part.albedo[mat] : nullptr;
    const PreviewTexture* normals = mat >= 0 && static_cast<std::size_t>(mat) < part.normals.size() ? part.normals[mat] : nullptr;
    for (std::int32_t index : group.triangleIndices) {
      const ModelTriangle& t = m.triangles[static_cast<std::size_t>(index)];
      Vec3 wp[3], wn[3], wt[3], wb[3];
      Projected sp[3];
      bool visible = true;
      for (int c = 0; c < 3; ++c) {
        const float* q = m.vertices[t.vertexIndices[c]].position;
        // The scale applies in the model's own space, before the placement, so it does not move
        // the part's position.
        wp[c] = part.placement.Point(Vec3{q[0], q[1], q[2]} * part.scale);
        wn[c] = Normalised(part.placement.Direction({t.normals[c][0], t.normals[c][1], t.normals[c][2]}));
        const ModelVector& tc = m.tangents[corner + c];
        const ModelVector& bc = m.binormals[corner + c];
        wt[c] = part.placement.Direction({tc.x, tc.y, tc.z});
        wb[c] = part.placement.Direction({bc.x, bc.y, bc.z});
        visible = Project(wp[c], &sp[c]) && visible;
      }
      // Advanced before any skip; otherwise each rejected triangle would shift the tangents of all
      // that follow.
      corner += 3;
      if (!visible) continue;
      // Back faces are culled, as in the game.
      const float area = (sp[1].x - sp[0].x) * (sp[2].y - sp[0].y) - (sp[2].x - sp[0].x) * (sp[1].y - sp[0].y);
      // With y pointing down, a triangle that runs anticlockwise to the viewer has a negative
      // area. Rejecting zero as well keeps the division by `area` below valid.
      if (area >= 0) continue;
      // The box is clamped to the image, so a triangle wholly outside gives empty loops.
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sp[0].x, sp[1].x, sp[2].x}))));
      const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({sp[0].x, sp[1].x, sp[2].x}))));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sp[0].y, sp[1].y, sp[2].y}))));
      const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({sp[0].y, sp[1].y, sp[2].y}))));
      for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
          const float fx = static_cast<float>(px) + 0.5f, fy = static_cast<float>(py) + 0.5f;
          float b[3];
          for (int c = 0; c < 3; ++c) {
            const Projected &a = sp[(c + 1) % 3], &bb = sp[(c + 2) % 3];
            // The weight of corner c comes from the edge opposite it. Inside the triangle this
            // value has the same sign as `area`, so the quotients are positive, and they add up to
            // 1.
            b[c] = ((bb.x - a.x) * (fy - a.y) - (fx - a.x) * (bb.y - a.y)) / area;
          }
          if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
          const float iw = b[0] * sp[0].w + b[1] * sp[1].w + b[2] * sp[2].w;
          const float z = 1.0f / iw;
          float& depth = depth_[static_cast<std::size_t>(py) * width_ + px];
          if (z >= depth) continue;
          float k[3];
          // Turns screen weights into perspective-correct ones. Halfway on screen between corners
          // at z = 2 and z = 4, iw is 0.375 and z about 2.67, so the weights become 0.67 and 0.33:
          // the nearer corner counts for more.
          for (int c = 0; c < 3; ++c) k[c] = b[c] * sp[c].w * z;
          const float s = k[0] * t.s[0] + k[1] * t.s[1] + k[2] * t.s[2];
          const float tt = k[0] * t.t[0] + k[1] * t.t[1] + k[2] * t.t[2];
          const Vec3 p = wp[0] * k[0] + wp[1] * k[1] + wp[2] * k[2];
          Vec3 n = Normalised(wn[0] * k[0] + wn[1] * k[1] + wn[2] * k[2]);
          Rgba colour = albedo ? albedo->Sample(s, tt) : Colour(0.8f, 0.8f, 0.8f, 1);
          if (normals) {
            const Rgba nm = normals->Sample(s, tt);
            const Vec3 tv = Normalised(wt[0] * k[0] + wt[1] * k[1] + wt[2] * k[2]);
            const Vec3 bv = Normalised(wb[0] * k[0] + wb[1] * k[1] + wb[2] * k[2]);
            // Map channels go from 0..1 to -1..1 along tangent, binormal and normal; (0.5, 0.5, 1)
            // leaves the normal as it was. A sum too short to give a direction is ignored below.
            const Vec3 bumped = tv * (nm.r * 2 - 1) + bv * (nm.g * 2 - 1) + n * (nm.b * 2 - 1);
            if (Length(bumped) > 0.1f) n = Normalised(bumped);
          }
          Rgba out = Shade(part, static_cast<int>(g), p, n, colour);
          Rgba& dst = image_.At(px, py);
          // Glass tests depth but does not write it, so panes never hide what is drawn later.
          // Whatever should show through must therefore be drawn before it.
          if (part.look == PreviewLook::Glass) {
            const float alpha = colour.a;
            dst = Colour(dst.r + (out.r - dst.r) * alpha, dst.g + (out.g - dst.g) * alpha, dst.b + (out.b - dst.b) * alpha, 1);
          } else {
            dst = out;
            depth = z;
          }
        }
    }
  }
}

// [SECTION] vehicles

namespace {

struct FileIndex {
  // Holds pointers into the job results, not copies, so those results must outlive the index.
  std::map<std::string, const std::vector<std::uint8_t>*> files;
  const std::vector<std::uint8_t>* Find(const std::string& path) const {
    const auto it = files.find(path);
    return it == files.end() ? nullptr : it->second;
  }
};

struct LoadedModel {
  // The model and the textures are held by pointer so that their addresses stay put when a
  // LoadedModel is moved, as it is into the vehicle list. `albedo` and `normals` point into
  // `textures`.
  std::unique_ptr<SbmModel> model = std::make_unique<SbmModel>();
  std::vector<std::unique_ptr<PreviewTexture>> textures;
  std::vector<const PreviewTexture*> albedo, normals;
  bool ok = false;
};

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  // The length check comes first because the unsigned subtraction would wrap for a string shorter
  // than the tail.
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

LoadedModel Load(const FileIndex& index, const std::string& folder, const std::string& name) {
  LoadedModel out;
  const std::vector<std::uint8_t>* bytes = index.Find(folder + name);
  // A missing or undecodable model returns with `ok` false, which callers treat as a part to leave
  // out.
  if (!bytes || !DecodeSbm(*bytes, out.model.get())) return out;
  out.model->ComputeTangents();
  out.ok = true;
  auto texture = [&](const std::string& file) -> const PreviewTexture* {
    if (file.empty()) return nullptr;
    const std::vector<std::uint8_t>* data = index.Find(folder + file);
    if (!data) return nullptr;
    out.textures.push_back(std::make_unique<PreviewTexture>(DecodePreviewTexture(*data, EndsWith(file, ".bmp"))));
    // A texture that fails to decode becomes null, so Draw falls back to grey or to the smooth
    // normal.
    return out.textures.back()->width > 0 ? out.textures.back().get() : nullptr;
  };
  // Both lists get one entry per material, null included, so that a group's materialIndex can
  // index them directly.
  for (const ModelMaterial& m : out.model->materials) {
    out.albedo.push_back(texture(m.textureFile));
    out.normals.push_back(texture(m.alphamapFile));
  }
  return out;
}

// The part borrows the model and its textures, so `m` must stay alive until the part has been
// drawn.
PreviewPart Part(const LoadedModel& m, Placement placement, float scale = 1.0f, PreviewLook look = PreviewLook::Opaque) {
  PreviewPart p;
  p.model = m.model.get();
  p.albedo = m.albedo;
  p.normals = m.normals;
  p.placement = placement;
  p.scale = scale;
  p.look = look;
  return p;
}

Placement RotX(float degrees) {
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  Placement p;
  p.y = {0, c, s};
  p.z = {0, -s, c};
  return p;
}
Placement RotY(float degrees) {
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  Placement p;
  p.x = {c, 0, -s};
  p.z = {s, 0, c};
  return p;
}

// One vehicle as the race draws it: body, lamps, glass, four wheels (with discs and supports for
// the racing cars).
struct Vehicle {
  std::string title;
  LoadedModel body, glass, lamps, wheelFront, wheelRear, support;
  const PreviewTexture* disc = nullptr;
  float axleFront = 0, axleRear = 0, wheelZ = 1.15f, wheelY = -0.5f, wheelScale = 1.05f, groundY = -1.0f;
  float halfLength = 3.4f, halfWidth = 1.45f;
  bool racer = true;
};

// Draws the ground first, since it overwrites depth, then the opaque parts, and the glass last so
// that it blends over them.
void DrawVehicle(PreviewRenderer& r, const Vehicle& v, const PreviewTexture* discTexture, const ModelBase* discQuad) {
  r.DrawGround(v.groundY, v.halfLength * 0.95f, v.halfWidth * 0.9f);
  // Body, lamps and glass share this small lift and so stay aligned with each other; the wheels do
  // not take it.
  const Placement lift = Placement::At({0, 0.05f, 0});
  for (int w = 0; w < 4; ++w) {
    // Order of w: front right, front left, rear right, rear left.
    const bool front = w < 2, right = w % 2 == 0;
    // Racing cars load no rear wheel model and so use the front one on both axles.
    const LoadedModel& model = front || !v.wheelRear.ok ? v.wheelFront : v.wheelRear;
    if (!model.ok) continue;
    Placement frame = Placement::At({front ? v.axleFront : v.axleRear, v.wheelY, right ? v.wheelZ : -v.wheelZ});
    if (v.racer) frame = frame.Then(RotX(right ? -2.0f : 2.0f));
    if (front) frame = frame.Then(RotY(12.0f));
    // The left wheels are the same model turned half way round x to face outwards. A mirror image
    // would reverse the winding and Draw would cull the wrong faces.
    if (!right) frame = frame.Then(RotX(-180.0f));
    r.Draw(Part(model, frame, v.wheelScale));
    if (v.racer) {
      if (v.support.ok) r.Draw(Part(v.support, frame));
      if (discTexture && discQuad) {
        PreviewPart disc;
        disc.model = discQuad;
        disc.albedo = {discTexture};
        disc.normals = {nullptr};
        disc.placement = frame;
        disc.look = PreviewLook::Glass;  // alpha-tested sprite: blended here
        r.Draw(disc);
      }
    }
  }
  if (v.body.ok) r.Draw(Part(v.body, lift));
  if (v.lamps.ok) {
    PreviewPart p = Part(v.lamps, lift, 1.0f, PreviewLook::Lamps);
    p.lampLevels[0] = v.racer ? 1.0f : 0.45f;
    p.lampLevels[1] = 0.0f;
    p.lampLevels[2] = 0.0f;
    r.Draw(p);
  }
  if (v.glass.ok) {
    PreviewPart p = Part(v.glass, lift, 1.0f, PreviewLook::Glass);
    p.reflection = 0.5f;
    r.Draw(p);
  }
}

// The brake disc as the game draws it: a 0.64 square at z 0.05 in the wheel frame.
void MakeDiscQuad(SbmModel* m) {
  const float h = 0.32f, z = 0.05f;
  const float corners[4][3] = {{-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}};
  for (const auto& c : corners) m->vertices.push_back({{c[0], c[1], c[2]}});
  // Both triangles run anticlockwise seen from +z, matching the normals, so the disc is visible
  // from that side only.
  const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ModelGroup g;
  for (const auto& tri : tris) {
    ModelTriangle t;
    for (int c = 0; c < 3; ++c) {
      t.vertexIndices[c] = static_cast<std::uint32_t>(tri[c]);
      t.normals[c][2] = 1;
      t.s[c] = uv[tri[c]][0];
      t.t[c] = uv[tri[c]][1];
    }
    m->triangles.push_back(t);
    g.triangleIndices.push_back(static_cast<std::int32_t>(m->triangles.size() - 1));
  }
  g.materialIndex = 0;
  m->groups.push_back(g);
  m->materials.push_back({});
}

const char* const kFamilyNames[5] = {"Storm", "Rotor", "Spire", "Star", "Ayron"};

// `m` must be 0 to 16, the extent of both tables: 5 gives family 1 and trim RS, so "5  Rotor RS".
std::string CarTitle(int m) {
  static const int kFamily[17] = {0, 1, 2, 3, 4, 1, 0, 2, 4, 3, 0, 2, 1, 3, 4, 3, 4};
  static const char* const kTrim[17] = {"GT", "GT", "GT", "GT", "GT", "RS", "RS", "RS", "RS",
                                        "RS", "GTR", "GTR", "GTR", "GTR", "GTR", "police", "police"};
  return std::to_string(m) + "  " + kFamilyNames[kFamily[m]] + " " + kTrim[m];
}

}  // namespace

// [SECTION] sheet

namespace {
// A gentle tone curve, so the lit renders' highlights roll off instead of clipping.
void ToneMap(Canvas& c) {
  auto curve = [](float v) {
    // Negative values are cut first because a fractional power of them is not a number. An input
    // of 1 comes out near 0.90, and white is reached at about 1.18.
    v = std::max(0.0f, v);
    v = v / (1.0f + 0.35f * v) * 1.2f;
    return std::clamp(std::pow(v, 1.0f / 1.15f), 0.0f, 1.0f);
  };
  for (Rgba& p : c.pixels) p = Colour(curve(p.r), curve(p.g), curve(p.b), 1);
}
}  // namespace

// Returns false when no vehicle body could be loaded, and otherwise the result of writing the PNG.
// Street objects alone do not produce a sheet.
bool WriteVehicleSheet(const std::string& pngPath, const std::vector<JobResult>& results) {
  FileIndex index;
  for (const JobResult& r : results)
    for (const GeneratedFile& f : r.files) index.files[f.path] = &f.bytes;
  InitGameTables();

  std::vector<Vehicle> vehicles;
  for (int m = 0; m < kCarModelCount; ++m) {
    const std::string folder = "cars/" + std::to_string(m) + "/";
    Vehicle v;
    v.title = CarTitle(m);
    v.body = Load(index, folder, "car.sbm");
    // Only the body is required; DrawVehicle checks each of the other models and leaves out those
    // that did not load.
    if (!v.body.ok) continue;
    v.glass = Load(index, folder, "glass_car.sbm");
    v.lamps = Load(index, folder, "optika0.sbm");
    v.wheelFront = Load(index, folder, "wheel.sbm");
    v.support = Load(index, "cars/wheels/", "support.sbm");
    // The table distances are scaled by 0.77 / 1.67, about 0.461. The rear one is negated because
    // +x is forward.
    v.axleFront = g_carWheelBase[m][0] / 1.67f * 0.77f;
    v.axleRear = -g_carWheelBase[m][1] / 1.67f * 0.77f;
    // The wheel centre sits 0.47 times the wheel scale above the ground at -1, so this must change
    // along with `groundY` or `wheelScale`.
    v.wheelY = -1.0f + 0.47f * 1.05f;
    vehicles.push_back(std::move(v));
  }
  static const char* const kCityTitles[4] = {"city 0  small", "city 1  large", "city 2  small", "city 3  large"};
  for (int t = 0; t < 4; ++t) {
    const std::string folder = "city/" + std::to_string(t) + "/";
    Vehicle v;
    v.title = kCityTitles[t];
    v.racer = false;
    v.body = Load(index, folder, "car.sbm");
    if (!v.body.ok) continue;
    v.glass = Load(index, folder, "glass_car.sbm");
    v.lamps = Load(index, folder, "optika.sbm");
    // Folders 2 and 3 take their wheels from folders 0 and 1, and even and odd folders share wheel
    // scale, axle distances and shadow length.
    const int kind = t % 2;
    const std::string wheels = "city/" + std::to_string(kind) + "/";
    v.wheelFront = Load(index, wheels, "wheel_front.sbm");
    v.wheelRear = Load(index, wheels, "wheel_rear.sbm");
    v.wheelScale = kind == 0 ? 1.05f : 1.5f;
    v.wheelZ = 1.37f;
    v.groundY = -0.96f;
    v.wheelY = -0.96f + 0.47f * v.wheelScale;
    v.axleFront = g_cityCarWheelBase[kind][0] / 1.67f * 0.77f;
    v.axleRear = -g_cityCarWheelBase[kind][1] / 1.67f * 0.77f;
    v.halfLength = kind == 0 ? 3.8f : 4.75f;
    vehicles.push_back(std::move(v));
  }
  if (vehicles.empty()) return false;

  PreviewTexture disc;
  if (const std::vector<std::uint8_t>* d = index.Find("textures/tex08.tga")) disc = DecodePreviewTexture(*d, false);
  SbmModel discQuad;
  MakeDiscQuad(&discQuad);
  // Done before the threads start: they share this model, the textures and the vehicles, and only
  // read them.
  discQuad.ComputeTangents();

  // Four views a vehicle: front three-quarter, side, rear three-quarter, high front.
  const int kW = 400, kH = 230, kLabel = 22, kViews = 4;
  // Yaw 0 looks from straight ahead (+x) and 90 from the right side (+z); 215 stands behind on the
  // left and -30 in front on the left.
  const float yaws[kViews] = {35, 90, 215, -30};
  const float pitches[kViews] = {10, 4, 12, 32};
  std::vector<Canvas> tiles(vehicles.size() * kViews);
  std::vector<std::thread> pool;
  // hardware_concurrency may return 0, hence the lower limit of one thread.
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      // Each thread takes every `threads`-th tile, so no two write the same element and no lock is
      // needed. With 8 threads, thread 3 draws tiles 3, 11, 19 and so on; tile 11 is view 3 of
      // vehicle 2.
      for (std::size_t i = t; i < tiles.size(); i += threads) {
        const Vehicle& v = vehicles[i / kViews];
        const int view = static_cast<int>(i % kViews);
        PreviewRenderer r(kW, kH);
        const float yaw = yaws[view] * 3.14159265f / 180.0f, pitch = pitches[view] * 3.14159265f / 180.0f;
        const float dist = v.racer ? 10.5f : 14.0f;
        const Vec3 target{v.racer ? 0.0f : -0.4f, v.racer ? -0.15f : 0.9f, 0};
        const Vec3 eye = target + Vec3{std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch)} * dist;
        r.SetCamera(eye, target, 30.0f);
        DrawVehicle(r, v, disc.width ? &disc : nullptr, &discQuad);
        tiles[i] = r.Image();
      }
    });
  // The threads hold references to locals and fill `tiles`, so all must finish before the tiles
  // are read.
  for (std::thread& t : pool) t.join();

  // The street objects, four kinds a row, each with its parts where they stand.
  PreviewTexture atlas;
  if (const std::vector<std::uint8_t>* d = index.Find("textures/tex47.tga")) atlas = DecodePreviewTexture(*d, false);
  std::vector<Canvas> props;
  std::vector<std::string> propTitles;
  for (int kind = 0; kind < 22; ++kind) {
    std::vector<std::pair<LoadedModel, Vec3>> parts;
    float top = 0, reach = 0;
    for (const PropBody& body : PropBodies()) {
      if (body.kind != kind) continue;
      const std::string path = PropPath(kind, body.part);
      const std::size_t slash = path.find_last_of('/');
      // The slash stays with the folder, as Load simply joins the two strings. Without a slash,
      // npos + 1 wraps to 0: the folder is empty and the whole path is the name.
      LoadedModel m = Load(index, path.substr(0, slash + 1), path.substr(slash + 1));
      if (!m.ok) continue;
      const Vec3 at{body.origin[0], body.origin[1], body.origin[2]};
      for (const ModelVertex& v : m.model->vertices) {
        top = std::max(top, at.y + v.position[1]);
        reach = std::max({reach, std::fabs(at.x + v.position[0]), std::fabs(at.z + v.position[2])});
      }
      parts.emplace_back(std::move(m), at);
    }
    if (parts.empty()) continue;
    PreviewRenderer r(kW, kH);
    // The camera backs off by the larger of height and full width. An object 6 high reaching 1
    // sideways has size 6 and is seen from about 13.4 away.
    const float size = std::max(top, 2.0f * reach);
    const Vec3 target{0, 0.45f * top, 0};
    r.SetCamera(target + Vec3{0.55f, 0.3f, 0.78f} * (1.9f * size + 2.0f), target, 30.0f);
    r.DrawGround(0.0f, 0.1f, 0.1f);
    for (const auto& [m, at] : parts) {
      PreviewPart p = Part(m, Placement::At(at), 1.0f, PreviewLook::Prop);
      p.texture = atlas.width ? &atlas : nullptr;
      p.reflection = 0.2f;
      r.Draw(p);
    }
    props.push_back(r.Image());
    // Kept in step with `props`: kinds without a loadable part are skipped, so a picture's
    // position in the list need not equal its kind.
    propTitles.push_back(std::to_string(kind));
  }
  // Rounds up, so 22 pictures at four a row take 6 rows, and none take 0.
  const int propRows = (static_cast<int>(props.size()) + kViews - 1) / kViews;

  const int rows = static_cast<int>(vehicles.size());
  Canvas sheet = MakeCanvas(kViews * kW, (rows + propRows) * (kH + kLabel), Colour(0.02f, 0.02f, 0.03f, 1));
  for (int row = 0; row < rows; ++row) {
    const int y0 = row * (kH + kLabel);
    Mask label = MakeMask(kViews * kW, kLabel);
    DrawText(label, Typeface::SansBold, 15.0f, 8.0f, 16.0f, vehicles[static_cast<std::size_t>(row)].title);
    for (int y = 0; y < kLabel; ++y)
      for (int x = 0; x < kViews * kW; ++x)
        BlendPixel(sheet.At(x, y0 + y), Colour(0.85f, 0.88f, 0.95f), label.At(x, y));
    for (int view = 0; view < kViews; ++view) Blit(sheet, tiles[static_cast<std::size_t>(row * kViews + view)], view * kW, y0 + kLabel);
  }
  for (int row = 0; row < propRows; ++row) {
    const int y0 = (rows + row) * (kH + kLabel);
    std::string title = "street objects";
    // The bound stops at the last picture, as the final row may be only partly filled.
    for (int k = row * kViews; k < std::min(static_cast<int>(props.size()), (row + 1) * kViews); ++k) {
      title += "   kind " + propTitles[static_cast<std::size_t>(k)];
      Blit(sheet, props[static_cast<std::size_t>(k)], (k - row * kViews) * kW, y0 + kLabel);
    }
    Mask label = MakeMask(kViews * kW, kLabel);
    DrawText(label, Typeface::SansBold, 15.0f, 8.0f, 16.0f, title);
    for (int y = 0; y < kLabel; ++y)
      for (int x = 0; x < kViews * kW; ++x) BlendPixel(sheet.At(x, y0 + y), Colour(0.85f, 0.88f, 0.95f), label.At(x, y));
  }
  // Applied once to the finished sheet, so the labels and background pass through the same curve
  // as the renders.
  ToneMap(sheet);
  return WritePng(pngPath, sheet);
}
