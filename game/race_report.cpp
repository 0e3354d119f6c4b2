/*
 * Paces, shortens and reports races as a request read at start-up asks. ReadRaceReportRequest
 * fills g_request and may install SteadyMilliseconds as the millisecond clock; from then on
 * ServeRaceReport does the rest, once per drawn frame. It follows the shown screen to find where a
 * race begins, takes baselines there, and measures the traffic it prints against them. The clock
 * keeps its own state under its own lock, apart from the race bookkeeping.
 */
#include "game/race_report.h"

#include <algorithm>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/frame_timing.h"
#include "core/screen_words.h"
#include "game/quick_race.h"
#include "net/lan.h"
#include "net/race_timer.h"
#include "platform/platform.h"
#include "race/car.h"
#include "race/race_flow.h"
#include "race/race_snapshot.h"

namespace {

RaceReportRequest g_request;
std::mutex g_steadyLock;
std::uint32_t g_steadyClock = 0;
std::uint64_t g_steadyLastNs = 0;
bool g_inRace = false;
bool g_overSeen = false;
// Starts true so that a results screen prints nothing until a race over has been reported.
bool g_resultsSeen = true;
std::uint64_t g_lastReportNs = 0;
std::uint64_t g_raceStartNs = 0;
std::uint64_t g_sentAtStart = 0;
std::uint64_t g_receivedAtStart = 0;
std::int64_t g_raceFrames = 0;
int g_reports = 0;
// Taken on the loading screen, before the worker's race steps may write the LAN records.
int g_clients = 0;
// A client's slot at loading time, else -1. A client that takes over as host keeps its slot here,
// which is how ReportTraffic tells it from a host from the start.
int g_ownSlot = -1;

const char* RoleName() {
  switch (static_cast<NetRole>(g_netRole)) {
    case NetRole::Offline: return "offline";
    case NetRole::Host: return "host";
    case NetRole::Client: return "client";
  }
  return "?";
}

void ReportPositions() {
  // Elements 12 and 14 of the column-major matrix are the x and z of the car's position, read from
  // the frame's own copies.
  std::printf("Race cars (%s, slot %d):", RoleName(), g_netRole == NetRole::Client ? g_ownSlot : -1);
  for (int i = 0; i < kRaceCarCount; ++i)
    std::printf(" %d (%.1f, %.1f)", i, static_cast<double>(g_carMatrixDraw[i][12]), static_cast<double>(g_carMatrixDraw[i][14]));
  std::printf("\n");
}

// The LAN bytes per second since the race started, and per client on a host.
void ReportTraffic(std::uint64_t now) {
  const double seconds = static_cast<double>(now - g_raceStartNs) / 1e9;
  if (g_netRole == NetRole::Offline || seconds <= 0) return;
  const int clients = g_ownSlot < 0 ? g_clients : 0;  // a host from the start: its clients then
  const double sent = static_cast<double>(g_lanBytesSent - g_sentAtStart) / seconds;
  const double received = static_cast<double>(g_lanBytesReceived - g_receivedAtStart) / seconds;
  std::printf("LAN traffic (%s): %.1f race steps/s, %.0f bytes/s sent, %.0f bytes/s received", RoleName(),
              static_cast<double>(g_raceFrames) / seconds, sent, received);
  // With 12000 bytes/s sent, 3 clients and 60 steps/s this prints 4000 bytes/s to each and 67
  // bytes each step. The frame count is at least 1 here, because ServeRaceReport counts the frame
  // before it reports.
  if (g_netRole == NetRole::Host && clients > 0)
    std::printf(", %.0f bytes/s to each of %d clients, %.0f bytes each step", sent / clients, clients,
                sent / clients / (static_cast<double>(g_raceFrames) / seconds));
  std::printf("\n");
}

void ReportRaceOver(std::uint64_t now) {
  std::printf("Race over: place %d\n", g_cars[0].place.Get());
  ReportTraffic(now);
  std::fflush(stdout);
}

// Each reading is one frame later.
// Each reading during a race is one race frame later; the menus keep the time as it passes (a
// held menu key repeats by it).
std::uint32_t SteadyMilliseconds() {
  std::lock_guard<std::mutex> lock(g_steadyLock);
  const std::uint64_t now = PlatformNanoseconds();
  // The first reading only sets the base, so the clock starts at 0 in the menus.
  if (g_steadyLastNs == 0) g_steadyLastNs = now;
  if (g_shownScreen.Load() == ScreenId::Race) {
    g_steadyClock += static_cast<std::uint32_t>(g_request.frameMilliseconds);
    // Moves the base without counting the real time, so the first menu reading after a race does
    // not add the race's length.
    g_steadyLastNs = now;
  } else {
    // If 2,700,000 ns have passed, the clock gains 2 ms and the base moves 2,000,000 ns.
    const std::uint64_t passed = (now - g_steadyLastNs) / 1000000u;
    g_steadyClock += static_cast<std::uint32_t>(passed);
    g_steadyLastNs += passed * 1000000u;  // the part of a millisecond left counts next time
  }
  return g_steadyClock;
}

// The race timer of a short race: set while the grid is held, then run down by the race steps.
void RunRaceTimer() {
  if (g_request.raceSeconds <= 0 || g_netRole == NetRole::Client || g_raceOver) return;
  if (g_raceHeld) {
    // Written again on each frame of the hold, so the run starts from the full time. All of it
    // stays in the seconds: 90 is not split into 1:30, and with minutes at 0 the first borrow in
    // HoldRaceTimeLimit ends the race.
    g_raceTimerMinutes = 0;
    g_raceTimerSeconds = static_cast<float>(g_request.raceSeconds);
  } else {
    g_raceTimerSeconds = g_raceTimerSeconds - g_stepSeconds;
  }
}

}  // namespace

RaceReportRequest ParseRaceReportRequest(const char* frameMilliseconds, const char* seconds, const char* report) {
  RaceReportRequest request;
  request.frameMilliseconds = ParseBoundedNumber("MARROWGATE_FRAME_MILLISECONDS", frameMilliseconds, 1, 58);
  request.raceSeconds = ParseBoundedNumber("MARROWGATE_RACE_SECONDS", seconds, 1, 3600);
  request.report = report && std::strcmp(report, "1") == 0;
  return request;
}

void ReadRaceReportRequest() {
  g_request = ParseRaceReportRequest(std::getenv("MARROWGATE_FRAME_MILLISECONDS"), std::getenv("MARROWGATE_RACE_SECONDS"),
                                     std::getenv("MARROWGATE_RACE_REPORT"));
  if (g_request.frameMilliseconds > 0) SetMillisecondClockForTest(SteadyMilliseconds);
}

void ServeRaceReport() {
  // A frame length alone needs nothing here; the installed clock serves it.
  if (g_request.raceSeconds <= 0 && !g_request.report) return;
  const std::uint64_t now = PlatformNanoseconds();
  const bool racing = g_shownScreen.Load() == ScreenId::Race;
  if (g_shownScreen.Load() == ScreenId::LoadingRace) {
    g_clients = std::clamp<int>(g_netState.playerCount, 0, kMaxLanPeers);
    g_ownSlot = g_netRole == NetRole::Client ? g_netInput.slot : -1;
  }
  if (racing && !g_inRace) {
    g_inRace = true;
    g_overSeen = false;
    g_raceStartNs = g_lastReportNs = now;
    g_sentAtStart = g_lanBytesSent;
    g_receivedAtStart = g_lanBytesReceived;
    g_raceFrames = 0;
  }
  // A pause keeps the race's baselines, while a restart passes through another screen and so takes
  // new ones.
  if (!racing && g_shownScreen.Load() != ScreenId::Pause) g_inRace = false;
  if (racing) {
    ++g_raceFrames;
    RunRaceTimer();
  }
  // The timer above works without the report, so this test comes after it.
  if (!g_request.report) return;
  if (racing && now - g_lastReportNs >= 1'000'000'000ull) {
    g_lastReportNs = now;
    ReportPositions();
    // The count runs on from race to race, so the fifth report need not fall five seconds into a
    // race.
    if (++g_reports % 5 == 0) ReportTraffic(now);
    std::fflush(stdout);
  }
  if (racing && g_raceOver && !g_overSeen) {
    g_overSeen = true;
    g_resultsSeen = false;
    ReportRaceOver(now);
  }
  if (!g_resultsSeen && g_shownScreen.Load() == ScreenId::Results) {
    g_resultsSeen = true;
    std::printf("Results shown\n");
    std::fflush(stdout);
  }
}
