#include "render/skid_marks.h"

#include <GL/gl.h>

#include <algorithm>

#include "core/gl_entry_points.h"
#include "core/textures.h"
#include "race/race_snapshot.h"
#include "race/wheel_step.h"
#include "render/facing_quads.h"

namespace {

constexpr int kSkidSlot = 7;
constexpr int kSmokeSlot = 4;
constexpr float kSmokeGrey = 0.62f;
// The trail of a sliding wheel lays dozens of puffs over one another: each one alone is faint.
constexpr float kPuffOpacity = 0.3f;

void BindSlot(int slot) { glBindTexture(GL_TEXTURE_2D, g_tgaTextures[slot].name); }

void Vertex(const SharedV3& p) { glVertex3f(p.v[0], p.v[1], p.v[2]); }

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

void DrawSkidMarks() {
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
        glColor4f(1, 1, 1, fade * s.alpha[0]);
        glTexCoord2f(0, 1);
        Vertex(s.corner[0]);
        glTexCoord2f(1, 1);
        Vertex(s.corner[1]);
        glColor4f(1, 1, 1, fade * s.alpha[1]);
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

void DrawTyreSmoke() {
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
        EmitFacingQuadVertices(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], 2.0f * puff.age + 0.5f);
        puff.age += ageStep;
        if (puff.age >= 1.0f) puff.active = 0;
      }
    }
  }
  glEnd();
  glColor4f(1, 1, 1, 1);
  EndDecals();
}
