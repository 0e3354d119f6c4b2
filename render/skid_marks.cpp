#include "render/skid_marks.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/gl_entry_points.h"
#include "core/save_files.h"
#include "core/textures.h"
#include "race/race_snapshot.h"
#include "race/wheel_step.h"
#include "render/facing_quads.h"
#include "render/renderer_startup.h"
#include "render/screen_tiles.h"

namespace {

constexpr int kSkidSlot = 7;
constexpr int kSmokeSlot = 4;
constexpr float kSmokeGrey = 0.62f;
// The trail of a sliding wheel lays dozens of puffs over one another: each one alone is faint.
constexpr float kPuffOpacity = 0.3f;

void BindSlot(int slot) { glBindTexture(GL_TEXTURE_2D, g_tgaTextures[slot].name); }

void Vertex(const SharedV3& p) { glVertex3f(p.v[0], p.v[1], p.v[2]); }

// How far the smoke layer's blur and its stretch over the screen carry a smoke pixel, in window
// pixels: the reduction's taps reach 4 post texels to either side, the vertical blur 4 more and
// the two linear filterings one each; 8 post texels, at the post size's scale.
int SmokeBlurReach() {
  const float scaleX = g_blurTexWidth > 0 ? static_cast<float>(g_settings.width) / static_cast<float>(g_blurTexWidth) : 8.0f;
  const float scaleY = g_blurTexHeight > 0 ? static_cast<float>(g_settings.height) / static_cast<float>(g_blurTexHeight) : 8.0f;
  return static_cast<int>(std::ceil(8.0f * std::max(scaleX, scaleY))) + 2;
}

void EndDecals() {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

}  // namespace

int SkidSlotOfAge(int head, int age) {
  const long long slot = (static_cast<long long>(head) - 1 - age) % kSkidSegmentsPerWheel;
  return static_cast<int>(slot < 0 ? slot + kSkidSegmentsPerWheel : slot);
}

float SkidAgeFade(int age) { return 1.0f - 0.0025f * static_cast<float>(age); }

SmokeShade TyreSmokeShade(float strength, float age) {
  return {kSmokeGrey, kPuffOpacity * std::clamp(strength, 0.0f, 1.0f) * (1.0f - age)};
}

void DrawSkidMarks(bool skipUnseen) {
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  BlendColourKeepAlpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  BindSlot(kSkidSlot);
  glBegin(GL_QUADS);
  for (int c = 0; c < kRaceCarCount; ++c) {
    for (int w = 0; w < kWheelCount; ++w) {
      const SkidSegment* ring = g_skidMarks[c][w];
      const int head = g_cars[c].skidWriteDraw[w];
      for (int j = 0; j < kSkidSegmentsPerWheel; ++j) {
        const SkidSegment& s = ring[SkidSlotOfAge(head, j)];
        const float fade = SkidAgeFade(j);
        const float newer = s.alpha[0], older = s.alpha[1];
        // A never-written or faded-out segment: alpha 0 at both ends, so 0 all over.
        if (skipUnseen && newer <= 0.0f && older <= 0.0f) continue;
        glColor4f(1, 1, 1, fade * newer);
        glTexCoord2f(0, 1);
        Vertex(s.corner[0]);
        glTexCoord2f(1, 1);
        Vertex(s.corner[1]);
        glColor4f(1, 1, 1, fade * older);
        glTexCoord2f(1, 0);
        Vertex(s.corner[2]);
        glTexCoord2f(0, 0);
        Vertex(s.corner[3]);
      }
    }
  }
  glEnd();
  glColor4f(1, 1, 1, 1);
  EndDecals();
}

bool AnyTyreSmoke() {
  bool any = false;
  for (auto& wheels : g_tyreSmoke)
    for (auto& pool : wheels)
      for (SmokePuff& puff : pool) {
        TakeNewSmokePuff(puff);
        any = any || puff.active;
      }
  return any;
}

void DrawTyreSmoke(ScreenTiles* reach) {
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  BindSlot(kSmokeSlot);
  const neV3 eye = g_camEyeDraw;
  const float ageStep = 0.0025f * g_timeScaleDraw;
  glBegin(GL_QUADS);
  for (auto& wheels : g_tyreSmoke) {
    for (auto& pool : wheels) {
      for (SmokePuff& puff : pool) {
        TakeNewSmokePuff(puff);
        if (!puff.active) continue;
        const neV3 position = puff.position, drift = puff.drift;
        const neV3 centre = position + drift * puff.age;
        const SmokeShade shade = TyreSmokeShade(puff.strength, puff.age);
        glColor4f(shade.grey, shade.grey, shade.grey, shade.alpha);
        const float halfSize = 2.0f * puff.age + 0.5f;
        EmitFacingQuadVertices(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], halfSize);
        if (reach) {
          // The sprite's corners lie within half-size x the square root of 2 of its centre.
          const float r = 1.5f * halfSize;
          reach->AddBox(Vector3(centre[0] - r, centre[1] - r, centre[2] - r),
                        Vector3(centre[0] + r, centre[1] + r, centre[2] + r), SmokeBlurReach());
        }
        puff.age += ageStep;
        if (puff.age >= 1.0f) puff.active = 0;
      }
    }
  }
  glEnd();
  glColor4f(1, 1, 1, 1);
  EndDecals();
}
