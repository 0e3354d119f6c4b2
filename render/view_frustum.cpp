/*
 * Builds the six clip planes of a view and tests bounding spheres against them. The planes come
 * either from the race step's own camera and car values, without touching GL, or from the matrices
 * GL currently holds; both routes end in PlanesOfClipMatrix. Its normalising makes a plane's value
 * at a point a true distance, which ReachInView relies on when it compares that value with a
 * radius.
 */
#include "render/view_frustum.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/save_files.h"
#include "core/vector_math.h"
#include "race/car.h"
#include "race/race_camera.h"
#include "race/race_snapshot.h"
#include "render/viewport.h"

FrustumPlanes g_frustumPlanes = {};

namespace {

constexpr float kNear = 1.0f;
constexpr float kSecondFar = 50.0f;
constexpr float kSecondFieldOfView = 90.0f;

Vector3 AsVector3(const neV3& v) { return {v[0], v[1], v[2]}; }

float AspectOfResolution() {
  const int index = std::clamp<int>(g_settings.resolutionIndex, 0, kResolutionCount - 1);
  return static_cast<float>(kResolutions[index].width) / static_cast<float>(kResolutions[index].height);
}

}  // namespace

Matrix4 ClipMatrix(const Matrix4& projection, const Matrix4& view) {
  Matrix4 clip;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0.0f;
      // Column-major storage puts row r of column c at c * 4 + r, so this is row r of the
      // projection times column c of the view.
      for (int k = 0; k < 4; ++k) sum += projection[k * 4 + r] * view[c * 4 + k];
      clip.m[c * 4 + r] = sum;
    }
  return clip;
}

Matrix4 CurrentViewProjection() {
  Matrix4 projection, view;
  glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
  glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
  return ClipMatrix(projection, view);
}

void PlanesOfClipMatrix(const Matrix4& projection, const Matrix4& view, FrustumPlanes& planes) {
  const Matrix4 clip = ClipMatrix(projection, view);
  const float* m = clip.m;
  // Row i of the clip matrix is (m[i], m[4 + i], m[8 + i], m[12 + i]).
  const int rows[6] = {0, 0, 2, 2, 1, 1};
  // A point is inside when -w < x, y, z < w in clip space, so each plane is the w row plus or
  // minus one other row. Plane 0 is w - x > 0 (right), plane 1 is w + x > 0 (left). Rows and signs
  // must stay paired in the order right, left, far, near, bottom, top.
  const float signs[6] = {-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f};
  for (int p = 0; p < 6; ++p) {
    for (int column = 0; column < 4; ++column)
      planes[p][column] = m[column * 4 + 3] + signs[p] * m[column * 4 + rows[p]];
    const double length = std::sqrt(static_cast<double>(planes[p][0]) * planes[p][0] +
                                    static_cast<double>(planes[p][1]) * planes[p][1] +
                                    static_cast<double>(planes[p][2]) * planes[p][2]);
    // A plane without a direction stays unscaled instead of dividing by zero.
    if (length > 0.0)
      for (float& value : planes[p]) value = static_cast<float>(value / length);
  }
}

void ExtractFrustumPlanes(int camera) {
  Matrix4 projection, view;
  const float aspect = AspectOfResolution();
  if (camera == 0) {
    const Car& player = g_cars[0];
    // At speed factor 1 this gives 75 degrees without flame and 95 with flame 1, against 60 and 80
    // in ChooseProjection. Change both formulas together, or the drawn view can outgrow the culled
    // one.
    const float fovy = (2.0f * player.nitroFlame + 1.0f) * player.speedFactor * 10.0f + 65.0f;
    projection.Perspective(fovy, aspect, kNear, kSceneFarPlane);
    view.LookAt(AsVector3(g_camEye), AsVector3(g_camTarget), AsVector3(g_camUp));
  } else {
    const Matrix4& car = g_carMatrixSim[0];
    const Vector3 eye(car[12], car[13], car[14]);
    // The target mirrored through the camera's eye: an eye at z = 10 and a target at z = 0 give z
    // = 20.
    const neV3 away = g_camEye - (g_camTarget - g_camEye);
    projection.Perspective(kSecondFieldOfView, aspect, kNear, kSecondFar);
    view.LookAt(eye, AsVector3(away), AsVector3(g_camUp));
  }
  PlanesOfClipMatrix(projection, view, g_frustumPlanes);
}

void CurrentViewPlanes(FrustumPlanes& planes) {
  Matrix4 projection, view;
  glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
  glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
  PlanesOfClipMatrix(projection, view, planes);
}

float ModelReach(const ModelBase* model) { return model ? model->Reach() : 0.0f; }

bool ReachInView(const FrustumPlanes& planes, const Matrix4& placement, float reach) {
  const float* m = placement.m;
  float scale = 0.0f;
  // The longest of the three axes is used, so an uneven scale can only make the sphere too large.
  // A reach of 2 with a largest scale of 3 gives a radius of 6.25 with the margin.
  for (int c = 0; c < 3; ++c)
    scale = std::max(scale, std::sqrt(m[c * 4] * m[c * 4] + m[c * 4 + 1] * m[c * 4 + 1] + m[c * 4 + 2] * m[c * 4 + 2]));
  constexpr float kMargin = 0.25f;  // world units, for the rounding of the drawing's own transforms
  const float r = reach * scale + kMargin;
  for (const auto& p : planes)
    if (!(p[0] * m[12] + p[1] * m[13] + p[2] * m[14] + p[3] > -r)) return false;
  return true;
}
