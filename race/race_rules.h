// The race rules that each driver routine applies to its own car once per race step: the race and
// lap clocks, progress along the race path and the place, the recovery of a car that has left the
// track or lies on its roof, the two arrest meters, checkpoints, laps, the finish and the
// speed-trap scores. Distances are between the car's body position and path points (or another
// car's body position), over all three axes.
#pragma once

#include <cstdint>

#include "core/data_files.h"
#include "race/car.h"

inline constexpr f32 kCatchRadius = 22.5f;        // of a path point and of a checkpoint
inline constexpr f32 kRecoveryDistance = 70.0f;   // from the best path point
inline constexpr f32 kUpsideDownSeconds = 2.0f;   // on its side or roof this long: put back
inline constexpr f32 kPursuitArrestRange = 20.0f;
inline constexpr f32 kChaseArrestRange = 10.0f;

// Who drives the car: the rules differ between them in a few places.
enum class RaceDriver { Player, Computer, Remote };

// A race time as one comparable number: minutes x 10000 + seconds x 100 + hundredths.
f32 TimeTotal(std::int32_t minutes, std::int32_t seconds, f32 hundredths);
// Adds ts hundredths to a clock, carrying into seconds and minutes.
void AdvanceClock(Shared<std::int32_t>& minutes, Shared<std::int32_t>& seconds, Shared<f32>& hundredths, f32 ts);
// The race and lap clocks, while the race is neither held nor over (for a computer driver also
// only while its lap is within the race's laps).
void AdvanceRaceClocks(Car& car, f32 ts, RaceDriver driver);

// A checkpoint kind (1, 4 or 5); point 0 is the start and finish line whatever its kind.
bool IsCheckpointKind(std::int32_t kind);
// The index of the last path point in use, within the table whatever g_racePathLast holds.
std::int32_t RacePathLast();
// j wrapped onto the loop 0..RacePathLast(), from either side.
std::int32_t WrapPathIndex(std::int32_t j);
// Path point j, with j below 0 counted from the end of the loop.
const PathPoint& PathPointAt(std::int32_t j);

// Player's and remote-driven cars: finds the path point the car is near, from its next checkpoint
// back to the previous one, and raises the progress (which never falls). For the player's car in
// a Pursuit race it also keeps the lap-extended path index in trapCount.
void ScanPathProgress(Car& car, RaceDriver driver);
// Computer drivers: the progress from the point the car drives to, set every step.
void UpdateComputerProgress(Car& car);
// 4 minus the number of the other racing cars whose progress is smaller than this car's; for the
// three racers of a Pursuit race 3 minus the number of the other racers behind.
std::int32_t PlaceFromProgress(const Car& car);

// Player's and remote-driven cars: the upside-down timer, the recovery flash and, when the car is
// far from its best path point or has lain on its side for more than two seconds, the recovery.
// The player's car is not recovered once the race is over. True when the car was put back.
bool KeepCarOnTrack(Car& car, f32& upsideTimer, f32 ts, RaceDriver driver);
// Puts the car back at rest 4 points behind its best path point, upright, facing along the path.
void PutBackOnTrack(Car& car);

// The player's arrest meter in a Pursuit race (the police car near) and the opponents' meters in
// a Chase race (the player near them); each may end the race.
void UpdatePursuitArrest(Car& player, f32 ts);
void UpdateChaseArrest(Car& player, f32 ts);

// The race ends: the packet's phase, then the race-over flag, then the flow clock.
void EndRace();

// The speed-trap score at a speed: the computer drivers score 1 % more.
std::int32_t SpeedTrapScore(f32 speed, RaceDriver driver);
// The checkpoint test at the end of the driver routine: checkpoints passed, laps and best laps,
// the finish, the speed trap and the next checkpoint.
void TestCheckpoint(Car& car, RaceDriver driver);
