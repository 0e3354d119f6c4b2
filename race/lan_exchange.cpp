// [SECTION] Checks of a received state packet
// [SECTION] The host's side
// [SECTION] The client's side
// [SECTION] The client's keys
#include "race/lan_exchange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/frame_timing.h"
#include "core/save_files.h"
#include "core/vector_math.h"
#include "net/race_timer.h"
#include "race/car.h"
#include "race/lan_car_record.h"
#include "race/player_car.h"
#include "race/race_flow.h"
#include "race/race_rules.h"
#include "race/race_snapshot.h"
#include "race/remote_car.h"
#include "race/street_objects.h"

namespace {

constexpr double kHostSilenceLimit = 1.0;  // seconds of wall-clock time
// Upper ends for a received record; one value above them gets the whole packet dropped.
constexpr std::int32_t kMaxLap = 100;
constexpr std::int32_t kMaxMinutes = 9999;

// Worker thread only.
alignas(8) std::uint8_t g_scratch[sizeof(NetStatePacket)];
// A packet waits here until it has passed its checks, so a bad one leaves g_netState untouched.
NetStatePacket g_stateIn;

// Bounds a roster count before it is used as a loop limit or an index: -3 becomes 0.
int Clamped(std::int32_t count) { return std::clamp<int>(count, 0, kMaxLanPeers); }

bool Finite(f32 f) { return std::isfinite(f); }
bool Finite(const f32* f, int n) { return std::all_of(f, f + n, [](f32 x) { return std::isfinite(x); }); }
// The fourth float is tested too, as the vector is copied whole.
bool Finite(const neV3& v) { return Finite(v.v, 4); }
bool Finite(const neM3& m) { return Finite(m[0]) && Finite(m[1]) && Finite(m[2]); }
bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }
// hundredths is a real number and may be exactly 100, while seconds end at 59.
bool ClockValid(const NetClock& c) {
  return Within(c.minutes, 0, kMaxMinutes) && Within(c.seconds, 0, 59) && Finite(c.hundredths) && c.hundredths >= 0 &&
         c.hundredths <= 100;
}

// Keeps loops and index checks within g_streetObjects.
int StreetObjectCount() { return std::clamp<int>(g_streetObjectCount, 0, kStreetObjectCapacity); }
// A packet record has room for kNetPropBodies bodies, so further bodies of an object are not
// exchanged. The object index must already be checked.
int PropBodies(int object) { return std::clamp<int>(g_streetObjects[object].bodyCount, 0, kNetPropBodies); }

// [SECTION] Checks of a received state packet

bool CarRecordValid(const NetCarRecord& r) {
  // Path indices are measured against the path loaded on this machine. If its last point is 199,
  // an aiTarget of 200 fails.
  const std::int32_t last = RacePathLast();
  // A single NaN or infinity would go on into the physics bodies and the values computed from
  // them. reserved2 is tested as well because it carries the headlight value.
  const bool reals =
      Finite(r.transform, 16) && Finite(r.suspension, 4) && Finite(r.wheelSpin, 4) && Finite(r.position) &&
      Finite(r.rotation) && Finite(r.angularVelocity) && Finite(r.angularMomentum) && Finite(r.velocity) &&
      Finite(r.steering) && Finite(r.speedFactor) && Finite(r.nitroFlame) && Finite(r.progress) &&
      Finite(r.recoveryFlash) && Finite(r.reserved2) && Finite(r.braking) && Finite(r.reversing) && Finite(r.clutch) &&
      Finite(r.rpm) && Finite(r.exhaustBoost) && Finite(r.exhaustBoost2) && Finite(r.backfire) && Finite(r.nitroHeat) &&
      Finite(r.flameLife) && Finite(r.flameColour, 3) && Finite(r.smokeLife) && Finite(r.squealGain) &&
      Finite(r.engineGain, 3) && Finite(r.enginePitch) && Finite(r.rivalEngineGain) && Finite(r.rivalEnginePitch) &&
      Finite(r.ambientGain) && Finite(r.windGain) && Finite(r.contactPoint) && Finite(r.scrapeLevel);
  const bool indices = Within(r.aiTarget, 0, last) && Within(r.pathPoint, 0, last) &&
                       Within(r.nextCheckpoint, 0, last) && Within(r.lap, 0, kMaxLap) &&
                       Within(r.driver, -1, kMaxLanPeers) && Within(r.gear, -1, 5);
  const bool events = Within(r.gearEvent, 0, 1) && Within(r.nitroEvent, 0, 2) && Within(r.checkpointEvent, 0, 1) &&
                      Within(r.crashEvent, 0, 2);
  return reals && indices && events && ClockValid(r.raceTime) && ClockValid(r.lapTime) && ClockValid(r.bestLap);
}

bool PropRecordValid(const NetPropRecord& r) {
  // -1 marks an unused record; its other fields don't matter, since PlaceStreetObjectBodies skips
  // it.
  if (r.objectIndex == -1) return true;
  // With no street objects the upper end is -1, so an index of 0 is refused too.
  if (!Within(r.objectIndex, 0, StreetObjectCount() - 1)) return false;
  const int bodies = PropBodies(r.objectIndex);
  // Tests just the bodies that PlaceStreetObjectBodies will read; the rest of the record may hold
  // anything.
  for (int b = 0; b < bodies; ++b)
    if (!Finite(r.bodyPositions[b]) || !Finite(r.bodyRotations[b]) || !Finite(r.bodyVelocities[b])) return false;
  return true;
}

bool CrashSoundValid(const NetCrashSound& s) {
  // The indices of a silent entry are not looked at.
  if (s.playing == 0) return true;
  return s.playing == 1 && Within(s.objectIndex, 0, StreetObjectCount() - 1) &&
         Within(s.bodyIndex, 0, kStreetObjectBodies - 1);
}

// [SECTION] The host's side

void TakeInput(NetRosterEntry& entry, const NetInputPacket& in) {
  entry.phase = in.phase;
  entry.reserved = in.reserved;
  // Flags are brought to 0 or 1, and the numbers below into their ranges, because the roster goes
  // out again to the clients inside g_netState. A bad number is replaced here, whereas a client
  // drops a bad state packet whole.
  entry.nitro = in.nitro != 0 ? 1 : 0;
  entry.forward = in.forward != 0 ? 1 : 0;
  entry.steering = SafeSteering(in.steering);
  entry.spare1 = Finite(in.spare1) ? in.spare1 : 0.0f;
  entry.throttle = SafeAmount(in.throttle);
  entry.brake = SafeAmount(in.brake);
  entry.spare4 = Finite(in.spare4) ? in.spare4 : 0.0f;
}

// A roster address that may get this host's state: a peer of its own subnet at the game's port
// that is the player it says it is. After a take-over the roster comes from the host that left.
bool MaySendTo(const NetRosterEntry& entry) {
  const NetAddress& a = entry.address;
  return NetAddressSet(a) && NetAddressPort(a) == kLanPort && InOwnSubnet(a.address) && a.address != g_netOwnId &&
         entry.senderId == a.address;
}

// [SECTION] The client's side

// The player in the last roster slot, who takes over when the host falls silent: its state
// packets are the ones a client follows next.
bool FromSuccessor(const NetAddress& from) {
  // With an empty roster last is -1. When this client holds the last slot, it is the successor
  // itself and has nobody to follow.
  const int last = Clamped(g_netState.playerCount) - 1;
  if (last < 0 || last == OwnRosterSlot()) return false;
  const NetRosterEntry& entry = g_netState.roster[last];
  return entry.senderId == from.address && SameNetAddress(entry.address, from);
}

// Takes the packet in g_netState over into this machine's race. It must run once per accepted
// packet, because the swap changes g_netState and a second call would undo it. With roster slot 1,
// records 0 and 2 change places.
void ApplyReceivedState() {
  // Every machine drives its own car as car 0: the host's car takes this client's car slot.
  std::swap(g_netState.cars[0], g_netState.cars[OwnRosterSlot() + 1]);
  for (int i = 0; i < kRaceCarCount; ++i) {
    Car& car = g_cars[i];
    ApplyCarRecord(g_netState.cars[i], car, g_carMatrixSim[i]);
    car.velocity = car.velocitySnap;
  }
  // A loop of its own, because a place depends on the progress of the other cars, which must all
  // be in first.
  for (int i = 0; i < kRaceCarCount; ++i) g_cars[i].place = PlaceFromProgress(g_cars[i]);
  g_raceTimerMinutes = g_netState.timerMinutes;
  g_raceTimerSeconds = g_netState.timerSeconds;
  g_raceFlowClock = g_netState.raceFlowClock;
  g_raceTimedOut = g_netState.timedOut != 0 ? 1 : 0;
  // The phase in g_netInput tells the host with the next input packet that this client knows the
  // race is over. g_raceOver also rules out a later take-over.
  if (g_netState.phase == NetPhase::RaceOver) {
    g_netInput.phase = NetPhase::RaceOver;
    g_raceOver = 1;
  }
}

// Runs in steps without a new packet as well, so the bodies follow whatever the Car fields hold
// then.
void PlaceCarBodies() {
  for (int i = 0; i < kRaceCarCount; ++i) {
    Car& car = g_cars[i];
    if (!car.body) continue;
    car.body->SetPos(car.position);
    car.body->SetRotation(car.rotation);
    car.body->SetVelocity(car.velocitySnap);
    car.body->SetAngularMomentum(car.angularMomentum);
  }
}

void PlaceStreetObjectBodies() {
  const int objects = StreetObjectCount();
  for (const NetPropRecord& r : g_netState.props) {
    // Skips unused records (-1). The upper end is tested again because this also runs before a
    // first packet has been accepted and checked.
    if (r.objectIndex < 0 || r.objectIndex >= objects) continue;
    StreetObject& object = g_streetObjects[r.objectIndex];
    object.active = r.active != 0 ? 1 : 0;
    const int bodies = PropBodies(r.objectIndex);
    for (int b = 0; b < bodies; ++b) {
      neRigidBody* body = object.bodies[b];
      // An object may have fewer bodies created than its count says.
      if (!body) continue;
      body->SetPos(r.bodyPositions[b]);
      body->SetRotation(r.bodyRotations[b]);
      body->SetVelocity(r.bodyVelocities[b]);
    }
  }
}

// Only the client in the last slot takes over, and never once the race is over.
void TakeOverFromSilentHost() {
  const int players = Clamped(g_netState.playerCount);
  // Of three players in slots 0 to 2, slot 2 takes over. With a count of 0 the comparison is with
  // -1, which OwnRosterSlot never returns.
  if (OwnRosterSlot() != players - 1 || !(g_netHostSilence > kHostSilenceLimit) || g_raceOver) return;
  g_netHostSilence = 0.0f;
  // Kept now because a host overwrites g_netInput, from which OwnRosterSlot reads, with the
  // packets it receives. NetHostSendState needs the number to keep the old record order.
  g_netHostOriginalSlot = OwnRosterSlot();
  // This machine held the last entry, so lowering the count takes it out of the roster it now
  // serves: of 3 players, entries 0 and 1 remain.
  g_netState.playerCount = std::max(players - 1, 0);
  g_netState.remotePlayerCount = std::min(Clamped(g_netState.remotePlayerCount), g_netState.playerCount);
  g_netRole = NetRole::Host;
  LanLog("LAN: the host at %s fell silent; taking over as host", NetAddressText(g_netLastSender.address));
}

// [SECTION] The client's keys

struct ClientDriving {
  f32 steer = 0;  // as the player's car steers: radians, positive to the left, up to 0.7
  bool brakeHeld = false;
  bool reverseArmed = false;
  bool forward = true;
};
// Lives from step to step, since the steering builds up gradually and reverse depends on earlier
// key presses.
ClientDriving g_clientDriving;

}  // namespace

// The clamp makes the result usable as a roster index whatever slot was assigned.
int OwnRosterSlot() { return std::clamp<int>(g_netInput.slot, 0, kMaxLanPeers - 1); }

// std::clamp would pass a NaN through, so that is tested first. 2.5 becomes 1, but infinity
// becomes 0.
f32 SafeSteering(f32 s) { return Finite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f; }
f32 SafeAmount(f32 a) { return Finite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f; }

// One bad value refuses the whole packet. The player counts are not judged here;
// NetClientReceiveState clamps them after accepting.
bool StatePacketValid(const NetStatePacket& p) {
  if (!Finite(p.timerSeconds) || !Finite(p.raceFlowClock)) return false;
  for (int i = 0; i < kNetRaceCars; ++i)
    if (!CarRecordValid(p.cars[i])) return false;
  for (const NetPropRecord& r : p.props)
    if (!PropRecordValid(r)) return false;
  for (const auto& row : p.crashSounds)
    for (const NetCrashSound& s : row)
      if (!CrashSoundValid(s)) return false;
  return true;
}

// Without this a new race would begin with the steering angle or armed reverse of the last one.
void ResetLanRaceExchange() {
  g_clientDriving = ClientDriving{};
  ResetRemoteCarState();
}

void NetHostReceiveInputs(unsigned short) {
  bool heard[kRosterSlots] = {};
  const int players = Clamped(g_netState.playerCount);
  DrainDatagrams(
      g_scratch, sizeof(NetInputPacket),
      [&](long length, const NetAddress& from) {
        // A datagram of another size is not an input packet; it is skipped and reading goes on.
        if (length != static_cast<long>(sizeof(NetInputPacket))) return true;
        std::memcpy(&g_netInput, g_scratch, sizeof g_netInput);
        for (int n = 0; n < players; ++n) {
          NetRosterEntry& entry = g_netState.roster[n];
          // Both the id and the address it came from must match the entry. If a player has several
          // packets waiting, the one read last stays in the roster.
          if (entry.senderId != g_netInput.senderId || !SameNetAddress(entry.address, from)) continue;
          heard[n] = true;
          TakeInput(entry, g_netInput);
        }
        return true;
      },
      [&] {
        // Nothing more needs waiting for once each player marked active has been heard in this
        // step.
        for (int n = 0; n < players; ++n)
          if (g_netPeerActive[n] && !heard[n]) return false;
        return true;
      });
  // A player missed in this step is not waited for in the next, until it is heard again.
  for (int n = 0; n < players; ++n) g_netPeerActive[n] = heard[n] ? 1 : 0;
}

void NetHostSendState(unsigned short) {
  for (int i = 0; i < kNetRaceCars; ++i) {
    FillCarRecord(g_netState.cars[i], g_cars[i], g_carMatrixSim[i]);
    // After a take-over the records keep the numbering of the host that left: this machine's car
    // goes back to its former slot's record and the car standing there into record 0.
    if (g_netHostOriginalSlot >= 0 && i == g_netHostOriginalSlot + 1) {
      // With original slot 1, this happens at i = 2: record 2 takes this machine's car from record
      // 0, and record 0 takes car 2. It can't come earlier, as record 0 must have been filled from
      // car 0 first.
      g_netState.cars[i] = g_netState.cars[0];
      FillCarRecord(g_netState.cars[0], g_cars[i], g_carMatrixSim[i]);
    }
  }
  // Clients drop state packets without this id.
  g_netState.senderId = kNetHostSenderId;
  g_netState.timerMinutes = g_raceTimerMinutes;
  g_netState.timerSeconds = g_raceTimerSeconds;
  g_netState.raceFlowClock = g_raceFlowClock;
  g_netState.timedOut = g_raceTimedOut;
  const int players = Clamped(g_netState.playerCount);
  for (int n = 0; n < players; ++n) {
    if (!MaySendTo(g_netState.roster[n])) continue;
    // A client accepts just the packets that carry its own roster slot, so the field changes
    // before each send while the rest stays the same.
    g_netState.targetSlot = n;
    LanSend(g_netState.roster[n].address, &g_netState, sizeof g_netState);
  }
}

void NetClientReceiveState(unsigned short) {
  bool accepted = false;
  DrainDatagrams(
      g_scratch, sizeof(NetStatePacket),
      [&](long length, const NetAddress& from) {
        if (length != static_cast<long>(sizeof(NetStatePacket))) return true;
        // g_netLastSender is the host this client follows. Besides it, only the successor is
        // listened to.
        const bool fromHost = SameNetAddress(from, g_netLastSender);
        if (!fromHost && !FromSuccessor(from)) return true;
        std::memcpy(&g_stateIn, g_scratch, sizeof g_stateIn);
        if (g_stateIn.senderId != kNetHostSenderId || g_stateIn.targetSlot != OwnRosterSlot()) return true;
        if (!StatePacketValid(g_stateIn)) return true;
        g_netState = g_stateIn;
        // StatePacketValid leaves the counts alone, and they serve as loop limits from here on.
        g_netState.playerCount = Clamped(g_netState.playerCount);
        g_netState.remotePlayerCount = Clamped(g_netState.remotePlayerCount);
        if (!fromHost) {
          // From now on this client's input goes to the new host, and packets of the former one no
          // longer count as coming from the host.
          g_netLastSender = from;
          LanLog("LAN: following the new host at %s", NetAddressText(from.address));
        }
        accepted = true;
        return true;
      },
      [&] { return accepted; });

  const double now = LanSeconds();
  if (accepted) {
    // Applied after the reading is finished, so if several packets were accepted, just the last
    // one reaches the cars and the record swap happens once.
    ApplyReceivedState();
    g_netHostHeardAt = now;
    g_netHostSilence = 0.0f;
  } else {
    // Counts from the last accepted packet; refused ones don't shorten the silence.
    g_netHostSilence = static_cast<float>(now - g_netHostHeardAt);
  }
  PlaceCarBodies();
  PlaceStreetObjectBodies();
  // Comes last because it judges the silence worked out above; after an accepted packet that is 0
  // and nothing happens.
  TakeOverFromSilentHost();
}

void NetClientSendInput(unsigned short) {
  // Car 0 is this machine's own car, and its speed decides whether reverse can be armed.
  UpdateClientInput(g_netInput, HeldDrivingKeys(), V3Length(g_cars[0].velocitySnap), g_timeScale);
  g_netInput.senderId = g_netOwnId;
  g_netInput.slot = OwnRosterSlot();
  LanSend(g_netLastSender, &g_netInput, sizeof g_netInput);
}

DrivingKeys HeldDrivingKeys() {
  DrivingKeys keys;
  keys.left = DrivingKeyHeld(KeyAction::SteerLeft);
  keys.right = DrivingKeyHeld(KeyAction::SteerRight);
  keys.accel = DrivingKeyHeld(KeyAction::Accel);
  keys.brake = DrivingKeyHeld(KeyAction::Brake);
  keys.nitro = DrivingKeyHeld(KeyAction::Nitro);
  return keys;
}

void UpdateClientInput(NetInputPacket& input, const DrivingKeys& keys, f32 speed, f32 frameFactor) {
  ClientDriving& d = g_clientDriving;
  const f32 ff = frameFactor;
  // The step grows slightly with the angle: at a frame factor of 1 it is 0.0077 from the centre
  // and about 0.009 from 0.35.
  auto steerStep = [ff](f32 from) { return (std::fabs(from) * 0.005f + 0.01f) * 0.77f * ff; };
  if (keys.left) {
    // An angle to the other side is dropped at once: from -0.4 the first step to the left gives
    // 0.0077. With both keys held, left wins.
    const f32 from = std::max(d.steer, 0.0f);
    d.steer = std::min(from + steerStep(from), 0.7f);
  } else if (keys.right) {
    const f32 from = std::min(d.steer, 0.0f);
    d.steer = std::max(from - steerStep(from), -0.7f);
  } else {
    // Letting go straightens the wheels in one step.
    d.steer = 0;
  }

  f32 throttle = 0, brake = 0;
  if (keys.accel) {
    // The accelerator wins over the brake and is what ends reverse.
    d.forward = true;
    d.brakeHeld = d.reverseArmed = false;
    throttle = 1;
  } else if (keys.brake) {
    d.brakeHeld = true;
    // The first press brakes. Once the key is let go below speed 1, the next press drives
    // backwards at full throttle, and so do later ones until the accelerator is used.
    if (d.reverseArmed) {
      d.forward = false;
      throttle = 1;
    } else {
      brake = 1;
    }
  } else if (d.brakeHeld && speed < 1.0f) {
    d.reverseArmed = true;  // letting the brake go at a standstill arms reverse, as for the player
  }

  input.reserved = 0;
  input.nitro = keys.nitro ? 1 : 0;
  input.forward = d.forward ? 1 : 0;
  // Full left, 0.7, becomes -1, and -0.35 becomes 0.5.
  input.steering = -d.steer / 0.7f;  // the packet's steering is positive to the right
  input.spare1 = 0;
  input.throttle = throttle;
  input.brake = brake;
  input.spare4 = 0;
}
