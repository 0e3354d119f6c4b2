/*
 * Copies the state of one car between the game's Car and the record that travels in the LAN state
 * packet. FillCarRecord and ApplyCarRecord mirror each other, so a new field has to be added to
 * both or it won't reach the other machine's car. Neither checks values: a received record must
 * pass StatePacketValid before it is applied. Some record names differ from the car's, so the
 * pairs of assignments here are what ties them together.
 */
#include "race/lan_car_record.h"

#include <algorithm>

namespace {

// Gathers a clock that the car keeps as three shared fields into the packet's single struct;
// SetClock takes it apart again.
NetClock ClockOf(const Shared<std::int32_t>& minutes, const Shared<std::int32_t>& seconds, const Shared<f32>& hundredths) {
  return NetClock{minutes.Get(), seconds.Get(), hundredths.Get()};
}

void SetClock(const NetClock& clock, Shared<std::int32_t>& minutes, Shared<std::int32_t>& seconds, Shared<f32>& hundredths) {
  minutes = clock.minutes;
  seconds = clock.seconds;
  hundredths = clock.hundredths;
}

}  // namespace

void FillCarRecord(NetCarRecord& r, const Car& car, const Matrix4& transform) {
  // Zeroed so that a record reused from an earlier packet carries no old values.
  r.reserved0 = 0;
  std::copy(std::begin(transform.m), std::end(transform.m), r.transform);
  std::fill(std::begin(r.reserved1), std::end(r.reserved1), 0.0f);
  std::copy(std::begin(car.wheelDropSnap), std::end(car.wheelDropSnap), r.suspension);
  std::copy(std::begin(car.wheelSpinSnap), std::end(car.wheelSpinSnap), r.wheelSpin);
  r.position = car.position;
  r.rotation = car.rotation;
  r.angularVelocity = car.angularVelocity;
  r.angularMomentum = car.angularMomentum;
  // The snapshot velocity is sent, not car.velocity.
  r.velocity = car.velocitySnap;
  r.steering = car.steerSmoothed;
  r.speedFactor = car.speedFactorSnap;
  r.nitroFlame = car.nitroFlameSnap;
  r.lap = car.lap;
  r.aiTarget = car.aiTarget;
  r.pathPoint = car.pathPoint;
  r.progress = car.progress;
  r.driver = car.driver;
  // Sent along, but ApplyCarRecord doesn't read it.
  r.slot = car.slot;
  r.recoveryFlash = car.recoveryFlashSnap;
  // The headlight value travels in reserved2, so that field is in use despite its name.
  r.reserved2 = car.headlight;
  r.braking = car.braking;
  r.reversing = car.reversing;
  // clutch carries the car's launch value; further down, exhaustBoost carries forceMultiplier and
  // nitroHeat carries nitro.
  r.clutch = car.launch;
  r.rpm = car.rpmShown;
  r.exhaustBoost = car.forceMultiplier;
  r.exhaustBoost2 = car.nitroBoost;
  r.gear = car.gear;
  r.backfire = car.backfire;
  r.nitroHeat = car.nitro;
  r.nextCheckpoint = car.nextCheckpoint;
  r.raceTime = ClockOf(car.raceMinutes, car.raceSeconds, car.raceHundredths);
  r.lapTime = ClockOf(car.lapMinutes, car.lapSeconds, car.lapHundredths);
  r.bestLap = ClockOf(car.bestMinutes, car.bestSeconds, car.bestHundredths);
  r.dustRespawnA = car.dustRespawn;
  r.dustRespawnB = car.dust2Respawn;
  r.flameRespawn = car.fireRespawn;
  r.flameLife = car.fireLife;
  std::copy(std::begin(car.fireColour), std::end(car.fireColour), r.flameColour);
  r.smokeRespawn = car.smokeRespawn;
  r.smokeLife = car.smokeLife;
  r.squealGain = car.tyreGain;
  std::copy(std::begin(car.engineGains), std::end(car.engineGains), r.engineGain);
  r.enginePitch = car.enginePitch;
  r.rivalEngineGain = car.rivalGain;
  r.rivalEnginePitch = car.rivalPitch;
  r.ambientGain = car.ambientGain;
  r.windGain = car.windGain;
  r.gearEvent = car.gearEvent;
  r.nitroEvent = car.nitroEvent;
  r.checkpointEvent = car.checkpointReached;
  r.crashEvent = car.crashEvent;
  r.contactPoint = car.contactPoint;
  r.scrapeLevel = car.scrape;
}

// The slot is left out because the client swaps two records before applying them. With roster slot
// 1, record 2 goes into car 0, and taking its slot would give car 0 the number of another car. The
// reserved0 and reserved1 fields are left out too, as they carry nothing.
void ApplyCarRecord(const NetCarRecord& r, Car& car, Matrix4& transform) {
  std::copy(std::begin(r.transform), std::end(r.transform), transform.m);
  std::copy(std::begin(r.suspension), std::end(r.suspension), car.wheelDropSnap);
  std::copy(std::begin(r.wheelSpin), std::end(r.wheelSpin), car.wheelSpinSnap);
  car.position = r.position;
  car.rotation = r.rotation;
  car.angularVelocity = r.angularVelocity;
  car.angularMomentum = r.angularMomentum;
  // This sets the snapshot; ApplyReceivedState copies it to car.velocity afterwards.
  car.velocitySnap = r.velocity;
  car.steerSmoothed = r.steering;
  car.speedFactorSnap = r.speedFactor;
  car.nitroFlameSnap = r.nitroFlame;
  car.lap = r.lap;
  car.aiTarget = r.aiTarget;
  car.pathPoint = r.pathPoint;
  car.progress = r.progress;
  car.driver = r.driver;
  car.recoveryFlashSnap = r.recoveryFlash;
  // The counterpart of the headlight line in FillCarRecord.
  car.headlight = r.reserved2;
  car.braking = r.braking;
  car.reversing = r.reversing;
  car.launch = r.clutch;
  car.rpmShown = r.rpm;
  car.forceMultiplier = r.exhaustBoost;
  car.nitroBoost = r.exhaustBoost2;
  car.gear = r.gear;
  car.backfire = r.backfire;
  car.nitro = r.nitroHeat;
  car.nextCheckpoint = r.nextCheckpoint;
  SetClock(r.raceTime, car.raceMinutes, car.raceSeconds, car.raceHundredths);
  SetClock(r.lapTime, car.lapMinutes, car.lapSeconds, car.lapHundredths);
  SetClock(r.bestLap, car.bestMinutes, car.bestSeconds, car.bestHundredths);
  car.dustRespawn = r.dustRespawnA;
  car.dust2Respawn = r.dustRespawnB;
  car.fireRespawn = r.flameRespawn;
  car.fireLife = r.flameLife;
  std::copy(std::begin(r.flameColour), std::end(r.flameColour), car.fireColour);
  car.smokeRespawn = r.smokeRespawn;
  car.smokeLife = r.smokeLife;
  car.tyreGain = r.squealGain;
  std::copy(std::begin(r.engineGain), std::end(r.engineGain), car.engineGains);
  car.enginePitch = r.enginePitch;
  car.rivalGain = r.rivalEngineGain;
  car.rivalPitch = r.rivalEnginePitch;
  car.ambientGain = r.ambientGain;
  car.windGain = r.windGain;
  // The event numbers are copied as they are; CarRecordValid has bounded them before, for example
  // crashEvent to 0 to 2.
  car.gearEvent = r.gearEvent;
  car.nitroEvent = r.nitroEvent;
  car.checkpointReached = r.checkpointEvent;
  car.crashEvent = r.crashEvent;
  car.contactPoint = r.contactPoint;
  car.scrape = r.scrapeLevel;
}
