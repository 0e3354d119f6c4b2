// Timing of the race frame's passes for the frame-time benchmark; off in play.
//
// While g_frameProfileOn is set, every MarkFrameSection waits for the GL to finish its work
// (glFinish) and charges the time since the previous mark to the section it names, so the
// sections of one frame add up to its drawing from BeginFrameProfile to the last mark. The waits
// take away the overlap of the CPU's submission with the rasterizer's threads, so a profiled
// frame runs somewhat slower than a plain one: the shares are the figure, not the sum.
//
// MeasureFullScreenPassMs is the yardstick the benchmark divides by: one full-screen textured
// pass at the race size through a trivial program, on the same machine in the same run.
#pragma once

// In drawing order; the names are the benchmark table's rows.
enum class FrameSection : int {
  Snapshot,
  ReflectionMap,
  MainTarget,
  Road,
  City,
  SeeThroughCity,
  StreetObjects,
  RacingCars,
  CityCars,
  SkidMarks,
  Shadows,
  MainResolve,
  NearTarget,
  CityDetail,
  SeeThroughDetail,
  Glass,
  NearResolve,
  TyreSmoke,
  SmokeBlur,
  Sky,
  Layers,
  Particles,
  Glows,
  MotionBlurReduce,
  MotionBlurVertical,
  SceneCopy,
  BloomReduce,
  BloomVertical,
  BloomHdr,
  BloomHorizontal,
  BloomVerticalAgain,
  HudScene,
  HudPanels,
};
inline constexpr int kFrameSectionCount = static_cast<int>(FrameSection::HudPanels) + 1;

// "main: road" and the like.
const char* FrameSectionName(FrameSection section);

extern bool g_frameProfileOn;

// Starts a profiled frame: waits for the GL, zeroes the sections and sets the first mark.
void BeginFrameProfile();
void ChargeFrameSection(FrameSection section);
// Nothing while the profile is off.
inline void MarkFrameSection(FrameSection section) {
  if (g_frameProfileOn) ChargeFrameSection(section);
}
// The milliseconds of each section of the last profiled frame, in section order.
const double* FrameSectionMilliseconds();
// The drawing thread's own processor milliseconds in each section of that frame: the work it does
// before the rasterizer's threads get any (the GL calls, vertex shading, triangle setup).
const double* FrameSectionCpuMilliseconds();

// The time of one full-screen pass at width x height: a quad sampling a rectangle texture of that
// size into another through a program that only samples, between two waits for the GL, so it
// costs what a pass of the frame costs with the hand-over to the rasterizer's threads. Main
// thread, between frames; leaves framebuffer 0 bound, the viewport (0, 0, width, height),
// program 0, 2D texturing on, the rectangle target off, the depth test on and the matrices as
// they were. Its GL objects are made at the first call.
double MeasureFullScreenPassMs(int width, int height);
