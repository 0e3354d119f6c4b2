// The long race soak.
//
// [SECTION] Measures of the process
// [SECTION] The working folder
// [SECTION] The checks of one step
// [SECTION] One race
// [SECTION] The soak
#include "support/race_soak.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "frontend/front_end.h"
#include "frontend/race_handover.h"
#include "game/race_frame.h"
#include "game/worker_thread.h"
#include "game/world_loader.h"
#include "net/lan.h"
#include "platform/platform.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/computer_driver.h"
#include "race/game_tables.h"
#include "race/race_camera.h"
#include "race/race_flow.h"
#include "race/race_rules.h"
#include "race/race_snapshot.h"
#include "race/street_objects.h"
#include "support/scratch_folder.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro and Clang through __has_feature. The Clang test is
// nested because a preprocessor without __has_feature could not parse it inside a single
// condition.
#define MG_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MG_SOAK_ASAN 1
#endif
#endif
#ifdef MG_SOAK_ASAN
// From the sanitizer's allocator (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

// There is no default case, so a compiler that checks switches can warn about a new RaceType; a
// value outside the enum reaches the final return and prints as "?".
const char* RaceTypeName(RaceType type) {
  switch (type) {
    case RaceType::Circle: return "Circle";
    case RaceType::SpeedTrap: return "SpeedTrap";
    case RaceType::Pursuit: return "Pursuit";
    case RaceType::Chase: return "Chase";
  }
  return "?";
}

const char* SoakRaceEndName(SoakRaceEnd end) {
  switch (end) {
    case SoakRaceEnd::Finished: return "finished";
    case SoakRaceEnd::PlayerArrested: return "the player arrested";
    case SoakRaceEnd::RacersArrested: return "all racers arrested";
    case SoakRaceEnd::EndedBySoak: return "ended by the soak";
  }
  return "?";
}

// Counts the races that a race rule ended. One cut short for its length or for the end of the
// simulated time is in the list but not in this count.
int SoakFigures::RacesCompleted() const {
  return static_cast<int>(
      std::count_if(races.begin(), races.end(), [](const SoakRace& r) { return r.end != SoakRaceEnd::EndedBySoak; }));
}

int SoakFigures::LapsOfAllCars() const {
  int laps = 0;
  for (const SoakRace& race : races)
    for (std::int32_t l : race.laps) laps += l;
  return laps;
}

namespace {

// [SECTION] Measures of the process

// The heap in use: the allocator's own count of the bytes handed out and not yet freed.
long long HeapInUse() {
#ifdef MG_SOAK_ASAN
  // Under the sanitizer malloc is not glibc's, so mallinfo2 would not see these allocations.
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  // glibc maps large blocks on their own, outside its arenas, and counts them in hblkhd; without
  // that term a leaked large buffer would go unnoticed.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

// The first two fields of statm are total and resident pages. With 4096-byte pages the factor is
// 4, so 25000 resident pages give 100000 KB. If the file cannot be read the result is 0.
long long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The frame clock the race step reads: the soak moves it on by one frame before each step.
std::atomic<std::uint32_t> g_soakMilliseconds{1000};
std::uint32_t SoakMilliseconds() { return g_soakMilliseconds.load(std::memory_order_relaxed); }

// [SECTION] The working folder

// base/ as the data folder holds it, every file linked, but without the textures: the loaders
// then find no image and make no GL call, which a process without a window must not.
void MirrorWithoutImages(const fs::path& from, const fs::path& to) {
  // A relative link target is resolved from the folder that holds the link, so the source has to
  // be absolute for the links to reach the data.
  const fs::path source = fs::absolute(from);
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
    const fs::path relative = fs::relative(entry.path(), source);
    if (entry.is_directory()) {
      // The iterator reports a folder before its contents, so the folder exists by the time its
      // files are linked into it.
      fs::create_directories(to / relative);
    } else {
      const std::string extension = entry.path().extension().string();
      if (extension == ".tga" || extension == ".bmp") continue;
      fs::create_symlink(entry.path(), to / relative);
    }
  }
}

// [SECTION] The checks of one step

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const neV3& v) { return Finite(v[0]) && Finite(v[1]) && Finite(v[2]); }
bool Finite(const neM3& m) { return Finite(m[0]) && Finite(m[1]) && Finite(m[2]); }
// A NaN or infinity in any one of position, rotation, velocity or angular momentum is enough to
// fail the body.
bool Finite(const neRigidBody& body) {
  return Finite(body.GetPos()) && Finite(body.GetRotationM3()) && Finite(body.GetVelocity()) &&
         Finite(body.GetAngularMomentum());
}

// Puts a split clock on one scale so that clocks can be compared: 1 min, 2 s and 50 hundredths
// give 6000 + 200 + 50 = 6250.
double Hundredths(std::int32_t minutes, std::int32_t seconds, float hundredths) {
  return 6000.0 * minutes + 100.0 * seconds + hundredths;
}

// Minutes have no upper limit. A NaN in the hundredths fails both comparisons, so it counts as out
// of range.
bool ClockInRange(std::int32_t minutes, std::int32_t seconds, float hundredths) {
  return minutes >= 0 && seconds >= 0 && seconds < 60 && hundredths >= 0.0f && hundredths < 100.0f;
}

// Plays races one after another on the calling thread: each is loaded, stepped frame by frame with
// checks after every step, ended, and followed by a garage load whose memory is compared with the
// first races. Faults are collected instead of thrown, and the first one stops the loops. The
// options and figures are held by reference and must outlive the object.
class SoakRun {
 public:
  SoakRun(const SoakOptions& options, SoakFigures& figures) : options_(options), figures_(figures) {}

  void Run();

 private:
  bool Failed() const { return !figures_.faults.empty(); }
  void Fault(const std::string& what);
  void NextFrameTime();
  bool FirstLoad();
  void RunRace(int index);
  void SetUpRace(int index, int track, RaceType type);
  void CheckStep();
  void CheckFinite();
  void CheckClocksAndLaps();
  void CheckProgress();
  void KnockStreetObjects();
  void CountPutBacks();
  void MeasureGarage(SoakRace& race);

  const SoakOptions& options_;
  SoakFigures& figures_;
  // Runs on across races, so the rounding of frame times continues from one race to the next.
  std::uint64_t frames_ = 0;
  // Includes the countdown and the results screen, unlike the racing time in RaceWatch; this is
  // the value compared with options_.minutes.
  double simulated_ = 0.0;  // seconds

  // The race on now; each race starts from a fresh record.
  int raceIndex_ = 0;
  // What the last step showed, kept to spot changes, together with the totals of this race.
  // RunRace replaces the whole record, so a new member needs an initial value here and no reset
  // elsewhere.
  struct RaceWatch {
    double racing = 0.0;             // seconds since the grid was released
    double expectedRaceClock = 0.0;  // hundredths the player's race clock must show
    double stepSeconds = 0.0;        // the last step's frame time
    std::int32_t lastTarget[kRaceCarCount] = {};
    double stuck[kRaceCarCount] = {};  // seconds without a new path point
    std::int32_t lastLap[kRaceCarCount] = {};
    std::int32_t lastCheckpoints[kRaceCarCount] = {};
    f32 lastLostTimer[kRaceCarCount] = {};
    double largestStuck = 0.0;
    // Racing time from which the next knock is allowed; 0 permits one in the first racing step.
    double nextKnock = 0.0;
    double playerDistance = 0.0;
    neV3 playerLast{};
    std::uint8_t wasActive[kStreetObjectCapacity] = {};
    int putBacks = 0;
  };
  RaceWatch watch_;

  // The garage after the first races: what every later one must not exceed.
  int referenceModels_ = -1;
  int referenceSoundNames_ = -1;
  long long referenceHeap_ = -1;
};

void SoakRun::Fault(const std::string& what) {
  std::ostringstream where;
  where.setf(std::ios::fixed);
  where.precision(2);
  where << "race " << raceIndex_ + 1 << ", " << watch_.racing << " s of racing, " << simulated_
        << " s simulated: " << what;
  figures_.faults.push_back(where.str());
}

void SoakRun::NextFrameTime() {
  // Whole milliseconds that add up to the frame rate: 16, 17, 17 ms for 60 frames a second.
  const std::uint64_t fps = static_cast<std::uint64_t>(std::max(options_.framesPerSecond, 1));
  // Taking the difference of two rounded-down times keeps the rounding from piling up: frame 0
  // gives 16 - 0, frame 1 gives 33 - 16, frame 2 gives 50 - 33, and sixty frames make exactly 1000
  // ms.
  const auto ms = static_cast<std::uint32_t>((frames_ + 1) * 1000 / fps - frames_ * 1000 / fps);
  ++frames_;
  g_soakMilliseconds.fetch_add(ms, std::memory_order_relaxed);
  simulated_ += ms / 1000.0;
}

// Looks at the cars, the traffic, the active street objects and the camera. The counter goes up
// once per reported group, so a body with several bad numbers adds one, while the drawn matrix is
// reported element by element.
void SoakRun::CheckFinite() {
  const auto report = [this](bool finite, const std::string& what) {
    if (finite) return;
    ++figures_.nonFiniteValues;
    Fault(what + " is not finite");
  };
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    const Car& car = g_cars[slot];
    const std::string name = "car " + std::to_string(slot);
    // A car must have a body during a race, so a missing one is a fault in itself, and the rest of
    // the slot is skipped because the next check dereferences it.
    if (!car.body) {
      Fault(name + " has no body");
      continue;
    }
    report(Finite(*car.body), name + "'s body");
    report(Finite(car.speed) && Finite(car.rpm) && Finite(car.rpmShown) && Finite(car.steer) &&
               Finite(car.driveForce) && Finite(car.progress) && Finite(car.launch) && Finite(car.slide) &&
               Finite(car.burnout) && Finite(car.speedFactor) && Finite(car.nitroFlame) && Finite(car.scrape),
           name + "'s driving values");
    for (float v : g_carMatrixDraw[slot].m) report(Finite(v), name + "'s drawn matrix");
  }
  for (int k = 0; k < ActiveCityCarCount(); ++k)
    if (const neRigidBody* body = g_cityCars[k].body) report(Finite(*body), "city car " + std::to_string(k));
  // The clamp keeps the loop inside the array even if the count itself has gone wrong.
  const int objects = std::clamp<int>(g_streetObjectCount, 0, kStreetObjectCapacity);
  for (int n = 0; n < objects; ++n) {
    const StreetObject& o = g_streetObjects[n];
    if (!o.active) continue;
    for (int b = 0; b < o.bodyCount; ++b)
      if (const neRigidBody* body = o.bodies[b]) report(Finite(*body), "street object " + std::to_string(n));
  }
  report(Finite(g_camEye) && Finite(g_camTarget) && Finite(g_camUp) && Finite(g_camDir), "the race camera");
}

// Compares each car with its own last step and with the player's clock, and the player's clock
// with the time RunRace has added up. Needs expectedRaceClock to include the current step already.
void SoakRun::CheckClocksAndLaps() {
  const Car& player = g_cars[0];
  const double playerClock = Hundredths(player.raceMinutes, player.raceSeconds, player.raceHundredths);
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    const Car& car = g_cars[slot];
    const std::string name = "car " + std::to_string(slot);
    if (!ClockInRange(car.raceMinutes, car.raceSeconds, car.raceHundredths) ||
        !ClockInRange(car.lapMinutes, car.lapSeconds, car.lapHundredths) ||
        !ClockInRange(car.bestMinutes, car.bestSeconds, car.bestHundredths))
      Fault(name + "'s clocks leave their ranges");
    const double race = Hundredths(car.raceMinutes, car.raceSeconds, car.raceHundredths);
    const double lapTime = Hundredths(car.lapMinutes, car.lapSeconds, car.lapHundredths);
    const double best = Hundredths(car.bestMinutes, car.bestSeconds, car.bestHundredths);
    // The 0.01 allows for float rounding. A best time still at zero passes, being no longer than
    // the race.
    if (lapTime > race + 0.01 || best > race + 0.01) Fault(name + "'s lap time is longer than its race time");
    // Every clock starts with the release; a computer car's stops once it has driven its laps.
    if (race > playerClock + 0.01) Fault(name + "'s race clock is ahead of the player's");
    // Laps and checkpoints may stay or rise from step to step; the stored values are updated even
    // after a fault, so one drop is reported once.
    if (car.lap < watch_.lastLap[slot]) Fault(name + "'s lap count fell");
    if (car.checkpointsPassed < watch_.lastCheckpoints[slot]) Fault(name + "'s checkpoint count fell");
    watch_.lastLap[slot] = car.lap;
    watch_.lastCheckpoints[slot] = car.checkpointsPassed;
  }
  if (player.lap < 0 || player.lap > g_lapCount)
    Fault("the player's lap count leaves 0.." + std::to_string(g_lapCount));
  // One hundredth plus a ten-thousandth of the elapsed time, because small float additions drift
  // further the longer a race lasts: after 30000 hundredths (five minutes) the allowance is 4.
  const double tolerance = 1.0 + 1e-4 * watch_.expectedRaceClock;
  if (std::fabs(playerClock - watch_.expectedRaceClock) > tolerance)
    Fault("the player's race clock shows " + std::to_string(playerClock) + " hundredths after " +
          std::to_string(watch_.expectedRaceClock) + " of racing");
  // The race timer has to stand at 5:59 throughout; 59 is exact in a float, so a plain comparison
  // will do.
  if (g_raceTimerMinutes != 5 || g_raceTimerSeconds != 59.0f) Fault("the race timer moved");
}

// The police car of a Pursuit race that has caught up along the path drives at the player, not
// to its points: that time does not count as stuck.
bool ChasingThePlayer(int slot) {
  return g_career.raceType == static_cast<std::int32_t>(RaceType::Pursuit) &&
         slot == static_cast<int>(CarSlot::PursuitPolice) && g_cars[slot].trapCount >= g_cars[0].trapCount;
}

// Measures how long each car has gone without a new path point. A new target resets the time;
// chasing the player or being arrested only pauses it. It stores the targets that CountPutBacks
// compares with on the next step, so it must run after that method.
void SoakRun::CheckProgress() {
  // Cars waiting on the grid or rolling on after the end are not expected to reach points.
  if (g_raceHeld || g_raceOver) return;
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    const Car& car = g_cars[slot];
    if (car.aiTarget != watch_.lastTarget[slot]) {
      watch_.lastTarget[slot] = car.aiTarget;
      watch_.stuck[slot] = 0.0;
    } else if (!ChasingThePlayer(slot) && car.arrest < 100.0f) {  // an arrested car stops for good
      watch_.stuck[slot] += watch_.stepSeconds;
    }
    const double stuck = watch_.stuck[slot];
    watch_.largestStuck = std::max(watch_.largestStuck, stuck);
    // The race's own maximum is kept above; this one spans the whole run and also records where it
    // happened, for the summary.
    if (stuck > figures_.largestStuckSeconds) {
      figures_.largestStuckSeconds = stuck;
      std::ostringstream where;
      const int track = options_.tracks[static_cast<std::size_t>(raceIndex_) % options_.tracks.size()];
      where << "car " << slot << " in race " << raceIndex_ + 1 << " (track " << track << ", "
            << RaceTypeName(static_cast<RaceType>(g_career.raceType)) << ") near path point " << car.aiTarget;
      figures_.largestStuckWhere = where.str();
    }
    if (stuck > options_.stuckLimitSeconds) {
      const neV3 at = car.body ? car.body->GetPos() : car.position;
      std::ostringstream what;
      what << "car " << slot << " has reached no path point for " << stuck << " s, at (" << at[0] << ", " << at[1]
           << ", " << at[2] << "), driving to point " << car.aiTarget;
      Fault(what.str());
    }
  }
}

// Every street object the player's car has woken and not yet disturbed is knocked away from it,
// as a car driving through would: its pieces fly, fall, settle and are put back.
void SoakRun::KnockStreetObjects() {
  const neRigidBody* player = g_cars[0].body;
  if (!player) return;
  const neV3 at = player->GetPos();
  const int objects = std::clamp<int>(g_streetObjectCount, 0, kStreetObjectCapacity);
  for (int n = 0; n < objects; ++n) {
    StreetObject& o = g_streetObjects[n];
    // Counts the change from inactive to active, so an object that goes to sleep and wakes again
    // is counted twice.
    if (o.active && !watch_.wasActive[n]) ++figures_.wokenObjects;
    watch_.wasActive[n] = o.active;
    if (!o.active || o.settled || watch_.racing < watch_.nextKnock) continue;
    // One moved piece is enough to leave the object alone; it is already flying or waiting to be
    // put back.
    bool untouched = true;
    for (int b = 0; b < o.bodyCount; ++b) untouched = untouched && !o.moved[b];
    if (!untouched) continue;
    neV3 away = o.restPosition - at;
    // Dropping the height before normalizing keeps the sideways speed at 8 whatever the height
    // difference. An object 3 away in x and 4 in z gets (4.8, 4, 6.4).
    away[1] = 0;
    away = V3Normalized(away) * 8.0f + neV3::Make(0, 4.0f, 0);
    for (int b = 0; b < o.bodyCount; ++b)
      if (neRigidBody* body = o.bodies[b]) body->SetVelocity(away);
    ++figures_.knockedObjects;
  }
  // Moved on only after the loop, so all objects awake in this step pass the same time test and
  // are knocked together.
  if (watch_.racing >= watch_.nextKnock) watch_.nextKnock = watch_.racing + 0.5;
}

// A lost computer car is put back where it cannot reach its point: its lost count falls to 0
// from the limit without a new point.
void SoakRun::CountPutBacks() {
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    const Car& car = g_cars[slot];
    // The count may be reset in the very step that would reach the limit, so the last value seen
    // can lie just below it; the half second covers that gap. A reset from a lower count means the
    // car found its way again.
    const bool countRestarted = car.aiLostTimer == 0.0f && watch_.lastLostTimer[slot] > kComputerLostSeconds - 0.5f;
    if (countRestarted && car.aiTarget == watch_.lastTarget[slot]) ++watch_.putBacks;
    watch_.lastLostTimer[slot] = car.aiLostTimer;
  }
}

// Relies on RunRace having set stepSeconds and called CountPutBacks for this step.
void SoakRun::CheckStep() {
  CheckFinite();
  CheckClocksAndLaps();
  CheckProgress();
}

// [SECTION] One race

void SoakRun::SetUpRace(int index, int track, RaceType type) {
  g_career.gameMode = static_cast<std::int32_t>(GameMode::Career);
  // Tracks count from 1, episodes from 0 and races within an episode from 1. If an episode held 5
  // races, track 7 would be episode 6 / 5 = 1 and race 6 % 5 + 1 = 2.
  g_career.selectedEpisode = (track - 1) / kRacesPerEpisode;
  g_career.selectedRace = (track - 1) % kRacesPerEpisode + 1;
  g_career.raceType = static_cast<std::int32_t>(type);
  // Cycles through the street cars, so a long run loads each of them.
  g_career.careerCarModel = index % kStreetCarModelCount;
  // The player's car of a Chase race is the police car on show; of any other, the career car.
  SelectCatalogueCar(type == RaceType::Chase ? static_cast<int>(CarModel::PoliceA) + index % 2
                                             : g_career.careerCarModel);
  g_carRatingAccel = 0.75f;
  g_carRatingSpeed = 0.75f;
  g_carRatingHandling = 0.75f;
}

// Takes the same measures after every race with the same cars loaded. Races 0 and 1 set the
// reference and later ones are held to it, so the garage must be loaded before the call.
void SoakRun::MeasureGarage(SoakRace& race) {
  // The four slots hold the models of this race's cars; the same cars in every garage make the
  // measures comparable from race to race (the next load replaces them again).
  for (int slot = 0; slot < kRaceCarCount; ++slot) LoadCarModels(slot, 0);
  race.liveModels = ModelBase::LiveCount();
  race.heapBytes = HeapInUse();
  race.soundNames = LiveSoundNameCount();
  race.residentKb = ResidentKb();
  // The first two races let the containers that keep their capacity grow to the city's size.
  if (raceIndex_ < 2) {
    referenceModels_ = race.liveModels;
    referenceSoundNames_ = race.soundNames;
    // The heap keeps the larger of the two first measures, whereas the counts above simply take
    // the later one.
    referenceHeap_ = std::max(referenceHeap_, race.heapBytes);
    return;
  }
  if (race.liveModels != referenceModels_)
    Fault(std::to_string(race.liveModels) + " models live in the garage, " + std::to_string(referenceModels_) +
          " after the first races");
  if (race.soundNames != referenceSoundNames_)
    Fault(std::to_string(race.soundNames) + " sound names live in the garage, " +
          std::to_string(referenceSoundNames_) + " after the first races");
  // One MiB of room, since heap use varies a little without a leak. The reference stays fixed, so
  // small leaks add up: 100000 bytes a race exceed it after eleven races.
  constexpr long long kHeapSlack = 1 << 20;
  if (race.heapBytes > referenceHeap_ + kHeapSlack)
    Fault("the heap in the garage grew to " + std::to_string(race.heapBytes) + " bytes from " +
          std::to_string(referenceHeap_));
}

// Carries one race from the load request to the garage. A return through Fault leaves the race out
// of the figures, and RunRaceSoak then unloads whatever world is still loaded.
void SoakRun::RunRace(int index) {
  raceIndex_ = index;
  const int track = options_.tracks[static_cast<std::size_t>(index) % options_.tracks.size()];
  // Tracks and types cycle separately, so 3 tracks and 2 types meet in all six pairings over six
  // races; lists of equal length would repeat the same pairs.
  const RaceType type = options_.raceTypes[static_cast<std::size_t>(index) % options_.raceTypes.size()];
  SetUpRace(index, track, type);
  const int slotIndex = track - 1;
  const std::int32_t racesRunBefore = g_career.racesRun[slotIndex];

  // The load as the loading screen asks for it, then the start as the front end makes it.
  g_shownScreen = ScreenId::LoadingRace;
  g_requestedScreen = ScreenId::LoadingRace;
  g_loadStage = LoadStage::RaceRequested;
  WorkerTurn();
  // The worker's turn runs here as a plain call, so the load has to be complete when it returns.
  if (g_loadStage.Load() != LoadStage::RaceLoaded) return Fault("the race was not loaded");
  StartLoadedRace();

  // Reset only after the start, because the distance is measured from where the player's car now
  // stands.
  watch_ = RaceWatch{};
  watch_.playerLast = g_cars[0].body ? g_cars[0].body->GetPos() : neV3{};
  bool endedInStep = false;  // by the race rules inside a race step, not by the soak
  bool released = false;

  while (g_shownScreen.Load() == ScreenId::Race && !Failed()) {
    // Read before the step, so the step in which a rule ends the race still counts as racing, and
    // the step that follows an EndRace call does not.
    const bool racingStep = !g_raceHeld && !g_raceOver;
    // The worker flips this toggle when it takes a race step; an unchanged value afterwards means
    // the simulation has stalled and the loop would never end.
    const std::uint8_t before = g_simToggle.Load();
    NextFrameTime();
    WorkerTurn();
    if (g_simToggle.Load() == before) return Fault("the worker took no race step");
    ++figures_.steps;
    const neV3 playerAt = g_cars[0].body ? g_cars[0].body->GetPos() : watch_.playerLast;
    // g_timeScaleSnap is in hundredths of a second: a value of 1.7 adds 0.017 s to the racing time
    // and 1.7 to the expected clock.
    watch_.stepSeconds = 0.01 * g_timeScaleSnap;
    if (racingStep) {
      watch_.racing += 0.01 * g_timeScaleSnap;
      watch_.expectedRaceClock += g_timeScaleSnap;
      watch_.playerDistance += V3Distance(playerAt, watch_.playerLast);
    }
    watch_.playerLast = playerAt;
    // EndRace is called at the bottom of the loop, so after it racingStep is already false on the
    // next pass and this flag stays unset.
    if (g_raceOver && racingStep) endedInStep = true;

    // The frame: the step's copies, the release, the overlays' clocks.
    TakeRaceSnapshot();
    ReleaseRaceStep();
    // Copied so that the countdown and the results steps decide on the same state, whatever they
    // change themselves.
    const bool over = g_raceOver;
    if (CountdownRunning(over, g_raceHeld, g_raceFlowClock)) StepCountdown();
    if (over) StepRaceResults();
    if (!g_raceHeld) released = true;
    if (released && g_raceHeld) Fault("the grid was held again");

    // Has to come before CheckStep, which overwrites the last targets this comparison needs.
    CountPutBacks();
    CheckStep();
    // Done after the checks, so the new velocities are first simulated and checked in the next
    // step.
    if (!g_raceHeld && !g_raceOver) KnockStreetObjects();
    // A cut of zero or less lets a race run until a rule or the simulated time ends it.
    const bool cut = options_.raceCutSeconds > 0.0 && watch_.racing >= options_.raceCutSeconds;
    // Asks for the end once only; the loop then goes on through the results until another screen
    // is shown.
    if (!g_raceOver && (cut || simulated_ >= 60.0 * options_.minutes)) EndRace();
  }
  if (Failed()) return;

  SoakRace race;
  race.track = track;
  race.type = type;
  const RaceOutcome outcome = CurrentOutcome();
  // Tested first, because the player's lap or arrest state could otherwise make a race the soak
  // cut look like one that a rule ended.
  if (!endedInStep)
    race.end = SoakRaceEnd::EndedBySoak;
  else if (outcome.arrested)
    race.end = SoakRaceEnd::PlayerArrested;
  else if (outcome.allCaught)
    race.end = SoakRaceEnd::RacersArrested;
  else if (g_cars[0].lap == g_lapCount)
    race.end = SoakRaceEnd::Finished;
  else
    Fault("the race ended in a step by no rule of the race");
  race.racingSeconds = watch_.racing;
  // The count includes the lap being driven, so 3 means two laps done, and 0 on the grid stays 0.
  for (int slot = 0; slot < kRaceCarCount; ++slot) race.laps[slot] = std::max<std::int32_t>(g_cars[slot].lap - 1, 0);
  // The player's last lap is complete in a finished race, which the subtraction above would leave
  // out.
  if (race.end == SoakRaceEnd::Finished) race.laps[0] = g_lapCount;
  race.largestStuckSeconds = watch_.largestStuck;
  race.putBacks = watch_.putBacks;
  // g_racePathLast is an index, hence the one more for a count.
  race.pathPoints = g_racePathLast + 1;
  race.streetObjects = g_streetObjectCount;
  race.playerDistance = watch_.playerDistance;
  // Exactly one more: this catches a race that was not booked as well as one booked twice.
  if (g_career.racesRun[slotIndex] != racesRunBefore + 1) Fault("the race was not booked once");

  g_loadStage = LoadStage::GarageRequested;
  WorkerTurn();
  if (g_loadStage.Load() != LoadStage::GarageLoaded) return Fault("the garage was not loaded");
  g_loadStage = LoadStage::Ready;
  MeasureGarage(race);
  // A garage fault does not keep the race out of the list, so its measures still appear in the
  // report.
  figures_.races.push_back(race);
  if (options_.printRaces) {
    std::printf("%s", DescribeSoakRace(static_cast<int>(figures_.races.size()), race).c_str());
    // Shows each race as it ends, and keeps the line if the process dies later in the run.
    std::fflush(stdout);
  }
}

// [SECTION] The soak

bool SoakRun::FirstLoad() {
  g_introLoading = 1;
  g_introTimer = 10.0f;
  g_loadStage = LoadStage::Ready;
  g_shownScreen = ScreenId::MainMenu;
  g_requestedScreen = ScreenId::MainMenu;
  WorkerTurn();
  return g_introLoading.Load() == 0;
}

void SoakRun::Run() {
  const auto wallStart = std::chrono::steady_clock::now();
  // RunRace takes the race index modulo both list sizes, so an empty list would divide by zero.
  if (options_.tracks.empty() || options_.raceTypes.empty()) return Fault("no tracks or no race types");

  ::setenv("ALSOFT_DRIVERS", "null", 0);  // OpenAL Soft's silent output, unless one is chosen
  if (!OpenSoundDevice()) return Fault("no sound device opened");
  SetUpListenerModel();
  LoadSoundBank();

  g_settings = Settings{};
  g_settings.soundOn = 1;
  g_settings.musicOn = 1;
  g_settings.cityTraffic = 2;
  g_extraVehicleCount = 2 * g_settings.cityTraffic;
  g_netRole = NetRole::Offline;
  g_career = NewCareerRecord();
  g_computerDrivesPlayerCar = 1;
  // The clock is replaced before the timer is reset, so frame times come from the simulated
  // milliseconds and do not depend on how fast the machine is.
  SetMillisecondClockForTest(SoakMilliseconds);
  ResetFrameTimerForTest();
  g_simToggle = 0;
  g_renderToggle = 0;

  if (!FirstLoad()) return Fault("the first load did not finish");
  // Taken after the first load, so the later growth does not include what every start loads
  // anyway.
  figures_.residentKbAtStart = ResidentKb();

  // The time is tested before each race; a race still on when it runs out is ended inside RunRace.
  for (int index = 0; simulated_ < 60.0 * options_.minutes && !Failed(); ++index) RunRace(index);
  figures_.residentKbAtEnd = ResidentKb();
  figures_.simulatedSeconds = simulated_;
  figures_.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

// Puts back the globals that would disturb whatever runs next in the process: the driver switch,
// the clock, the screens and the sound. Music and bank go before the device, since OpenAL objects
// belong to it.
void QuietGlobals() {
  g_computerDrivesPlayerCar = 0;
  SetMillisecondClockForTest(nullptr);
  ResetFrameTimerForTest();
  g_shownScreen = ScreenId::MainMenu;
  g_requestedScreen = ScreenId::MainMenu;
  g_loadStage = LoadStage::Ready;
  g_sndMusic.Release();
  ReleaseSoundBank();
  CloseSoundDevice();
}

}  // namespace

SoakFigures RunRaceSoak(const SoakOptions& options) {
  SoakFigures figures;
  {
    // Resolved first, so a relative path is taken from the caller's working folder.
    const fs::path data = fs::absolute(options.data);
    ScratchFolder folder;
    MirrorWithoutImages(data, folder.Root() / "base");
    SoakRun(options, figures).Run();
    // A race that failed midway leaves its world loaded; it is unloaded while the scratch folder
    // still exists.
    if (g_raceWorldLoaded) LoadGarage();
    QuietGlobals();
  }
  return figures;
}

// Writes one line with laps in slot order, the player first. Heap bytes are divided by 1048576 and
// resident KB by 1024, so both read as MB.
std::string DescribeSoakRace(int number, const SoakRace& r) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << "race " << number << ": track " << r.track << " " << RaceTypeName(r.type)
      << " (" << r.pathPoints << " path points, " << r.streetObjects << " street objects), "
      << SoakRaceEndName(r.end) << " after " << r.racingSeconds << " s of racing ("
      << r.playerDistance << " driven by the player's car), laps "
      << r.laps[0] << "/" << r.laps[1] << "/" << r.laps[2] << "/" << r.laps[3] << ", stuck at most "
      << r.largestStuckSeconds << " s, " << r.putBacks << " lost cars put back; garage: " << r.liveModels
      << " models, " << r.heapBytes / 1048576.0 << " MB heap, " << r.soundNames << " sound names, "
      << r.residentKb / 1024.0 << " MB resident\n";
  return out.str();
}

// Repeats the line of every recorded race, then the totals, then each fault on a line of its own
// at the end where it is easy to find.
std::string DescribeSoak(const SoakFigures& f) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  for (std::size_t i = 0; i < f.races.size(); ++i) out << DescribeSoakRace(static_cast<int>(i) + 1, f.races[i]);
  out << "steps " << f.steps << ", " << f.simulatedSeconds / 60.0 << " simulated minutes in " << f.wallSeconds
      << " s; races " << f.races.size() << " (" << f.RacesCompleted() << " completed by the race rules), laps "
      << f.LapsOfAllCars()
      << " (all cars); resident " << f.residentKbAtStart / 1024.0 << " MB at the start, "
      << f.residentKbAtEnd / 1024.0 << " MB at the end; largest stuck time " << f.largestStuckSeconds << " s"
      << (f.largestStuckWhere.empty() ? "" : " (" + f.largestStuckWhere + ")") << "; non-finite values "
      << f.nonFiniteValues << "; street objects woken " << f.wokenObjects << ", knocked " << f.knockedObjects
      << "\n";
  for (const std::string& fault : f.faults) out << "FAULT: " << fault << "\n";
  return out.str();
}
