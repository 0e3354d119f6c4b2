// The race rules.
//
// [SECTION] Clocks
// [SECTION] Progress and place
// [SECTION] Recovery
// [SECTION] Arrest meters and the end of the race
// [SECTION] Checkpoints, laps and the speed trap
#include "race/race_rules.h"

#include <algorithm>

#include "core/vector_math.h"
#include "net/lan.h"
#include "race/career.h"
#include "race/race_flow.h"

namespace {

constexpr f32 kUprightLimit = 0.3f;  // the up axis's height below which a car lies on its side
constexpr f32 kArrested = 100.0f;

neV3 BodyPosition(const Car& car) { return car.body ? car.body->GetPos() : car.position; }

// Distances below this mean "within reach": clamp((reach - d) / reach, 0, 1).
f32 Closeness(f32 distance) { return std::clamp((kCatchRadius - distance) / kCatchRadius, 0.0f, 1.0f); }

f32 LapOffset(const Car& car) {
  return static_cast<f32>(RacePathLast()) * static_cast<f32>(std::max<std::int32_t>(car.lap - 1, 0));
}

bool IsRaceType(RaceType type) { return g_career.raceType == static_cast<std::int32_t>(type); }

}  // namespace

std::int32_t RacePathLast() { return std::clamp<std::int32_t>(g_racePathLast, 0, kRacePathCapacity - 1); }

std::int32_t WrapPathIndex(std::int32_t j) {
  const std::int32_t count = RacePathLast() + 1;
  j %= count;
  return j < 0 ? j + count : j;
}

// [SECTION] Clocks

f32 TimeTotal(std::int32_t minutes, std::int32_t seconds, f32 hundredths) {
  return static_cast<f32>(minutes) * 10000.0f + static_cast<f32>(seconds) * 100.0f + hundredths;
}

void AdvanceClock(Shared<std::int32_t>& minutes, Shared<std::int32_t>& seconds, Shared<f32>& hundredths, f32 ts) {
  if (!(ts > 0)) return;
  f32 h = hundredths + ts;
  // The part of a hundredth beyond a full second is carried, so the clock keeps real time at
  // every frame rate.
  while (h >= 100.0f) {
    h -= 100.0f;
    seconds += 1;
    if (seconds >= 60) {
      seconds = 0;
      minutes += 1;
    }
  }
  hundredths = h;
}

void AdvanceRaceClocks(Car& car, f32 ts, RaceDriver driver) {
  if (g_raceHeld || g_raceOver) return;
  if (driver == RaceDriver::Computer && car.lap > g_lapCount) return;
  AdvanceClock(car.raceMinutes, car.raceSeconds, car.raceHundredths, ts);
  AdvanceClock(car.lapMinutes, car.lapSeconds, car.lapHundredths, ts);
}

// [SECTION] Progress and place

bool IsCheckpointKind(std::int32_t kind) { return kind == 1 || kind == 4 || kind == 5; }

const PathPoint& PathPointAt(std::int32_t j) { return g_racePath[WrapPathIndex(j)]; }

void ScanPathProgress(Car& car, RaceDriver driver) {
  const neV3 at = BodyPosition(car);
  std::int32_t j = car.nextCheckpoint;
  // From the next checkpoint back to the previous one; never more than one round of the loop.
  for (std::int32_t tested = 0; tested <= RacePathLast(); ++tested) {
    const f32 distance = V3Distance(at, PathPointAt(j).position);
    if (distance < kCatchRadius) {
      car.pathIndex = WrapPathIndex(j);
      car.pathFraction = Closeness(distance);
      break;
    }
    --j;
    if (IsCheckpointKind(PathPointAt(j).kind)) break;
  }
  if (g_raceOver) return;
  const f32 reached = static_cast<f32>(car.pathIndex) + car.pathFraction + LapOffset(car);
  if (reached > car.progress) {
    car.progress = reached;
    car.pathPoint = car.pathIndex;
    if (driver == RaceDriver::Player && IsRaceType(RaceType::Pursuit) && !g_raceHeld)
      car.trapCount = car.pathIndex + static_cast<std::int32_t>(LapOffset(car));
  }
}

void UpdateComputerProgress(Car& car) {
  car.pathFraction = Closeness(V3Distance(BodyPosition(car), PathPointAt(car.aiTarget).position));
  if (g_raceOver) return;
  car.progress = static_cast<f32>(WrapPathIndex(car.aiTarget)) + car.pathFraction + LapOffset(car);
}

std::int32_t PlaceFromProgress(const Car& car) {
  // In a Pursuit race the police car races nobody: the racers' places count among the three of
  // them, the places the standings, the result and the booking show.
  const int police = static_cast<int>(CarSlot::PursuitPolice);
  const bool racersOnly = IsRaceType(RaceType::Pursuit) && car.slot != police;
  const int cars = racersOnly ? police : kRaceCarCount;  // the racers are the slots below the police car
  const f32 own = car.progress;
  std::int32_t behind = 0;
  for (int i = 0; i < cars; ++i)
    if (i != car.slot && g_cars[i].progress < own) ++behind;
  return cars - behind;
}

// [SECTION] Recovery

bool KeepCarOnTrack(Car& car, f32& upsideTimer, f32 ts, RaceDriver driver) {
  if (!car.body) return false;
  if (car.body->GetRotationM3()[1][1] < kUprightLimit)
    upsideTimer += 0.01f * ts;
  else
    upsideTimer = 0;
  car.recoveryFlash = std::max(car.recoveryFlash - 0.0075f * ts, 0.0f);
  if (driver == RaceDriver::Player && g_raceOver) return false;
  const f32 away = V3Distance(car.body->GetPos(), PathPointAt(car.pathPoint).position);
  if (!(away > kRecoveryDistance) && !(upsideTimer > kUpsideDownSeconds)) return false;
  PutBackOnTrack(car);
  upsideTimer = 0;
  return true;
}

void PutBackOnTrack(Car& car) {
  if (!car.body) return;
  const std::int32_t last = RacePathLast();
  std::int32_t a = car.pathPoint - 4;
  if (a < 0) a += last;
  a = WrapPathIndex(a);  // only a path of fewer than five points needs this
  const std::int32_t b = a + 1 > last ? 0 : a + 1;
  const neV3 from = g_racePath[a].position;
  car.body->SetVelocity(neV3::Make(0, 0, 0));
  car.body->SetAngularMomentum(neV3::Make(0, 0, 0));
  neM3 facing;
  facing.RotateXYZ(neV3::Make(0, -HeadingDelta(V3Normalized(g_racePath[b].position - from), neV3::Make(1, 0, 0)), 0));
  car.body->SetRotation(facing);
  car.body->SetPos(from + neV3::Make(0, 1.0f, 0));
  car.recoveryFlash = 1.0f;
}

// [SECTION] Arrest meters and the end of the race

void EndRace() {
  g_netState.phase = NetPhase::RaceOver;
  g_raceOver = 1;
  g_raceFlowClock = 0.0f;
}

void UpdatePursuitArrest(Car& player, f32 ts) {
  if (g_raceHeld || g_raceOver) return;
  const Car& police = g_cars[static_cast<int>(CarSlot::PursuitPolice)];
  if (player.arrest < kArrested && police.body &&
      V3Distance(BodyPosition(player), police.body->GetPos()) < kPursuitArrestRange)
    player.arrest = std::min(player.arrest + 0.03f * ts, kArrested);
  if (player.arrest >= kArrested) EndRace();
}

void UpdateChaseArrest(Car& player, f32 ts) {
  if (g_raceHeld || g_raceOver) return;
  std::int32_t busted = 0;
  const neV3 at = BodyPosition(player);
  for (int i = 1; i < kRaceCarCount; ++i) {
    Car& racer = g_cars[i];
    if (racer.arrest >= kArrested) {
      ++busted;
    } else if (racer.body && V3Distance(racer.body->GetPos(), at) < kChaseArrestRange) {
      racer.arrest = std::min(racer.arrest + 0.08f * ts, kArrested);
    }
  }
  player.bustedCount = busted;
  if (busted == kRaceCarCount - 1) EndRace();
}

// [SECTION] Checkpoints, laps and the speed trap

std::int32_t SpeedTrapScore(f32 speed, RaceDriver driver) {
  const std::int32_t score = FloatToInt(6.0f * speed + 0.065f * speed * speed);
  return driver == RaceDriver::Computer ? FloatToInt(static_cast<f32>(score) * 1.01f) : score;
}

void TestCheckpoint(Car& car, RaceDriver driver) {
  if (driver == RaceDriver::Player) {
    car.checkpointReached = 0;
    g_netState.cars[0].checkpointEvent = 0;
  } else if (driver == RaceDriver::Remote) {
    car.checkpointReached = 0;
  }
  if (driver != RaceDriver::Remote && g_raceHeld) return;
  if (!(V3Distance(BodyPosition(car), PathPointAt(car.nextCheckpoint).position) < kCatchRadius)) return;

  if (driver != RaceDriver::Computer) car.checkpointReached = 1;
  if (driver == RaceDriver::Player) g_netState.cars[0].checkpointEvent = 1;
  if (car.lap <= g_lapCount && !g_raceOver) car.checkpointsPassed += 1;

  // The grid lies inside the start line's reach: its first touch only opens lap 1. No car has
  // driven to it, so it is no speed trap.
  const bool openingLap = car.nextCheckpoint == 0 && car.lap == 0;
  if (car.nextCheckpoint == 0) {
    const f32 lapTime = TimeTotal(car.lapMinutes, car.lapSeconds, car.lapHundredths);
    const f32 bestTime = TimeTotal(car.bestMinutes, car.bestSeconds, car.bestHundredths);
    auto keepLapAsBest = [&car] {
      car.bestMinutes = car.lapMinutes.Get();
      car.bestSeconds = car.lapSeconds.Get();
      car.bestHundredths = car.lapHundredths.Get();
    };
    auto clearLap = [&car] {
      car.lapMinutes = 0;
      car.lapSeconds = 0;
      car.lapHundredths = 0.0f;
    };
    if (driver == RaceDriver::Computer) {
      if ((lapTime <= bestTime || car.lap == 1) && car.lap <= g_lapCount) keepLapAsBest();
      car.lap += 1;
      clearLap();
    } else {
      car.pathIndex = 0;
      car.lap += 1;
      if (lapTime <= bestTime || car.lap == 2) keepLapAsBest();
      clearLap();
      if (car.lap > g_lapCount) {
        car.lap = g_lapCount;
        EndRace();
      }
    }
  }

  if (IsRaceType(RaceType::SpeedTrap) && !g_raceHeld && driver != RaceDriver::Remote && !openingLap) {
    const std::int32_t score = SpeedTrapScore(car.speed, driver);
    car.trapBest = std::max<std::int32_t>(car.trapBest, score);
    car.trapSum += score;
    car.trapCount += 1;
    car.trapAverage = car.trapSum / car.trapCount;
  }

  const std::int32_t last = RacePathLast();
  const std::int32_t from = car.nextCheckpoint;
  for (std::int32_t j = from + 1; j <= from + last; ++j) {
    if (j > last) {
      car.nextCheckpoint = 0;
      break;
    }
    if (IsCheckpointKind(g_racePath[j].kind)) {
      car.nextCheckpoint = j;
      break;
    }
  }
}
