#include "game/race_step.h"

#include <algorithm>

#include "core/frame_timing.h"
#include "core/save_files.h"
#include "core/sound_bank.h"
#include "frontend/front_end.h"
#include "game/frame_loop.h"
#include "game/quick_race.h"
#include "net/lan.h"
#include "race/city_traffic.h"
#include "race/lan_exchange.h"
#include "race/physics_world.h"
#include "race/race_camera.h"
#include "race/race_flow.h"
#include "race/race_rules.h"
#include "race/race_snapshot.h"
#include "race/street_objects.h"
#include "render/view_frustum.h"
#include "render/visible_cells.h"

float g_pointSoundRamp = -1.5f;

namespace {

bool Offline() { return g_netRole == NetRole::Offline; }
bool Host() { return g_netRole == NetRole::Host; }
bool Client() { return g_netRole == NetRole::Client; }

void CopyList(const VisibleList& from, VisibleList& to) {
  const int count = std::clamp<int>(from.count, 0, kQuadCellCount);
  to.count = count;
  std::copy(from.cells, from.cells + count, to.cells);
}

void CollectVisibleCells(VisibleList& list) {
  list.count = 0;
  if (g_quadRoot) g_quadRoot->CollectVisible(g_frustumPlanes, list);
}

// The squared ground distance of each visible cell from the eye of the frame being drawn.
void MeasureCellDistances(const VisibleList& list) {
  const float x = g_camEyeDraw[0], z = g_camEyeDraw[2];
  for (int i = 0; i < list.count; ++i) {
    const std::uint32_t leaf = list.cells[i];
    if (leaf >= g_quadCells.size()) continue;
    QuadCell& cell = g_quadCells[leaf];
    const float dx = x - cell.centreX, dz = z - cell.centreZ;
    cell.cameraDistanceSq = dx * dx + dz * dz;
  }
}

}  // namespace

Matrix4 MatrixFromTransform(const neT3& t) {
  Matrix4 m;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[4 * c + r] = t.rot[c][r];
  for (int r = 0; r < 3; ++r) m[12 + r] = t.pos[r];
  m[3] = m[7] = m[11] = 0.0f;
  m[15] = 1.0f;
  return m;
}

void HoldRaceTimeLimit() {
  if (g_raceTimerSeconds < 0.0f) {
    g_raceTimerMinutes -= 1;
    g_raceTimerSeconds = 59.0f;
  }
  if (g_raceTimerMinutes < 0) {
    g_raceTimerMinutes = 0;
    g_raceTimerSeconds = 0.0f;
    g_raceTimedOut = 1;
    EndRace();
  }
}

void SimulateRaceStep() {
  // 1. Receive. A client that takes over during its receive runs the rest of the step as host,
  // so the role is read afresh at every point below.
  if (Host())
    NetHostReceiveInputs(kLanPort);
  else if (Client())
    NetClientReceiveState(kLanPort);

  // 2. Timing.
  ApplyTimingRule();
  g_timeScaleSnap = g_timeScale;

  // 3. Physics, traffic and street objects.
  if (Offline() || Host()) {
    HoldRaceTimeLimit();
    ServeFinishRaceRequest();
    StepPhysics();
    if (g_settings.cityTraffic > 0 && Offline()) ManageTraffic();
    UpdateStreetObjects();
  }

  // 4. A client replays the effects it received.
  if (Client())
    for (int slot = 0; slot < kRaceCarCount; ++slot) g_cars[slot].ApplyReplicatedEffects();

  // 5. The checkpoint sound's ramp.
  g_pointSoundRamp += 0.004f * g_timeScale;
  g_sndPoint.SetGain(std::clamp(g_pointSoundRamp, 0.0f, 1.0f));

  // 6. Matrices from the bodies and the cars' snapshot (a client has them from the packet).
  if (Offline() || Host()) {
    for (int slot = 0; slot < kRaceCarCount; ++slot)
      if (const neRigidBody* body = g_cars[slot].body) g_carMatrixSim[slot] = MatrixFromTransform(body->GetTransform());
    if (g_settings.cityTraffic > 0 && Offline()) {
      const int cityCars = std::clamp<int>(g_extraVehicleCount, 0, kCityCarCount);
      for (int k = 0; k < cityCars; ++k)
        if (const neRigidBody* body = g_cityCars[k].body) g_trafficMatrixSim[k] = MatrixFromTransform(body->GetTransform());
    }
    for (int slot = 0; slot < kRaceCarCount; ++slot) g_cars[slot].TakeStepCopy();
  }
  TakeCityCarStepCopies();  // every role: a car not in this race is copied as absent
  TakeStreetObjectSnapshot();  // every role: on a client the bodies hold the poses the host sent

  // 7. Camera, listener and race sounds.
  UpdateRaceCamera(0, 0);
  g_camUpSnap = g_camUp;
  g_camEyeSnap = g_camEye;
  g_camTargetSnap = g_camTarget;
  g_camDirSnap = g_camDir;

  // 8. Visibility: the main camera's cells with their distances, then the short-range camera's.
  ExtractFrustumPlanes(0);
  CollectVisibleCells(g_visibleMainWork);
  MeasureCellDistances(g_visibleMainWork);
  ExtractFrustumPlanes(1);
  CollectVisibleCells(g_visibleSecondWork);
  CopyList(g_visibleMainWork, g_visibleMainSnap);
  CopyList(g_visibleSecondWork, g_visibleSecondSnap);

  // 9. Send.
  if (Host())
    NetHostSendState(kLanPort);
  else if (Client())
    NetClientSendInput(kLanPort);
}
