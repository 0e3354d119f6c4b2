// A small software renderer for looking at the generated vehicles: perspective, depth buffer,
// textures with their normal maps, a night-street light rig with a reflected environment, lamp
// groups lit, glass blended. Used for the turntable sheet of the cars and city cars.
#pragma once

#include <string>
#include <vector>

#include "core/sbm_model.h"
#include "tools/generator.h"
#include "tools/model_builder.h"
#include "tools/raster.h"

// A decoded texture, rows bottom first (t = 0 at row 0), RGBA 0..1.
struct PreviewTexture {
  int width = 0, height = 0;
  std::vector<Rgba> texels;
  Rgba Sample(float s, float t) const;  // bilinear, wrapping
};
// From the bytes of a TGA or BMP file; an empty texture when they do not decode.
PreviewTexture DecodePreviewTexture(const std::vector<std::uint8_t>& bytes, bool bmp);

enum class PreviewLook { Opaque, Glass, Lamps, Prop };

struct PreviewPart {
  const ModelBase* model = nullptr;  // with its tangent frames computed
  // Per material: texture and normal map (either may be null).
  std::vector<const PreviewTexture*> albedo, normals;
  Placement placement;  // model to vehicle frame
  float scale = 1.0f;
  PreviewLook look = PreviewLook::Opaque;
  float lampLevels[3] = {1, 0, 0};  // lamp groups 0..2 (Lamps look)
  float reflection = 1.0f;
  const PreviewTexture* texture = nullptr;  // for every group, in place of the materials' (street objects)
};

class PreviewRenderer {
 public:
  PreviewRenderer(int width, int height);
  // Camera around the vehicle frame: eye and target, vertical field of view in degrees.
  void SetCamera(Vec3 eye, Vec3 target, float fovDegrees);
  // The street under the vehicle at height y, with a soft shadow of the given half extents.
  void DrawGround(float y, float shadowHalfX, float shadowHalfZ);
  void Draw(const PreviewPart& part);
  const Canvas& Image() const { return image_; }

 private:
  struct Projected {
    float x, y, z, w;  // screen x, y, depth, 1/clip w
  };
  bool Project(Vec3 p, Projected* out) const;
  Rgba Shade(const PreviewPart& part, int group, Vec3 p, Vec3 n, const Rgba& albedo) const;

  int width_, height_;
  Canvas image_;
  std::vector<float> depth_;
  Vec3 eye_, forward_, right_, up_;
  float focal_ = 1.0f;
};

// Renders every car and city car found among the generated files as a turntable sheet, and the
// street objects below them.
bool WriteVehicleSheet(const std::string& pngPath, const std::vector<JobResult>& results);
